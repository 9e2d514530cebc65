// The screens of the real data set drawn frame after frame through the widget manager, as the
// board draws them: a frame that would not change is not drawn, and every kind of change (a hover,
// a slider, a dialog opening, a map point's name) reaches the screen, each frame with the pixels
// that drawing every frame whole gives. The title: title_golden_test.cpp.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "data_set_screen_test_support.h"
#include "frame_run.h"
#include "framework/graphics/graphics.h"
#include "game/interface/dialogs.h"
#include "game/interface/menus.h"
#include "game/logic/level_map.h"
#include "game/presentation/screens.h"
#include "game/presentation/ui_draw.h"
#include "support/fake_app_hooks.h"

namespace {

class UnchangedFrameScreensTest : public QuestLevelScreenTest {
 protected:
  void PlayingScreen(Frost::Graphics* g) { scene_->Draw(g); }
};

TEST_F(UnchangedFrameScreensTest, EachScreensChangesReachTheScreenAndItsUnchangedFramesAreNotDrawn) {
  struct Case {
    const char* what;
    std::function<void()> before;  // the screen as it stands before the change
    bool mainMenu;                 // drawn as the main menu, else as the playing screen
    std::function<void()> change;
  };
  const Case cases[] = {
      {"pause page: an item hovered",
       [] {
         CurrentMenuPage = &PauseMenuPage;
         MenuStartAnimation(0);
       },
       false,
       [] {
         const MenuHitBox& box = PauseMenuPage.items[2].hitBox[0];
         Game.PointerX = (box.left + box.right) / 2;
         Game.PointerY = (box.top + box.bottom) / 2;
       }},
      {"options: sliders moved, OK hovered",
       [] {
         OptionsDialog.open = 1;
         DialogResetPress(&OptionsDialog);
         SetOptionsValues(20, 30, 0);
         RecomputeDialogFocus();
       },
       false,
       [] {
         SetOptionsValues(50, 80, 1);
         HoverOptionsOk();
       }},
      {"playing: the help box opened", [] { ResetDialogs(); }, false, [] { HelpDialog.open = 1; }},
      {"main menu: the high scores opened",
       [] {
         CurrentMenuPage = &MainMenuPage;
         MenuStartAnimation(0);
       },
       true,
       [] {
         HighScoresDialog.open = 1;
         DialogResetPress(&HighScoresDialog);
       }},
  };
  for (const Case& c : cases) {
    ResetDialogs();
    ResetMenuPages();
    PointerAway();
    ClearScreen();
    c.before();
    FrameRun run(&screen_, [this, &c](Frost::Graphics* g) {
      if (c.mainMenu) {
        DrawMainMenuScreen(g);
      } else {
        PlayingScreen(g);
      }
    });
    EXPECT_TRUE(run.Frame()) << c.what;
    run.ExpectUnchangedFrameNotDrawn(c.what);
    c.change();
    run.ExpectChangeDrawn(c.what);
    run.ExpectUnchangedFrameNotDrawn(c.what);
  }
}

TEST_F(UnchangedFrameScreensTest, LevelMapShowsTheNameOfThePointUnderThePointer) {
  std::string error;
  ASSERT_TRUE(scene_->ShowQuestLevelMap(kLevel, &error)) << error;
  PointerAway();
  SetAppPointer(-100, -100);
  FrameRun run(&screen_, [](Frost::Graphics* g) { DrawLevelMapPage(g); });
  EXPECT_TRUE(run.Frame());
  run.ExpectUnchangedFrameNotDrawn("level map");
  const LevelMapPoint& point = LevelMapPoints[1];
  SetAppPointer(point.x, point.y);
  Game.PointerX = point.x;
  Game.PointerY = point.y;
  run.ExpectChangeDrawn("level map, a point hovered");
  run.ExpectUnchangedFrameNotDrawn("level map, a point hovered");
}

// The help screen's background has translucent margins: its frames draw over what the screen held.
// They still show what drawing every frame whole shows, and once the margins hold what blending them
// once more gives, only the tutorial's changes are composed.
TEST_F(UnchangedFrameScreensTest, HelpScreenIsComposedOnlyWhereItsTutorialChangesOnceItsMarginsSettle) {
  scene_->OpenHelp();
  FrameRun run(&screen_, [this](Frost::Graphics* g) { scene_->DrawHelp(g); });
  constexpr int kFrames = 300;
  int64_t laterChanged = 0;
  int64_t opsDrawn = 0;
  int64_t opsWhole = 0;
  for (int i = 0; i < kFrames; ++i) {
    if (i == kFrames / 2) {
      opsDrawn = run.OpsDrawn();
      opsWhole = run.OpsDrawnWhole();
    }
    scene_->StepHelp(10.0);
    if (run.Frame() && i >= kFrames / 2) {
      const Rect& area = run.ComposedArea();
      laterChanged += int64_t{area.width} * area.height;
    }
    if (HasFailure()) break;
  }
  // What the tutorial moves is a small part of the screen (its pointer, its pieces, their sparkles):
  // few of each frame's operations reach it, and little of the screen changes.
  EXPECT_LT(run.OpsDrawn() - opsDrawn, (run.OpsDrawnWhole() - opsWhole) / 3);
  EXPECT_LT(laterChanged, int64_t{800} * 600 * (kFrames / 2) / 10);
}

}  // namespace
