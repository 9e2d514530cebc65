// The smooth stretch's composition, and its fast passes in SSE2. The horizontal pass sums two taps
// at a time by 16-bit multiply-adds, only over the drawn entries and only for the source rows a
// drawn row takes (kept in a ring), into planes of one channel for eight entries in 16-bit lanes;
// the vertical pass sums a plane's exact 16 x 16-bit products into 32-bit lanes, and the
// composition works eight pixels in 16-bit lanes (the alpha quotient in single precision, exact for
// numbers this small). A shrink sums the source rows of each drawn row first (16-bit lanes), then
// takes the horizontal taps on those sums (in AVX2 where the processor has it, see
// stretch_shrink.h). Taps whose weights could carry a sum past those lanes are left to the
// reference.
#include "framework/graphics/stretch_rows.h"

#include <emmintrin.h>
#include <xmmintrin.h>

#include <algorithm>
#include <cstdint>

#include "framework/graphics/stretch_shrink.h"

namespace Frost {

uint32_t ComposeStretched(uint32_t dst, const uint32_t sums[4]) {
  uint32_t a = sums[3] >> 16;
  if (a == 0) {
    return dst;
  }
  uint32_t da = dst >> 24;
  uint32_t f = a * 255 / (da + a);
  uint32_t out = std::min<uint32_t>((255 - da) * a / 255 + da, 255) << 24;
  for (int c = 0; c < 3; ++c) {
    uint32_t value = std::min<uint32_t>(sums[c] >> 16, 255);
    uint32_t mixed = ((((dst >> (c * 8)) & 0xFF) * (256 - f)) >> 8) + ((value * f) >> 8);
    out |= std::min<uint32_t>(mixed, 255) << (c * 8);
  }
  return out;
}

namespace {

constexpr int32_t kGroup = 8;  // pixels per group: one vector of 16-bit lanes

// One channel of a source row's horizontal sums, kGroup entries at a time.
struct Plane {
  __m128i v;
};

// Four sums of blue, green, red and alpha (one pixel each) as four vectors of one channel.
inline void Transpose(const __m128i in[4], __m128i out[4]) {
  __m128 rows[4] = {_mm_castsi128_ps(in[0]), _mm_castsi128_ps(in[1]), _mm_castsi128_ps(in[2]),
                    _mm_castsi128_ps(in[3])};
  _MM_TRANSPOSE4_PS(rows[0], rows[1], rows[2], rows[3]);
  for (int c = 0; c < 4; ++c) out[c] = _mm_castps_si128(rows[c]);
}

// Eight 32-bit values of at most 65535 as 16-bit lanes less 32768 (signed), as the multiply-add
// takes them.
inline __m128i PackBiased(__m128i low, __m128i high) {
  const __m128i bias = _mm_set1_epi32(0x8000);
  return _mm_packs_epi32(_mm_sub_epi32(low, bias), _mm_sub_epi32(high, bias));
}

// One channel of eight pixels from its four-lane halves, each a byte in bits 8c..8c+7.
inline __m128i ChannelOf(__m128i low, __m128i high, int c) {
  const __m128i byte = _mm_set1_epi32(0xFF);
  return _mm_packs_epi32(_mm_and_si128(_mm_srli_epi32(low, c * 8), byte),
                         _mm_and_si128(_mm_srli_epi32(high, c * 8), byte));
}

// The quotient a * 255 / (da + a) of four lanes, for a and da at most 255; any where both are 0.
inline __m128i AlphaShare(__m128i a, __m128i da) {
  const __m128i divisor = _mm_or_si128(_mm_add_epi32(da, a), _mm_set1_epi32(0));
  const __m128i safe = _mm_or_si128(divisor, _mm_and_si128(_mm_cmpeq_epi32(divisor, _mm_setzero_si128()),
                                                           _mm_set1_epi32(1)));
  return _mm_cvttps_epi32(
      _mm_div_ps(_mm_cvtepi32_ps(_mm_mullo_epi16(a, _mm_set1_epi32(255))), _mm_cvtepi32_ps(safe)));
}

// Eight pixels composed from their channel sums (16.16, in four-lane halves: blue, green, red,
// alpha), each alpha sum at most 255.
inline void ComposeEight(uint32_t* dst, const __m128i low[4], const __m128i high[4]) {
  const __m128i aLow = _mm_srli_epi32(low[3], 16), aHigh = _mm_srli_epi32(high[3], 16);
  const __m128i a = _mm_packs_epi32(aLow, aHigh);
  const __m128i none = _mm_cmpeq_epi16(a, _mm_setzero_si128());
  if (_mm_movemask_epi8(none) == 0xFFFF) {
    return;
  }
  const __m128i dLow = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst));
  const __m128i dHigh = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + 4));
  const __m128i da = ChannelOf(dLow, dHigh, 3);
  const __m128i f = _mm_packs_epi32(AlphaShare(aLow, _mm_srli_epi32(dLow, 24)),
                                    AlphaShare(aHigh, _mm_srli_epi32(dHigh, 24)));
  // (255 - da) * a / 255 by the shift identity of x / 255 for x up to 255 x 255.
  const __m128i most = _mm_set1_epi16(255);
  const __m128i cover = _mm_mullo_epi16(_mm_sub_epi16(most, da), a);
  const __m128i share = _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(cover, _mm_set1_epi16(1)), _mm_srli_epi16(cover, 8)), 8);
  const __m128i outAlpha = _mm_min_epi16(_mm_add_epi16(share, da), most);
  const __m128i keep = _mm_sub_epi16(_mm_set1_epi16(256), f);
  __m128i mixed[3];
  for (int c = 0; c < 3; ++c) {
    const __m128i value = _mm_min_epi16(_mm_packs_epi32(_mm_srli_epi32(low[c], 16), _mm_srli_epi32(high[c], 16)), most);
    const __m128i own = ChannelOf(dLow, dHigh, c);
    mixed[c] = _mm_min_epi16(_mm_add_epi16(_mm_srli_epi16(_mm_mullo_epi16(own, keep), 8),
                                           _mm_srli_epi16(_mm_mullo_epi16(value, f), 8)),
                             most);
  }
  const __m128i blueGreen = _mm_or_si128(mixed[0], _mm_slli_epi16(mixed[1], 8));
  const __m128i redAlpha = _mm_or_si128(mixed[2], _mm_slli_epi16(outAlpha, 8));
  const __m128i keptLow = _mm_unpacklo_epi16(none, none), keptHigh = _mm_unpackhi_epi16(none, none);
  const __m128i outLow = _mm_unpacklo_epi16(blueGreen, redAlpha), outHigh = _mm_unpackhi_epi16(blueGreen, redAlpha);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(dst),
                   _mm_or_si128(_mm_and_si128(keptLow, dLow), _mm_andnot_si128(keptLow, outLow)));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + 4),
                   _mm_or_si128(_mm_and_si128(keptHigh, dHigh), _mm_andnot_si128(keptHigh, outHigh)));
}

