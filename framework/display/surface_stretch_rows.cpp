// Display colours four at a time. For a channel c of at most 8 bits and w = alpha + 1, the
// premultiplied channel that ToDisplayColor places is (c * w) >> (16 - bits) in each case: red
// ((c << 16) * w) >> 8 >> (24 - bits), green ((c << 8) * w) >> 8 >> (16 - bits), blue
// (c * w) >> 8 >> (8 - bits), all exact in 32 bits. c * w is at most 65280, so a 16-bit multiply
// of the lanes gives it.
#include "framework/display/surface_stretch_rows.h"

#include <emmintrin.h>

#include "framework/graphics/memory_image.h"
#include "framework/graphics/stretch_rows.h"

namespace Frost {

void ToDisplayColors(const uint32_t* argb, uint32_t* out, int32_t n, const NativeDisplay& display) {
  const int32_t bits[3] = {display.redBits, display.greenBits, display.blueBits};
  const int32_t shifts[3] = {display.redShift, display.greenShift, display.blueShift};
  const int32_t masks[3] = {display.redMask, display.greenMask, display.blueMask};
  int32_t i = 0;
  if (NarrowChannels(display)) {
    const __m128i byte = _mm_set1_epi32(0xFF);
    const __m128i one = _mm_set1_epi32(1);
    __m128i down[3], up[3], mask[3];
    for (int c = 0; c < 3; ++c) {
      down[c] = _mm_cvtsi32_si128(16 - bits[c]);
      up[c] = _mm_cvtsi32_si128(shifts[c]);
      mask[c] = _mm_set1_epi32(masks[c]);
    }
    for (; i + 4 <= n; i += 4) {
      const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(argb + i));
      const __m128i w = _mm_add_epi32(_mm_srli_epi32(p, 24), one);
      __m128i result = _mm_slli_epi32(_mm_srli_epi32(p, 24), 24);
      const __m128i channels[3] = {_mm_and_si128(_mm_srli_epi32(p, 16), byte),
                                   _mm_and_si128(_mm_srli_epi32(p, 8), byte), _mm_and_si128(p, byte)};
      for (int c = 0; c < 3; ++c) {
        const __m128i premultiplied = _mm_srl_epi32(_mm_mullo_epi16(channels[c], w), down[c]);
        result = _mm_or_si128(result, _mm_and_si128(_mm_sll_epi32(premultiplied, up[c]), mask[c]));
      }
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), result);
    }
  }
  for (; i < n; ++i) out[i] = ToDisplayColor(argb[i], display);
}

}  // namespace Frost
