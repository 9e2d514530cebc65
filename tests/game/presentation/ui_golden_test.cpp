// Dialogs and menu pages drawn from the real data set (KIVRA.DAT of the build) over the screens they
// belong to, compared pixel for pixel with the images kept in golden/ (KIVRA_REWRITE_GOLDEN=1 writes
// them anew), and the skin sizes that layout and hit tests assume checked against the data set.
#include <gtest/gtest.h>

#include <string>

#include "data_set_screen_test_support.h"
#include "framework/graphics/font.h"
#include "framework/graphics/graphics.h"
#include "framework/graphics/memory_image.h"
#include "game/data/game_state.h"
#include "game/interface/dialog_skin.h"
#include "game/interface/dialogs.h"
#include "game/interface/menus.h"
#include "game/logic/commands.h"
#include "game/logic/flying_texts.h"
#include "game/logic/game_flow.h"
#include "game/logic/level_map.h"
#include "game/presentation/game_app.h"
#include "game/presentation/screens.h"
#include "game/presentation/ui_draw.h"
#include "support/fake_app_hooks.h"
#include "support/golden_image.h"
#include "support/playing_screen.h"

namespace {

class UiGoldenTest : public QuestLevelScreenTest {};

TEST_F(UiGoldenTest, SkinCelSizesAreTheDataSetsOwn) {
  const int images[] = {200, 201, 202, 203, 204, 205, 206, 207, 208, 210, 211, 212, 213, 214, 215,
                        216, 217, 220, 221, 222, 223, 224, 225, 226, 230, 231, 232};
  for (int image : images) {
    const CelSize size = DefaultSkinCelSize(image);
    EXPECT_EQ(scene_->app().GetCelWidth(static_cast<unsigned>(image)), size.width) << image;
    EXPECT_EQ(scene_->app().GetCelHeight(static_cast<unsigned>(image)), size.height) << image;
  }
}

TEST_F(UiGoldenTest, EveryDialogsControlsAndTextsLieInsideItsFrame) {
  // The frame is 200, 201 x middle columns, 202 across and 200, 203 x middle rows, 206 down; every
  // other tile, and every text's box in its font, lies inside it (texts inside its rim).
  Frost::GameApp& app = scene_->app();
  const auto width = [&](int image) { return app.GetCelWidth(static_cast<unsigned>(image)); };
  const auto height = [&](int image) { return app.GetCelHeight(static_cast<unsigned>(image)); };
  constexpr int kRim = 4;
  DialogDefinition* const dialogs[] = {&OptionsDialog,       &HighScoresDialog,  &ArcadeHighScoresDialog, &ResetHighScoresDialog,
                                       &HelpDialog,          &LevelResultsDialog, &ContinueGameDialog,    &NewPlayerDialog,
                                       &SelectPlayerDialog,  &DeletePlayerDialog, &CongratulationsDialog, &CreditsDialog};
  for (DialogDefinition* d : dialogs) {
    ResetDialogs();
    d->open = 1;
    RecomputeDialogFocus();
    const int left = d->x, top = d->y;
    const int right = left + width(200) + d->middleColumns * width(201) + width(202);
    const int bottom = top + height(200) + d->middleRows * height(203) + height(206);
    UiDrawList list;
    BuildDialogDrawList(d, &list);
    int checked = 0;
    for (const UiDrawOp& op : list) {
      if (op.kind == UiDrawOp::kImage || op.kind == UiDrawOp::kButton) {
        if (op.index >= 200 && op.index <= 208) continue;
        SCOPED_TRACE(testing::Message() << "dialog at (" << left << ", " << top << "), image " << op.index);
        // A button is its left cap, its middle tiles and its right cap; tiles reach to the last one.
        const int w = op.kind == UiDrawOp::kImage
                          ? (op.across - 1) * op.stepX + width(op.index)
                          : width(op.index) + op.tiles * width(op.index + 1) + width(op.index + 2);
        const int h = op.kind == UiDrawOp::kImage ? (op.down - 1) * op.stepY + height(op.index) : height(op.index);
        EXPECT_GE(op.x, left);
        EXPECT_GE(op.y, top);
        EXPECT_LE(op.x + w, right);
        EXPECT_LE(op.y + h, bottom);
      } else {
        SCOPED_TRACE(testing::Message() << "dialog at (" << left << ", " << top << "), text \"" << op.text << "\"");
        Frost::Font* font = app.TableFont(static_cast<unsigned>(op.index));
        ASSERT_NE(font, nullptr);
        EXPECT_GE(op.x, left + kRim);
        EXPECT_GE(op.y - font->GetAscent(), top + kRim);
        EXPECT_LE(op.x + app.StringWidth(static_cast<unsigned>(op.index), op.text.c_str()), right - kRim);
        EXPECT_LE(op.y + font->GetDescent(), bottom - kRim);
      }
      ++checked;
    }
    EXPECT_GT(checked, 3);
  }
}

TEST_F(UiGoldenTest, OptionsDialogOverThePlayingScreen) {
  OptionsDialog.open = 1;
  DialogResetPress(&OptionsDialog);
  SetOptionsValues(50, 80, 1);
  // OK hovered, as the pointer leaves it over the button.
  RecomputeDialogFocus();
  HoverOptionsOk();
  Frost::Graphics g(&screen_);
  scene_->Draw(&g);
  EXPECT_EQ(Compare("options_dialog.png"), "");
}

TEST_F(UiGoldenTest, EveryOtherDialogOverThePlayingScreen) {
  struct DialogCase {
    DialogDefinition* below;  // drawn beneath, or null
    DialogDefinition* dialog;
    const char* image;
  };
  const DialogCase cases[] = {
      {nullptr, &HighScoresDialog, "high_scores_dialog.png"},
      {nullptr, &ArcadeHighScoresDialog, "arcade_high_scores_dialog.png"},
      {&HighScoresDialog, &ResetHighScoresDialog, "reset_high_scores_dialog.png"},
      {nullptr, &HelpDialog, "help_dialog.png"},
      {nullptr, &LevelResultsDialog, "level_results_dialog.png"},
      {nullptr, &ContinueGameDialog, "continue_game_dialog.png"},
      {nullptr, &NewPlayerDialog, "new_player_dialog.png"},
      {nullptr, &SelectPlayerDialog, "select_player_dialog.png"},
      {&SelectPlayerDialog, &DeletePlayerDialog, "delete_player_dialog.png"},
      {&HighScoresDialog, &CongratulationsDialog, "congratulations_dialog.png"},
      {&HelpDialog, &CreditsDialog, "credits_dialog.png"},
  };
  for (const DialogCase& c : cases) {
    ResetDialogs();
    if (c.below != nullptr) c.below->open = 1;
    c.dialog->open = 1;
    if (c.dialog == &CreditsDialog) DialogSetText(&CreditsDialog, 1451, VersionText());  // as the game opens them
    uint32_t* bits = screen_.GetBits();
    for (int i = 0; i < 800 * 600; ++i) bits[i] = 0xFF000000u;
    Frost::Graphics g(&screen_);
    scene_->Draw(&g);
    // The board draws the credits over the help box itself; the dialog pass never shows the Arcade
    // high scores (nothing opens them), so they are drawn as the pass would draw them.
    if (c.dialog == &CreditsDialog || c.dialog == &ArcadeHighScoresDialog) DrawDialog(&g, c.dialog);
    EXPECT_EQ(Compare(c.image), "") << c.image;
  }
}

TEST_F(UiGoldenTest, PauseMenuPageOverThePlayingScreen) {
  CurrentMenuPage = &PauseMenuPage;
  MenuStartAnimation(0);
  // The pointer over OPTIONS hovers it: drawn in the hovered font.
  const MenuHitBox& box = PauseMenuPage.items[2].hitBox[0];
  Game.PointerX = (box.left + box.right) / 2;
  Game.PointerY = (box.top + box.bottom) / 2;
  Frost::Graphics g(&screen_);
  scene_->Draw(&g);
  EXPECT_EQ(PauseMenuPage.hover, 2);
  EXPECT_EQ(Compare("pause_menu.png"), "");
}

TEST_F(UiGoldenTest, QuestLevelMapWithItsStartPage) {
  // A player who has reached level 1-3, the pointer over the point of level 1-2: its name shows.
  std::string error;
  ASSERT_TRUE(scene_->ShowQuestLevelMap(kLevel, &error)) << error;
  const LevelMapPoint& point = LevelMapPoints[1];
  SetAppPointer(point.x, point.y);
  Game.PointerX = point.x;
  Game.PointerY = point.y;
  Frost::Graphics g(&screen_);
  DrawLevelMapPage(&g);
  EXPECT_EQ(CurrentMenuPage, &LevelMapPage);
  EXPECT_EQ(Compare("level_map.png"), "");
}

TEST_F(UiGoldenTest, MainMenuPageAtRest) {
  CurrentMenuPage = &MainMenuPage;
  MenuStartAnimation(0);
  Frost::Graphics g(&screen_);
  DrawMainMenuScreen(&g);
  EXPECT_EQ(Compare("main_menu.png"), "");
}

TEST_F(UiGoldenTest, HighScoresOverTheMainMenu) {
  // The scores are opened from the main menu: the welcome line stays above the box, the menu behind.
  CurrentMenuPage = &MainMenuPage;
  MenuStartAnimation(0);
  HighScoresDialog.open = 1;
  DialogResetPress(&HighScoresDialog);
  Frost::Graphics g(&screen_);
  DrawMainMenuScreen(&g);
  EXPECT_EQ(Compare("high_scores_over_main_menu.png"), "");
}

}  // namespace