// Where the composed pixels go: onto the destination's, or (display set) as the display colours
// of pixels composed onto clear ones.
struct Output {
  const NativeDisplay* display;
  __m128i down[3], up[3], mask[3];  // blue, green, red: shift counts and masks of the display
};

Output OutputFor(const NativeDisplay* display) {
  Output o{};
  o.display = display;
  if (display != nullptr) {
    const int32_t bits[3] = {display->blueBits, display->greenBits, display->redBits};
    const int32_t shifts[3] = {display->blueShift, display->greenShift, display->redShift};
    const int32_t masks[3] = {display->blueMask, display->greenMask, display->redMask};
    for (int c = 0; c < 3; ++c) {
      o.down[c] = _mm_cvtsi32_si128(16 - bits[c]);
      o.up[c] = _mm_cvtsi32_si128(shifts[c]);
      o.mask[c] = _mm_set1_epi32(masks[c]);
    }
  }
  return o;
}

// Eight display colours from channel sums, as ComposeStretched onto a clear pixel (alpha a, each
// channel min(v, 255) * 255 >> 8) and ToDisplayColor then make them: each channel c * (a + 1) >>
// (16 - bits), placed; all in 16-bit lanes until placed. A pixel of alpha 0 comes out 0, as
// channels below 256 shift to nothing.
inline void DisplayEight(uint32_t* dst, const __m128i low[4], const __m128i high[4], const Output& o) {
  const __m128i most = _mm_set1_epi16(255);
  const __m128i a = _mm_packs_epi32(_mm_srli_epi32(low[3], 16), _mm_srli_epi32(high[3], 16));
  const __m128i w = _mm_add_epi16(a, _mm_set1_epi16(1));
  const __m128i zero = _mm_setzero_si128();
  __m128i outLow = _mm_slli_epi32(_mm_unpacklo_epi16(a, zero), 24);
  __m128i outHigh = _mm_slli_epi32(_mm_unpackhi_epi16(a, zero), 24);
  for (int c = 0; c < 3; ++c) {
    const __m128i value = _mm_min_epi16(_mm_packs_epi32(_mm_srli_epi32(low[c], 16), _mm_srli_epi32(high[c], 16)), most);
    const __m128i channel = _mm_srli_epi16(_mm_mullo_epi16(value, most), 8);
    const __m128i premultiplied = _mm_srl_epi16(_mm_mullo_epi16(channel, w), o.down[c]);
    outLow = _mm_or_si128(outLow, _mm_and_si128(_mm_sll_epi32(_mm_unpacklo_epi16(premultiplied, zero), o.up[c]), o.mask[c]));
    outHigh = _mm_or_si128(outHigh, _mm_and_si128(_mm_sll_epi32(_mm_unpackhi_epi16(premultiplied, zero), o.up[c]), o.mask[c]));
  }
  _mm_storeu_si128(reinterpret_cast<__m128i*>(dst), outLow);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + 4), outHigh);
}

