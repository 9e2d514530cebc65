// The fast rotated samples on surfaces for AVX2; they are called only on processors that have it.
#define KIVRA_SIMD_NAMESPACE avx2
#define KIVRA_SIMD_BYTES 32
#include "framework/display/surface_rotate_rows.inc"
