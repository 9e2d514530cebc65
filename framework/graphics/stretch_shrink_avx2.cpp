// The smooth shrink's AVX2 kernels. The vertical sums take eight columns a step; a drawn row's
// horizontal pass takes two entries a multiply-add (entry k of a group of eight in the low half,
// k + 4 in the high), each pair's two columns in one load, so that one in-lane transpose gives
// each channel of the eight entries in 32-bit lanes, where the display colours are worked out:
// every product stays below 65536, so 16-bit multiplies of the lanes give them, as the SSE2 form's
// 16-bit lanes do.
#include <immintrin.h>

#include <algorithm>

#include "framework/graphics/stretch_shrink.h"

namespace Frost::avx2 {

bool Runnable() {
  static const bool has = __builtin_cpu_supports("avx2");
  return has;
}

namespace {

// Eight columns a step: each row's channels split by masks and shifts (blue and red, green and
// alpha in 16-bit lanes), interleaved once the rows are summed.
template <int32_t kRows>
void Sums(const uint32_t* const* rows, const uint16_t* weights, int32_t low, int32_t high, uint16_t* columns,
          int32_t count = kRows) {
  const int32_t n = kRows > 0 ? kRows : count;
  const __m256i lowBytes = _mm256_set1_epi16(0xFF);
  const __m256i bias = _mm256_set1_epi16(static_cast<int16_t>(0x8000));
  int32_t c = low;
  for (; c + 8 <= high + 1; c += 8) {
    __m256i blueRed = bias, greenAlpha = bias;
    for (int32_t r = 0; r < n; ++r) {
      const __m256i w = _mm256_set1_epi16(static_cast<int16_t>(weights[r]));
      const __m256i p = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(rows[r] + c));
      blueRed = _mm256_add_epi16(blueRed, _mm256_mullo_epi16(_mm256_and_si256(p, lowBytes), w));
      greenAlpha = _mm256_add_epi16(greenAlpha, _mm256_mullo_epi16(_mm256_srli_epi16(p, 8), w));
    }
    // Columns 0, 1, 4, 5 in the first, 2, 3, 6, 7 in the second.
    const __m256i first = _mm256_unpacklo_epi16(blueRed, greenAlpha);
    const __m256i second = _mm256_unpackhi_epi16(blueRed, greenAlpha);
    auto* sums = reinterpret_cast<__m256i*>(columns + static_cast<size_t>(c) * 4);
    _mm256_storeu_si256(sums, _mm256_permute2x128_si256(first, second, 0x20));
    _mm256_storeu_si256(sums + 1, _mm256_permute2x128_si256(first, second, 0x31));
  }
  ColumnSumsOneByOne(rows, weights, n, c, high, columns);
}

// The horizontal sums of entries k (low half) and k + 4 (high half) of a group over kPairs pairs
// (0: `count`): each pair's two columns in one load, their channels placed side by side.
template <int32_t kPairs>
inline __m256i EntrySums(const uint16_t* columns, const int32_t* first, const int32_t* weights, int32_t count = kPairs) {
  const __m256i sideBySide = _mm256_setr_epi8(0, 1, 8, 9, 2, 3, 10, 11, 4, 5, 12, 13, 6, 7, 14, 15, 0, 1, 8, 9, 2, 3,
                                              10, 11, 4, 5, 12, 13, 6, 7, 14, 15);
  __m256i sum = _mm256_setzero_si256();
  for (int32_t p = 0; p < (kPairs > 0 ? kPairs : count); ++p, first += 2, weights += 8) {
    const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(columns + static_cast<size_t>(first[0]) * 4));
    const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i*>(columns + static_cast<size_t>(first[1]) * 4));
    const __m256i both = _mm256_shuffle_epi8(_mm256_inserti128_si256(_mm256_castsi128_si256(low), high, 1), sideBySide);
    sum = _mm256_add_epi32(sum, _mm256_madd_epi16(both, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(weights))));
  }
  return sum;
}

// Eight display colours from the channel sums of eight entries (blue, green, red, alpha, 16.16).
struct DisplayShifts {
  __m128i down[3], up[3];
  __m256i mask[3];
};

