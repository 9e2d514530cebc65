// The two cursors built into the program, made from 32x32 AND and XOR bit masks.
#pragma once

#include <array>
#include <cstdint>

#include "platform/win/win_defs.h"

namespace Frost {

struct CursorMasks {
  int hotX;
  int hotY;
  std::array<uint8_t, 128> andMask;
  std::array<uint8_t, 128> xorMask;
};

// which: 1 the hand (hotspot 11, 4), 2 the pointer (hotspot 15, 10).
const CursorMasks& BuiltInCursorMasks(int which);
// The cursor made from them, or null when no cursor can be made.
win::HCURSOR CreateBuiltInCursor(int which);

}  // namespace Frost
