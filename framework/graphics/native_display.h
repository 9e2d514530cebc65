// The pixel format of the display, filled by the display device from its primary surface.
#pragma once

#include <cstdint>

namespace Frost {

class NativeDisplay {
 public:
  NativeDisplay() = default;
  virtual ~NativeDisplay() = default;

  int32_t bitCount = 0;  // bits per pixel of the display, 16 or 32
  int32_t redMask = 0;
  int32_t greenMask = 0;
  int32_t blueMask = 0;
  int32_t redBits = 0;  // width of each channel in bits
  int32_t greenBits = 0;
  int32_t blueBits = 0;
  int32_t redShift = 0;  // position of each channel's lowest bit
  int32_t greenShift = 0;
  int32_t blueShift = 0;
};

}  // namespace Frost
