// The 16-bit row kernels for AVX2 (chosen at run time): sixteen pixels a vector, with the SSE2
// kernels' arithmetic and layouts (channels of at most 8 bits, S + N <= 16). Colour and pixel
// values sit in 16-bit lanes, either each channel value (d >> S) & (2^N - 1) on its own or the
// channels in place. A last, shorter group goes through lane masks (surface_row_groups_avx2.h).
#include <immintrin.h>

#include <cstdint>

#include "framework/display/surface_blit_rows.h"
#include "framework/display/surface_row_groups_avx2.h"

namespace Frost {
namespace words_avx2 {
namespace {

using V = __m256i;
using rows_avx2::EachGroup16;

inline V Set16(int32_t x) { return _mm256_set1_epi16(static_cast<int16_t>(x)); }
inline V Select(V mask, V a, V b) { return _mm256_blendv_epi8(b, a, mask); }

// A group's sixteen colours as two vectors of 16-bit lanes, in pixel order: the low 16 bits of each
// and the alpha bytes. Each half of a colour vector gives four low halves and four alphas to
// the low and high 64 bits of its 128-bit half; the two vectors' halves are then joined and put
// in order.
struct Colors16 {
  template <typename Group>
  explicit Colors16(const Group& g) {
    const V pick = _mm256_setr_epi8(0, 1, 4, 5, 8, 9, 12, 13, 3, -128, 7, -128, 11, -128, 15, -128,  //
                                    0, 1, 4, 5, 8, 9, 12, 13, 3, -128, 7, -128, 11, -128, 15, -128);
    const V a = _mm256_shuffle_epi8(g.Colors(0), pick);
    const V b = _mm256_shuffle_epi8(g.Colors(1), pick);
    low = _mm256_permute4x64_epi64(_mm256_unpacklo_epi64(a, b), 0xD8);
    alpha = _mm256_permute4x64_epi64(_mm256_unpackhi_epi64(a, b), 0xD8);
  }
  V low;
  V alpha;
};

// The low 16 bits of a group's colours alone.
template <typename Group>
inline V LowHalves(const Group& g) {
  const V pick = _mm256_setr_epi8(0, 1, 4, 5, 8, 9, 12, 13, -128, -128, -128, -128, -128, -128, -128, -128,  //
                                  0, 1, 4, 5, 8, 9, 12, 13, -128, -128, -128, -128, -128, -128, -128, -128);
  const V a = _mm256_shuffle_epi8(g.Colors(0), pick);
  const V b = _mm256_shuffle_epi8(g.Colors(1), pick);
  return _mm256_permute4x64_epi64(_mm256_unpacklo_epi64(a, b), 0xD8);
}

inline V AlphaBits() { return _mm256_set1_epi32(static_cast<int32_t>(0xFF000000u)); }
inline V ColorBits() { return _mm256_set1_epi32(0xFFFFFF); }

// No colour of the group has alpha (all transparent); every colour has alpha 255; no colour has a
// channel (all black).
template <typename Group>
inline bool NoneVisible(const Group& g) {
  return _mm256_testz_si256(_mm256_or_si256(g.Colors(0), g.Colors(1)), AlphaBits()) != 0;
}
template <typename Group>
inline bool AllOpaque(const Group& g) {
  return _mm256_testc_si256(_mm256_and_si256(g.Colors(0), g.Colors(1)), AlphaBits()) != 0;
}
template <typename Group>
inline bool AllBlack(const Group& g) {
  return _mm256_testz_si256(_mm256_or_si256(g.Colors(0), g.Colors(1)), ColorBits()) != 0;
}

// One channel's shift and largest value, as the lane shifts take them, and its mask in place.
struct Lane {
  explicit Lane(const Channel& c)
      : shift(_mm_cvtsi32_si128(c.shift)), max(Set16((1 << c.bits) - 1)), mask(Set16(static_cast<int32_t>(c.mask))) {}
  V Get(V pixels) const { return _mm256_and_si256(_mm256_srl_epi16(pixels, shift), max); }
  V Place(V value) const { return _mm256_sll_epi16(value, shift); }
  __m128i shift;
  V max;
  V mask;
};

struct Lanes {
  explicit Lanes(const SurfaceAccess& s) : c{Lane(s.channel[0]), Lane(s.channel[1]), Lane(s.channel[2])} {}
  Lane c[3];
};

// P + the sum over the channels of ((d's channel value * keep) >> 8) placed back.
inline V BlendLanes(V p, V d, V keep, const Lanes& lanes) {
  for (const Lane& lane : lanes.c) {
    p = _mm256_add_epi16(p, lane.Place(_mm256_srli_epi16(_mm256_mullo_epi16(lane.Get(d), keep), 8)));
  }
  return p;
}

// The same from the channels in place, for keep < 256 (alpha not 0): with keepHigh = keep << 8,
// the high half of (v << S) * keepHigh is ((v << S) * keep) >> 8, the reference's product, whose
// bits outside the channel the mask drops.
inline V BlendInPlace(V p, V d, V keepHigh, const Lanes& lanes) {
  for (const Lane& lane : lanes.c) {
    p = _mm256_add_epi16(p, _mm256_and_si256(_mm256_mulhi_epu16(_mm256_and_si256(d, lane.mask), keepHigh), lane.mask));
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

// The walks a kernel's group body goes on: one row, or all the rows of an area, with the body's
// constants made once for all of them.
struct OneRow {
  template <typename Body>
  void operator()(const Body& body) const {
    EachGroup16(dst, colors, n, body);
  }
  uint16_t* dst;
  const uint32_t* colors;
  int32_t n;
};

struct AllRows {
  template <typename Body>
  void operator()(const Body& body) const {
    EachSurfaceRow(rows, [&](uint16_t* d, const uint32_t* c, int32_t n) { EachGroup16(d, c, n, body); });
  }
  const SurfaceRows<uint16_t>& rows;
};

// The colourised row for a colour of alpha 255 (OpaqueColor) or any other.
template <bool OpaqueColor, typename Walk>
void ColorizedGroups(const Walk& walk, const SurfaceColor& k, const SurfaceAccess& s) {
  const Lanes lanes(s);
  const Factors factors(k);
  const V full = Set16(256);
  const V colorAlpha = Set16(static_cast<int32_t>(k.alpha));
  walk([&](const auto& g) {
    if (NoneVisible(g)) return;
    const Colors16 p(g);
    const V keep = _mm256_sub_epi16(full, OpaqueColor ? p.alpha : Div255(_mm256_mullo_epi16(p.alpha, colorAlpha)));
    const V d = g.Pixels();
    V mixed = _mm256_setzero_si256();
    V scaled = _mm256_setzero_si256();
    for (int c = 0; c < 3; ++c) {
      const Lane& lane = lanes.c[c];
      const V part = _mm256_mullo_epi16(lane.Get(p.low), factors.f[c]);
      const V sum = _mm256_add_epi16(part, _mm256_mullo_epi16(lane.Get(d), keep));
      mixed = _mm256_or_si256(mixed, lane.Place(_mm256_and_si256(_mm256_srli_epi16(sum, 8), lane.max)));
      if (OpaqueColor) {
        scaled = _mm256_or_si256(scaled, lane.Place(_mm256_and_si256(_mm256_srli_epi16(part, 8), lane.max)));
      }
    }
    V out = mixed;
    if (OpaqueColor) out = Select(_mm256_cmpeq_epi16(p.alpha, Set16(255)), scaled, mixed);
    g.Put(Select(_mm256_cmpeq_epi16(p.alpha, _mm256_setzero_si256()), d, out));
  });
}


template <typename Walk>
void Colorized(const Walk& walk, const SurfaceColor& k, const SurfaceAccess& s) {
  if (k.alpha == 255) return ColorizedGroups<true>(walk, k, s);
  ColorizedGroups<false>(walk, k, s);
}

// Set in the lanes of black colours (P & 0xFFFFFF == 0), whose pixels are left alone.
template <typename Group>
inline V BlackLanes(const Group& g) {
  const V zero = _mm256_setzero_si256();
  const V a = _mm256_cmpeq_epi32(_mm256_and_si256(g.Colors(0), ColorBits()), zero);
  const V b = _mm256_cmpeq_epi32(_mm256_and_si256(g.Colors(1), ColorBits()), zero);
  return _mm256_permute4x64_epi64(_mm256_packs_epi32(a, b), 0xD8);
}

// Each channel min(d + p, max), with p first scaled by the colour, (p * f) >> 8, when Scaled.
template <bool Scaled, typename Walk>
void AddGroups(const Walk& walk, const SurfaceColor& k, const SurfaceAccess& s) {
  const Lanes lanes(s);
  const Factors factors(k);
  walk([&](const auto& g) {
    if (AllBlack(g)) return;
    const V black = BlackLanes(g);
    const V p = LowHalves(g);
    const V d = g.Pixels();
    V out = _mm256_setzero_si256();
    for (int c = 0; c < 3; ++c) {
      const Lane& lane = lanes.c[c];
      V part = lane.Get(p);
      if (Scaled) part = _mm256_srli_epi16(_mm256_mullo_epi16(part, factors.f[c]), 8);
      out = _mm256_or_si256(out, lane.Place(_mm256_min_epi16(_mm256_add_epi16(lane.Get(d), part), lane.max)));
    }
    g.Put(Select(black, d, out));
  });
}


template <typename Walk>
void OverGroups(const Walk& walk, const SurfaceAccess& s) {
  const Lanes lanes(s);
  walk([&](const auto& g) {
    if (NoneVisible(g)) return;
    if (AllOpaque(g)) {
      g.Put(LowHalves(g));  // every pixel opaque: the copy
      return;
    }
    const Colors16 p(g);
    const V d = g.Pixels();
    const V out = BlendInPlace(p.low, d, _mm256_slli_epi16(_mm256_sub_epi16(Set16(256), p.alpha), 8), lanes);
    g.Put(Select(_mm256_cmpeq_epi16(p.alpha, _mm256_setzero_si256()), d, out));
  });
}

}  // namespace

void Copy(uint16_t* dst, const uint32_t* colors, int32_t n) {
  EachGroup16(dst, colors, n, [](const auto& g) { g.Put(LowHalves(g)); });
}

void Blend(uint16_t* dst, const uint32_t* colors, int32_t n, const SurfaceAccess& s) {
  const Lanes lanes(s);
  EachGroup16(dst, colors, n, [&](const auto& g) {
    const Colors16 p(g);
    g.Put(BlendLanes(p.low, g.Pixels(), _mm256_sub_epi16(Set16(256), p.alpha), lanes));
  });
}

void OverRow(uint16_t* dst, const uint32_t* colors, int32_t n, const SurfaceAccess& s) { OverGroups(OneRow{dst, colors, n}, s); }

void OverRows(const SurfaceRows<uint16_t>& rows, const SurfaceAccess& s) { OverGroups(AllRows{rows}, s); }

void ColorizedRow(uint16_t* dst, const uint32_t* colors, int32_t n, const SurfaceColor& k, const SurfaceAccess& s) {
  Colorized(OneRow{dst, colors, n}, k, s);
}

void ColorizedRows(const SurfaceRows<uint16_t>& rows, const SurfaceColor& k, const SurfaceAccess& s) {
  Colorized(AllRows{rows}, k, s);
}

void AddRow(uint16_t* dst, const uint32_t* colors, int32_t n, const SurfaceAccess& s) {
  AddGroups<false>(OneRow{dst, colors, n}, SurfaceColor{}, s);
}

void AddRows(const SurfaceRows<uint16_t>& rows, const SurfaceAccess& s) { AddGroups<false>(AllRows{rows}, SurfaceColor{}, s); }

void ColorizedAddRow(uint16_t* dst, const uint32_t* colors, int32_t n, const SurfaceColor& k, const SurfaceAccess& s) {
  AddGroups<true>(OneRow{dst, colors, n}, k, s);
}

void ColorizedAddRows(const SurfaceRows<uint16_t>& rows, const SurfaceColor& k, const SurfaceAccess& s) {
  AddGroups<true>(AllRows{rows}, k, s);
}

}  // namespace words_avx2
}  // namespace Frost
