// The renderer's process-wide values and the texture format table.
#include "framework/d3d/d3d_state.h"

namespace Frost {

// Holds the values shared by the whole renderer and translates between format bits and DirectDraw
// pixel formats. Both directions read the same table, so a format added there is recognised and
// filled alike.
std::string Direct3DErrorText;
uint32_t SupportedTextureFormats = 0;
TextureLimitValues TextureLimits;
bool CurrentLinearFilter = false;
bool RenderTargetFailed = false;
bool TestTexture32Bit = false;

namespace {

struct FormatRow {
  uint32_t bit;
  dd::DWORD flags;
  dd::DWORD bits;
  dd::DWORD alpha, red, green, blue;
};

constexpr FormatRow kFormats[] = {
    {kTextureA8R8G8B8, dd::DDPF_RGB | dd::DDPF_ALPHAPIXELS, 32, 0xFF000000, 0x00FF0000, 0x0000FF00,
     0x000000FF},
    {kTextureA4R4G4B4, dd::DDPF_RGB | dd::DDPF_ALPHAPIXELS, 16, 0xF000, 0x0F00, 0x00F0, 0x000F},
    {kTextureR5G6B5, dd::DDPF_RGB, 16, 0, 0xF800, 0x07E0, 0x001F},
    {kTexturePal8, dd::DDPF_RGB | dd::DDPF_PALETTEINDEXED8, 8, 0, 0, 0, 0},
};

}  // namespace

uint32_t ClassifyTexturePixelFormat(const dd::DDPIXELFORMAT& format) {
  for (const FormatRow& row : kFormats) {
    // Flags must match exactly: a 32-bit format without the alpha flag is not taken for A8R8G8B8.
    if (format.dwFlags != row.flags || format.dwRGBBitCount != row.bits) continue;
    // A palette format has no channel masks to compare, so flags and depth decide.
    if (row.bit == kTexturePal8) return row.bit;
    if (format.dwRBitMask == row.red && format.dwGBitMask == row.green &&
        format.dwBBitMask == row.blue && format.dwRGBAlphaBitMask == row.alpha) {
      return row.bit;
    }
  }
  return 0;
}

// An unknown bit gives a format with just dwSize set and the other fields zero.
dd::DDPIXELFORMAT FillTexturePixelFormat(uint32_t formatBit) {
  dd::DDPIXELFORMAT format{};
  format.dwSize = sizeof(format);
  for (const FormatRow& row : kFormats) {
    if (row.bit != formatBit) continue;
    format.dwFlags = row.flags;
    format.dwRGBBitCount = row.bits;
    format.dwRGBAlphaBitMask = row.alpha;
    format.dwRBitMask = row.red;
    format.dwGBitMask = row.green;
    format.dwBBitMask = row.blue;
  }
  return format;
}

}  // namespace Frost
