// The application on the real display device with the 3D side: a start with the capability test
// warns on the stand-in card and stays in 2D, as before; the
// player's switch to 3D draws through the renderer and holds on the next start.
#include <gtest/gtest.h>

#include <cstring>

#include "framework/app/app_test_support.h"
#include "framework/app/dd_app_display.h"
#include "framework/d3d/d3d_interface.h"
#include "framework/display/dd_image.h"
#include "platform/win/registry.h"

namespace {

class App3DTest : public AppTest {
 protected:
  static void UseRealDisplay(TestApp& app) {
    app.seams.newDisplay = [](Frost::AppBase& owner) { return Frost::NewDefaultAppDisplay(owner); };
  }
};

TEST_F(App3DTest, CapabilityTestWarnsOnTheStandInCardAndTheGameStartsIn2D) {
  TestApp app;
  UseRealDisplay(app);
  app.choose3DFromTest = true;
  app.Init();
  ASSERT_TRUE(app.initialized) << (boxes.empty() ? "" : boxes[0].text);
  EXPECT_FALSE(app.display->Is3D());
  EXPECT_TRUE(app.display->HardwareTestRan());
  EXPECT_TRUE(app.display->HardwareTestWarned());
  EXPECT_FALSE(app.display->HardwareTestFailed());
  std::string warning;
  EXPECT_TRUE(app.ReadRegistryString("Test3D\\Warning", &warning));
  EXPECT_EQ(warning, "Unsupported video card: Software display");
  EXPECT_EQ(dynamic_cast<Frost::DDImage*>(app.display->ScreenImage())->GetSurface()->Caps() &
                dd::DDSCAPS_3DDEVICE,
            0u);
}

// Draws a red sprite through the application's screen image; whether it reached the 3D draw
// surface through the renderer.
bool DrawsThroughTheRenderer(TestApp& app) {
  auto* display = dynamic_cast<Frost::DDAppDisplay*>(app.display);
  auto* renderer = display == nullptr ? nullptr : dynamic_cast<Frost::D3DInterface*>(display->Device().GetD3D());
  if (renderer == nullptr || renderer->GetDevice() == nullptr) return false;
  std::unique_ptr<Frost::MemoryImage> sprite(app.display->NewImage());
  std::vector<uint32_t> red(64, 0xFFFF0000);
  sprite->SetBits(red.data(), 8, 8);
  app.display->ScreenImage()->Blt(sprite.get(), 100, 50, Rect(0, 0, 8, 8), Color::White, 0);
  dd::Surface* target = display->Device().GetDrawSurface();
  uint32_t pixel = 0;
  const int bytes = static_cast<int>(target->Format().dwRGBBitCount / 8);
  std::memcpy(&pixel, target->Bits() + 50 * target->Pitch() + 100 * bytes, static_cast<size_t>(bytes));
  const bool textured = renderer->ImagesWithTextures() == 1;
  sprite.reset();
  return textured && renderer->ImagesWithTextures() == 0 &&
         (pixel & target->Format().dwRBitMask) == target->Format().dwRBitMask;
}

TEST_F(App3DTest, PlayersChoiceOf3DDrawsThroughTheRendererAndHoldsOnTheNextStart) {
  {
    TestApp app;
    UseRealDisplay(app);
    app.choose3DFromTest = true;
    app.Init();
    ASSERT_TRUE(app.initialized) << (boxes.empty() ? "" : boxes[0].text);
    ASSERT_FALSE(app.display->Is3D());
    app.SetHardwareAcceleration(true, true);  // the options dialog's switch
    ASSERT_TRUE(app.display->Is3D());
    EXPECT_TRUE(DrawsThroughTheRenderer(app));
    boxAnswer = win::IDYES;  // keep 3D, asked at exit since the test was not clean
  }
  bool stored = false;
  TestApp app;
  ASSERT_TRUE(app.ReadRegistryBool("Is3D", &stored));
  EXPECT_TRUE(stored);
  UseRealDisplay(app);
  app.choose3DFromTest = true;
  app.Init();
  ASSERT_TRUE(app.initialized);
  EXPECT_TRUE(app.display->Is3D());  // the cached warning is not new: the choice holds
  EXPECT_TRUE(DrawsThroughTheRenderer(app));
  app.SetHardwareAcceleration(false, true);
  EXPECT_FALSE(app.display->Is3D());
}

}  // namespace
