// The display device in 3D mode on the software device: sprites drawn through the renderer land
// on the draw surface and reach the primary when presented; a rotated, scaled sprite shows its
// scale.
#include <cstring>
#include <numbers>

#include "framework/d3d/d3d_fixture.h"
#include "framework/display/dd_image.h"
#include "framework/display/display_fixture.h"
#include "framework/graphics/graphics.h"

namespace Frost {
namespace {

uint32_t PixelOf(dd::Surface* surface, int x, int y) {
  uint32_t v = 0;
  std::memcpy(&v, surface->Bits() + y * surface->Pitch() + x * 4, 4);
  return v & 0xFFFFFF;
}

TEST(Display3DTest, SpritesDrawThroughTheSoftwareDeviceAndArePresented) {
  TestHost host;
  dd::Driver driver(TestDriverConfig(32));
  auto owned = std::make_unique<D3DInterface>();
  D3DInterface* renderer = owned.get();
  DroppingRegistry registry;
  registry.renderer = renderer;
  DDInterface display(&host, &driver, std::move(owned));
  display.is3D = true;
  ASSERT_EQ(display.Init(nullptr, true), RESULT_OK) << display.lastError;
  ASSERT_NE(renderer->GetDevice(), nullptr);
  {
    TestImage sprite(&registry, 10, 10, 0xFFFF0000);
    TestImage glass(&registry, 10, 10, 0x800000FF);
    Image* screen = display.GetScreenImage();
    screen->FillRect(Rect(0, 0, 160, 120), Color(0, 0, 0), 0);
    screen->Blt(&sprite, 20, 30, Rect(0, 0, 10, 10), Color::White, 0);
    screen->Blt(&glass, 25, 30, Rect(0, 0, 10, 10), Color::White, 0);
    ImageDrawScale = 2.0f;
    screen->BltRotated(&sprite, 100.0f, 60.0f, Rect(0, 0, 10, 10), Rect(0, 0, 160, 120), Color::White, 0,
                       std::numbers::pi / 4, 5, 5);
    ImageDrawScale = 1.0f;
    ASSERT_TRUE(display.Redraw(nullptr));
    dd::Surface* target = display.GetDrawSurface();
    EXPECT_EQ(PixelOf(target, 20, 30), 0xFF0000u);
    const uint32_t mixed = PixelOf(target, 29, 39);  // half blue over red
    EXPECT_NEAR(static_cast<int>(mixed >> 16), 127, 2);
    EXPECT_NEAR(static_cast<int>(mixed & 0xFF), 128, 2);
    EXPECT_EQ(PixelOf(target, 19, 30), 0u);
    EXPECT_EQ(PixelOf(target, 36, 30), 0u);
    // Rotated by 45 degrees and doubled about (105, 65), whose centre lies at (104.5, 64.5) among
    // pixel centres: its corners reach 14.1 pixels out along the axes, from 90.4 to 118.6.
    EXPECT_EQ(PixelOf(target, 105, 65), 0xFF0000u);
    EXPECT_EQ(PixelOf(target, 113, 65), 0xFF0000u);
    EXPECT_EQ(PixelOf(target, 91, 65), 0xFF0000u);
    EXPECT_NE(PixelOf(target, 118, 65), 0u);
    EXPECT_EQ(PixelOf(target, 90, 65), 0u);
    EXPECT_EQ(PixelOf(target, 119, 65), 0u);
    EXPECT_EQ(PixelOf(display.GetPrimary(), 20, 30), 0xFF0000u);
  }
  EXPECT_EQ(renderer->ImagesWithTextures(), 0u);
}

}  // namespace
}  // namespace Frost
