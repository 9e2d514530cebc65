// Pixel format records.
#include "platform/ddraw/pixel_format.h"

namespace dd {

DDPIXELFORMAT MakeRgbFormat(DWORD bits, DWORD redMask, DWORD greenMask, DWORD blueMask,
                            DWORD alphaMask) {
  // The braces zero the whole record, so fields not set below are 0. The alpha flag follows the
  // mask: without alpha bits, DDPF_ALPHAPIXELS stays off.
  DDPIXELFORMAT format{};
  format.dwSize = sizeof(DDPIXELFORMAT);
  format.dwFlags = DDPF_RGB | (alphaMask != 0 ? DDPF_ALPHAPIXELS : 0);
  format.dwRGBBitCount = bits;
  format.dwRBitMask = redMask;
  format.dwGBitMask = greenMask;
  format.dwBBitMask = blueMask;
  format.dwRGBAlphaBitMask = alphaMask;
  return format;
}

DDPIXELFORMAT Rgb565Format() { return MakeRgbFormat(16, 0xF800, 0x07E0, 0x001F); }
// The masks cover bits 0 to 14, so the top bit of each pixel belongs to no colour and is not
// declared as alpha.
DDPIXELFORMAT Xrgb1555Format() { return MakeRgbFormat(16, 0x7C00, 0x03E0, 0x001F); }
DDPIXELFORMAT Rgb888Format() { return MakeRgbFormat(24, 0xFF0000, 0xFF00, 0xFF); }
DDPIXELFORMAT Xrgb8888Format() { return MakeRgbFormat(32, 0xFF0000, 0xFF00, 0xFF); }

DDPIXELFORMAT DisplayFormat(int bits, bool fiveFiveFive) {
  switch (bits) {
    case 16: return fiveFiveFive ? Xrgb1555Format() : Rgb565Format();
    case 24: return Rgb888Format();
    case 32: return Xrgb8888Format();
    default: return MakeRgbFormat(0, 0, 0, 0);
  }
}

// Compares the bit count and the four masks only; dwSize and dwFlags may differ and the formats
// still count as the same.
bool SameFormat(const DDPIXELFORMAT& a, const DDPIXELFORMAT& b) {
  return a.dwRGBBitCount == b.dwRGBBitCount && a.dwRBitMask == b.dwRBitMask &&
         a.dwGBitMask == b.dwGBitMask && a.dwBBitMask == b.dwBBitMask &&
         a.dwRGBAlphaBitMask == b.dwRGBAlphaBitMask;
}

}  // namespace dd
