// The rotated blit's bounding box.
#include "framework/graphics/rotated_box.h"

#include <algorithm>
#include <cmath>

namespace Frost {

bool RotatedBoundingBox(float w, float h, float x, float y, double angle, int32_t centerX, int32_t centerY,
                        const Rect& clip, RotatedBox* box) {
  const float cosA = static_cast<float>(std::cos(angle));
  const float sinA = static_cast<float>(std::sin(angle));
  const float cx = static_cast<float>(centerX);
  const float cy = static_cast<float>(centerY);
  float minX = 0, maxX = 0, minY = 0, maxY = 0;
  const float cornersX[4] = {0, w, 0, w};
  const float cornersY[4] = {0, 0, h, h};
  for (int i = 0; i < 4; ++i) {
    // Each corner is taken relative to the centre, rotated, then moved back and by (x, y). With y
    // pointing down, a positive angle turns counterclockwise: a 4 x 2 rectangle about (2, 1) at a
    // quarter turn spans about 1 to 3 across and -1 to 3 down.
    const float dx = cornersX[i] - cx;
    const float dy = cornersY[i] - cy;
    const float X = dx * cosA + dy * sinA + cx + x;
    const float Y = -dx * sinA + dy * cosA + cy + y;
    // The first corner seeds the bounds; starting from 0 would pull the origin into every box.
    minX = i == 0 ? X : std::min(minX, X);
    maxX = i == 0 ? X : std::max(maxX, X);
    minY = i == 0 ? Y : std::min(minY, Y);
    maxY = i == 0 ? Y : std::max(maxY, Y);
  }
  box->left = std::max<double>(minX, clip.x);
  // The clip's edge is summed in double, so it cannot overflow int32.
  box->right = std::min<double>(maxX, static_cast<double>(clip.x) + clip.width);
  box->top = std::max<double>(minY, clip.y);
  box->bottom = std::min<double>(maxY, static_cast<double>(clip.y) + clip.height);
  return box->right - box->left > 0 && box->bottom - box->top > 0;
}

}  // namespace Frost
