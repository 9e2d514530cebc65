// The reference kernel of the rotated rows, and the choice of kernels.
#include <cstddef>

#include "framework/graphics/rotate_rows.h"

namespace Frost {

namespace sse2 { const RotateRowKernels& RotateKernels(); }
namespace avx2 { const RotateRowKernels& RotateKernels(); }

namespace {

void RotatedRowReference(const RotatedSpan& span, const BilinearRow& mode) {
  // The index counts from the rectangle's top-left, in direct colours or in palette indices alike.
  auto fetch = [&span](size_t i) {
    return span.bits != nullptr ? span.bits[i] : span.palette[span.indices[i]];
  };
  const size_t stride = static_cast<size_t>(span.stride);
  // 32-bit additions give exactly px + j * stepX: every position stays inside the rectangle.
  int32_t px = span.px;
  int32_t py = span.py;
  for (int32_t j = 0; j < span.n; ++j, px += span.stepX, py += span.stepY) {
    // The upper left tap; the other three are one pixel right, one row down, and both. The span
    // must keep all four inside the rectangle, as nothing is clamped here.
    size_t base = static_cast<size_t>(py >> 16) * stride + static_cast<size_t>(px >> 16);
    // Clearing the lowest bit and adding 1 gives an odd fraction from 1 to 0xFFFF, so the products
    // below fit in 32 unsigned bits. A half, 0x8000, becomes fx = 32769 and gx = 32766; with the
    // same fy the weights are 16382 for the upper left tap and 16385 for the lower right.
    uint32_t fx = (static_cast<uint32_t>(px) & 0xFFFE) + 1;
    uint32_t fy = (static_cast<uint32_t>(py) & 0xFFFE) + 1;
    uint32_t gx = 0xFFFF - fx;
    uint32_t gy = 0xFFFF - fy;
    span.dst[j] = ComposeBilinear(span.dst[j], fetch(base), fetch(base + 1), fetch(base + stride),
                                  fetch(base + stride + 1), (gx * gy) >> 16, (fx * gy) >> 16,
                                  (gx * fy) >> 16, (fx * fy) >> 16, mode);
  }
}

}  // namespace

const RotateRowKernels& ReferenceRotateKernels() {
  static const RotateRowKernels kernels{RotatedRowReference};
  return kernels;
}

const RotateRowKernels& FastRotateKernels() {
  // The processor is asked once, on the first call, and the choice then holds for the whole run.
  static const RotateRowKernels& fastest =
      __builtin_cpu_supports("avx2") ? avx2::RotateKernels() : sse2::RotateKernels();
  return fastest;
}

const RotateRowKernels& ActiveRotateKernels() {
  // The test compares addresses, not contents, so the rotated rows follow whichever blit kernels
  // are active at each call.
  return &ActiveBlitKernels() == &ReferenceBlitKernels() ? ReferenceRotateKernels()
                                                         : FastRotateKernels();
}

std::vector<NamedRotateKernels> RunnableFastRotateKernels() {
  std::vector<NamedRotateKernels> variants{{"sse2", &sse2::RotateKernels()}};
  // Adds a second entry only when FastRotateKernels chose another table than SSE2's, so no variant
  // is listed twice.
  if (&FastRotateKernels() != variants[0].kernels) variants.push_back({"avx2", &FastRotateKernels()});
  return variants;
}

}  // namespace Frost
