// Row kernels of the rotated blit of memory images: one destination row's samples, each taking the
// four taps around its 16.16 source position. The reference kernel is the plain arithmetic; the
// fast kernels (SSE2, or AVX2 where the processor has it) give the same bytes.
#pragma once

#include <cstdint>
#include <vector>

#include "framework/graphics/blit_rows.h"

namespace Frost {

// n samples of a row: sample j sits at (px + j * stepX, py + j * stepY) in 16.16 source pixels
// from the source rectangle's top-left, and all four of its taps lie inside the rectangle.
struct RotatedSpan {
  uint32_t* dst;            // the first sample's destination pixel
  int32_t n;
  int32_t px, py;           // the first sample's 16.16 position
  int32_t stepX, stepY;     // 16.16 steps per column
  const uint32_t* bits;     // direct colours from the rectangle's top-left, or null
  const uint32_t* palette;  // else a palette and the indices from the rectangle's top-left
  const uint8_t* indices;
  int32_t stride;           // source pixels per row
};

struct RotateRowKernels {
  // Every sample composed as ComposeBilinear does, with the row's mode (its fraction products
  // are not used: each sample has its own).
  void (*row)(const RotatedSpan& span, const BilinearRow& mode);
};

const RotateRowKernels& ReferenceRotateKernels();
// The fastest kernels this processor runs.
const RotateRowKernels& FastRotateKernels();
// The kernels the rotated blit uses: the reference when a test chose the reference blit kernels.
const RotateRowKernels& ActiveRotateKernels();

struct NamedRotateKernels {
  const char* name;
  const RotateRowKernels* kernels;
};
// Every fast variant this processor can run, for the tests that hold them against the reference.
std::vector<NamedRotateKernels> RunnableFastRotateKernels();

}  // namespace Frost
