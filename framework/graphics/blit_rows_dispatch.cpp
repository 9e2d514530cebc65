// Chooses the row kernels once: the fast ones for this processor, unless a test asks for the
// reference.
#include <atomic>

#include "framework/graphics/blit_rows.h"

namespace Frost {

namespace {

std::atomic<bool> useReference{false};

}  // namespace

const BlitRowKernels& FastBlitKernels() { return ReferenceBlitKernels(); }

const char* FastBlitKernelsName() { return "scalar"; }

const BlitRowKernels& ActiveBlitKernels() {
  return useReference.load(std::memory_order_relaxed) ? ReferenceBlitKernels() : FastBlitKernels();
}

void UseReferenceBlitKernels(bool reference) {
  useReference.store(reference, std::memory_order_relaxed);
}

}  // namespace Frost
