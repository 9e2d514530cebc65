// The two filter passes of the smooth stretch of memory images: taps worked out once, the
// composition of a pixel from its channel sums, and a fast form of both passes (SSE2) that gives
// the reference's bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Frost {

// A horizontal tap: a source column (from the area's left) adds to an entry with a weight.
struct StretchTap {
  int32_t column, entry;
  uint32_t weight;
};

// A vertical tap: a row of horizontal entries (from the area's top) adds to an entry (a drawn row
// plus one) with a weight.
struct StretchRowTap {
  int32_t entry, sourceRow;
  uint32_t weight;
};

// One destination pixel from its channel sums (blue, green, red, alpha, each 16.16): unchanged when
// the alpha sum is below one.
uint32_t ComposeStretched(uint32_t dst, const uint32_t sums[4]);

// A smooth stretch: its taps, its source area and the destination's drawn part.
struct SmoothStretchJob {
  const std::vector<StretchTap>* taps;
  const std::vector<StretchRowTap>* rowTaps;  // in the order of their entries
  const uint32_t* bits;                       // direct colours at the area's top-left, or null
  const uint32_t* palette;                    // else a palette and the indices at the top-left
  const uint8_t* indices;
  size_t sourceStride;                        // source pixels per row
  int32_t areaWidth;
  uint32_t* dst;                              // the pixel of the first drawn column and row
  size_t dstStride;                           // destination pixels per row
  int32_t firstColumn, endColumn, firstRow, endRow;
};

// Both passes and the composition, as the reference works them; false, drawing nothing, where an
// entry's horizontal weights sum past 257 or a row's vertical ones past 256 (a source area below
// one pixel), which it leaves to the reference.
bool SmoothStretchFast(const SmoothStretchJob& job);

}  // namespace Frost
