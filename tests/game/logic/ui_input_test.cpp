// Dialog and menu input through the game's input handlers, with the command handler acting on what
// they send: a menu item opens the options, a slider drag changes the music at once, Escape
// cancels, and a press on one item released on another sends nothing.
#include <gtest/gtest.h>

#include "command_test_support.h"
#include "game/interface/dialogs.h"
#include "game/interface/menus.h"
#include "game/logic/commands.h"
#include "game/logic/input_handlers.h"

namespace {

class UiInputTest : public CommandTest {
 protected:
  void SetUp() override {
    CommandTest::SetUp();
    SetCommandListener([this](int id) { sent_.push_back(id); });
    ShowMainMenu();
    ASSERT_EQ(CurrentMenuPage, &MainMenuPage);
    ASSERT_TRUE(FramesUntil([] { return MainMenuPage.animating == 0; }));
    sent_.clear();
  }
  void TearDown() override {
    SetCommandListener(nullptr);
    CommandTest::TearDown();
  }
  static void Click(int x, int y) {
    HandleLeftPress(x, y);
    HandleLeftRelease(x, y);
  }
  static int ItemX(int i) { return (MainMenuPage.items[i].hitBox[0].left + MainMenuPage.items[i].hitBox[0].right) / 2; }
  static int ItemY(int i) { return (MainMenuPage.items[i].hitBox[0].top + MainMenuPage.items[i].hitBox[0].bottom) / 2; }

  std::vector<int> sent_;
};

TEST_F(UiInputTest, MenuAndDialogInputReachesTheCommandHandler) {
  // OPTIONS pressed, released on HELP: nothing is sent.
  HandleLeftPress(ItemX(2), ItemY(2));
  HandleLeftRelease(ItemX(4), ItemY(4));
  EXPECT_TRUE(sent_.empty());
  EXPECT_FALSE(OptionsDialog.open);

  Click(ItemX(2), ItemY(2));
  EXPECT_EQ(sent_, std::vector<int>{1004});
  ASSERT_TRUE(OptionsDialog.open);
  RecomputeDialogFocus();
  ASSERT_EQ(FocusedDialog, &OptionsDialog);

  // Drag the music slider from 0 to its end: each step is heard at once.
  sent_.clear();
  const DialogControl& music = OptionsDialog.controls[IndexOfControl(OptionsDialog, 2010)];
  const int trackX = OptionsDialog.x + music.x, trackY = OptionsDialog.y + music.y + 5;
  HandleLeftPress(trackX + 26, trackY);
  EXPECT_DOUBLE_EQ(host_.music, 0.0);
  HandleMouseMotion(trackX + 158, trackY);
  EXPECT_DOUBLE_EQ(host_.music, 0.5);
  HandleMouseMotion(trackX + 291, trackY);
  EXPECT_DOUBLE_EQ(host_.music, 1.0);
  HandleLeftRelease(trackX + 291, trackY);
  EXPECT_EQ(sent_, (std::vector<int>{2015, 2015, 2015, 2010}));

  // Escape cancels: the volume comes back and the dialog closes; the menu takes input again.
  sent_.clear();
  HandleKeyPress(27);
  HandleKeyRelease(27);
  EXPECT_EQ(sent_, std::vector<int>{2001});
  EXPECT_FALSE(OptionsDialog.open);
  EXPECT_DOUBLE_EQ(host_.music, 0.5);
  RecomputeDialogFocus();
  EXPECT_EQ(FocusedDialog, nullptr);
  sent_.clear();
  HandleKeyRelease(27);  // the main menu has no Escape command
  EXPECT_TRUE(sent_.empty());
}

}  // namespace
