// The bilinear texel walk of the quads for AVX2 (chosen at run time): eight samples a step.
#pragma once

#include <cstdint>

namespace Frost {
namespace quad_avx2 {

// Writes out[i], for every i below n rounded up to a multiple of eight (out must hold that many),
// as the display colour (5-6-5 when narrow) of the bilinear sample of the tw by th ARGB texels at
// (fu + i du, fv + i dv): texel coordinates in 1/65536, less half a texel, taps clamped at the
// texture's edges. The coordinates of the samples below n must lie within 2^30 of 0; those of
// the few past it, whatever they come to, are clamped like the rest, so they read inside the
// texture and only their own entries of out.
void BilinearRow(uint32_t* out, const uint32_t* argb, int32_t tw, int32_t th, int64_t fu, int64_t fv, int64_t du,
                 int64_t dv, int32_t n, bool narrow);

}  // namespace quad_avx2
}  // namespace Frost