inline void ComposeOrDisplay(uint32_t* dst, const __m128i low[4], const __m128i high[4], const Output& o) {
  if (o.display != nullptr) {
    DisplayEight(dst, low, high, o);
  } else {
    ComposeEight(dst, low, high);
  }
}

// The group of eight entries from e composed onto out[e..], only its first width - e where the
// row ends inside it.
inline void ComposeGroup(uint32_t* out, int32_t e, int32_t width, const __m128i low[4], const __m128i high[4],
                         const Output& o) {
  if (e + kGroup <= width) {
    ComposeOrDisplay(out + e, low, high, o);
    return;
  }
  uint32_t part[kGroup] = {};
  const int32_t n = width - e;
  std::copy(out + e, out + e + n, part);
  ComposeOrDisplay(part, low, high, o);
  std::copy(part, part + n, out + e);
}

// The horizontal sums of one source row into its planes: kPairs pairs per entry (0: `count`).
template <int32_t kPairs>
void HorizontalRow(const uint32_t* row, const TapPair* pairs, int32_t groups, Plane* planes, int32_t count = kPairs) {
  const __m128i zero = _mm_setzero_si128();
  for (int32_t g = 0; g < groups; ++g) {
    __m128i sums[kGroup];
    for (int32_t k = 0; k < kGroup; ++k) {
      __m128i sum = zero;
      for (int32_t p = 0; p < (kPairs > 0 ? kPairs : count); ++p, ++pairs) {
        const __m128i both = _mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int32_t>(row[pairs->a])),
                                               _mm_cvtsi32_si128(static_cast<int32_t>(row[pairs->b])));
        sum = _mm_add_epi32(sum, _mm_madd_epi16(_mm_unpacklo_epi8(both, zero), _mm_set1_epi32(pairs->weights)));
      }
      sums[k] = sum;
    }
    __m128i low[4], high[4];
    Transpose(sums, low);
    Transpose(sums + 4, high);
    for (int c = 0; c < 4; ++c) planes[g * 4 + c].v = PackBiased(low[c], high[c]);
  }
}


