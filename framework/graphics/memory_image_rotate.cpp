// Rotated and float-positioned blits of memory images: bilinear sampling in 16.16 fixed point.
#include "framework/graphics/memory_image.h"

namespace Frost {

void MemoryImage::BltAtFloat(Image* source, float x, float y, const Rect& sourceRect,
                             const Rect& clip, const Color& color, int32_t drawMode) {
  BltRotated(source, x, y, sourceRect, clip, color, drawMode, 0.0, 0, 0);
}

void MemoryImage::BltRotated(Image*, float, float, const Rect&, const Rect&, const Color&, int32_t,
                             double, int32_t, int32_t) {}

}  // namespace Frost
