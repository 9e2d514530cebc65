// The quads' bilinear walk in AVX2: the taps of eight samples gathered, mixed in 16-bit lanes as
// the one-sample walk mixes them (across in x, then the two rows in y, each sum's top 8 bits of
// 16), and made display colours alike; eight samples whose taps are all clear are written as 0
// without the mixing.
#include "framework/d3d/quad_bilinear_avx2.h"

#include <immintrin.h>

namespace Frost {
namespace quad_avx2 {

namespace {

// (a wa + b wb) >> 8 in each 16-bit lane: each product at most 255 * 256, and so their sum.
inline __m256i Mix(__m256i a, __m256i b, __m256i wa, __m256i wb) {
  return _mm256_srli_epi16(_mm256_add_epi16(_mm256_mullo_epi16(a, wa), _mm256_mullo_epi16(b, wb)), 8);
}

// Four channels of two samples in each half of `mixed` (16-bit lanes, alpha last) premultiplied:
// each colour channel times alpha + 1, >> 8; the alpha kept.
inline __m256i Premultiplied(__m256i mixed) {
  const __m256i alpha = _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(mixed, 0xFF), 0xFF);
  const __m256i scaled = _mm256_srli_epi16(_mm256_mullo_epi16(mixed, _mm256_add_epi16(alpha, _mm256_set1_epi16(1))), 8);
  return _mm256_blend_epi16(scaled, mixed, 0x88);
}

}  // namespace

void BilinearRow(uint32_t* out, const uint32_t* argb, int32_t tw, int32_t th, int64_t fu, int64_t fv, int64_t du,
                 int64_t dv, int32_t n, bool narrow) {
  // Lane k holds the coordinate of sample i + k; the sums wrap in 32 bits, and every coordinate
  // of a sample below n lies within 2^30 of 0, so each such lane's value is the true one.
  const __m256i lanes = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
  const auto wrap = [](int64_t v) { return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(v))); };
  __m256i u = _mm256_add_epi32(_mm256_set1_epi32(wrap(fu)), _mm256_mullo_epi32(lanes, _mm256_set1_epi32(wrap(du))));
  __m256i v = _mm256_add_epi32(_mm256_set1_epi32(wrap(fv)), _mm256_mullo_epi32(lanes, _mm256_set1_epi32(wrap(dv))));
  const __m256i stepU = _mm256_set1_epi32(wrap(du * 8));
  const __m256i stepV = _mm256_set1_epi32(wrap(dv * 8));
  const __m256i zero = _mm256_setzero_si256();
  const __m256i one = _mm256_set1_epi32(1);
  const __m256i lastX = _mm256_set1_epi32(tw - 1);
  const __m256i lastY = _mm256_set1_epi32(th - 1);
  const __m256i width = _mm256_set1_epi32(tw);
  const __m256i byte = _mm256_set1_epi32(0xFF);
  const __m256i full = _mm256_set1_epi16(256);
  const __m256i alphaBits = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
  const auto clamp = [&](__m256i c, __m256i last) { return _mm256_max_epi32(_mm256_min_epi32(c, last), zero); };
  const int* texels = reinterpret_cast<const int*>(argb);
  for (int32_t i = 0; i < n; i += 8) {
    const __m256i ix = _mm256_srai_epi32(u, 16), iy = _mm256_srai_epi32(v, 16);
    const __m256i x0 = clamp(ix, lastX), x1 = clamp(_mm256_add_epi32(ix, one), lastX);
    const __m256i row0 = _mm256_mullo_epi32(clamp(iy, lastY), width);
    const __m256i row1 = _mm256_mullo_epi32(clamp(_mm256_add_epi32(iy, one), lastY), width);
    const __m256i c00 = _mm256_i32gather_epi32(texels, _mm256_add_epi32(row0, x0), 4);
    const __m256i c10 = _mm256_i32gather_epi32(texels, _mm256_add_epi32(row0, x1), 4);
    const __m256i c01 = _mm256_i32gather_epi32(texels, _mm256_add_epi32(row1, x0), 4);
    const __m256i c11 = _mm256_i32gather_epi32(texels, _mm256_add_epi32(row1, x1), 4);
    // Eight samples whose taps are all clear mix to nothing (the colour left in clear texels
    // vanishes when premultiplied by their alpha of 0).
    if (_mm256_testz_si256(_mm256_or_si256(_mm256_or_si256(c00, c10), _mm256_or_si256(c01, c11)), alphaBits)) {
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), zero);
      u = _mm256_add_epi32(u, stepU);
      v = _mm256_add_epi32(v, stepV);
      continue;
    }
    // Each sample's fraction in both 16-bit halves of its lane, then across its four channels.
    const __m256i fx = _mm256_and_si256(_mm256_srli_epi32(u, 8), byte);
    const __m256i fy = _mm256_and_si256(_mm256_srli_epi32(v, 8), byte);
    const __m256i fx2 = _mm256_or_si256(fx, _mm256_slli_epi32(fx, 16));
    const __m256i fy2 = _mm256_or_si256(fy, _mm256_slli_epi32(fy, 16));
    const __m256i gx2 = _mm256_sub_epi16(full, fx2), gy2 = _mm256_sub_epi16(full, fy2);
    const auto half = [&](auto unpack, auto spread) {
      const __m256i top = Mix(unpack(c00, zero), unpack(c10, zero), spread(gx2, gx2), spread(fx2, fx2));
      const __m256i bottom = Mix(unpack(c01, zero), unpack(c11, zero), spread(gx2, gx2), spread(fx2, fx2));
      return Premultiplied(Mix(top, bottom, spread(gy2, gy2), spread(fy2, fy2)));
    };
    const __m256i lo = half([](__m256i a, __m256i b) { return _mm256_unpacklo_epi8(a, b); },
                            [](__m256i a, __m256i b) { return _mm256_unpacklo_epi32(a, b); });
    const __m256i hi = half([](__m256i a, __m256i b) { return _mm256_unpackhi_epi8(a, b); },
                            [](__m256i a, __m256i b) { return _mm256_unpackhi_epi32(a, b); });
    __m256i p = _mm256_packus_epi16(lo, hi);
    if (narrow) {
      const __m256i r = _mm256_slli_epi32(_mm256_and_si256(_mm256_srli_epi32(p, 19), _mm256_set1_epi32(0x1F)), 11);
      const __m256i g = _mm256_slli_epi32(_mm256_and_si256(_mm256_srli_epi32(p, 10), _mm256_set1_epi32(0x3F)), 5);
      const __m256i b = _mm256_and_si256(_mm256_srli_epi32(p, 3), _mm256_set1_epi32(0x1F));
      const __m256i a = _mm256_and_si256(p, _mm256_set1_epi32(static_cast<int>(0xFF000000u)));
      p = _mm256_or_si256(_mm256_or_si256(a, r), _mm256_or_si256(g, b));
    }
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), p);
    u = _mm256_add_epi32(u, stepU);
    v = _mm256_add_epi32(v, stepV);
  }
}

}  // namespace quad_avx2
}  // namespace Frost
