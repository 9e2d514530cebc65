// Chooses the row kernels once: the fast ones for this processor, unless a test asks for the
// reference.
#include <atomic>

#include "framework/graphics/blit_rows.h"

namespace Frost {

namespace sse2 {
const BlitRowKernels& Kernels();
}
namespace avx2 {
const BlitRowKernels& Kernels();
}
namespace avx512 {
const BlitRowKernels& Kernels();
}

namespace {

// Relaxed order is enough for this flag: it guards no other data, and both kernel tables give the
// same bytes.
std::atomic<bool> useReference{false};

bool HasAvx2() {
  // The function-local static asks the processor once. FMA is tested too because the avx2 kernels
  // need both.
  static const bool has = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
  return has;
}

bool HasAvx512() {
  // HasAvx2 is part of the test, so a processor that runs avx512 also counts as running avx2.
  static const bool has =
      HasAvx2() && __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw");
  return has;
}

}  // namespace

const BlitRowKernels& FastBlitKernels() {
  if (HasAvx512()) return avx512::Kernels();
  return HasAvx2() ? avx2::Kernels() : sse2::Kernels();
}

const char* FastBlitKernelsName() {
  if (HasAvx512()) return "avx512";
  return HasAvx2() ? "avx2" : "sse2";
}

const BlitRowKernels& ActiveBlitKernels() {
  // The flag is read on each call, so a caller that holds on to the returned reference doesn't see
  // a later switch.
  return useReference.load(std::memory_order_relaxed) ? ReferenceBlitKernels() : FastBlitKernels();
}

std::vector<NamedBlitKernels> RunnableFastBlitKernels() {
  std::vector<NamedBlitKernels> variants{{"sse2", &sse2::Kernels()}};
  if (HasAvx2()) {
    variants.push_back({"avx2", &avx2::Kernels()});
  }
  if (HasAvx512()) {
    variants.push_back({"avx512", &avx512::Kernels()});
  }
  return variants;
}

void UseReferenceBlitKernels(bool reference) {
  useReference.store(reference, std::memory_order_relaxed);
}

}  // namespace Frost
