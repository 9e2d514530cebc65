// The fast samples of the rotated walk on 16- and 32-bit surfaces: a vector of samples at a time,
// each lane worked out with the scalar walk's own 32-bit arithmetic, so the bytes are the same.
#pragma once

#include <cstdint>
#include <vector>

#include "framework/display/surface_access.h"

namespace Frost {

// What the samples of one rotated blit share.
struct SurfaceRotation {
  const uint32_t* bits;     // direct colours from the source rectangle's top-left, or null
  const uint32_t* palette;  // else a palette and the indices from the rectangle's top-left
  const uint8_t* indices;
  int32_t stride;           // source pixels per row
  int32_t du, dv;           // 16.16 source steps per destination column
  bool additive;            // else normal
  bool white;               // normal: the colour is plain white
  uint32_t ca;              // colour alpha
  uint32_t f[3];            // additive: colour channel x colour alpha / 255 (red, green, blue)
  uint32_t plus[3];         // normal colourised: colour channel + 1
  uint32_t colorMask;       // the destination's three channel masks
};

// Samples j = 0 .. n - 1 of a row at the 16.16 positions (u + j * du, v + j * dv), every one of
// them drawn (its taps inside the source rectangle), onto out[j]. Draws whole vectors only and
// returns how many samples it drew; the walk draws the rest.
template <typename Pixel>
struct SurfaceRotateKernels {
  int32_t (*span)(Pixel* out, int32_t n, int32_t u, int32_t v, const SurfaceRotation& r,
                  const SurfaceAccess& s);
};

// The fastest this processor runs (SSE2, or AVX2 where it has it).
const SurfaceRotateKernels<uint16_t>& FastSurfaceRotateKernels16();
const SurfaceRotateKernels<uint32_t>& FastSurfaceRotateKernels32();

// The variants this processor runs, for the tests that hold each against the walk: the next
// rotated blits use the named one ("sse2" or "avx2"); null chooses the fastest again.
std::vector<const char*> RunnableSurfaceRotateVariants();
void UseSurfaceRotateVariant(const char* name);

}  // namespace Frost
