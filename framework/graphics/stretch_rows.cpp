// The smooth stretch's composition, and its fast passes in SSE2: the horizontal pass sums two taps
// at a time by 16-bit multiply-adds (channel bytes times weights below 2^15), only over the drawn
// entries and only for the source rows a drawn row takes, kept in a ring; the vertical pass sums
// four pixels at a time in 32-bit lanes, whose products and sums wrap as the reference's do, and
// composes them in four lanes (the alpha quotient in single precision, exact for numbers this
// small). Pixels of an alpha sum above 255 take the reference composition.
#include "framework/graphics/stretch_rows.h"

#include <emmintrin.h>
#include <xmmintrin.h>

#include <algorithm>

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

// x * w per 32-bit lane, the low 32 bits, for w in every lane.
inline __m128i TimesWeight(__m128i x, __m128i w) {
  const __m128i even = _mm_mul_epu32(x, w);
  const __m128i odd = _mm_mul_epu32(_mm_srli_epi64(x, 32), w);
  return _mm_unpacklo_epi32(_mm_shuffle_epi32(even, _MM_SHUFFLE(0, 0, 2, 0)),
                            _mm_shuffle_epi32(odd, _MM_SHUFFLE(0, 0, 2, 0)));
}

inline __m128i AtMost(__m128i x, int32_t most) {
  const __m128i limit = _mm_set1_epi32(most);
  const __m128i over = _mm_cmpgt_epi32(x, limit);
  return _mm_or_si128(_mm_and_si128(over, limit), _mm_andnot_si128(over, x));
}

// Four pixels from their sums (each a vector of blue, green, red, alpha); false when an alpha sum
// lies above 255, which the caller composes by the reference.
inline bool ComposeFour(uint32_t* dst, const __m128i sums[4]) {
  __m128 rows[4] = {_mm_castsi128_ps(sums[0]), _mm_castsi128_ps(sums[1]), _mm_castsi128_ps(sums[2]),
                    _mm_castsi128_ps(sums[3])};
  _MM_TRANSPOSE4_PS(rows[0], rows[1], rows[2], rows[3]);
  const __m128i a = _mm_srli_epi32(_mm_castps_si128(rows[3]), 16);
  const __m128i none = _mm_cmpeq_epi32(a, _mm_setzero_si128());
  if (_mm_movemask_epi8(none) == 0xFFFF) {
    return true;
  }
  if (_mm_movemask_epi8(_mm_cmpgt_epi32(a, _mm_set1_epi32(255))) != 0) {
    return false;
  }
  const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst));
  const __m128i da = _mm_srli_epi32(d, 24);
  const __m128i byte = _mm_set1_epi32(0xFF);
  const __m128i divisor = _mm_or_si128(_mm_add_epi32(da, a), _mm_and_si128(none, _mm_set1_epi32(1)));
  const __m128i f = _mm_cvttps_epi32(_mm_div_ps(_mm_cvtepi32_ps(_mm_mullo_epi16(a, _mm_set1_epi32(255))),
                                                _mm_cvtepi32_ps(divisor)));
  // (255 - da) * a / 255 by the shift identity of x / 255 for x up to 255 x 255.
  const __m128i cover = _mm_mullo_epi16(_mm_sub_epi32(byte, da), a);
  const __m128i quotient = _mm_srli_epi32(_mm_add_epi32(_mm_add_epi32(cover, _mm_set1_epi32(1)), _mm_srli_epi32(cover, 8)), 8);
  __m128i out = _mm_slli_epi32(AtMost(_mm_add_epi32(quotient, da), 255), 24);
  const __m128i keep = _mm_sub_epi32(_mm_set1_epi32(256), f);
  for (int c = 0; c < 3; ++c) {
    const __m128i value = AtMost(_mm_srli_epi32(_mm_castps_si128(rows[c]), 16), 255);
    const __m128i own = _mm_and_si128(_mm_srli_epi32(d, c * 8), byte);
    const __m128i mixed = _mm_add_epi32(_mm_srli_epi32(_mm_mullo_epi16(own, keep), 8),
                                        _mm_srli_epi32(_mm_mullo_epi16(value, f), 8));
    out = _mm_or_si128(out, _mm_slli_epi32(AtMost(mixed, 255), c * 8));
  }
  out = _mm_or_si128(_mm_and_si128(none, d), _mm_andnot_si128(none, out));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(dst), out);
  return true;
}

// One entry's channel sums (blue, green, red, alpha), kept in vectors.
struct Sums4 {
  __m128i v;
};

// Two taps of an entry: source columns and their weights, one in each 16-bit half.
struct TapPair {
  int32_t a, b;
  int32_t weights;
};

}  // namespace

