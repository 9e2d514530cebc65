// Screens of the real data set drawn frame after frame through the widget manager onto the
// display's draw surface (in 3D through the Direct3D renderer on the software device; in 2D at 16
// bits onto the surface itself), each frame presented as the application presents it: each frame
// shows what drawing every frame whole shows, a frame equal to the last is not drawn, and a changed
// one is drawn only where it changed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "framework/app/dd_app_display.h"
#include "framework/graphics/graphics.h"
#include "framework/pack/pack_file.h"
#include "framework/widgets/widget_manager.h"
#include "frame_run.h"
#include "game/interface/dialogs.h"
#include "game/interface/menus.h"
#include "game/interface/sprites.h"
#include "game/logic/flying_texts.h"
#include "game/presentation/counters.h"
#include "game/presentation/game_app.h"
#include "support/playing_screen.h"
#include "support/temp_dir.h"

namespace {

constexpr int kWidth = 800;
constexpr int kHeight = 600;

// Runs frames of a screen through a widget manager onto the draw surface, presenting each, and
// draws each frame whole as well, onto the same surface put back to what drawing every frame whole
// left there: after every frame the two pictures must be equal.
class FrameOnDisplayRun {
 public:
  FrameOnDisplayRun(Frost::DDAppDisplay* display, std::function<void(Frost::Graphics*)> draw)
      : display_(display), screen_(display->ScreenImage()), draw_(std::move(draw)), host_(display) {
    // Drawn once first and taken back: an image's first draw may scan its pixels and take another path.
    reference_ = Read();
    DrawWhole();
    Write(reference_);
    widget_.draw = draw_;
    manager_.SetScreenSize(kWidth, kHeight);
    manager_.SetScreenImage(screen_);
    manager_.AddWidget(&widget_);
  }
  ~FrameOnDisplayRun() { manager_.RemoveWidget(&widget_); }

  // One update, draw pass and present: whether it drew.
  bool Frame() {
    const std::vector<uint32_t> shown = Read();
    Write(reference_);
    DrawWhole();
    reference_ = Read();
    Write(shown);
    manager_.UpdateAll();
    const uint32_t changes = screen_->GetChanges();
    const bool drew = manager_.DrawDirty();
    opsDrawn_ += screen_->GetChanges() - changes;
    EXPECT_TRUE(display_->Redraw(nullptr));
    const std::vector<uint32_t> drawn = Read();
    EXPECT_EQ(FirstDifference(drawn, reference_), "") << "frame " << frames_;
    // The present copied what changed: the window shows the frame (the unused top bytes aside).
    EXPECT_EQ(FirstDifference(Colours(Read(display_->Device().GetPrimary())), Colours(drawn)), "")
        << "frame " << frames_ << ", shown";
    ++frames_;
    return drew;
  }
  // Operations drawn by the widget manager, and by drawing every frame whole, since the run began.
  int64_t OpsDrawn() const { return opsDrawn_; }
  int64_t OpsDrawnWhole() const { return opsWhole_; }

 private:
  void DrawWhole() {
    const uint32_t changes = screen_->GetChanges();
    Frost::Graphics g(screen_);
    draw_(&g);
    opsWhole_ += screen_->GetChanges() - changes;
    EXPECT_TRUE(display_->Redraw(nullptr));
  }
  dd::Surface* Surface() { return display_->Device().GetDrawSurface(); }
  // The top-left 800x600 pixels of the surface (the draw surface unless told), a word each.
  std::vector<uint32_t> Read(dd::Surface* surface = nullptr) {
    if (surface == nullptr) surface = Surface();
    const bool words = surface->Format().dwRGBBitCount == 16;
    std::vector<uint32_t> pixels(static_cast<size_t>(kWidth) * kHeight);
    for (int y = 0; y < kHeight; ++y) {
      const uint8_t* row = surface->Bits() + y * surface->Pitch();
      uint32_t* to = pixels.data() + static_cast<size_t>(y) * kWidth;
      if (words) {
        const auto* from = reinterpret_cast<const uint16_t*>(row);
        std::copy(from, from + kWidth, to);
      } else {
        std::memcpy(to, row, kWidth * 4);
      }
    }
    return pixels;
  }
  static std::vector<uint32_t> Colours(std::vector<uint32_t> pixels) {
    for (uint32_t& p : pixels) p &= 0xFFFFFF;
    return pixels;
  }
  void Write(const std::vector<uint32_t>& pixels) {
    const bool words = Surface()->Format().dwRGBBitCount == 16;
    for (int y = 0; y < kHeight; ++y) {
      uint8_t* row = Surface()->Bits() + y * Surface()->Pitch();
      const uint32_t* from = pixels.data() + static_cast<size_t>(y) * kWidth;
      if (words) {
        std::transform(from, from + kWidth, reinterpret_cast<uint16_t*>(row),
                       [](uint32_t p) { return static_cast<uint16_t>(p); });
      } else {
        std::memcpy(row, from, kWidth * 4);
      }
    }
  }
  static std::string FirstDifference(const std::vector<uint32_t>& got, const std::vector<uint32_t>& wanted) {
    for (size_t i = 0; i < got.size(); ++i) {
      if (got[i] != wanted[i]) {
        char text[64];
        std::snprintf(text, sizeof text, "%d,%d: %08X/%08X", static_cast<int>(i % kWidth), static_cast<int>(i / kWidth),
                      got[i], wanted[i]);
        return text;
      }
    }
    return "";
  }

