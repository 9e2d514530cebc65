// Row kernels of the surface blitters: each writes one row of n premultiplied display colours P
// (alpha in bits 24..31) onto n destination pixels. The reference kernels are the plain
// arithmetic; the fast kernels (SSE2 at 16 bits) give the same bytes.
#pragma once

#include <cstdint>

#include "framework/display/surface_access.h"

namespace Frost {

template <typename Pixel>
struct SurfaceRowKernels {
  // P written unchanged (at 16 bits its low 16 bits).
  void (*copy)(Pixel* dst, const uint32_t* colors, int32_t n);
  // Only pixels whose alpha byte is not zero.
  void (*copyKeyed)(Pixel* dst, const uint32_t* colors, int32_t n);
  // P + the sum over the channels of (((d & M) * (256 - a)) >> 8) & M, a each pixel's alpha.
  void (*blend)(Pixel* dst, const uint32_t* colors, int32_t n, const SurfaceAccess& s);
  // Each channel T[((d & M) + (P & M)) >> S] << S, ORed: saturating addition.
  void (*add)(Pixel* dst, const uint32_t* colors, int32_t n, const SurfaceAccess& s);
};

const SurfaceRowKernels<uint16_t>& ReferenceSurfaceKernels16();
const SurfaceRowKernels<uint32_t>& ReferenceSurfaceKernels32();
const SurfaceRowKernels<uint16_t>& FastSurfaceKernels16();
const SurfaceRowKernels<uint32_t>& FastSurfaceKernels32();
// The kernels the blitters use: the fast ones unless a test or benchmark chose the reference.
const SurfaceRowKernels<uint16_t>& ActiveSurfaceKernels16();
const SurfaceRowKernels<uint32_t>& ActiveSurfaceKernels32();
void UseReferenceSurfaceKernels(bool reference);

// One pixel of each rule, shared by the kernels and the per-pixel (mirrored) walks.
inline uint32_t BlendPixel(uint32_t d, uint32_t p, const SurfaceAccess& s) {
  const uint32_t keep = 256 - (p >> 24);
  uint32_t out = p;
  for (int i = 0; i < 3; ++i) {
    const uint32_t m = s.channel[i].mask;
    out += (((d & m) * keep) >> 8) & m;
  }
  return out;
}

inline uint32_t AddPixel(uint32_t d, uint32_t p, const SurfaceAccess& s) {
  uint32_t out = 0;
  for (int i = 0; i < 3; ++i) {
    const Channel& c = s.channel[i];
    out |= static_cast<uint32_t>(c.saturation[((d & c.mask) + (p & c.mask)) >> c.shift]) << c.shift;
  }
  return out;
}

}  // namespace Frost
