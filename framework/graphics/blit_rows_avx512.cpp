// The fast row kernels for AVX-512 (F and BW); the dispatcher calls them only on processors that
// have it.
#define KIVRA_SIMD_NAMESPACE avx512
#define KIVRA_SIMD_BYTES 64
#include "framework/graphics/blit_rows_simd.inc"
