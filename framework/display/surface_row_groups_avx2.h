// The walk of the AVX2 row kernels over groups of eight 32-bit or sixteen 16-bit pixels. A group is
// handed to the kernel's body as an accessor: whole groups load and store their vectors as they
// are; a last, shorter group loads and stores through lane masks, touching only the row's pixels,
// and its colours past the row read as transparent black, which every kernel leaves alone. Only
// the files compiled for AVX2 include this.
#pragma once

#include <immintrin.h>

#include <cstdint>

namespace Frost {
namespace rows_avx2 {

// All bits set in the 32-bit lanes below `count`.
inline __m256i LanesBelow(int32_t count) {
  return _mm256_cmpgt_epi32(_mm256_set1_epi32(count), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
}

inline __m256i Load(const void* p) { return _mm256_loadu_si256(static_cast<const __m256i*>(p)); }
inline void Store(void* p, __m256i v) { _mm256_storeu_si256(static_cast<__m256i*>(p), v); }
inline __m256i MaskLoad(const void* p, __m256i mask) { return _mm256_maskload_epi32(static_cast<const int*>(p), mask); }
inline void MaskStore(void* p, __m256i mask, __m256i v) { _mm256_maskstore_epi32(static_cast<int*>(p), mask, v); }

// Eight 32-bit pixels and their colours.
struct Whole32 {
  __m256i Colors() const { return Load(c); }
  __m256i Pixels() const { return Load(d); }
  void Put(__m256i v) const { Store(d, v); }
  uint32_t* d;
  const uint32_t* c;
};

// The first `count` (1..7) of eight 32-bit pixels.
struct Part32 {
  Part32(uint32_t* dst, const uint32_t* colors, int32_t count) : d(dst), c(colors), mask(LanesBelow(count)) {}
  __m256i Colors() const { return MaskLoad(c, mask); }
  __m256i Pixels() const { return MaskLoad(d, mask); }
  void Put(__m256i v) const { MaskStore(d, mask, v); }
  uint32_t* d;
  const uint32_t* c;
  __m256i mask;
};

template <typename Body>
inline void EachGroup32(uint32_t* dst, const uint32_t* colors, int32_t n, Body body) {
  int32_t i = 0;
  for (; i + 8 <= n; i += 8) body(Whole32{dst + i, colors + i});
  if (i < n) body(Part32(dst + i, colors + i, n - i));
}

// Sixteen 16-bit pixels and their colours (two vectors of eight).
struct Whole16 {
  __m256i Colors(int half) const { return Load(c + 8 * half); }
  __m256i Pixels() const { return Load(d); }
  void Put(__m256i v) const { Store(d, v); }
  uint16_t* d;
  const uint32_t* c;
};

// The first `count` (1..15) of sixteen 16-bit pixels: the pixel pairs by a 32-bit lane mask, and
// a last, odd pixel on its own (it is the low half of lane `pairs`).
struct Part16 {
  Part16(uint16_t* dst, const uint32_t* colors, int32_t count)
      : d(dst), c(colors), pairs(count / 2), odd((count & 1) != 0), pairMask(LanesBelow(pairs)),
        colorMask{LanesBelow(count), LanesBelow(count - 8)} {}
  __m256i Colors(int half) const { return MaskLoad(c + 8 * half, colorMask[half]); }
  __m256i Pixels() const {
    const __m256i v = MaskLoad(d, pairMask);
    if (!odd) return v;
    const __m256i last = _mm256_set1_epi32(d[2 * pairs]);
    return _mm256_or_si256(v, _mm256_and_si256(_mm256_cmpeq_epi32(_mm256_set1_epi32(pairs), Iota()), last));
  }
  void Put(__m256i v) const {
    MaskStore(d, pairMask, v);
    if (odd) {
      d[2 * pairs] = static_cast<uint16_t>(_mm256_cvtsi256_si32(_mm256_permutevar8x32_epi32(v, _mm256_set1_epi32(pairs))));
    }
  }
  static __m256i Iota() { return _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7); }
  uint16_t* d;
  const uint32_t* c;
  int32_t pairs;
  bool odd;
  __m256i pairMask;
  __m256i colorMask[2];
};

template <typename Body>
inline void EachGroup16(uint16_t* dst, const uint32_t* colors, int32_t n, Body body) {
  int32_t i = 0;
  for (; i + 16 <= n; i += 16) body(Whole16{dst + i, colors + i});
  if (i < n) body(Part16(dst + i, colors + i, n - i));
}

}  // namespace rows_avx2
}  // namespace Frost
