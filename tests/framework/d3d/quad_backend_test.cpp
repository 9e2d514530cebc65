// The quads drawn by the framework's kernels: held against the software rasterizer for every
// blend, texture format and target depth, tiles of a rotated image meeting without seams,
// bilinear sampling, and the draws handed to the rasterizer.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <iterator>
#include <string>

#include "framework/d3d/quad_backend.h"
#include "framework/graphics/memory_image.h"
#include "platform/d3d/device.h"
#include "platform/ddraw/pixel_format.h"
#include "support/direct_draw_fixture.h"

namespace Frost {
namespace {

using d3d::D3DTLVERTEX;

class QuadBackendTest : public ::testing::Test {
 protected:
  void TearDown() override {
    for (dd::Surface* s : surfaces_) s->Release();
  }

  dd::Surface* Target(int bits, int w, int h) {
    const dd::DDPIXELFORMAT format = bits == 16 ? dd::MakeRgbFormat(16, 0xF800, 0x07E0, 0x001F)
                                                : dd::MakeRgbFormat(32, 0xFF0000, 0xFF00, 0xFF);
    return Keep(test_dd::NewSurface(fixture_.ddraw, dd::DDSCAPS_OFFSCREENPLAIN | dd::DDSCAPS_3DDEVICE, w, h, &format));
  }

  // A texture whose texel (x, y) is the ARGB texel(x, y), stored in its format. Written before
  // its first draw, so no lock needs to count the change.
  dd::Surface* Texture(const dd::DDPIXELFORMAT& format, int w, int h, const std::function<uint32_t(int, int)>& texel) {
    dd::Surface* texture = Keep(test_dd::NewSurface(fixture_.ddraw, dd::DDSCAPS_TEXTURE, w, h, &format));
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) Put(texture, x, y, texel(x, y));
    }
    return texture;
  }

  // Fills the target with a pattern of colours, the same on every call.
  static void Pattern(dd::Surface* target) {
    for (int y = 0; y < target->Height(); ++y) {
      for (int x = 0; x < target->Width(); ++x) {
        const uint32_t v = (static_cast<uint32_t>(x * 7) & 0xFF) << 16 | (static_cast<uint32_t>(y * 5) & 0xFF) << 8 |
                           (static_cast<uint32_t>((x + y) * 3) & 0xFF);
        Put(target, x, y, v);
      }
    }
  }

  // Stores an ARGB colour in the surface's format: 8888, 4444 or 565.
  static void Put(dd::Surface* surface, int x, int y, uint32_t v) {
    uint8_t* at = surface->Bits() + y * surface->Pitch();
    if (surface->Format().dwRGBBitCount == 32) {
      std::memcpy(at + x * 4, &v, 4);
      return;
    }
    const uint16_t packed = surface->Format().dwRGBAlphaBitMask == 0xF000
                                ? static_cast<uint16_t>(((v >> 16) & 0xF000) | ((v >> 12) & 0x0F00) |
                                                        ((v >> 8) & 0x00F0) | ((v >> 4) & 0x000F))
                                : static_cast<uint16_t>(((v >> 8) & 0xF800) | ((v >> 5) & 0x07E0) | ((v >> 3) & 0x001F));
    std::memcpy(at + x * 2, &packed, 2);
  }

  // The pixel as 8-bit channels (5-6-5 widened by repeating its top bits).
  static uint32_t At(dd::Surface* target, int x, int y) {
    const uint8_t* at = target->Bits() + y * target->Pitch();
    if (target->Format().dwRGBBitCount == 32) {
      uint32_t v;
      std::memcpy(&v, at + x * 4, 4);
      return v & 0xFFFFFF;
    }
    uint16_t v;
    std::memcpy(&v, at + x * 2, 2);
    const uint32_t r = v >> 11, g = (v >> 5) & 0x3F, b = v & 0x1F;
    return ((r << 3 | r >> 2) << 16) | ((g << 2 | g >> 4) << 8) | (b << 3 | b >> 2);
  }

