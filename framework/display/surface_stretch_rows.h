// Rows of the smooth stretch onto a surface: resampled ARGB pixels turned into display colours.
#pragma once

#include <cstdint>

#include "framework/graphics/native_display.h"

namespace Frost {

// The display colours of n ARGB pixels, each as ToDisplayColor makes it: four at a time (SSE2)
// where no channel is wider than 8 bits, else one at a time.
void ToDisplayColors(const uint32_t* argb, uint32_t* out, int32_t n, const NativeDisplay& display);

}  // namespace Frost