bool SmoothStretchFast(const SmoothStretchJob& job) {
  const int32_t from = job.firstColumn + 1, to = job.endColumn + 1;  // the drawn entries
  const int32_t width = to - from;
  if (width <= 0 || job.endRow <= job.firstRow) {
    return true;
  }
  // The horizontal taps of each drawn entry, in pairs, in their order.
  std::vector<std::vector<uint32_t>> byEntry(static_cast<size_t>(width));
  for (const StretchTap& tap : *job.taps) {
    if (tap.weight >= 0x8000) {
      return false;
    }
    if (tap.entry >= from && tap.entry < to) {
      auto& list = byEntry[static_cast<size_t>(tap.entry - from)];
      list.push_back(static_cast<uint32_t>(tap.column));
      list.push_back(tap.weight);
    }
  }
  std::vector<int32_t> start(static_cast<size_t>(width) + 1, 0);
  std::vector<TapPair> pairs;
  for (int32_t e = 0; e < width; ++e) {
    const auto& list = byEntry[static_cast<size_t>(e)];
    for (size_t i = 0; i < list.size(); i += 4) {
      const bool two = i + 2 < list.size();
      pairs.push_back(TapPair{static_cast<int32_t>(list[i]), static_cast<int32_t>(two ? list[i + 2] : list[i]),
                              static_cast<int32_t>(list[i + 1] | (two ? list[i + 3] << 16 : 0))});
    }
    start[static_cast<size_t>(e) + 1] = static_cast<int32_t>(pairs.size());
  }
  // The vertical taps of the drawn rows; the ring holds as many source rows as one drawn row takes.
  const std::vector<StretchRowTap>& rowTaps = *job.rowTaps;
  auto firstTap = std::lower_bound(rowTaps.begin(), rowTaps.end(), job.firstRow + 1,
                                   [](const StretchRowTap& t, int32_t entry) { return t.entry < entry; });
  int32_t ringRows = 1;
  for (auto t = firstTap; t != rowTaps.end() && t->entry < job.endRow + 1;) {
    int32_t low = t->sourceRow, high = t->sourceRow;
    const int32_t entry = t->entry;
    for (; t != rowTaps.end() && t->entry == entry; ++t) {
      low = std::min(low, t->sourceRow);
      high = std::max(high, t->sourceRow);
    }
    ringRows = std::max(ringRows, high - low + 1);
  }
  std::vector<Sums4> ring(static_cast<size_t>(ringRows) * static_cast<size_t>(width));
  std::vector<int32_t> held(static_cast<size_t>(ringRows), -1);
  std::vector<uint32_t> expanded(job.bits == nullptr ? static_cast<size_t>(job.areaWidth) : 0);
  const __m128i zero = _mm_setzero_si128();
  auto horizontal = [&](int32_t sourceRow) -> const Sums4* {
    const size_t slot = static_cast<size_t>(sourceRow % ringRows);
    Sums4* sums = &ring[slot * static_cast<size_t>(width)];
    if (held[slot] == sourceRow) {
      return sums;
    }
    held[slot] = sourceRow;
    const size_t at = static_cast<size_t>(sourceRow) * job.sourceStride;
    const uint32_t* row = job.bits + at;
    if (job.bits == nullptr) {
      for (int32_t c = 0; c < job.areaWidth; ++c) expanded[static_cast<size_t>(c)] = job.palette[job.indices[at + static_cast<size_t>(c)]];
      row = expanded.data();
    }
    for (int32_t e = 0; e < width; ++e) {
      __m128i sum = zero;
      for (int32_t p = start[static_cast<size_t>(e)]; p < start[static_cast<size_t>(e) + 1]; ++p) {
        const TapPair& pair = pairs[static_cast<size_t>(p)];
        const __m128i both = _mm_unpacklo_epi8(
            _mm_cvtsi32_si128(static_cast<int32_t>(row[pair.a])), _mm_cvtsi32_si128(static_cast<int32_t>(row[pair.b])));
        sum = _mm_add_epi32(sum, _mm_madd_epi16(_mm_unpacklo_epi8(both, zero), _mm_set1_epi32(pair.weights)));
      }
      sums[e].v = sum;
    }
    return sums;
  };
  std::vector<const Sums4*> sources;
  std::vector<Sums4> weights;
  auto tap = firstTap;
  for (int32_t i = job.firstRow; i < job.endRow; ++i) {
    sources.clear();
    weights.clear();
    for (; tap != rowTaps.end() && tap->entry < i + 1; ++tap) {
    }
    for (; tap != rowTaps.end() && tap->entry == i + 1; ++tap) {
      sources.push_back(horizontal(tap->sourceRow));
      weights.push_back(Sums4{_mm_set1_epi32(static_cast<int32_t>(tap->weight))});
    }
    uint32_t* out = job.dst + static_cast<size_t>(i - job.firstRow) * job.dstStride;
    auto sumsAt = [&](int32_t e) {
      __m128i sum = zero;
      for (size_t t = 0; t < sources.size(); ++t) sum = _mm_add_epi32(sum, TimesWeight(sources[t][e].v, weights[t].v));
      return sum;
    };
    int32_t e = 0;
    for (; e + 4 <= width; e += 4) {
      const __m128i four[4] = {sumsAt(e), sumsAt(e + 1), sumsAt(e + 2), sumsAt(e + 3)};
      if (!ComposeFour(out + e, four)) {
        for (int32_t k = 0; k < 4; ++k) {
          alignas(16) uint32_t lanes[4];
          _mm_store_si128(reinterpret_cast<__m128i*>(lanes), four[k]);
          out[e + k] = ComposeStretched(out[e + k], lanes);
        }
      }
    }
    for (; e < width; ++e) {
      alignas(16) uint32_t lanes[4];
      _mm_store_si128(reinterpret_cast<__m128i*>(lanes), sumsAt(e));
      out[e] = ComposeStretched(out[e], lanes);
    }
  }
  return true;
}

}  // namespace Frost
