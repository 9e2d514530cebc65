// The byte-channel 32-bit row kernels for AVX2; the dispatcher calls them only on processors that
// have it.
#define KIVRA_BYTES_NAMESPACE bytes_avx2
#define KIVRA_BYTES_AVX2 1
#include "framework/display/surface_rows_bytes.inc"
