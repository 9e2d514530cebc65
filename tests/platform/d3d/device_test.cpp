// The 3D device stand-in: pixels drawn by the software back end, read back from the target's
// memory; the recording back end's log and the failure plan.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/d3d/device.h"
#include "platform/ddraw/direct_draw.h"
#include "platform/ddraw/driver.h"
#include "support/direct_draw_fixture.h"
#include "support/planned_failures.h"
#include "support/recording_backend.h"

namespace d3d {
namespace {

// Drives a Direct3D device through scenes, states, textures and vertex draws, then checks either
// the pixels in the target's memory or the calls a recording back end logged. SetUp makes just the
// driver and the DirectDraw object; a test calls Start first, because drawing and reading pixels
// need the device and target it creates. Textures belong to the test that made them, which gives
// up its reference before it ends. TearDown lets go of the device before its target and the
// DirectDraw object last, while the driver, a member, is destroyed after that.
class DeviceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    driver_ = std::make_unique<dd::Driver>(test_dd::Desktop(320, 240, 32));
    directDraw_ = test_dd::NewDirectDraw(*driver_);
    ASSERT_NE(directDraw_, nullptr);
  }
  void TearDown() override {
    // A test that stops before Start has made the device or the target leaves these pointers null.
    if (device_ != nullptr) device_->Release();
    if (target_ != nullptr) target_->Release();
    directDraw_->Release();
  }

  // The caller owns the returned surface and must release it before TearDown releases the
  // DirectDraw object.
  dd::Surface* MakeSurface(int w, int h, dd::DWORD caps, const dd::DDPIXELFORMAT* format) {
    return test_dd::NewSurface(directDraw_, caps, w, h, format);
  }

  // A device on a new w x h target; a null back end is the software one.
  void Start(DeviceConfig::BackendFactory backend, int w = 16, int h = 16) {
    // With no format given, the off-screen surface takes the 32-bit format of the desktop from
    // SetUp, which the 4-byte reads in At depend on.
    target_ = MakeSurface(w, h, dd::DDSCAPS_OFFSCREENPLAIN | dd::DDSCAPS_3DDEVICE, nullptr);
    DeviceConfig config;
    config.backend = backend;
    Direct3D* direct3D = nullptr;
    ASSERT_EQ(QueryDirect3D(directDraw_, config, &direct3D), dd::DD_OK);
    ASSERT_EQ(direct3D->CreateDevice(IID_IDirect3DHALDevice, target_, &device_), dd::DD_OK);
    // The device is used long after this, so it must not need the caller's reference to the
    // Direct3D object.
    direct3D->Release();
    // Opaque black over the whole target makes an untouched pixel read as 0 through At.
    device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
  }

  // An A8R8G8B8 texture whose texel (x, y) is given by `texel`.
  template <typename F>
  dd::Surface* MakeTexture(int w, int h, F texel) {
    const dd::DDPIXELFORMAT format = Argb8888Format();
    dd::Surface* texture = MakeSurface(w, h, dd::DDSCAPS_TEXTURE, &format);
    dd::DDSURFACEDESC2 desc{};
    desc.dwSize = sizeof(desc);
    EXPECT_EQ(texture->Lock(nullptr, &desc, dd::DDLOCK_WAIT, nullptr), dd::DD_OK);
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        const uint32_t v = texel(x, y);
        // Rows are found by lPitch, which may be larger than w * 4; stepping by the width would
        // skew the picture on a padded surface.
        std::memcpy(static_cast<uint8_t*>(desc.lpSurface) + y * desc.lPitch + x * 4, &v, 4);
      }
    }
    texture->Unlock(nullptr);
    return texture;
  }

  // A quad as the renderer sends it: corners at -0.5 of the pixel edges.
  void DrawQuad(float x, float y, float w, float h, D3DCOLOR color) {
    // Pixel centres lie on whole coordinates, so the half-pixel shift puts them well inside the
    // edges: x = 5 and w = 4 span 4.5 to 8.5 and cover pixels 5 to 8. Pixel 5 then samples u = 0.5
    // / 4 = 0.125, the centre of the first of four texels. The corner order, left top, left
    // bottom, right top, right bottom, makes a strip of two triangles that fill the rectangle.
    const D3DTLVERTEX quad[4] = {{x - 0.5f, y - 0.5f, 0, 1, color, 0, 0, 0},
                                 {x - 0.5f, y - 0.5f + h, 0, 1, color, 0, 0, 1},
                                 {x - 0.5f + w, y - 0.5f, 0, 1, color, 0, 1, 0},
                                 {x - 0.5f + w, y - 0.5f + h, 0, 1, color, 0, 1, 1}};
    ASSERT_EQ(device_->DrawPrimitive(D3DPT_TRIANGLESTRIP, kTLVertexFormat, quad, 4, 0), dd::DD_OK);
  }

  // Reads the target's memory directly and drops the top byte, so expected values are written as
  // plain RRGGBB. The coordinates are not checked and must lie within the target.
  uint32_t At(int x, int y) const {
    uint32_t v = 0;
    std::memcpy(&v, target_->Bits() + y * target_->Pitch() + x * 4, 4);
    return v & 0xFFFFFF;
  }

  // Made anew for each test, so a failure plan or a display mode cannot leak into the next one.
  std::unique_ptr<dd::Driver> driver_;
  dd::DirectDraw* directDraw_ = nullptr;
  dd::Surface* target_ = nullptr;
  Device* device_ = nullptr;
};

