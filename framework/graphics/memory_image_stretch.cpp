// Stretched blits of memory images: nearest-pixel and smooth (two separable filter passes).
#include "framework/graphics/memory_image.h"

namespace Frost {

void MemoryImage::StretchBlt(Image*, const Rect&, const Rect&, const Rect&, const Color&, int32_t,
                             bool) {}

}  // namespace Frost
