// The two filter passes of the smooth stretch of memory images: taps worked out once, the
// composition of a pixel from its channel sums, and a fast form of both passes (SSE2) that gives
// the reference's bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "framework/graphics/native_display.h"
#include "framework/graphics/stretch_map.h"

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

// The taps of both passes and the integer source area they read (cut to the source image), for
// a destination of destWidth x destHeight filled from the source part `s`.
struct SmoothStretchTaps {
  std::vector<StretchTap> taps;
  std::vector<StretchRowTap> rowTaps;  // in the order of their entries
  int32_t areaX = 0, areaY = 0, areaWidth = 0, areaHeight = 0;
  int32_t destWidth = 0;
};
// False, with no taps, where the source area is empty.
bool PlanSmoothStretch(const SourceRectF& s, int32_t destWidth, int32_t destHeight, int32_t sourceWidth,
                       int32_t sourceHeight, SmoothStretchTaps* plan);

// A smooth stretch: its taps, its source area and the destination's drawn part.
struct SmoothStretchJob {
  const SmoothStretchTaps* plan;
  const uint32_t* bits;     // direct colours at the area's top-left, or null
  const uint32_t* palette;  // else a palette and the indices at the top-left
  const uint8_t* indices;
  size_t sourceStride;      // source pixels per row
  uint32_t* dst;            // the pixel of the first drawn column and row
  size_t dstStride;         // destination pixels per row
  int32_t firstColumn, endColumn, firstRow, endRow;
  // When set (a display whose channels are at most 8 bits wide, see NarrowChannels), the fast
  // passes write every drawn pixel as the display colour of the pixel composed onto a clear one.
  const NativeDisplay* display = nullptr;
  // False: the SSE2 passes even where the processor runs wider ones (so that tests take both).
  bool widest = true;
};

// Whether every channel of the display is at most 8 bits wide, placed inside 32 bits.
bool NarrowChannels(const NativeDisplay& display);

// The job's source pointers for an image whose pixels are `bits` (or null) or a palette and
// indices, `width` pixels a row: at the plan's area's top-left.
SmoothStretchJob SmoothStretchJobFrom(const SmoothStretchTaps& plan, const uint32_t* bits, const uint32_t* palette,
                                      const uint8_t* indices, int32_t width);

// Both passes and the composition, one sum at a time: the reference.
void SmoothStretchReference(const SmoothStretchJob& job);

// Both passes and the composition, as the reference works them; false, drawing nothing, where an
// entry's horizontal weights sum past 257 or a row's vertical ones past 256 (a source area below
// one pixel), which it leaves to the reference. Where the drawn rows take more source rows than
// there are drawn rows (a shrink), the vertical pass goes first: the sums are exact, so the order
// does not change them.
bool SmoothStretchFast(const SmoothStretchJob& job);

}  // namespace Frost
