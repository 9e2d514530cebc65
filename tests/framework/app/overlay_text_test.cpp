// The frame-rate overlay on the real display device: its text is drawn with the system font, into
// the overlay's image and from there onto the screen.
#include <gtest/gtest.h>

#include "app_test_support.h"
#include "framework/app/dd_app_display.h"
#include "framework/display/dd_image.h"

namespace {

class OverlayTextTest : public AppTest {};

TEST_F(OverlayTextTest, TheFrameRateTextShowsOnTheScreen) {
  TestApp app;
  app.seams.newDisplay = [](Frost::AppBase& owner) { return Frost::NewDefaultAppDisplay(owner); };
  app.Init();
  ASSERT_TRUE(app.initialized);
  app.frameRateOverlay = true;
  app.forcePresent = true;
  ASSERT_TRUE(app.DrawIfNeeded());
  ASSERT_EQ(app.overlay.main.text, "FPS: 0");
  auto* image = dynamic_cast<Frost::DDImage*>(app.overlay.main.image.get());
  ASSERT_NE(image, nullptr);
  const int w = image->GetWidth();
  const int h = image->GetHeight();
  EXPECT_GT(CountPixels(image, Rect(0, 0, w, h), 0xFFFFFF), 15);
  auto* screen = dynamic_cast<Frost::DDImage*>(app.display->ScreenImage());
  ASSERT_NE(screen, nullptr);
  const Point at = app.overlay.main.position;
  EXPECT_GT(CountPixels(screen, Rect(at.x, at.y, w, h), 0xFFFFFF), 15);
}

}  // namespace