  // The largest difference of one channel between two targets, in steps of the target's channel
  // (of 5 or 6 bits at 16 bits a pixel).
  static int LargestDifference(dd::Surface* a, dd::Surface* b, std::string* where) {
    int largest = 0;
    const bool narrow = a->Format().dwRGBBitCount == 16;
    for (int y = 0; y < a->Height(); ++y) {
      for (int x = 0; x < a->Width(); ++x) {
        const uint32_t p = At(a, x, y), q = At(b, x, y);
        for (int shift = 0; shift < 24; shift += 8) {
          const int drop = narrow ? (shift == 8 ? 2 : 3) : 0;
          const int steps = std::abs(static_cast<int>(((p >> shift) & 0xFF) >> drop) -
                                     static_cast<int>(((q >> shift) & 0xFF) >> drop));
          if (steps > largest) {
            largest = steps;
            *where = std::to_string(x) + "," + std::to_string(y) + ": " + std::to_string(p) + " vs " + std::to_string(q);
          }
        }
      }
    }
    return largest;
  }

  dd::Surface* Keep(dd::Surface* s) {
    surfaces_.push_back(s);
    return s;
  }

  dd::Driver driver_{test_dd::Desktop(320, 240, 32)};
  test_dd::DirectDrawFixture fixture_{driver_};
  std::vector<dd::Surface*> surfaces_;
};

// A quad as the renderer sends it: corners half a pixel before the pixel edges, texture
// coordinates from (u0, v0) to (u1, v1).
void Quad(D3DTLVERTEX out[4], float x, float y, float w, float h, uint32_t color, float u0 = 0, float v0 = 0,
          float u1 = 1, float v1 = 1) {
  out[0] = {x - 0.5f, y - 0.5f, 0, 1, color, 0, u0, v0};
  out[1] = {x - 0.5f, y - 0.5f + h, 0, 1, color, 0, u0, v1};
  out[2] = {x - 0.5f + w, y - 0.5f, 0, 1, color, 0, u1, v0};
  out[3] = {x - 0.5f + w, y - 0.5f + h, 0, 1, color, 0, u1, v1};
}

d3d::DrawState State(d3d::DWORD source, d3d::DWORD dest, dd::Surface* texture, int w, int h) {
  d3d::DrawState state;
  state.alphaBlend = true;
  state.sourceBlend = source;
  state.destBlend = dest;
  state.texture = texture;
  state.viewport = d3d::D3DVIEWPORT7{0, 0, static_cast<d3d::DWORD>(w), static_cast<d3d::DWORD>(h), 0, 1};
  return state;
}

TEST_F(QuadBackendTest, AxisAlignedQuadsMatchTheRasterizer) {
  struct Blend {
    const char* name;
    d3d::DWORD source, dest;
  };
  const Blend blends[] = {{"over", d3d::D3DBLEND_SRCALPHA, d3d::D3DBLEND_INVSRCALPHA},
                          {"add", d3d::D3DBLEND_SRCALPHA, d3d::D3DBLEND_ONE},
                          {"copy", d3d::D3DBLEND_ONE, d3d::D3DBLEND_ZERO}};
  struct Format {
    const char* name;
    dd::DDPIXELFORMAT format;
  };
  const Format formats[] = {{"8888", d3d::Argb8888Format()}, {"4444", d3d::Argb4444Format()},
                            {"565", d3d::Rgb565TextureFormat()}};
  // Texels of every alpha class: transparent, translucent of two strengths, opaque.
  const auto texel = [](int x, int y) -> uint32_t {
    const uint32_t alpha[4] = {0x00, 0x40, 0xB0, 0xFF};
    return alpha[(x / 3 + y) % 4] << 24 | static_cast<uint32_t>(x * 19 + 30) << 16 |
           static_cast<uint32_t>(y * 23 + 10) << 8 | static_cast<uint32_t>((x * y * 7) & 0xFF);
  };
  for (int bits : {16, 32}) {
    for (const Format& f : formats) {
      for (const Blend& b : blends) {
        for (uint32_t color : {0xFFFFFFFFu, 0x80FF8040u, 0xFF3070E0u}) {
          const std::string name = std::to_string(bits) + " " + f.name + " " + b.name + " " + std::to_string(color);
          dd::Surface* texture = Texture(f.format, 8, 8, texel);
          const bool copyOfTranslucent = b.dest == d3d::D3DBLEND_ZERO && f.format.dwRGBAlphaBitMask != 0;
          if (copyOfTranslucent) continue;  // handed on: held below
          dd::Surface* ours = Target(bits, 40, 24);
          dd::Surface* theirs = Target(bits, 40, 24);
          Pattern(ours);
          Pattern(theirs);
          QuadBackend backend;
          d3d::Rasterizer rasterizer;
          const d3d::DrawState state = State(b.source, b.dest, texture, 40, 24);
          D3DTLVERTEX quads[4][4];
          Quad(quads[0], 2, 3, 8, 8, color);                      // the whole texture
          Quad(quads[1], 12, 2, 4, 6, color, 0.25f, 0.125f, 0.75f, 0.875f);  // a piece of it
          Quad(quads[2], 20, 4, 8, 8, color, 1, 0, 0, 1);          // mirrored
          Quad(quads[3], 36, 20, 8, 8, color);                     // cut by the target's edges
          for (auto& quad : quads) {
            backend.Draw(ours, state, d3d::D3DPT_TRIANGLESTRIP, quad, 4);
            rasterizer.Draw(theirs, state, d3d::D3DPT_TRIANGLESTRIP, quad, 4);
          }
          backend.EndScene();
          rasterizer.EndScene();
          EXPECT_EQ(backend.FallbackDraws(), 0u) << name;
          std::string where;
          const int largest = LargestDifference(ours, theirs, &where);
          EXPECT_LE(largest, 2) << name << " at " << where;
        }
      }
    }
  }
}

