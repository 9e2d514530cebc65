// What the surface blitters read while a surface image is locked: its first pixel, pitch, depth
// and channel masks, and the display's channel shifts, widths and saturation tables.
#pragma once

#include <cstdint>

#include "framework/display/dd_interface.h"
#include "platform/ddraw/dd_defs.h"

namespace Frost {

struct Channel {
  uint32_t mask;        // M
  int32_t shift;        // S
  int32_t bits;         // N
  const int32_t* saturation;  // T, 2^(N+1) - 1 entries
};

struct SurfaceAccess {
  uint8_t* first = nullptr;
  int32_t pitch = 0;  // bytes
  int32_t bitCount = 0;
  int32_t width = 0;
  int32_t height = 0;
  Channel channel[3]{};  // red, green, blue

  // The row y of a surface of P-sized pixels: word (y * pitch) / sizeof(P) from the first pixel.
  template <typename P>
  P* Row(int32_t y) const {
    return reinterpret_cast<P*>(first) + (static_cast<int64_t>(y) * pitch) / static_cast<int32_t>(sizeof(P));
  }
};

inline SurfaceAccess MakeSurfaceAccess(const dd::DDSURFACEDESC& lock, const DDInterface& display) {
  SurfaceAccess access;
  access.first = static_cast<uint8_t*>(lock.lpSurface);
  access.pitch = lock.lPitch;
  access.bitCount = static_cast<int32_t>(lock.ddpfPixelFormat.dwRGBBitCount);
  access.width = static_cast<int32_t>(lock.dwWidth);
  access.height = static_cast<int32_t>(lock.dwHeight);
  access.channel[0] = {lock.ddpfPixelFormat.dwRBitMask, display.redShift, display.redBits,
                       display.GetRedSaturation()};
  access.channel[1] = {lock.ddpfPixelFormat.dwGBitMask, display.greenShift, display.greenBits,
                       display.GetGreenSaturation()};
  access.channel[2] = {lock.ddpfPixelFormat.dwBBitMask, display.blueShift, display.blueBits,
                       display.GetBlueSaturation()};
  return access;
}

}  // namespace Frost