  Frost::DDAppDisplay* display_;
  Frost::Image* screen_;
  std::function<void(Frost::Graphics*)> draw_;
  std::vector<uint32_t> reference_;
  DisplayWidgetHost host_;
  Frost::WidgetManager manager_{&host_};
  ScreenWidget widget_;
  int frames_ = 0;
  int64_t opsDrawn_ = 0;
  int64_t opsWhole_ = 0;
};

// The display in 3D at 32 bits, or in 2D at 16 bits.
class FramedDisplayScreensTest : public ::testing::Test {
 protected:
  static constexpr int kLevel = 43;

  void SetUp() override { Start(true); }
  void Start(bool is3D) {
    dir_ = std::make_unique<TempWorkDir>();
    std::filesystem::create_directory("data");
    ASSERT_NE(MountPackFile(KIVRA_DATA_ARCHIVE), 0) << KIVRA_DATA_ARCHIVE;
    scene_ = std::make_unique<PlayingScreen>([this, is3D](Frost::AppBase& app) {
      dd::DriverConfig config;
      config.desktopWidth = 1024;
      config.desktopHeight = 768;
      config.desktopBits = is3D ? 32 : 16;
      config.refreshHz = 60;
      // The mode stands as set: no capability test turns it off.
      app.run3DTest = false;
      app.choose3DFromTest = false;
      display_ = new Frost::DDAppDisplay(app, config);
      display_->Set3D(is3D);
      display_->Init(nullptr, true);
      return display_;
    });
    std::string error;
    ASSERT_TRUE(scene_->Load(&error)) << error;
    ASSERT_TRUE(scene_->StartQuestLevel(kLevel, 25, &error)) << error;
    ASSERT_EQ(display_->Is3D(), is3D);
    ASSERT_TRUE(display_->Device().GetDrawSurface() != nullptr);
  }
  void TearDown() override {
    // The pools and the progress bar's remembered row outlive the scene: what this level left
    // there would show in the next test's screens.
    ClearSprites();
    ClearFlyingTexts();
    LevelProgressSpecialRow = -1;
    ResetDialogs();
    ResetMenuPages();
    scene_.reset();
    UnmountPackFile(KIVRA_DATA_ARCHIVE);
    dir_.reset();
  }

  std::unique_ptr<TempWorkDir> dir_;
  std::unique_ptr<PlayingScreen> scene_;
  Frost::DDAppDisplay* display_ = nullptr;  // the application's
};

using Framed3DScreensTest = FramedDisplayScreensTest;

class Framed2DScreensTest : public FramedDisplayScreensTest {
 protected:
  void SetUp() override { Start(false); }
};

TEST_F(Framed3DScreensTest, PlayingScreenIsDrawnOnlyWhereItChangesAndNotAtAllWhenUnchanged) {
  FrameOnDisplayRun run(display_, [this](Frost::Graphics* g) { scene_->Draw(g); });
  EXPECT_TRUE(run.Frame());
  // Nothing stepped: the frame equals the last and is not drawn.
  EXPECT_FALSE(run.Frame());
  // The avalanche creeps, the counters count, pieces slide.
  for (int i = 0; i < 30 && !HasFailure(); ++i) {
    scene_->Step();
    run.Frame();
  }
  EXPECT_FALSE(run.Frame());
  // A sprite appears: only its part of the screen is drawn, then nothing.
  SpriteAnimation animation = OneShotAnimation(1000.0f);
  ASSERT_EQ(SpawnSprite(&animation, 80, 400.0f, 200.0f, 0.0f, 0.0f, 255, 255, 255, 0, 0.0f), 1);
  const int64_t before = run.OpsDrawn();
  const int64_t beforeWhole = run.OpsDrawnWhole();
  EXPECT_TRUE(run.Frame());
  EXPECT_LT(run.OpsDrawn() - before, (run.OpsDrawnWhole() - beforeWhole) / 4);
  EXPECT_FALSE(run.Frame());
}

// Its background has translucent margins, and the 3D screen's pixels are not read back: every frame
// is drawn whole, and shows what drawing every frame whole shows.
TEST_F(Framed3DScreensTest, HelpScreenShowsEachFrameAsDrawnWhole) {
  scene_->OpenHelp();
  FrameOnDisplayRun run(display_, [this](Frost::Graphics* g) { scene_->DrawHelp(g); });
  for (int i = 0; i < 40 && !HasFailure(); ++i) {
    scene_->StepHelp(10.0);
    EXPECT_TRUE(run.Frame());
  }
}

// On the 2D display the screen's pixels are read back from its surface while it is locked: once the
// translucent margins settle, only the tutorial's changes are composed.
TEST_F(Framed2DScreensTest, HelpScreenIsComposedOnlyWhereItChangesOnceItsMarginsSettle) {
  scene_->OpenHelp();
  FrameOnDisplayRun run(display_, [this](Frost::Graphics* g) { scene_->DrawHelp(g); });
  constexpr int kFrames = 60;
  int64_t opsDrawn = 0;
  int64_t opsWhole = 0;
  for (int i = 0; i < kFrames && !HasFailure(); ++i) {
    if (i == kFrames / 2) {
      opsDrawn = run.OpsDrawn();
      opsWhole = run.OpsDrawnWhole();
    }
    scene_->StepHelp(10.0);
    run.Frame();
  }
  EXPECT_LT(run.OpsDrawn() - opsDrawn, (run.OpsDrawnWhole() - opsWhole) / 3);
}

}  // namespace