// The quads' display colours are the surface blitters' own.
TEST(QuadDisplayColorTest, EqualsTheBlittersDisplayColour) {
  const NativeDisplay narrow = DisplayOfMasks(16, 0xF800, 0x07E0, 0x001F);
  const NativeDisplay wide = DisplayOfMasks(32, 0xFF0000, 0xFF00, 0xFF);
  for (uint32_t alpha : {0u, 1u, 0x7Fu, 0x80u, 0xFEu, 0xFFu}) {
    for (uint32_t rgb : {0x000000u, 0xFFFFFFu, 0x123456u, 0x80FF01u, 0x07F8E3u}) {
      const uint32_t argb = alpha << 24 | rgb;
      EXPECT_EQ(QuadDisplayColor(argb, true), ToDisplayColor(argb, narrow)) << std::hex << argb;
      EXPECT_EQ(QuadDisplayColor(argb, false), ToDisplayColor(argb, wide)) << std::hex << argb;
    }
  }
}

// Tiles of an image rotated and scaled, as the tile set cuts it: every pixel is drawn by exactly
// one tile (added once: 64; twice: 128; a gap: 0), up to the image's outline.
TEST_F(QuadBackendTest, TilesOfARotatedImageMeetWithoutSeamsOrOverlaps) {
  for (int bits : {16, 32}) {
    for (bool textured : {false, true}) {
      dd::Surface* target = Target(bits, 120, 120);
      dd::Surface* texture = Texture(d3d::Argb8888Format(), 4, 4, [](int, int) { return 0xFF000040u; });
      QuadBackend backend;
      const d3d::DrawState state = State(d3d::D3DBLEND_SRCALPHA, d3d::D3DBLEND_ONE, textured ? texture : nullptr, 120, 120);
      const double angle = 0.37, scale = 1.7, cx = 60.3, cy = 58.1;
      const double c = std::cos(angle) * scale, s = std::sin(angle) * scale;
      const auto place = [&](double x, double y, float* px, float* py) {
        *px = static_cast<float>(cx + c * x - s * y - 0.5);
        *py = static_cast<float>(cy + s * x + c * y - 0.5);
      };
      constexpr int kTiles = 5, kSize = 8;  // 5 by 5 tiles of 8 by 8 about the centre
      for (int ty = 0; ty < kTiles; ++ty) {
        for (int tx = 0; tx < kTiles; ++tx) {
          const double x0 = (tx - kTiles / 2.0) * kSize, y0 = (ty - kTiles / 2.0) * kSize;
          D3DTLVERTEX quad[4];
          const double xs[4] = {x0, x0, x0 + kSize, x0 + kSize};
          const double ys[4] = {y0, y0 + kSize, y0, y0 + kSize};
          const float us[4] = {0, 0, 1, 1}, vs[4] = {0, 1, 0, 1};
          for (int i = 0; i < 4; ++i) {
            quad[i] = {0, 0, 0, 1, textured ? 0xFFFFFFFFu : 0xFF000040u, 0, us[i], vs[i]};
            place(xs[i], ys[i], &quad[i].x, &quad[i].y);
          }
          backend.Draw(target, state, d3d::D3DPT_TRIANGLESTRIP, quad, 4);
        }
      }
      int inside = 0;
      for (int y = 0; y < 120; ++y) {
        for (int x = 0; x < 120; ++x) {
          // The pixel centre in the image's own coordinates.
          const double dx = x + 0.5 - cx, dy = y + 0.5 - cy;
          const double lx = (c * dx + s * dy) / (scale * scale), ly = (-s * dx + c * dy) / (scale * scale);
          const double reach = std::max(std::fabs(lx), std::fabs(ly)) - kTiles * kSize / 2.0;
          const uint32_t blue = At(target, x, y) & 0xFF;
          if (reach < -0.01) {
            ++inside;
            ASSERT_EQ(blue, 0x42u - (bits == 32 ? 2u : 0u)) << bits << (textured ? " textured " : " ") << x << "," << y;
          } else if (reach > 0.01) {
            ASSERT_EQ(blue, 0u) << bits << " " << x << "," << y;
          }
        }
      }
      EXPECT_GT(inside, 4000);
      EXPECT_EQ(backend.FallbackDraws(), 0u);
    }
  }
}

