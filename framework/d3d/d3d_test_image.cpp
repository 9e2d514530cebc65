// The capability test's pixel block: fills, drawing through a 64 by 64 texture, and the checks of
// what was read back.
#include <algorithm>
#include <cstring>

#include "framework/d3d/d3d_state.h"
#include "framework/d3d/d3d_tester.h"
#include "framework/d3d/d3d_vertex.h"

namespace Frost {

namespace {

// Keeps a block of ARGB pixels in memory, draws it to the device through one small texture, and
// judges pixels read back from the target. Drawing cuts the block into tiles, and each tile is
// copied into the texture and drawn before the next one reuses it. Device failures leave as
// exceptions from ThrowOnDXError, which the test that called Draw must catch.
constexpr int32_t kTextureSize = 64;
// Compared with a sum of squares: three channels each off by 16 give exactly 768, which still
// passes.
constexpr int32_t kBadDistance = 768;

}  // namespace

// Sums the squared differences of blue, green and red. The shift stops at 16, so alpha has no
// influence.
int32_t ColorDistance(uint32_t a, uint32_t b) {
  int32_t sum = 0;
  for (int shift = 0; shift <= 16; shift += 8) {
    const int32_t d = static_cast<int32_t>((a >> shift) & 0xFF) - static_cast<int32_t>((b >> shift) & 0xFF);
    sum += d * d;
  }
  return sum;
}

void D3DTestImage::Create(int32_t w, int32_t h) {
  pixels.clear();
  width = 0;
  height = 0;
  // A size of zero or less leaves an empty image, on which the loops do nothing.
  if (w <= 0 || h <= 0) return;
  pixels.assign(static_cast<size_t>(w) * static_cast<size_t>(h), 0);
  width = w;
  height = h;
}

void D3DTestImage::Fill(uint32_t argb) { std::fill(pixels.begin(), pixels.end(), argb); }

void D3DTestImage::FillStripes() {
  for (int32_t y = 0; y < height; ++y) {
    for (int32_t x = 0; x < width; ++x) At(x, y) = (x % 2 == 0) ? 0xFF000000u : 0xFFFFFFFFu;
  }
}

void D3DTestImage::Draw(d3d::IDirect3DDevice7* device, dd::IDirectDrawSurface7* texture, int32_t x,
                        int32_t y, uint32_t color) {
  for (int32_t blockY = 0; blockY < height; blockY += kTextureSize) {
    for (int32_t blockX = 0; blockX < width; blockX += kTextureSize) {
      DrawTile(device, texture, blockX, blockY, x + blockX, y + blockY, color);
    }
  }
}

void D3DTestImage::DrawTile(d3d::IDirect3DDevice7* device, dd::IDirectDrawSurface7* texture,
                            int32_t blockX, int32_t blockY, int32_t x, int32_t y, uint32_t color) {
  // Tiles at the right and bottom edges may be partial: a width of 100 gives tiles of 64 and 36.
  const int32_t w = std::min(kTextureSize, width - blockX);
  const int32_t h = std::min(kTextureSize, height - blockY);
  dd::DDSURFACEDESC2 desc{};
  desc.dwSize = sizeof(desc);
  ThrowOnDXError(texture->Lock(nullptr, &desc, dd::DDLOCK_WAIT | dd::DDLOCK_WRITEONLY, nullptr),
                 "Lock Texture");
  auto* bytes = static_cast<uint8_t*>(desc.lpSurface);
  // A partial tile does not overwrite the whole texture, so it is zeroed first and no texels of an
  // earlier tile remain.
  if (w < kTextureSize || h < kTextureSize) {
    std::memset(bytes, 0, static_cast<size_t>(desc.lPitch) * desc.dwHeight);
  }
  for (int32_t row = 0; row < h; ++row) {
    uint8_t* out = bytes + static_cast<size_t>(row) * static_cast<size_t>(desc.lPitch);
    for (int32_t column = 0; column < w; ++column) {
      const uint32_t v = At(blockX + column, blockY + row);
      if (TestTexture32Bit) {
        std::memcpy(out + column * 4, &v, 4);
      } else {
        // Keeps the high four bits of each channel: 0x80FF0000 becomes 0x8F00.
        const auto packed = static_cast<uint16_t>(((v >> 16) & 0xF000) | ((v >> 12) & 0x0F00) |
                                                  ((v >> 8) & 0x00F0) | ((v >> 4) & 0x000F));
        std::memcpy(out + column * 2, &packed, 2);
      }
    }
  }
  ThrowOnDXError(texture->Unlock(nullptr), "Texture Unlock");
  const float x0 = static_cast<float>(x) - 0.5f;
  const float y0 = static_cast<float>(y) - 0.5f;
  // Texture coordinates end where the copied part ends: 36 of 64 texels give 0.5625.
  const float u = static_cast<float>(w) / kTextureSize;
  const float v = static_cast<float>(h) / kTextureSize;
  D3DVertex quad[4] = {
      MakeVertex(x0, y0, color, 0.0f, 0.0f),
      MakeVertex(x0, y0 + static_cast<float>(h), color, 0.0f, v),
      MakeVertex(x0 + static_cast<float>(w), y0, color, u, 0.0f),
      MakeVertex(x0 + static_cast<float>(w), y0 + static_cast<float>(h), color, u, v),
  };
  ThrowOnDXError(device->SetTexture(0, texture), "SetTexture theTexture");
  ThrowOnDXError(device->DrawPrimitive(d3d::D3DPT_TRIANGLESTRIP, d3d::kTLVertexFormat, quad, 4,
                                       d3d::D3DDP_WAIT),
                 "DrawPrimitive");
  ThrowOnDXError(device->SetTexture(0, nullptr), "SetTexture NULL");
}

// Looks at the top left 10 by 10 pixels at most. Returns -1 as soon as one is too far from the
// expected colour, 1 when they are close but differ among themselves, and 0 when they are equal.
int32_t D3DTestImage::CheckUniform(uint32_t expected) const {
  bool uniform = true;
  for (int32_t y = 0; y < 10 && y < height; ++y) {
    for (int32_t x = 0; x < 10 && x < width; ++x) {
      if (ColorDistance(At(x, y), expected) > kBadDistance) return -1;
      if (At(x, y) != At(0, 0)) uniform = false;
    }
  }
  return uniform ? 0 : 1;
}

int32_t D3DTestImage::CountStripeMismatches() const {
  int32_t bad = 0;
  // A 64-pixel block drawn at -2 leaves 62 rows and columns on the target. The even shift keeps
  // black on even columns, so the pattern is compared without an offset.
  for (int32_t y = 0; y < 62 && y < height; ++y) {
    for (int32_t x = 0; x < 62 && x < width; ++x) {
      const uint32_t expected = (x % 2 == 0) ? 0u : 0xFFFFFFFFu;
      if (ColorDistance(At(x, y), expected) > kBadDistance) ++bad;
    }
  }
  return bad;
}

}  // namespace Frost