// A pair of taps of the shrink's horizontal pass: its two columns and their weights, broadcast.
struct ShrinkPair {
  __m128i weights;
  int32_t a, b;
};

// The horizontal taps of one row of column sums (biased, see VerticalFirst) onto its drawn
// entries: kPairs pairs per entry (0: `count`).
template <int32_t kPairs>
void ShrinkRow(const uint16_t* columns, const ShrinkPair* pair, const Plane* starts, int32_t groups,
               int32_t width, uint32_t* out, const Output& output, int32_t count = kPairs) {
  for (int32_t g = 0; g < groups; ++g) {
    __m128i sums[kGroup];
    for (int32_t k = 0; k < kGroup; ++k) {
      __m128i sum = starts[g * kGroup + k].v;
      for (int32_t p = 0; p < (kPairs > 0 ? kPairs : count); ++p, ++pair) {
        const __m128i a = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(columns + static_cast<size_t>(pair->a) * 4));
        const __m128i b = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(columns + static_cast<size_t>(pair->b) * 4));
        sum = _mm_add_epi32(sum, _mm_madd_epi16(_mm_unpacklo_epi16(a, b), pair->weights));
      }
      sums[k] = sum;
    }
    __m128i low[4], high[4];
    Transpose(sums, low);
    Transpose(sums + 4, high);
    ComposeGroup(out, g * kGroup, width, low, high, output);
  }
}

// ColumnSumsOneByOne's sums over kRows source rows (0: `count`), four columns at a time, all rows
// in registers.
template <int32_t kRows>
void ColumnSums(const uint32_t* const* rows, const uint16_t* weights, int32_t low, int32_t high, uint16_t* columns,
                int32_t count = kRows) {
  const int32_t n = kRows > 0 ? kRows : count;
  const __m128i zero = _mm_setzero_si128();
  const __m128i bias = _mm_set1_epi16(static_cast<int16_t>(0x8000));
  int32_t c = low;
  for (; c + 4 <= high + 1; c += 4) {
    __m128i lowSums = bias, highSums = bias;
    for (int32_t r = 0; r < n; ++r) {
      const __m128i w = _mm_set1_epi16(static_cast<int16_t>(weights[r]));
      const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(rows[r] + c));
      lowSums = _mm_add_epi16(lowSums, _mm_mullo_epi16(_mm_unpacklo_epi8(p, zero), w));
      highSums = _mm_add_epi16(highSums, _mm_mullo_epi16(_mm_unpackhi_epi8(p, zero), w));
    }
    auto* sums = reinterpret_cast<__m128i*>(columns + static_cast<size_t>(c) * 4);
    _mm_storeu_si128(sums, lowSums);
    _mm_storeu_si128(sums + 1, highSums);
  }
  ColumnSumsOneByOne(rows, weights, n, c, high, columns);
}