TEST_F(DeviceTest, TexturedQuadLandsOnExactPixels) {
  Start(nullptr);
  // Red tells the column and green the row, in steps of 60 from 10, so no texel is black and a
  // shifted, swapped or filtered sample gives another colour. Pixel (6, 8) shows texel (1, 2): red
  // 70, green 130, or 0x468200.
  dd::Surface* texture = MakeTexture(4, 4, [](int x, int y) {
    return 0xFF000000u | static_cast<uint32_t>(x * 60 + 10) << 16 | static_cast<uint32_t>(y * 60 + 10) << 8;
  });
  ASSERT_EQ(device_->BeginScene(), dd::DD_OK);
  device_->SetTexture(0, texture);
  DrawQuad(5, 6, 4, 4, 0xFFFFFFFF);
  device_->EndScene();
  // The window reaches two pixels beyond the quad on every side, so a spill over an edge is caught
  // as well as a gap.
  for (int y = 4; y < 12; ++y) {
    for (int x = 3; x < 11; ++x) {
      const bool inside = x >= 5 && x < 9 && y >= 6 && y < 10;
      const uint32_t expected =
          inside ? static_cast<uint32_t>((x - 5) * 60 + 10) << 16 | static_cast<uint32_t>((y - 6) * 60 + 10) << 8 : 0;
      EXPECT_EQ(At(x, y), expected) << x << "," << y;
    }
  }
  // The texture is still selected and the device holds its own reference, so this drops just the
  // test's.
  texture->Release();
}

TEST_F(DeviceTest, BlendStatesMixWithTheTarget) {
  struct Case {
    DWORD source, dest;
    D3DCOLOR under, over, expected;
  };
  const Case cases[] = {
      {D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA, 0xFF0000FF, 0x80FF0000, 0x80007F},  // half red on blue
      {D3DBLEND_SRCALPHA, D3DBLEND_ONE, 0xFF404040, 0x80808080, 0x808080},          // added at half
      {D3DBLEND_ONE, D3DBLEND_ONE, 0xFF404040, 0xFF404040, 0x808080},               // added whole
  };
  Start(nullptr);
  for (const Case& c : cases) {
    device_->BeginScene();
    device_->SetRenderState(D3DRENDERSTATE_ALPHABLENDENABLE, 1);
    // One and zero replace what is there, so the result of the previous case cannot show through
    // the first quad.
    device_->SetRenderState(D3DRENDERSTATE_SRCBLEND, D3DBLEND_ONE);
    device_->SetRenderState(D3DRENDERSTATE_DESTBLEND, D3DBLEND_ZERO);
    DrawQuad(0, 0, 8, 8, c.under);
    device_->SetRenderState(D3DRENDERSTATE_SRCBLEND, c.source);
    device_->SetRenderState(D3DRENDERSTATE_DESTBLEND, c.dest);
    DrawQuad(0, 0, 8, 8, c.over);
    device_->EndScene();
    // Channels are compared one by one, since a tolerance of 1 on the whole word would apply to
    // blue alone. The tolerance allows for rounding: 0x80 at alpha 0x80 is 64.25.
    for (int shift = 0; shift <= 16; shift += 8) {
      EXPECT_NEAR(static_cast<int>((At(3, 3) >> shift) & 0xFF), static_cast<int>((c.expected >> shift) & 0xFF), 1)
          << std::hex << c.over;
    }
  }
}

