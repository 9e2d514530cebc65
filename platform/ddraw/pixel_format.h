// The pixel formats the stand-in surfaces hold: 16-bit 5-6-5 and 1-5-5-5, 24-bit and 32-bit
// X8R8G8B8, plus any RGB format a caller describes (textures).
#pragma once

#include "platform/ddraw/dd_defs.h"

namespace dd {

DDPIXELFORMAT MakeRgbFormat(DWORD bits, DWORD redMask, DWORD greenMask, DWORD blueMask,
                            DWORD alphaMask = 0);
DDPIXELFORMAT Rgb565Format();
DDPIXELFORMAT Xrgb1555Format();
DDPIXELFORMAT Rgb888Format();
DDPIXELFORMAT Xrgb8888Format();
// The display format of a bit depth: 16 as 5-6-5 (or 1-5-5-5), 24, 32 as X8R8G8B8; other depths
// give a format with bit count 0.
DDPIXELFORMAT DisplayFormat(int bits, bool fiveFiveFive);

bool SameFormat(const DDPIXELFORMAT& a, const DDPIXELFORMAT& b);

}  // namespace dd
