// The reference row kernels: the blitters' arithmetic written out per pixel and per channel.
#include "framework/graphics/blit_rows.h"

namespace Frost {

namespace {

uint32_t Channel(uint32_t pixel, int shift) { return (pixel >> shift) & 0xFF; }

void OverRow(uint32_t* dst, const uint32_t* src, int32_t n) {
  for (int32_t i = 0; i < n; ++i) {
    if ((src[i] >> 24) != 0) {
      dst[i] = ComposeOver(dst[i], src[i]);
    }
  }
}

void OverColorizedRow(uint32_t* dst, const uint32_t* src, int32_t n, const ColorFactors& color) {
  for (int32_t i = 0; i < n; ++i) {
    uint32_t s = src[i];
    uint32_t a = Channel(s, 24) * color.alpha / 255;
    if (a == 0) {
      continue;
    }
    uint32_t r = Channel(s, 16) * color.red / 256;
    uint32_t g = Channel(s, 8) * color.green / 256;
    uint32_t b = Channel(s, 0) * color.blue / 256;
    dst[i] = ComposeOver(dst[i], a << 24 | r << 16 | g << 8 | b);
  }
}

void OntoOpaqueRow(uint32_t* dst, const uint32_t* src, int32_t n) {
  for (int32_t i = 0; i < n; ++i) {
    uint32_t s = src[i];
    uint32_t a = s >> 24;
    if (a == 255) {
      dst[i] = s;
    } else if (a != 0) {
      uint32_t d = dst[i];
      uint32_t out = 0xFF000000u;
      for (int shift = 0; shift < 24; shift += 8) {
        out |= ((Channel(d, shift) * (256 - a) + Channel(s, shift) * a) / 256) << shift;
      }
      dst[i] = out;
    }
  }
}

void AddRow(uint32_t* dst, const uint32_t* src, int32_t n, const ColorFactors& factors,
            bool weightByAlpha, const SaturationTable& table) {
  const uint32_t factor[3] = {factors.blue, factors.green, factors.red};
  for (int32_t i = 0; i < n; ++i) {
    uint32_t s = src[i];
    uint32_t d = dst[i];
    uint32_t a = s >> 24;
    uint32_t out = d & 0xFF000000u;
    for (int c = 0; c < 3; ++c) {
      int shift = c * 8;
      uint32_t part = Channel(s, shift) * factor[c] / 256;
      if (weightByAlpha) {
        part = part * a / 256;
      }
      out |= static_cast<uint32_t>(table[Channel(d, shift) + part]) << shift;
    }
    dst[i] = out;
  }
}

}  // namespace

uint32_t ComposeOver(uint32_t dst, uint32_t src) {
  uint32_t a = src >> 24;
  uint32_t d = dst >> 24;
  uint32_t resultAlpha = d + (255 - d) * a / 255;
  uint32_t f = a * 255 / resultAlpha;
  uint32_t out = resultAlpha << 24;
  for (int shift = 0; shift < 24; shift += 8) {
    out |= ((Channel(src, shift) * f + Channel(dst, shift) * (256 - f)) / 256) << shift;
  }
  return out;
}

const BlitRowKernels& ReferenceBlitKernels() {
  static const BlitRowKernels kernels{OverRow, OverColorizedRow, OntoOpaqueRow, AddRow};
  return kernels;
}

}  // namespace Frost
