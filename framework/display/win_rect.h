// The display device's rectangles as the stand-in surfaces take them.
#pragma once

#include "framework/graphics/rect.h"
#include "platform/ddraw/dd_defs.h"

namespace Frost {

inline dd::RECT ToWinRect(const Rect& r) { return dd::RECT{r.x, r.y, r.x + r.width, r.y + r.height}; }

}  // namespace Frost
