// The 16-bit row kernels for AVX2 (chosen at run time): sixteen pixels a vector, each channel value
// (d >> S) & (2^N - 1) in a 16-bit lane, with the SSE2 kernels' arithmetic and layouts (channels of
// at most 8 bits, S + N <= 16). A last, shorter group goes through buffers of sixteen whose extra
// pixels are transparent black, which every kernel here leaves alone.
#include <immintrin.h>

#include <cstdint>

#include "framework/display/surface_blit_rows.h"
#include "framework/display/surface_row_groups.h"

namespace Frost {
namespace words_avx2 {
namespace {

using V = __m256i;
constexpr int32_t kLanes = 16;

inline V Load(const void* p) { return _mm256_loadu_si256(static_cast<const V*>(p)); }
inline void Store(void* p, V v) { _mm256_storeu_si256(static_cast<V*>(p), v); }
inline V Set16(int32_t x) { return _mm256_set1_epi16(static_cast<int16_t>(x)); }
inline bool All(V mask) { return _mm256_movemask_epi8(mask) == -1; }

// Sixteen 32-bit values packed to 16-bit lanes in order (packs works within 128-bit halves).
inline V Pack(V low, V high) { return _mm256_permute4x64_epi64(_mm256_packs_epi32(low, high), 0xD8); }

// The low 16 bits of sixteen 32-bit colours.
inline V LowHalves(const uint32_t* colors) {
  const V a = _mm256_srai_epi32(_mm256_slli_epi32(Load(colors), 16), 16);
  const V b = _mm256_srai_epi32(_mm256_slli_epi32(Load(colors + 8), 16), 16);
  return Pack(a, b);
}

// The alpha bytes of sixteen colours.
inline V Alphas(const uint32_t* colors) {
  return Pack(_mm256_srli_epi32(Load(colors), 24), _mm256_srli_epi32(Load(colors + 8), 24));
}

// One channel's shift and largest value, as the lane shifts take them.
struct Lane {
  explicit Lane(const Channel& c) : shift(_mm_cvtsi32_si128(c.shift)), max(Set16((1 << c.bits) - 1)) {}
  V Get(V pixels) const { return _mm256_and_si256(_mm256_srl_epi16(pixels, shift), max); }
  V Place(V value) const { return _mm256_sll_epi16(value, shift); }
  __m128i shift;
  V max;
};

// P + the sum over the channels of ((d's channel value * keep) >> 8) placed back.
inline V BlendLanes(V p, V d, V keep, const Lane lanes[3]) {
  for (int c = 0; c < 3; ++c) {
    p = _mm256_add_epi16(p, lanes[c].Place(_mm256_srli_epi16(_mm256_mullo_epi16(lanes[c].Get(d), keep), 8)));
  }
  return p;
}

// Floor of x / 255, 0 <= x <= 255 x 255.
inline V Div255(V x) {
  return _mm256_srli_epi16(_mm256_add_epi16(_mm256_add_epi16(x, Set16(1)), _mm256_srli_epi16(x, 8)), 8);
}

// The colour's channel factors as lanes.
struct Factors {
  explicit Factors(const SurfaceColor& k) : f{Set16(static_cast<int32_t>(k.f[0])), Set16(static_cast<int32_t>(k.f[1])),
                                              Set16(static_cast<int32_t>(k.f[2]))} {}
  V f[3];
};

}  // namespace

void ColorizedRow(uint16_t* dst, const uint32_t* colors, int32_t n, const SurfaceColor& k, const SurfaceAccess& s) {
  const Lane lanes[3] = {Lane(s.channel[0]), Lane(s.channel[1]), Lane(s.channel[2])};
  const Factors factors(k);
  const V full = Set16(256);
  const V opaque = Set16(255);
  const V colorAlpha = Set16(static_cast<int32_t>(k.alpha));
  const bool opaqueColor = k.alpha == 255;
  EachGroup<kLanes>(dst, colors, n, [&](uint16_t* d16, const uint32_t* c16) {
    const V alpha = Alphas(c16);
    const V clear = _mm256_cmpeq_epi16(alpha, _mm256_setzero_si256());
    if (All(clear)) return;
    const V keep = _mm256_sub_epi16(full, Div255(_mm256_mullo_epi16(alpha, colorAlpha)));
    const V p = LowHalves(c16);
    const V d = Load(d16);
    V mixed = _mm256_setzero_si256();
    V scaled = _mm256_setzero_si256();
    for (int c = 0; c < 3; ++c) {
      const V part = _mm256_mullo_epi16(lanes[c].Get(p), factors.f[c]);
      const V sum = _mm256_add_epi16(part, _mm256_mullo_epi16(lanes[c].Get(d), keep));
      mixed = _mm256_or_si256(mixed, lanes[c].Place(_mm256_and_si256(_mm256_srli_epi16(sum, 8), lanes[c].max)));
      if (opaqueColor) {
        scaled = _mm256_or_si256(scaled, lanes[c].Place(_mm256_and_si256(_mm256_srli_epi16(part, 8), lanes[c].max)));
      }
    }
    V out = mixed;
    if (opaqueColor) out = _mm256_blendv_epi8(mixed, scaled, _mm256_cmpeq_epi16(alpha, opaque));
    Store(d16, _mm256_blendv_epi8(out, d, clear));
  });
}

void ColorizedAddRow(uint16_t* dst, const uint32_t* colors, int32_t n, const SurfaceColor& k, const SurfaceAccess& s) {
  const Lane lanes[3] = {Lane(s.channel[0]), Lane(s.channel[1]), Lane(s.channel[2])};
  const Factors factors(k);
  const V rgb = _mm256_set1_epi32(0xFFFFFF);
  const V zero = _mm256_setzero_si256();
  EachGroup<kLanes>(dst, colors, n, [&](uint16_t* d16, const uint32_t* c16) {
    const V black = Pack(_mm256_cmpeq_epi32(_mm256_and_si256(Load(c16), rgb), zero),
                         _mm256_cmpeq_epi32(_mm256_and_si256(Load(c16 + 8), rgb), zero));
    if (All(black)) return;
    const V p = LowHalves(c16);
    const V d = Load(d16);
    V out = zero;
    for (int c = 0; c < 3; ++c) {
      const V part = _mm256_srli_epi16(_mm256_mullo_epi16(lanes[c].Get(p), factors.f[c]), 8);
      out = _mm256_or_si256(out, lanes[c].Place(_mm256_min_epi16(_mm256_add_epi16(lanes[c].Get(d), part), lanes[c].max)));
    }
    Store(d16, _mm256_blendv_epi8(out, d, black));
  });
}

void Copy(uint16_t* dst, const uint32_t* colors, int32_t n) {
  EachGroup<kLanes>(dst, colors, n, [](uint16_t* d16, const uint32_t* c16) { Store(d16, LowHalves(c16)); });
}

void Blend(uint16_t* dst, const uint32_t* colors, int32_t n, const SurfaceAccess& s) {
  const Lane lanes[3] = {Lane(s.channel[0]), Lane(s.channel[1]), Lane(s.channel[2])};
  const V full = Set16(256);
  EachGroup<kLanes>(dst, colors, n, [&](uint16_t* d16, const uint32_t* c16) {
    const V keep = _mm256_sub_epi16(full, Alphas(c16));
    Store(d16, BlendLanes(LowHalves(c16), Load(d16), keep, lanes));
  });
}

void OverRow(uint16_t* dst, const uint32_t* colors, int32_t n, const SurfaceAccess& s) {
  const Lane lanes[3] = {Lane(s.channel[0]), Lane(s.channel[1]), Lane(s.channel[2])};
  const V full = Set16(256);
  const V opaque = Set16(255);
  EachGroup<kLanes>(dst, colors, n, [&](uint16_t* d16, const uint32_t* c16) {
    const V alpha = Alphas(c16);
    const V clear = _mm256_cmpeq_epi16(alpha, _mm256_setzero_si256());
    if (All(clear)) return;
    const V p = LowHalves(c16);
    if (All(_mm256_cmpeq_epi16(alpha, opaque))) {
      Store(d16, p);  // every pixel opaque: the copy
      return;
    }
    const V d = Load(d16);
    const V out = BlendLanes(p, d, _mm256_sub_epi16(full, alpha), lanes);
    Store(d16, _mm256_blendv_epi8(out, d, clear));
  });
}

}  // namespace words_avx2
}  // namespace Frost
