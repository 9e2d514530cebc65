// The columns [first, end) of an image row outside which every display colour is 0 (alpha 0 and
// black), which no surface blit changes a pixel with; first = end = 0 for a row of such colours.
#pragma once

#include <cstdint>

namespace Frost {

struct DrawnSpan {
  int32_t first;
  int32_t end;
};

}  // namespace Frost
