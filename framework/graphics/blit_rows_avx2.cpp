// The fast row kernels for AVX2 and FMA; the dispatcher calls them only on processors that have
// both.
#define KIVRA_SIMD_NAMESPACE avx2
#define KIVRA_SIMD_BYTES 32
#include "framework/graphics/blit_rows_simd.inc"
