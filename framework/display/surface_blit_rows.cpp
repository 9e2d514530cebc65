// The reference row kernels and the SSE2 kernels of 16-bit surfaces.
#include "framework/display/surface_blit_rows.h"

#include <atomic>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace Frost {
namespace {

std::atomic<bool> useReference{false};

template <typename Pixel>
void CopyRef(Pixel* dst, const uint32_t* colors, int32_t n) {
  for (int32_t i = 0; i < n; ++i) dst[i] = static_cast<Pixel>(colors[i]);
}

template <typename Pixel>
void CopyKeyedRef(Pixel* dst, const uint32_t* colors, int32_t n) {
  for (int32_t i = 0; i < n; ++i) {
    if ((colors[i] >> 24) != 0) dst[i] = static_cast<Pixel>(colors[i]);
  }
}

template <typename Pixel>
void BlendRef(Pixel* dst, const uint32_t* colors, int32_t n, const SurfaceAccess& s) {
  for (int32_t i = 0; i < n; ++i) dst[i] = static_cast<Pixel>(BlendPixel(dst[i], colors[i], s));
}

template <typename Pixel>
void AddRef(Pixel* dst, const uint32_t* colors, int32_t n, const SurfaceAccess& s) {
  for (int32_t i = 0; i < n; ++i) dst[i] = static_cast<Pixel>(AddPixel(dst[i], colors[i], s));
}

const SurfaceRowKernels<uint16_t> kReference16{CopyRef<uint16_t>, CopyKeyedRef<uint16_t>,
                                               BlendRef<uint16_t>, AddRef<uint16_t>};
const SurfaceRowKernels<uint32_t> kReference32{CopyRef<uint32_t>, CopyKeyedRef<uint32_t>,
                                               BlendRef<uint32_t>, AddRef<uint32_t>};

#if defined(__SSE2__)

// The low 16 bits of eight 32-bit colours, in order.
inline __m128i LowHalves(const uint32_t* colors) {
  __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(colors));
  __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(colors + 4));
  a = _mm_srai_epi32(_mm_slli_epi32(a, 16), 16);
  b = _mm_srai_epi32(_mm_slli_epi32(b, 16), 16);
  return _mm_packs_epi32(a, b);
}

// The alpha bytes of eight colours as 16-bit lanes.
inline __m128i Alphas(const uint32_t* colors) {
  __m128i a = _mm_srli_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(colors)), 24);
  __m128i b = _mm_srli_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(colors + 4)), 24);
  return _mm_packs_epi32(a, b);
}

void Copy16(uint16_t* dst, const uint32_t* colors, int32_t n) {
  int32_t i = 0;
  for (; i + 8 <= n; i += 8) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), LowHalves(colors + i));
  }
  CopyRef(dst + i, colors + i, n - i);
}

void CopyKeyed16(uint16_t* dst, const uint32_t* colors, int32_t n) {
  int32_t i = 0;
  const __m128i zero = _mm_setzero_si128();
  for (; i + 8 <= n; i += 8) {
    const __m128i clear = _mm_cmpeq_epi16(Alphas(colors + i), zero);
    const __m128i old = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + i));
    const __m128i value = LowHalves(colors + i);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i),
                     _mm_or_si128(_mm_and_si128(clear, old), _mm_andnot_si128(clear, value)));
  }
  CopyKeyedRef(dst + i, colors + i, n - i);
}

// Each channel value (d >> S) & max sits in a 16-bit lane; c * (256 - a) < 2^15 for channels of
// up to 7 bits, so ((c * k) >> 8) << S equals (((d & M) * k) >> 8) & M.
void Blend16(uint16_t* dst, const uint32_t* colors, int32_t n, const SurfaceAccess& s) {
  int32_t i = 0;
  const bool narrow = s.channel[0].bits <= 7 && s.channel[1].bits <= 7 && s.channel[2].bits <= 7;
  if (narrow) {
    const __m128i full = _mm_set1_epi16(256);
    for (; i + 8 <= n; i += 8) {
      const __m128i keep = _mm_sub_epi16(full, Alphas(colors + i));
      const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + i));
      __m128i out = LowHalves(colors + i);
      for (int c = 0; c < 3; ++c) {
        const Channel& ch = s.channel[c];
        const __m128i max = _mm_set1_epi16(static_cast<int16_t>((1 << ch.bits) - 1));
        const __m128i shift = _mm_cvtsi32_si128(ch.shift);
        __m128i v = _mm_and_si128(_mm_srl_epi16(d, shift), max);
        v = _mm_srli_epi16(_mm_mullo_epi16(v, keep), 8);
        out = _mm_add_epi16(out, _mm_sll_epi16(_mm_and_si128(v, max), shift));
      }
      _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), out);
    }
  }
  BlendRef(dst + i, colors + i, n - i, s);
}

// Saturating addition: T[dc + pc] is min(dc + pc, max), both channel values in 16-bit lanes.
void Add16(uint16_t* dst, const uint32_t* colors, int32_t n, const SurfaceAccess& s) {
  int32_t i = 0;
  for (; i + 8 <= n; i += 8) {
    const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + i));
    const __m128i p = LowHalves(colors + i);
    __m128i out = _mm_setzero_si128();
    for (int c = 0; c < 3; ++c) {
      const Channel& ch = s.channel[c];
      const __m128i max = _mm_set1_epi16(static_cast<int16_t>((1 << ch.bits) - 1));
      const __m128i shift = _mm_cvtsi32_si128(ch.shift);
      const __m128i dc = _mm_and_si128(_mm_srl_epi16(d, shift), max);
      const __m128i pc = _mm_and_si128(_mm_srl_epi16(p, shift), max);
      out = _mm_or_si128(out, _mm_sll_epi16(_mm_min_epi16(_mm_add_epi16(dc, pc), max), shift));
    }
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), out);
  }
  AddRef(dst + i, colors + i, n - i, s);
}

const SurfaceRowKernels<uint16_t> kFast16{Copy16, CopyKeyed16, Blend16, Add16};

#else

const SurfaceRowKernels<uint16_t>& kFast16 = kReference16;

#endif

}  // namespace

const SurfaceRowKernels<uint16_t>& ReferenceSurfaceKernels16() { return kReference16; }
const SurfaceRowKernels<uint32_t>& ReferenceSurfaceKernels32() { return kReference32; }
const SurfaceRowKernels<uint16_t>& FastSurfaceKernels16() { return kFast16; }
// 32-bit rows are one word per pixel already; the compiler vectorises the plain loops.
const SurfaceRowKernels<uint32_t>& FastSurfaceKernels32() { return kReference32; }

const SurfaceRowKernels<uint16_t>& ActiveSurfaceKernels16() {
  return useReference.load(std::memory_order_relaxed) ? kReference16 : kFast16;
}

const SurfaceRowKernels<uint32_t>& ActiveSurfaceKernels32() { return kReference32; }

void UseReferenceSurfaceKernels(bool reference) { useReference.store(reference); }

}  // namespace Frost
