// The palette row of the surface blitters for AVX2 (chosen at run time): eight colours a step,
// gathered from the table by their index bytes.
#include <immintrin.h>

#include <cstdint>
#include <cstring>

namespace Frost {
namespace palette_avx2 {

void PaletteRow(uint32_t* out, const uint32_t* table, const uint8_t* indices, int32_t n) {
  int32_t i = 0;
  for (; i + 8 <= n; i += 8) {
    const __m128i bytes = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(indices + i));
    const __m256i at = _mm256_cvtepu8_epi32(bytes);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i),
                        _mm256_i32gather_epi32(reinterpret_cast<const int*>(table), at, 4));
  }
  if (i < n) {
    // The last few: their indices copied out (the rest index colour 0), only their colours stored.
    const int32_t left = n - i;
    uint8_t few[8] = {};
    std::memcpy(few, indices + i, static_cast<size_t>(left));
    const __m256i at = _mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(few)));
    const __m256i keep = _mm256_cmpgt_epi32(_mm256_set1_epi32(left), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
    _mm256_maskstore_epi32(reinterpret_cast<int*>(out + i), keep,
                           _mm256_i32gather_epi32(reinterpret_cast<const int*>(table), at, 4));
  }
}

}  // namespace palette_avx2
}  // namespace Frost
