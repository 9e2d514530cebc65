// The fast rotated samples on surfaces for SSE2, the baseline of x86-64.
#define KIVRA_SIMD_NAMESPACE sse2
#define KIVRA_SIMD_BYTES 16
#include "framework/display/surface_rotate_rows.inc"
