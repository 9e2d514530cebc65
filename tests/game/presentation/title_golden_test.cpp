// The title screen with its loading bar done, drawn from the real data set (KIVRA.DAT of the build)
// at a fixed clock, compared pixel for pixel with the image kept in golden/; and the pulse over the
// bar reaching the screen frame by frame as when every frame was drawn whole.
// After a deliberate change of the drawing or the art, KIVRA_REWRITE_GOLDEN=1 writes the image anew.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "frame_run.h"
#include "framework/app/app_test_support.h"
#include "framework/graphics/graphics.h"
#include "framework/graphics/memory_image.h"
#include "framework/pack/pack_file.h"
#include "game/data/game_state.h"
#include "game/presentation/game_app.h"
#include "game/presentation/screens.h"
#include "platform/win/clock.h"
#include "support/fake_app_hooks.h"
#include "support/golden_image.h"
#include "support/temp_dir.h"

namespace {

// The pulse over the finished bar at the phase of the kept image.
constexpr uint32_t kKeptPhaseMs = 100000;

class TitleGoldenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(MountPackFile(KIVRA_DATA_ARCHIVE), 0) << KIVRA_DATA_ARCHIVE;
    mounted_ = true;
    win::UseManualClock(true);
    win::SetManualClockMs(kKeptPhaseMs);
    app_ = std::make_unique<Frost::GameApp>();
    display_ = std::make_unique<FakeDisplay>(app_.get());
    app_->display = display_.get();
    app_->splashImage = app_->LoadImageFile("images/title");
    app_->loadingBarImage = app_->LoadImageFile("images/loading");
    ASSERT_NE(app_->splashImage, nullptr);
    ASSERT_NE(app_->loadingBarImage, nullptr);
    app_->loadingBarImage->SetCelRows(4);
    app_->loadingBarImage->SetCelColumns(1);
    app_->loadingDoneFlag = 1;
    Game.GameScreen = kScreenTitle;
    screen_.Create(800, 600);
    uint32_t* bits = screen_.GetBits();
    for (int i = 0; i < 800 * 600; ++i) bits[i] = 0xFF000000u;
  }
  void TearDown() override {
    if (app_ != nullptr) {
      app_->DeleteSplashAndLoadingBar();
      app_->display = nullptr;
    }
    display_.reset();
    app_.reset();
    win::UseManualClock(false);
    ResetPresentationHooks();
    if (mounted_) UnmountPackFile(KIVRA_DATA_ARCHIVE);
  }
  std::string Compare() { return CompareWithGolden(screen_.GetBits(), 800, 600, KIVRA_GOLDEN_DIR "/title.png"); }

  TempWorkDir dir_;
  bool mounted_ = false;
  std::unique_ptr<Frost::GameApp> app_;
  std::unique_ptr<FakeDisplay> display_;
  Frost::MemoryImage screen_{nullptr};
};

TEST_F(TitleGoldenTest, TitleWithTheLoadingBarDoneMatchesTheKeptImage) {
  Frost::Graphics g(&screen_);
  DrawTitleScreen(&g, app_.get());
  EXPECT_EQ(Compare(), "");
}

// Each frame drawn as the board draws it shows what drawing every frame whole shows (FrameRun
// holds the two equal after every frame).
TEST_F(TitleGoldenTest, ThePulseOverTheFinishedBarReachesTheScreen) {
  FrameRun run(&screen_, [this](Frost::Graphics* g) { DrawTitleScreen(g, app_.get()); });
  EXPECT_TRUE(run.Frame());
  // The clock stands still: the pulse does not move.
  run.ExpectUnchangedFrameNotDrawn("title");
  win::SetManualClockMs(kKeptPhaseMs + 30);
  run.ExpectChangeDrawn("title, the pulse moved");
  run.ExpectUnchangedFrameNotDrawn("title, the pulse moved");
}

// A screen that composes even an opaque image "over" what it held (by 255 / 256) changes when the
// same frame is drawn over itself, until it holds what drawing once more gives: its frames are drawn
// until then, and every frame shows what drawing every frame whole shows, the first as the kept image.
TEST_F(TitleGoldenTest, AScreenThatComposesOverIsDrawnUntilItSettles) {
  FrameRun run(&screen_, [this](Frost::Graphics* g) { DrawTitleScreen(g, app_.get()); }, false);
  EXPECT_TRUE(run.Frame());
  EXPECT_EQ(Compare(), "");
  EXPECT_TRUE(run.Frame());
  int drawn = 0;
  while (run.Frame() && drawn < 20) ++drawn;
  EXPECT_LT(drawn, 20);
  EXPECT_FALSE(run.Frame());
}

}  // namespace
