// The fast rotated rows for SSE2, the baseline of x86-64.
#define KIVRA_SIMD_NAMESPACE sse2
#define KIVRA_SIMD_BYTES 16
#include "framework/graphics/rotate_rows_simd.inc"