TEST_F(DeviceTest, VertexColourModulatesTextureAndLinesCoverTheirPixels) {
  Start(nullptr);
  dd::Surface* texture = MakeTexture(2, 2, [](int, int) { return 0xFFFFFFFFu; });
  device_->BeginScene();
  device_->SetRenderState(D3DRENDERSTATE_ALPHABLENDENABLE, 1);
  device_->SetRenderState(D3DRENDERSTATE_SRCBLEND, D3DBLEND_SRCALPHA);
  device_->SetRenderState(D3DRENDERSTATE_DESTBLEND, D3DBLEND_INVSRCALPHA);
  device_->SetTexture(0, texture);
  // A white texture times the vertex colour leaves the vertex colour, so the quad must come out
  // pure green.
  DrawQuad(0, 0, 4, 4, 0xFF00FF00);
  device_->SetTexture(0, nullptr);
  // The strip runs along row 10 from x = 2 to 12, then half a pixel further, which carries its end
  // beyond the centre of pixel (12, 10). The checks below take both end pixels and the one just
  // before the start.
  const D3DTLVERTEX line[3] = {{2, 10, 0, 1, 0xFFFF0000, 0, 0, 0},
                               {12, 10, 0, 1, 0xFFFF0000, 0, 0, 0},
                               {12.5f, 10.5f, 0, 1, 0xFFFF0000, 0, 0, 0}};
  ASSERT_EQ(device_->DrawPrimitive(D3DPT_LINESTRIP, kTLVertexFormat, line, 3, 0), dd::DD_OK);
  device_->EndScene();
  EXPECT_EQ(At(1, 1), 0x00FF00u);
  EXPECT_EQ(At(2, 10), 0xFF0000u);
  EXPECT_EQ(At(12, 10), 0xFF0000u);
  EXPECT_EQ(At(1, 10), 0u);
  texture->Release();
}

TEST_F(DeviceTest, TextureCopiesFollowChangesAndGoAtSceneEndOnceReleased) {
  Start(nullptr);
  dd::Surface* texture = MakeTexture(2, 2, [](int, int) { return 0xFF0000FFu; });
  device_->BeginScene();
  device_->SetTexture(0, texture);
  DrawQuad(0, 0, 2, 2, 0xFFFFFFFF);
  device_->EndScene();
  EXPECT_EQ(At(0, 0), 0x0000FFu);
  dd::DDSURFACEDESC2 desc{};
  desc.dwSize = sizeof(desc);
  texture->Lock(nullptr, &desc, dd::DDLOCK_WAIT, nullptr);
  // Pitch times two covers both rows with any padding, turning the texels opaque white.
  std::memset(desc.lpSurface, 0xFF, static_cast<size_t>(desc.lPitch) * 2);
  texture->Unlock(nullptr);
  device_->BeginScene();
  // The texture was not selected again: the selection lasts across scenes, and the draw must
  // notice the changed content by itself.
  DrawQuad(0, 0, 2, 2, 0xFFFFFFFF);
  // Deselecting gives up the device's reference; otherwise the Release below would not be the last
  // one. The copy stays for now, because the test still holds the texture.
  device_->SetTexture(0, nullptr);
  device_->EndScene();
  EXPECT_EQ(At(0, 0), 0xFFFFFFu);
  EXPECT_EQ(device_->CachedTextureCount(), 1u);
  // Released elsewhere (any thread): the device lets its copy go at the next scene end.
  texture->Release();
  // An empty scene is enough, as the copy is dropped at the scene's end and not by a draw.
  device_->BeginScene();
  device_->EndScene();
  EXPECT_EQ(device_->CachedTextureCount(), 0u);
}