// Bilinear sampling mixes neighbouring texels at the pixel centres and clamps at the texture's
// edges; a draw whose texel centres sit on pixel centres reads the texels themselves.
TEST_F(QuadBackendTest, BilinearSamplesBetweenTexelsAndKeepsAlignedTexels) {
  for (int bits : {16, 32}) {
    SCOPED_TRACE(bits);
    dd::Surface* target = Target(bits, 16, 4);
    dd::Surface* texture = Texture(d3d::Argb8888Format(), 2, 1, [](int x, int) { return x == 0 ? 0xFF000000u : 0xFFFFFFFFu; });
    QuadBackend backend;
    d3d::DrawState state = State(d3d::D3DBLEND_SRCALPHA, d3d::D3DBLEND_INVSRCALPHA, texture, 16, 4);
    state.linear = true;
    D3DTLVERTEX quad[4];
    Quad(quad, 0, 0, 8, 1, 0xFFFFFFFF);  // stretched four times
    backend.Draw(target, state, d3d::D3DPT_TRIANGLESTRIP, quad, 4);
    // Blue of 1/8, 3/8, 5/8 and 7/8 white (at 16 bits its top 5 bits, widened again).
    const uint32_t wide[8] = {0, 0, 0x1F, 0x5F, 0x9F, 0xDF, 0xFF, 0xFF};
    const uint32_t narrow[8] = {0, 0, 0x18, 0x5A, 0x9C, 0xDE, 0xFF, 0xFF};
    for (int x = 0; x < 8; ++x) EXPECT_EQ(At(target, x, 0) & 0xFF, (bits == 16 ? narrow : wide)[x]) << x;
    Quad(quad, 3, 2, 2, 1, 0xFFFFFFFF);  // unscaled on whole pixels
    backend.Draw(target, state, d3d::D3DPT_TRIANGLESTRIP, quad, 4);
    EXPECT_EQ(At(target, 3, 2), 0u);
    EXPECT_EQ(At(target, 4, 2), 0xFFFFFFu);
  }
}

// A texture's copies serve draw after draw and are read again when its pixels changed, when a
// draw first filters it and when the target's format changed since.
TEST_F(QuadBackendTest, TextureCopiesAreReadAgainWhenTextureFilterOrTargetFormatChanged) {
  dd::Surface* wide = Target(32, 4, 4);
  dd::Surface* narrow = Target(16, 4, 4);
  dd::Surface* texture = Texture(d3d::Argb8888Format(), 2, 2, [](int, int) { return 0xFFFF0000u; });
  QuadBackend backend;
  const struct {
    dd::Surface* target;
    bool linear;
    uint32_t texel;  // written through a lock before the draw; 0: left as it is
    uint32_t expected;
  } steps[] = {
      {wide, false, 0, 0xFF0000},          {wide, false, 0xFF0000FFu, 0x0000FF}, {wide, true, 0, 0x0000FF},
      {narrow, false, 0, 0x0000FF},        {narrow, true, 0xFF00FF00u, 0x00FF00}, {wide, true, 0, 0x00FF00},
      {wide, false, 0xFFFFFFFFu, 0xFFFFFF},
  };
  for (size_t i = 0; i < std::size(steps); ++i) {
    if (steps[i].texel != 0) {
      dd::DDSURFACEDESC2 desc{};
      desc.dwSize = sizeof(desc);
      ASSERT_EQ(texture->Lock(nullptr, &desc, dd::DDLOCK_WAIT, nullptr), dd::DD_OK);
      for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 2; ++x) Put(texture, x, y, steps[i].texel);
      }
      texture->Unlock(nullptr);
    }
    d3d::DrawState state = State(d3d::D3DBLEND_SRCALPHA, d3d::D3DBLEND_INVSRCALPHA, texture, 4, 4);
    state.linear = steps[i].linear;
    D3DTLVERTEX quad[4];
    Quad(quad, 1, 1, 2, 2, 0xFFFFFFFF);  // texel centres on pixel centres
    backend.Draw(steps[i].target, state, d3d::D3DPT_TRIANGLESTRIP, quad, 4);
    EXPECT_EQ(At(steps[i].target, 1, 1), steps[i].expected) << "step " << i;
    EXPECT_EQ(At(steps[i].target, 2, 2), steps[i].expected) << "step " << i;
  }
  EXPECT_EQ(backend.FallbackDraws(), 0u);
}

