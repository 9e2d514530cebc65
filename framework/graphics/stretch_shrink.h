// The smooth shrink's kernels that have a form for 256-bit vectors (AVX2): the vertical sums of a
// drawn row's source rows per column, and a drawn row's horizontal taps on those sums made
// display colours. Both give the bytes of the SSE2 forms.
#pragma once

#include <cstdint>
#include <vector>

#include "framework/graphics/native_display.h"

namespace Frost {

// Two horizontal taps of an entry: source columns and their weights, one in each 16-bit half.
struct TapPair {
  int32_t a, b;
  int32_t weights;
};

// The vertical sums of columns from..high over `count` source rows, one at a time: blue, green,
// red and alpha of each column in 16-bit lanes, less 32768 (so that a signed multiply-add takes
// them), wrapping. Files compiled for AVX2 call it too, so each file keeps a copy of its own
// (static): one shared copy could be the AVX2 file's, run on processors without AVX2.
static inline void ColumnSumsOneByOne(const uint32_t* const* rows, const uint16_t* weights, int32_t count, int32_t from,
                               int32_t high, uint16_t* columns) {
  for (int32_t c = from; c <= high; ++c) {
    for (int ch = 0; ch < 4; ++ch) {
      auto sum = static_cast<uint16_t>(0x8000);
      for (int32_t r = 0; r < count; ++r) {
        sum = static_cast<uint16_t>(sum + ((rows[r][c] >> (ch * 8)) & 0xFF) * weights[r]);
      }
      columns[static_cast<size_t>(c) * 4 + static_cast<size_t>(ch)] = sum;
    }
  }
}

namespace avx2 {

// Whether this processor runs the kernels below.
bool Runnable();

// ColumnSumsOneByOne's sums, eight columns at a time.
void ShrinkColumnSums(const uint32_t* const* rows, const uint16_t* weights, int32_t count, int32_t low, int32_t high,
                      uint16_t* columns);

// A drawn row's horizontal taps laid out for ShrinkDisplayRow: for each group of eight entries,
// each k of its first four and each pair, the first columns of the pairs of entries k and k + 4 and
// their weights; each pair's second column is the one after its first.
struct WideShrinkTaps {
  int32_t perEntry = 0;
  std::vector<int32_t> columns;  // two for each group, k and pair
  std::vector<int32_t> weights;  // eight for each group, k and pair: entry k's four, entry k + 4's
  std::vector<int32_t> starts;   // each entry's weight sum times 32768 (the columns' bias)
};

// The layout of `entries` entries (whole groups of eight) of `perEntry` pairs each; false where a
// pair's second column is not the one after its first and weighs something. The columns read
// reach one past the highest first column.
bool WideShrinkTapsFrom(const TapPair* pairs, int32_t perEntry, const uint32_t* weightSums, int32_t entries,
                        WideShrinkTaps* wide);

// One drawn row of `width` entries from its column sums, composed onto clear pixels and written
// as the display colours of `display` (channels of at most 8 bits).
void ShrinkDisplayRow(const uint16_t* columns, const WideShrinkTaps& taps, int32_t width, uint32_t* out,
                      const NativeDisplay& display);

}  // namespace avx2

}  // namespace Frost
