// Mouse cursors: the system arrow, I-beam and no-entry cursors, cursors made from AND/XOR bit
// masks, choosing the shown one and hiding it. Main thread only. Where the video driver has no
// cursors (the dummy driver of the tests), the handles still work and nothing is shown.
#pragma once

#include "platform/win/win_defs.h"

namespace win {

// A system cursor by id (IDC_ARROW, IDC_IBEAM, IDC_NO, IDC_WAIT, IDC_HAND; any other id gives
// the arrow). instance must be null. The handle is shared and never destroyed.
HCURSOR LoadCursor(HINSTANCE instance, uintptr_t id);

// A cursor of width x height pixels (width a multiple of 8) from two bit masks of height rows of
// width / 8 bytes, most significant bit leftmost. Per pixel: AND 1 XOR 0 leaves the screen,
// AND 0 XOR 0 is black, AND 0 XOR 1 white, AND 1 XOR 1 inverts the screen (black where the
// desktop cannot invert). Null for a bad size or null masks.
HCURSOR CreateCursor(HINSTANCE instance, int hotX, int hotY, int width, int height,
                     const void* andMask, const void* xorMask);
BOOL DestroyCursor(HCURSOR cursor);

// Shows cursor over the program's windows (null hides the pointer); returns the previous one.
HCURSOR SetCursor(HCURSOR cursor);
HCURSOR GetCursor();
// Display counter: the pointer shows while it is 0 or more. Returns the new count.
int ShowCursor(BOOL show);

// What one pixel of a mask cursor shows.
enum class CursorPixel { kScreen, kBlack, kWhite, kInverted };
constexpr CursorPixel CursorMaskPixel(bool andBit, bool xorBit) {
  if (andBit) return xorBit ? CursorPixel::kInverted : CursorPixel::kScreen;
  return xorBit ? CursorPixel::kWhite : CursorPixel::kBlack;
}

}  // namespace win