// Lines, blends and texture formats the kernels do not take, colours that vary across a polygon
// and copies of translucent texels go to the rasterizer, which draws them as it always did; the
// texture copies of both go at the scene's end once nothing else holds the texture.
TEST_F(QuadBackendTest, WhatTheKernelsDoNotTakeGoesToTheRasterizer) {
  dd::Surface* ours = Target(32, 24, 24);
  dd::Surface* theirs = Target(32, 24, 24);
  dd::Surface* texture = Texture(d3d::Argb8888Format(), 4, 4, [](int x, int y) { return 0x80102030u + (x << 4) + y; });
  QuadBackend backend;
  auto rasterizer = std::make_unique<d3d::Rasterizer>();
  const d3d::DrawState over = State(d3d::D3DBLEND_SRCALPHA, d3d::D3DBLEND_INVSRCALPHA, texture, 24, 24);
  const d3d::DrawState oneOne = State(d3d::D3DBLEND_ONE, d3d::D3DBLEND_ONE, texture, 24, 24);
  const d3d::DrawState copy = State(d3d::D3DBLEND_ONE, d3d::D3DBLEND_ZERO, texture, 24, 24);
  D3DTLVERTEX line[2] = {{1, 1, 0, 1, 0xFFFF0000u, 0, 0, 0}, {20, 5, 0, 1, 0xFFFF0000u, 0, 0, 0}};
  D3DTLVERTEX shaded[4];
  Quad(shaded, 2, 8, 6, 6, 0xFFFFFFFF);
  shaded[3].diffuse = 0xFF00FF00u;
  D3DTLVERTEX plain[4];
  Quad(plain, 10, 8, 6, 6, 0xFFFFFFFF);
  const struct {
    const d3d::DrawState* state;
    d3d::DWORD type;
    D3DTLVERTEX* vertices;
    d3d::DWORD count;
  } draws[] = {{&over, d3d::D3DPT_LINESTRIP, line, 2},
               {&over, d3d::D3DPT_TRIANGLESTRIP, shaded, 4},
               {&oneOne, d3d::D3DPT_TRIANGLESTRIP, plain, 4},
               {&copy, d3d::D3DPT_TRIANGLESTRIP, plain, 4}};
  size_t handed = 0;
  for (const auto& d : draws) {
    backend.Draw(ours, *d.state, d.type, d.vertices, d.count);
    rasterizer->Draw(theirs, *d.state, d.type, d.vertices, d.count);
    EXPECT_EQ(backend.FallbackDraws(), ++handed);
  }
  rasterizer.reset();
  for (int y = 0; y < 24; ++y) {
    for (int x = 0; x < 24; ++x) ASSERT_EQ(At(ours, x, y), At(theirs, x, y)) << x << "," << y;
  }
  backend.Draw(ours, over, d3d::D3DPT_TRIANGLESTRIP, plain, 4);
  EXPECT_EQ(backend.FallbackDraws(), handed);
  EXPECT_EQ(backend.CachedTextureCount(), 2u);  // the kernels' copy and the rasterizer's
  backend.EndScene();
  EXPECT_EQ(backend.CachedTextureCount(), 2u);  // the test still holds the texture
  surfaces_.erase(std::find(surfaces_.begin(), surfaces_.end(), texture));
  texture->Release();
  backend.EndScene();
  EXPECT_EQ(backend.CachedTextureCount(), 0u);
}

}  // namespace
}  // namespace Frost
