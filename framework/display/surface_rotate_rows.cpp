// The choice of the fast rotated samples on surfaces.
#include "framework/display/surface_rotate_rows.h"

#include <atomic>
#include <cstring>

namespace Frost {

namespace sse2 {
const SurfaceRotateKernels<uint16_t>& SurfaceRotate16();
const SurfaceRotateKernels<uint32_t>& SurfaceRotate32();
}  // namespace sse2
namespace avx2 {
const SurfaceRotateKernels<uint16_t>& SurfaceRotate16();
const SurfaceRotateKernels<uint32_t>& SurfaceRotate32();
}  // namespace avx2

namespace {

// Relaxed access is enough because the flag publishes no other data; a thread only needs to see
// the old or the new choice.
std::atomic<bool> rotateSse2Only{false};

bool UseAvx2() {
  // The processor is asked once, on the first call, while the flag is read on every call so that a
  // later choice still takes effect.
  static const bool has = __builtin_cpu_supports("avx2");
  return has && !rotateSse2Only.load(std::memory_order_relaxed);
}

}  // namespace

const SurfaceRotateKernels<uint16_t>& FastSurfaceRotateKernels16() {
  return UseAvx2() ? avx2::SurfaceRotate16() : sse2::SurfaceRotate16();
}

const SurfaceRotateKernels<uint32_t>& FastSurfaceRotateKernels32() {
  return UseAvx2() ? avx2::SurfaceRotate32() : sse2::SurfaceRotate32();
}

std::vector<const char*> RunnableSurfaceRotateVariants() {
  std::vector<const char*> variants{"sse2"};
  // Asks the processor directly, not UseAvx2, so the list stays the same while SSE2 is forced.
  if (__builtin_cpu_supports("avx2")) variants.push_back("avx2");
  return variants;
}

void UseSurfaceRotateVariant(const char* name) {
  // Only "sse2" sets the flag; null, "avx2" or an unknown name clears it, and without AVX2 the
  // choice remains SSE2.
  rotateSse2Only.store(name != nullptr && std::strcmp(name, "sse2") == 0, std::memory_order_relaxed);
}

}  // namespace Frost
