// Where a rotated blit lands: the bounding box of its rotated source rectangle, cut to the clip.
// The memory and the surface blits share it, so both draw the same rows and columns.
#pragma once

#include <cstdint>

#include "framework/graphics/rect.h"

namespace Frost {

// Edges in fractional destination pixels; right and bottom are exclusive.
struct RotatedBox {
  double left = 0;
  double top = 0;
  double right = 0;
  double bottom = 0;
};

// The corners of a w x h source rectangle, taken about the centre (relative to the rectangle),
// rotated by `angle` and moved by (x, y), in floats; their bounding box cut to the clip in doubles.
// False when the result has no positive width and height.
bool RotatedBoundingBox(float w, float h, float x, float y, double angle, int32_t centerX, int32_t centerY,
                        const Rect& clip, RotatedBox* box);

}  // namespace Frost
