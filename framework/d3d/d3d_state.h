// The renderer's process-wide values: the last Direct3D failure of the frame, the texture formats
// and limits of the device, the texture filter last set, the render-target failure sign, and the
// mapping between texture format bits and pixel formats.
#pragma once

#include <cstdint>
#include <string>

#include "platform/ddraw/dd_defs.h"

namespace Frost {

// One bit per texture pixel format the renderer can fill.
enum TextureFormat : uint32_t {
  kTextureA8R8G8B8 = 1,
  kTextureA4R4G4B4 = 2,
  kTextureR5G6B5 = 4,
  kTexturePal8 = 8,
};

struct TextureLimitValues {
  int32_t minWidth = 64;
  int32_t minHeight = 64;
  int32_t maxWidth = 64;
  int32_t maxHeight = 64;
  int32_t maxAspectRatio = 1;
};

// Empty when the frame has had no Direct3D failure; cleared at start and at each frame's end.
extern std::string Direct3DErrorText;
extern uint32_t SupportedTextureFormats;
extern TextureLimitValues TextureLimits;
extern bool CurrentLinearFilter;
// The draw surface could not be selected as render target (cleared when it can).
extern bool RenderTargetFailed;
// The capability test's textures are A8R8G8B8 (else A4R4G4B4).
extern bool TestTexture32Bit;

// The format bit of an enumerated pixel format; 0 for any other format.
uint32_t ClassifyTexturePixelFormat(const dd::DDPIXELFORMAT& format);
dd::DDPIXELFORMAT FillTexturePixelFormat(uint32_t formatBit);

}  // namespace Frost