inline __m256i DisplayColors(const __m256i channels[4], const DisplayShifts& d) {
  const __m256i most = _mm256_set1_epi32(255);
  const __m256i a = _mm256_srli_epi32(channels[3], 16);
  const __m256i w = _mm256_add_epi32(a, _mm256_set1_epi32(1));
  __m256i pixels = _mm256_slli_epi32(a, 24);
  for (int c = 0; c < 3; ++c) {
    const __m256i value = _mm256_min_epi32(_mm256_srli_epi32(channels[c], 16), most);
    const __m256i channel = _mm256_srli_epi32(_mm256_mullo_epi16(value, most), 8);
    const __m256i premultiplied = _mm256_srl_epi32(_mm256_mullo_epi16(channel, w), d.down[c]);
    pixels = _mm256_or_si256(pixels, _mm256_and_si256(_mm256_sll_epi32(premultiplied, d.up[c]), d.mask[c]));
  }
  return pixels;
}

// The same where the display's channels are the bytes of blue, green and red in that order: pairs
// of channels in 16-bit lanes, alpha taken as it is, and the bytes placed by one shuffle.
inline __m256i ByteColors(const __m256i channels[4]) {
  const __m256i most = _mm256_set1_epi16(255);
  const __m256i a = _mm256_srli_epi32(channels[3], 16);
  const __m256i w = _mm256_add_epi32(a, _mm256_set1_epi32(1));
  const __m256i weights = _mm256_packus_epi32(w, w);
  // Blue and green of pixels 0-3 | 4-7, then red and alpha.
  const __m256i pairs[2] = {
      _mm256_packus_epi32(_mm256_srli_epi32(channels[0], 16), _mm256_srli_epi32(channels[1], 16)),
      _mm256_packus_epi32(_mm256_srli_epi32(channels[2], 16), a)};
  __m256i premultiplied[2];
  for (int i = 0; i < 2; ++i) {
    const __m256i channel = _mm256_srli_epi16(_mm256_mullo_epi16(_mm256_min_epi16(pairs[i], most), most), 8);
    premultiplied[i] = _mm256_srli_epi16(_mm256_mullo_epi16(channel, weights), 8);
  }
  const __m256i redAlpha = _mm256_blend_epi16(premultiplied[1], pairs[1], 0xF0);
  const __m256i bytes = _mm256_packus_epi16(premultiplied[0], redAlpha);
  const __m256i order = _mm256_setr_epi8(0, 4, 8, 12, 1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15, 0, 4, 8, 12, 1, 5, 9,
                                         13, 2, 6, 10, 14, 3, 7, 11, 15);
  return _mm256_shuffle_epi8(bytes, order);
}

template <int32_t kPairs, bool kBytes>
void DisplayRow(const uint16_t* columns, const WideShrinkTaps& taps, int32_t width, uint32_t* out,
                const DisplayShifts& shifts) {
  const int32_t perEntry = taps.perEntry;
  for (int32_t e = 0; e < width; e += 8) {
    const size_t group = static_cast<size_t>(e / 8) * 4 * static_cast<size_t>(perEntry);
    __m256i sums[4];
    for (int32_t k = 0; k < 4; ++k) {
      const size_t at = group + static_cast<size_t>(k * perEntry);
      sums[k] = EntrySums<kPairs>(columns, taps.columns.data() + at * 2, taps.weights.data() + at * 8, perEntry);
    }
    // Blue, green, red and alpha of entries e..e+7, in order, from their starts.
    const __m256i t0 = _mm256_unpacklo_epi32(sums[0], sums[1]), t1 = _mm256_unpacklo_epi32(sums[2], sums[3]);
    const __m256i t2 = _mm256_unpackhi_epi32(sums[0], sums[1]), t3 = _mm256_unpackhi_epi32(sums[2], sums[3]);
    const __m256i start = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(taps.starts.data() + e));
    const __m256i channels[4] = {
        _mm256_add_epi32(_mm256_unpacklo_epi64(t0, t1), start), _mm256_add_epi32(_mm256_unpackhi_epi64(t0, t1), start),
        _mm256_add_epi32(_mm256_unpacklo_epi64(t2, t3), start), _mm256_add_epi32(_mm256_unpackhi_epi64(t2, t3), start)};
    const __m256i pixels = kBytes ? ByteColors(channels) : DisplayColors(channels, shifts);
    if (e + 8 <= width) {
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + e), pixels);
    } else {
      alignas(32) uint32_t part[8];
      _mm256_store_si256(reinterpret_cast<__m256i*>(part), pixels);
      std::copy(part, part + (width - e), out + e);
    }
  }
}

}  // namespace

