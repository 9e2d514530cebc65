// Row kernels of the memory-image blitters. Each kernel composes one row of n source pixels onto n
// destination pixels; the blitters walk the rows. The reference kernels are the plain arithmetic;
// the fast kernels (SSE2, or AVX2 or AVX-512 where the processor has it) give the same bytes.
#pragma once

#include <cstdint>
#include <vector>

#include "framework/graphics/saturation_table.h"

namespace Frost {

// Per-channel factors of a colourising colour.
struct ColorFactors {
  uint32_t red = 256, green = 256, blue = 256;  // channel multipliers, applied as c * m / 256
  uint32_t alpha = 255;                         // the colour's alpha
};

// A bilinear row at a fixed fractional offset (a blit at a float position): every destination
// pixel j takes the taps top[j], top[j + 1], bottom[j], bottom[j + 1] (so each source row holds
// n + 1 pixels), weighted by the same four fraction products, as the rotated walk weighs them.
struct BilinearRow {
  uint32_t g00, g10, g01, g11;  // 16-bit products of the fractions: (gx * gy) >> 16 and so on
  bool additive;                // else "over"
  bool colorized;               // additive only: channel sums scaled by factor / 256
  uint32_t factor[3];           // blue, green, red
  const SaturationTable* table;
};

struct BlitRowKernels {
  // Every source pixel of alpha > 0 composed "over" its destination pixel.
  void (*over)(uint32_t* dst, const uint32_t* src, int32_t n);
  // The same after colourising: channels c * colour / 256, alpha a * colour alpha / 255.
  void (*overColorized)(uint32_t* dst, const uint32_t* src, int32_t n, const ColorFactors& color);
  // Onto an opaque destination: opaque pixels copied, translucent ones blended to alpha 255,
  // transparent ones skipped.
  void (*ontoOpaque)(uint32_t* dst, const uint32_t* src, int32_t n);
  // Additive: each colour channel d := table[d + s * a / 256] when weighted by alpha, else
  // table[d + s]; channels are first scaled by the factors (which are 256 for no colourising). The
  // destination alpha stays.
  void (*add)(uint32_t* dst, const uint32_t* src, int32_t n, const ColorFactors& factors,
              bool weightByAlpha, const SaturationTable& table);
  // The bilinear row of a blit at a float position.
  void (*bilinear)(uint32_t* dst, const uint32_t* top, const uint32_t* bottom, int32_t n,
                   const BilinearRow& row);
};

// The plain arithmetic, one pixel at a time.
const BlitRowKernels& ReferenceBlitKernels();
// The fastest kernels this processor runs.
const BlitRowKernels& FastBlitKernels();
// The kernels the blitters use: the fast ones, unless a test chose the reference.
const BlitRowKernels& ActiveBlitKernels();
void UseReferenceBlitKernels(bool reference);
// The name of the fast kernels' instruction set ("avx512", "avx2" or "sse2").
const char* FastBlitKernelsName();

// Every fast variant this processor can run, for the tests that hold them against the reference.
struct NamedBlitKernels {
  const char* name;
  const BlitRowKernels* kernels;
};
std::vector<NamedBlitKernels> RunnableFastBlitKernels();

// "Over" of one source pixel of alpha a > 0 onto one destination pixel.
uint32_t ComposeOver(uint32_t dst, uint32_t src);

// One bilinear sample of the rotated and float-position blits onto one destination pixel: the
// four taps (p00, p10, p01, p11) weighted by their fraction products and alphas. A sample of
// weight 0 leaves the pixel as it is.
uint32_t ComposeBilinear(uint32_t dst, uint32_t p00, uint32_t p10, uint32_t p01, uint32_t p11,
                         uint32_t g00, uint32_t g10, uint32_t g01, uint32_t g11,
                         const BilinearRow& mode);

}  // namespace Frost