// The vertical pass first, for a shrink: each drawn row's source rows summed per column and
// channel into 16-bit lanes (its weights sum to at most 256, so a sum is at most 65280), then the
// horizontal taps on those sums into 32-bit lanes. The multiply-add takes signed lanes, so the
// sums are kept less 32768 (the first row adds 32768, which wraps) and each entry starts from
// 32768 times its weights.
void VerticalFirst(const SmoothStretchJob& job, const std::vector<TapPair>& pairs, int32_t perEntry,
                   const std::vector<uint32_t>& weightSums, int32_t width, int32_t columnLow, int32_t columnHigh,
                   std::vector<StretchRowTap>::const_iterator tap, const Output& output) {
  const std::vector<StretchRowTap>& rowTaps = job.plan->rowTaps;
  const int32_t groups = (width + kGroup - 1) / kGroup;
  const size_t areaWidth = static_cast<size_t>(job.plan->areaWidth);
  const bool wide = job.widest && avx2::Runnable();
  avx2::WideShrinkTaps wideTaps;
  const bool wideRows = wide && output.display != nullptr &&
                        avx2::WideShrinkTapsFrom(pairs.data(), perEntry, weightSums.data(), groups * kGroup, &wideTaps);
  std::vector<ShrinkPair> shrinkPairs;
  std::vector<Plane> starts;
  if (!wideRows) {
    shrinkPairs.reserve(pairs.size());
    for (const TapPair& pair : pairs) shrinkPairs.push_back(ShrinkPair{_mm_set1_epi32(pair.weights), pair.a, pair.b});
    starts.reserve(weightSums.size());
    for (uint32_t sum : weightSums) starts.push_back(Plane{_mm_set1_epi32(static_cast<int32_t>(sum << 15))});
  }
  // Blue, green, red and alpha of each column, and of one more that the wide rows may read.
  std::vector<uint16_t> columns((areaWidth + 1) * 4, 0x8000);
  // A palette source has no pixel array: the rows a drawn row takes are expanded, never a pointer
  // formed from null.
  std::vector<uint32_t> expanded;
  // The source rows of one drawn row and their weights.
  std::vector<const uint32_t*> rows;
  std::vector<uint16_t> rowWeights;
  for (int32_t i = job.firstRow; i < job.endRow; ++i) {
    for (; tap != rowTaps.end() && tap->entry < i + 1; ++tap) {
    }
    rows.clear();
    rowWeights.clear();
    for (; tap != rowTaps.end() && tap->entry == i + 1; ++tap) {
      const size_t at = static_cast<size_t>(tap->sourceRow) * job.sourceStride;
      if (job.bits != nullptr) {
        rows.push_back(job.bits + at);
      } else {
        const size_t slot = rows.size() * areaWidth;
        if (expanded.size() < slot + areaWidth) expanded.resize(slot + areaWidth);
        for (int32_t c = columnLow; c <= columnHigh; ++c) {
          expanded[slot + static_cast<size_t>(c)] = job.palette[job.indices[at + static_cast<size_t>(c)]];
        }
        rows.push_back(nullptr);
      }
      rowWeights.push_back(static_cast<uint16_t>(tap->weight));
    }
    if (job.bits == nullptr) {
      for (size_t r = 0; r < rows.size(); ++r) rows[r] = expanded.data() + r * areaWidth;
    }
    uint32_t* out = job.dst + static_cast<size_t>(i - job.firstRow) * job.dstStride;
    if (rows.empty()) {
      // No source row: every sum is 0, which leaves the pixels as they are (clear ones are 0).
      if (output.display != nullptr) std::fill(out, out + width, 0u);
      continue;
    }
    const auto count = static_cast<int32_t>(rows.size());
    if (wide) {
      avx2::ShrinkColumnSums(rows.data(), rowWeights.data(), count, columnLow, columnHigh, columns.data());
    } else {
      switch (count) {
      case 1:
        ColumnSums<1>(rows.data(), rowWeights.data(), columnLow, columnHigh, columns.data());
        break;
      case 2:
        ColumnSums<2>(rows.data(), rowWeights.data(), columnLow, columnHigh, columns.data());
        break;
      case 3:
        ColumnSums<3>(rows.data(), rowWeights.data(), columnLow, columnHigh, columns.data());
        break;
      default:
        ColumnSums<0>(rows.data(), rowWeights.data(), columnLow, columnHigh, columns.data(), count);
        break;
      }
    }
    if (wideRows) {
      avx2::ShrinkDisplayRow(columns.data(), wideTaps, width, out, *output.display);
      continue;
    }
    switch (perEntry) {
      case 1:
        ShrinkRow<1>(columns.data(), shrinkPairs.data(), starts.data(), groups, width, out, output);
        break;
      case 2:
        ShrinkRow<2>(columns.data(), shrinkPairs.data(), starts.data(), groups, width, out, output);
        break;
      case 3:
        ShrinkRow<3>(columns.data(), shrinkPairs.data(), starts.data(), groups, width, out, output);
        break;
      default:
        ShrinkRow<0>(columns.data(), shrinkPairs.data(), starts.data(), groups, width, out, output, perEntry);
        break;
    }
  }
}

}  // namespace