void ShrinkColumnSums(const uint32_t* const* rows, const uint16_t* weights, int32_t count, int32_t low, int32_t high,
                      uint16_t* columns) {
  switch (count) {
    case 1:
      Sums<1>(rows, weights, low, high, columns);
      break;
    case 2:
      Sums<2>(rows, weights, low, high, columns);
      break;
    case 3:
      Sums<3>(rows, weights, low, high, columns);
      break;
    default:
      Sums<0>(rows, weights, low, high, columns, count);
      break;
  }
}

bool WideShrinkTapsFrom(const TapPair* pairs, int32_t perEntry, const uint32_t* weightSums, int32_t entries,
                        WideShrinkTaps* wide) {
  wide->perEntry = perEntry;
  wide->columns.clear();
  wide->weights.clear();
  wide->starts.clear();
  const auto pairCount = static_cast<size_t>(entries) * static_cast<size_t>(perEntry);
  wide->columns.reserve(pairCount);
  wide->weights.reserve(pairCount * 4);
  wide->starts.reserve(static_cast<size_t>(entries));
  for (int32_t e = 0; e < entries; ++e) {
    wide->starts.push_back(static_cast<int32_t>(weightSums[e] << 15));
    for (int32_t p = 0; p < perEntry; ++p) {
      const TapPair& pair = pairs[static_cast<size_t>(e) * static_cast<size_t>(perEntry) + static_cast<size_t>(p)];
      if (pair.b != pair.a + 1 && (pair.weights >> 16) != 0) return false;
    }
  }
  for (int32_t g = 0; g < entries / 8; ++g) {
    for (int32_t k = 0; k < 4; ++k) {
      for (int32_t p = 0; p < perEntry; ++p) {
        for (int32_t half = 0; half < 2; ++half) {
          const size_t e = static_cast<size_t>(g * 8 + k + half * 4);
          const TapPair& pair = pairs[e * static_cast<size_t>(perEntry) + static_cast<size_t>(p)];
          wide->columns.push_back(pair.a);
          wide->weights.insert(wide->weights.end(), 4, pair.weights);
        }
      }
    }
  }
  return true;
}

namespace {

template <bool kBytes>
void Row(const uint16_t* columns, const WideShrinkTaps& taps, int32_t width, uint32_t* out,
         const DisplayShifts& shifts) {
  switch (taps.perEntry) {
    case 1:
      DisplayRow<1, kBytes>(columns, taps, width, out, shifts);
      break;
    case 2:
      DisplayRow<2, kBytes>(columns, taps, width, out, shifts);
      break;
    case 3:
      DisplayRow<3, kBytes>(columns, taps, width, out, shifts);
      break;
    default:
      DisplayRow<0, kBytes>(columns, taps, width, out, shifts);
      break;
  }
}

}  // namespace

void ShrinkDisplayRow(const uint16_t* columns, const WideShrinkTaps& taps, int32_t width, uint32_t* out,
                      const NativeDisplay& display) {
  const int32_t bits[3] = {display.blueBits, display.greenBits, display.redBits};
  const int32_t places[3] = {display.blueShift, display.greenShift, display.redShift};
  const int32_t masks[3] = {display.blueMask, display.greenMask, display.redMask};
  DisplayShifts shifts;
  for (int c = 0; c < 3; ++c) {
    shifts.down[c] = _mm_cvtsi32_si128(16 - bits[c]);
    shifts.up[c] = _mm_cvtsi32_si128(places[c]);
    shifts.mask[c] = _mm256_set1_epi32(masks[c]);
  }
  const bool bytes = display.blueBits == 8 && display.greenBits == 8 && display.redBits == 8 &&
                     display.blueShift == 0 && display.greenShift == 8 && display.redShift == 16 &&
                     display.blueMask == 0xFF && display.greenMask == 0xFF00 && display.redMask == 0xFF0000;
  bytes ? Row<true>(columns, taps, width, out, shifts) : Row<false>(columns, taps, width, out, shifts);
}

}  // namespace Frost::avx2