// Every state code reads back what was last set (0 when never set), on either side of the codes
// kept in arrays; selecting the selected texture again reaches the back end and keeps one reference.
TEST_F(DeviceTest, StatesOfAnyCodeReadBackAndASelectedTextureIsHeldOnce) {
  Start(RecordingBackend::Make);
  // These two have starting values before anything is set, unlike the unset codes below, which
  // read 0.
  EXPECT_EQ(device_->RenderState(D3DRENDERSTATE_SRCBLEND), D3DBLEND_ONE);
  EXPECT_EQ(device_->TextureStageState(D3DTSS_ALPHAOP), D3DTOP_MODULATE);
  const DWORD codes[] = {0, 31, 32, 137, 159, 160, 1000, 0xFFFFFFFFu};
  for (DWORD code : codes) {
    // The two masks give each code its own value and keep render states apart from stage states,
    // so a mixed-up slot shows. Code 0 stores 0x5A5A, which cannot be mistaken for unset.
    ASSERT_EQ(device_->SetRenderState(static_cast<D3DRENDERSTATETYPE>(code), code ^ 0x5A5Au), dd::DD_OK);
    ASSERT_EQ(device_->SetTextureStageState(0, static_cast<D3DTEXTURESTAGESTATETYPE>(code), code ^ 0xA5A5u),
              dd::DD_OK);
  }
  // Reading starts after the last write, so a code that overwrote another's value would be found.
  for (DWORD code : codes) {
    EXPECT_EQ(device_->RenderState(static_cast<D3DRENDERSTATETYPE>(code)), code ^ 0x5A5Au) << code;
    EXPECT_EQ(device_->TextureStageState(static_cast<D3DTEXTURESTAGESTATETYPE>(code)), code ^ 0xA5A5u) << code;
  }
  for (DWORD unset : {100u, 161u, 2000u}) {
    EXPECT_EQ(device_->RenderState(static_cast<D3DRENDERSTATETYPE>(unset)), 0u) << unset;
    EXPECT_EQ(device_->TextureStageState(static_cast<D3DTEXTURESTAGESTATETYPE>(unset)), 0u) << unset;
  }

  const dd::DDPIXELFORMAT format = Argb8888Format();
  dd::Surface* texture = MakeSurface(2, 2, dd::DDSCAPS_TEXTURE, &format);
  RecordingBackend& recorded = *Recording(device_);
  // Drops what Start and the state loop logged, so the indices below count from the first
  // SetTexture.
  recorded.ClearLog();
  for (int i = 0; i < 3; ++i) ASSERT_EQ(device_->SetTexture(0, texture), dd::DD_OK);
  // One reference is the test's and one the device's; counting every selection would give 4.
  EXPECT_EQ(texture->RefCount(), 2u);
  device_->SetTexture(0, nullptr);
  EXPECT_EQ(texture->RefCount(), 1u);
  ASSERT_EQ(recorded.Log().size(), 4u);
  EXPECT_EQ(recorded.Log()[2].texture, texture);
  EXPECT_EQ(recorded.Log()[3].texture, nullptr);
  texture->Release();
}

TEST_F(DeviceTest, RecordingDeviceLogsStatesAndVerticesAndObeysTheFailurePlan) {
  Start(RecordingBackend::Make, 64, 64);
  RecordingBackend& recorded = *Recording(device_);
  recorded.ClearLog();
  device_->BeginScene();
  device_->SetRenderState(D3DRENDERSTATE_DESTBLEND, D3DBLEND_ONE);
  DrawQuad(10, 20, 30, 5, 0xFF112233);
  // Count 1 means the next DrawPrimitive from here, although DrawQuad has already made one.
  dd::Plan(*driver_).Fail("DrawPrimitive", 1, dd::DDERR_SURFACELOST);
  const D3DTLVERTEX fan[3] = {};
  EXPECT_EQ(device_->DrawPrimitive(D3DPT_TRIANGLEFAN, kTLVertexFormat, fan, 3, 0), dd::DDERR_SURFACELOST);
  device_->EndScene();
  // Five calls were made but four are logged, with the successful draw at index 2.
  ASSERT_EQ(recorded.Log().size(), 4u);
  EXPECT_EQ(recorded.Log()[1].operation, "SetRenderState");
  EXPECT_EQ(recorded.Log()[1].second, D3DBLEND_ONE);
  const DeviceCall& draw = recorded.Log()[2];
  EXPECT_EQ(draw.first, static_cast<DWORD>(D3DPT_TRIANGLESTRIP));
  ASSERT_EQ(draw.vertices.size(), 4u);
  // Vertex 3 is the bottom right corner: 10 - 0.5 + 30 = 39.5 and 20 - 0.5 + 5 = 24.5.
  EXPECT_FLOAT_EQ(draw.vertices[3].x, 39.5f);
  EXPECT_FLOAT_EQ(draw.vertices[3].y, 24.5f);
  EXPECT_EQ(draw.vertices[0].diffuse, 0xFF112233u);
  EXPECT_EQ(At(12, 21), 0u);  // nothing drawn
  // The planned failure has been used up, so the different error code comes from drawing after
  // EndScene.
  EXPECT_EQ(device_->DrawPrimitive(D3DPT_TRIANGLESTRIP, kTLVertexFormat, fan, 3, 0), dd::DDERR_GENERIC)
      << "outside a scene";
}

}  // namespace
}  // namespace d3d
