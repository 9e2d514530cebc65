// The byte-channel 32-bit row kernels for SSE2, the baseline of x86-64.
#define KIVRA_BYTES_NAMESPACE bytes_sse2
#define KIVRA_BYTES_AVX2 0
#include "framework/display/surface_rows_bytes.inc"
