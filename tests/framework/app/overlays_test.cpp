// The overlays: their texts, the frame counting, where their images go, and that nothing is made
// while the switch is off. The playback keys on a running playback.
#include <gtest/gtest.h>

#include "app_test_support.h"
#include "framework/app/overlays.h"
#include "framework/graphics/memory_image.h"

namespace {

TEST(Overlays, TextsAndPositions) {
  EXPECT_EQ(Frost::FrameRateText(60), "FPS: 60");
  EXPECT_EQ(Frost::MousePositionText(-3, 599), "-3,599");
  EXPECT_EQ(Frost::DemoTimeText(0, 10), "00:00:00");
  // The first argument counts updates and the second is the milliseconds each one stands for:
  // 372500 updates of 10 ms are 3725 s, which is 1 h 2 min 5 s.
  EXPECT_EQ(Frost::DemoTimeText(100 * 3725, 10), "01:02:05");
  // The text keeps 10 pixels from the right and bottom edges: 800 - 10 - 50 = 740 and 600 - 10 -
  // 13 = 577. The last argument lifts it by a further 15 pixels, to 562.
  const Point p = Frost::OverlayPosition(800, 600, 50, 13, false);
  EXPECT_EQ(p.x, 740);
  EXPECT_EQ(p.y, 577);
  const Point q = Frost::OverlayPosition(800, 600, 50, 13, true);
  EXPECT_EQ(q.x, 740);
  EXPECT_EQ(q.y, 562);
}

TEST(Overlays, TheRateIsRecomputedAtMostOnceASecondAndRounded) {
  Frost::FrameRateCounter counter;
  for (int i = 0; i < 30; ++i) counter.CountFrame(i * 33.0);
  EXPECT_EQ(counter.FramesPerSecond(), 0);  // not a second yet
  // The loop counted 30 frames, the last at 957 ms. This one is the 31st and completes the second,
  // so the rate becomes 31.
  counter.CountFrame(1000.0);
  EXPECT_EQ(counter.FramesPerSecond(), 31);
  counter.CountFrame(1500.0);
  EXPECT_EQ(counter.FramesPerSecond(), 31);
  // The frame at 1500 ms came only half a second after the last computation, so it was counted but
  // left the rate alone. With this one that makes 2 / 1.2 = 1.67, rounded to 2.
  counter.CountFrame(2200.0);  // two frames in 1.2 s
  EXPECT_EQ(counter.FramesPerSecond(), 2);
}

class OverlayAppTest : public InitializedAppTest<TestApp> {
 protected:
  void DrawAttempt() {
    // Set before each attempt, since a successful present clears it and a pass with nothing dirty
    // would otherwise skip the present.
    app->forcePresent = true;
    app->DrawIfNeeded();
  }
};

TEST_F(OverlayAppTest, TheOverlaySwitchMakesAndPlacesTheImages) {
  DrawAttempt();
  EXPECT_EQ(app->overlay.main.image, nullptr);  // off: nothing made

  app->frameRateOverlay = true;
  DrawAttempt();
  EXPECT_EQ(app->overlay.main.text, "FPS: 0");
  ASSERT_NE(app->overlay.main.image, nullptr);
  const Frost::MemoryImage& image = *app->overlay.main.image;
  EXPECT_GT(image.GetWidth(), 4);
  EXPECT_EQ(app->overlay.main.position.x, 800 - 10 - image.GetWidth());
  EXPECT_EQ(app->overlay.main.position.y, 600 - 10 - image.GetHeight());
  EXPECT_EQ(app->overlay.demoTime.image, nullptr);

  app->overlayMode = Frost::kOverlayMousePosition;
  win::PostMessage(app->mainWindow, win::WM_MOUSEMOVE, 0, win::MAKELPARAM(123, 45));
  win::MSG msg;
  while (win::PeekMessage(&msg, nullptr, 0, 0, win::PM_REMOVE)) win::DispatchMessage(&msg);
  // Dispatching only queues the mouse move; the application takes it over here, so the draw must
  // come after.
  app->ApplyQueuedMessages();
  DrawAttempt();
  EXPECT_EQ(app->overlay.main.text, "123,45");

  // During playback the time played shows above it.
  app->demoPlayback = true;
  // At 10 ms an update, 6100 updates are 61 s.
  app->updateCount = 6100;
  DrawAttempt();
  EXPECT_EQ(app->overlay.demoTime.text, "00:01:01");
  ASSERT_NE(app->overlay.demoTime.image, nullptr);
  EXPECT_EQ(app->overlay.demoTime.position.y, 600 - 10 - app->overlay.demoTime.image->GetHeight() - 15);
  app->demoPlayback = false;
}

TEST_F(OverlayAppTest, PlaybackKeys) {
  app->demoPlayback = true;
  app->demo.playback = Frost::DemoState::Playback::kPlaying;
  app->demo.header.finalUpdateCount = 20000;
  // Calls the window procedure directly, so no message pump is needed, but the key takes effect
  // only once the queue is applied.
  auto type = [this](char c) {
    Frost::AppBase::WindowProc(app->mainWindow, win::WM_CHAR, c, 0);
    app->ApplyQueuedMessages();
  };
  type('+');
  EXPECT_DOUBLE_EQ(app->speed, 1.5);
  type('-');
  EXPECT_DOUBLE_EQ(app->speed, 1.0);
  // Moves the speed on from 1.0 first, so that '=' is tried as a reset.
  type('-');
  type('=');
  EXPECT_DOUBLE_EQ(app->speed, 1.0);
  type('p');
  EXPECT_TRUE(app->paused);
  type('P');
  EXPECT_FALSE(app->paused);
  const struct {
    char key;
    int32_t target;
  } jumps[] = {{'0', 20000}, {'4', 8000}, {'5', 11000}, {'6', 14000}, {'7', 17000}, {'8', 19000}, {'9', 19500}};
  // Targets are fractions of the final update count: '4' is 40 percent, then 55, 70, 85, 95 and
  // 97.5 percent up to '9', while '0' goes to the end.
  for (const auto& j : jumps) {
    type(j.key);
    EXPECT_EQ(app->demo.jumpTarget, j.target) << j.key;
  }
  type('s');
  EXPECT_EQ(app->musicVolume, 0.0);
  EXPECT_EQ(app->sfxVolume, 0.0);
  type('S');
  // 'S' brings back 0.85, the default volume.
  EXPECT_DOUBLE_EQ(app->musicVolume, 0.85);
  EXPECT_DOUBLE_EQ(app->sfxVolume, 0.85);
  type('n');
  EXPECT_TRUE(app->demo.singleStep);
  type('m');
  EXPECT_TRUE(app->demo.fastForward);
  // Typed characters do not reach the game during playback.
  EXPECT_FALSE(app->HandleDemoKey('x'));
  app->demoPlayback = false;
  app->demo.playback = Frost::DemoState::Playback::kOff;
}

}  // namespace