bool SmoothStretchFast(const SmoothStretchJob& job) {
  const int32_t from = job.firstColumn + 1, to = job.endColumn + 1;  // the drawn entries
  const int32_t width = to - from;
  if (width <= 0 || job.endRow <= job.firstRow) {
    return true;
  }
  const int32_t groups = (width + kGroup - 1) / kGroup;
  const int32_t padded = groups * kGroup;
  const Output output = OutputFor(job.display);
  // The horizontal taps of each drawn entry, in pairs. Each entry's weights sum to at most 257,
  // so its channel sums fit 16 bits.
  std::vector<int32_t> counts(static_cast<size_t>(padded) + 1, 0);
  std::vector<uint32_t> weightSums(static_cast<size_t>(padded), 0);
  for (const StretchTap& tap : job.plan->taps) {
    if (tap.entry >= from && tap.entry < to) {
      const size_t e = static_cast<size_t>(tap.entry - from);
      ++counts[e + 1];
      weightSums[e] += std::min<uint32_t>(tap.weight, 1000);
      if (weightSums[e] > 257) {
        return false;
      }
    }
  }
  // Every entry takes as many pairs as the most any takes, padded with pairs of weight 0, so that
  // the pass's inner loop has a fixed length.
  int32_t most = 1;
  for (int32_t count : counts) most = std::max(most, (count + 1) / 2);
  const int32_t perEntry = most;
  std::vector<TapPair> pairs(static_cast<size_t>(padded) * static_cast<size_t>(most), TapPair{0, 0, 0});
  std::fill(counts.begin(), counts.end(), 0);
  for (const StretchTap& tap : job.plan->taps) {
    if (tap.entry >= from && tap.entry < to) {
      const size_t e = static_cast<size_t>(tap.entry - from);
      const int32_t k = counts[e]++;
      TapPair& pair = pairs[e * static_cast<size_t>(most) + static_cast<size_t>(k / 2)];
      if (k % 2 == 0) {
        pair.a = tap.column;
        pair.weights |= static_cast<int32_t>(tap.weight);
      } else {
        pair.b = tap.column;
        pair.weights |= static_cast<int32_t>(tap.weight << 16);
      }
    }
  }
  // The vertical taps of the drawn rows: each row's weights sum to at most 256, so its alpha sum
  // stays at most 255. The ring holds as many source rows as one drawn row takes.
  const std::vector<StretchRowTap>& rowTaps = job.plan->rowTaps;
  auto firstTap = std::lower_bound(rowTaps.begin(), rowTaps.end(), job.firstRow + 1,
                                   [](const StretchRowTap& t, int32_t entry) { return t.entry < entry; });
  int32_t ringRows = 1;
  int32_t lowest = INT32_MAX, highest = INT32_MIN;
  for (auto t = firstTap; t != rowTaps.end() && t->entry < job.endRow + 1;) {
    int32_t low = t->sourceRow, high = t->sourceRow;
    uint32_t sum = 0;
    const int32_t entry = t->entry;
    for (; t != rowTaps.end() && t->entry == entry; ++t) {
      low = std::min(low, t->sourceRow);
      high = std::max(high, t->sourceRow);
      sum += std::min<uint32_t>(t->weight, 1000);
    }
    if (sum > 256) {
      return false;
    }
    ringRows = std::max(ringRows, high - low + 1);
    lowest = std::min(lowest, low);
    highest = std::max(highest, high);
  }
  if (lowest <= highest && highest - lowest + 1 > job.endRow - job.firstRow) {
    // Fewer drawn rows than the source rows they take: the vertical pass first.
    int32_t columnLow = job.plan->areaWidth, columnHigh = -1;
    for (const StretchTap& t : job.plan->taps) {
      if (t.entry >= from && t.entry < to) {
        columnLow = std::min(columnLow, t.column);
        columnHigh = std::max(columnHigh, t.column);
      }
    }
    VerticalFirst(job, pairs, perEntry, weightSums, width, columnLow, columnHigh, firstTap, output);
    return true;
  }
  const size_t rowPlanes = static_cast<size_t>(groups) * 4;  // blue, green, red, alpha of each group
  std::vector<Plane> ring(static_cast<size_t>(ringRows) * rowPlanes);
  std::vector<int32_t> held(static_cast<size_t>(ringRows), -1);
  std::vector<uint32_t> expanded(job.bits == nullptr ? static_cast<size_t>(job.plan->areaWidth) : 0);
  auto horizontal = [&](int32_t sourceRow) -> const Plane* {
    const size_t slot = static_cast<size_t>(sourceRow % ringRows);
    Plane* planes = &ring[slot * rowPlanes];
    if (held[slot] == sourceRow) {
      return planes;
    }
    held[slot] = sourceRow;
    const size_t at = static_cast<size_t>(sourceRow) * job.sourceStride;
    const uint32_t* row = expanded.data();
    if (job.bits != nullptr) {
      row = job.bits + at;
    } else {
      for (int32_t c = 0; c < job.plan->areaWidth; ++c) {
        expanded[static_cast<size_t>(c)] = job.palette[job.indices[at + static_cast<size_t>(c)]];
      }
    }
    switch (perEntry) {
      case 1:
        HorizontalRow<1>(row, pairs.data(), groups, planes);
        break;
      case 2:
        HorizontalRow<2>(row, pairs.data(), groups, planes);
        break;
      case 3:
        HorizontalRow<3>(row, pairs.data(), groups, planes);
        break;
      default:
        HorizontalRow<0>(row, pairs.data(), groups, planes, perEntry);
        break;
    }
    return planes;
  };
  // A drawn row's taps in pairs: two rows of planes and their weights, one in each 16-bit half of
  // the multiply-add's lanes; each sum starts from 32768 times the row's weights.
  struct RowPair {
    const Plane* a;
    const Plane* b;
    __m128i weights;
  };
  std::vector<RowPair> rowPairs;
  auto tap = firstTap;
  for (int32_t i = job.firstRow; i < job.endRow; ++i) {
    rowPairs.clear();
    uint32_t total = 0;
    for (; tap != rowTaps.end() && tap->entry < i + 1; ++tap) {
    }
    for (; tap != rowTaps.end() && tap->entry == i + 1; ++tap) {
      const Plane* planes = horizontal(tap->sourceRow);
      total += tap->weight;
      if (!rowPairs.empty() && rowPairs.back().b == nullptr) {
        rowPairs.back().b = planes;
        rowPairs.back().weights = _mm_or_si128(rowPairs.back().weights, _mm_set1_epi32(static_cast<int32_t>(tap->weight << 16)));
      } else {
        rowPairs.push_back(RowPair{planes, nullptr, _mm_set1_epi32(static_cast<int32_t>(tap->weight))});
      }
    }
    if (!rowPairs.empty() && rowPairs.back().b == nullptr) rowPairs.back().b = rowPairs.back().a;  // weight 0
    const __m128i start = _mm_set1_epi32(static_cast<int32_t>(total << 15));
    uint32_t* out = job.dst + static_cast<size_t>(i - job.firstRow) * job.dstStride;
    for (int32_t g = 0; g < groups; ++g) {
      // Each channel's 32-bit sums over the row's taps, two taps a multiply-add.
      __m128i low[4], high[4];
      for (int c = 0; c < 4; ++c) {
        low[c] = start;
        high[c] = start;
        const size_t at = static_cast<size_t>(g) * 4 + static_cast<size_t>(c);
        for (const RowPair& pair : rowPairs) {
          const __m128i ha = pair.a[at].v, hb = pair.b[at].v;
          low[c] = _mm_add_epi32(low[c], _mm_madd_epi16(_mm_unpacklo_epi16(ha, hb), pair.weights));
          high[c] = _mm_add_epi32(high[c], _mm_madd_epi16(_mm_unpackhi_epi16(ha, hb), pair.weights));
        }
      }
      ComposeGroup(out, g * kGroup, width, low, high, output);
    }
  }
  return true;
}

}  // namespace Frost
