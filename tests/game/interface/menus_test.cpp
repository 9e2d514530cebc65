// Menu pages: layout and hit boxes, falling letters, press and release, Escape, hover sounds.
#include "game/interface/menus.h"

#include <cmath>

#include "dialog_test_support.h"

namespace {

class MenusTest : public DialogTest {
 protected:
  // Shows `page` with its letters at rest.
  static void ShowAtRest(MenuDefinition& page) {
    CurrentMenuPage = &page;
    MenuStartAnimation(0);
  }
  // Centre of item `i`'s layer-0 hit box.
  static int CentreX(const MenuDefinition& page, int i) {
    return (page.items[i].hitBox[0].left + page.items[i].hitBox[0].right) / 2;
  }
  static int CentreY(const MenuDefinition& page, int i) {
    return (page.items[i].hitBox[0].top + page.items[i].hitBox[0].bottom) / 2;
  }
};

TEST_F(MenusTest, LayoutPlacesLettersAndHitBoxesPerLayer) {
  MenuLayout(&MainMenuPage);
  EXPECT_EQ(MainMenuPage.itemCount, 6);
  // "OPTIONS": 56 wide in layers 0 and 1, 56 - 6 x 6 = 20 in the hovered layer; baseline 240 + 2 x 55.
  const MenuItem& options = MainMenuPage.items[2];
  EXPECT_EQ(options.hitBox[0].left, 372 - 15);
  EXPECT_EQ(options.hitBox[0].right, 372 + 56 + 5);
  EXPECT_EQ(options.hitBox[0].top, 350 - 7 - 30);
  EXPECT_EQ(options.hitBox[0].bottom, 350 + 8);
  EXPECT_EQ(options.hitBox[2].left, 390 - 15);
  EXPECT_EQ(options.hitBox[2].right, 390 + 20 + 5);
  EXPECT_EQ(options.letters[1].character[0], 'P');
  EXPECT_EQ(options.letters[1].character[1], '\0');
  EXPECT_FLOAT_EQ(options.letters[1].x[0], 380.0f);
  EXPECT_FLOAT_EQ(options.letters[1].x[2], 392.0f);
  EXPECT_FLOAT_EQ(options.letters[6].y[0], 350.0f);
  // "START QUEST" is raised by 40.
  EXPECT_FLOAT_EQ(MainMenuPage.items[0].letters[0].y[0], 200.0f);

  // Hit testing uses layer 0, edges included.
  CurrentMenuPage = &MainMenuPage;
  EXPECT_EQ(MenuHitTest(&MainMenuPage, 357, 313), 2);
  EXPECT_EQ(MenuHitTest(&MainMenuPage, 433, 358), 2);
  EXPECT_EQ(MenuHitTest(&MainMenuPage, 434, 358), -1);
  EXPECT_EQ(MenuHitTest(&MainMenuPage, 356, 320), -1);
}

TEST_F(MenusTest, FallingLettersIgnoreInputUntilTheyLand) {
  CurrentMenuPage = &MainMenuPage;
  MenuStartAnimation(1);
  ASSERT_EQ(MainMenuPage.animating, 1);
  const MenuLetter& q = MainMenuPage.items[0].letters[0];
  EXPECT_EQ(q.falling, 1);
  // Starts about 100 pixels above the top of the screen (its phase is within 0.3142 of 0).
  EXPECT_FLOAT_EQ(q.amplitude, -300.0f);
  EXPECT_LE(q.y[0] + q.yOffset[0], 200.0f + std::cos(0.3142f) * -300.0f + 0.01f);
  int x = CentreX(MainMenuPage, 2), y = CentreY(MainMenuPage, 2);
  EXPECT_EQ(MenuMouseDown(x, y), 0);
  EXPECT_EQ(MenuMouseUp(x, y), 0);
  MenuUpdateAnimation(0.1f);
  EXPECT_EQ(MainMenuPage.animating, 1);
  // Every phase lies within 0.3142 of 0, so all letters are down by a phase of 1.5708 + 0.3142.
  for (int i = 0; i < 10; ++i) MenuUpdateAnimation(0.01f);
  EXPECT_EQ(MainMenuPage.animating, 0);
  EXPECT_EQ(MenuMouseDown(x, y), 1);
}

TEST_F(MenusTest, ReleaseOnThePressedItemSendsItsCommand) {
  ShowAtRest(MainMenuPage);
  int optionsX = CentreX(MainMenuPage, 2), optionsY = CentreY(MainMenuPage, 2);
  int helpX = CentreX(MainMenuPage, 4), helpY = CentreY(MainMenuPage, 4);

  EXPECT_EQ(MenuMouseDown(optionsX, optionsY), 1);
  EXPECT_EQ(MainMenuPage.pressed, 2);
  EXPECT_EQ(MainMenuPage.hover, 2);
  EXPECT_EQ(CountPlayedSound(5), 1);
  EXPECT_EQ(MenuItemLayer(&MainMenuPage, 2), 1);
  EXPECT_EQ(MenuMouseUp(helpX, helpY), 1);
  EXPECT_TRUE(sent_.empty());
  EXPECT_EQ(MainMenuPage.pressed, -1);
  EXPECT_EQ(MenuItemLayer(&MainMenuPage, 2), 2);

  MenuMouseDown(helpX, helpY);
  // The handler changes the page while the release runs; the old page is left consistent.
  onCommand_ = [](int) { CurrentMenuPage = &PauseMenuPage; };
  EXPECT_EQ(MenuMouseUp(helpX, helpY), 1);
  EXPECT_EQ(sent_, std::vector<int>{1006});
  EXPECT_EQ(CountPlayedSound(5), 3);
  EXPECT_EQ(MainMenuPage.pressed, -1);
  EXPECT_EQ(CurrentMenuPage, &PauseMenuPage);

  // Nothing hit, or no page: not taken.
  EXPECT_EQ(MenuMouseDown(5, 5), 0);
  CurrentMenuPage = nullptr;
  EXPECT_EQ(MenuMouseDown(helpX, helpY), 0);
  EXPECT_EQ(MenuMouseUp(helpX, helpY), 0);
}

TEST_F(MenusTest, EscapeSendsThePagesEscapeCommand) {
  struct EscapeCase {
    MenuDefinition* page;
    int result;
  };
  const EscapeCase cases[] = {{&PauseMenuPage, 1}, {&MainMenuPage, 0}, {&LevelMapPage, 0}, {&InGameMenuPage, 0},
                              {nullptr, 0}};
  for (const EscapeCase& c : cases) {
    CurrentMenuPage = c.page;
    EXPECT_EQ(MenuHandleKey(27), c.result);
  }
  CurrentMenuPage = &PauseMenuPage;
  EXPECT_EQ(MenuHandleKey(13), 0);
  EXPECT_EQ(sent_, std::vector<int>{1100});
}

TEST_F(MenusTest, HoverSoundIsSilentWithinTenMilliseconds) {
  ShowAtRest(PauseMenuPage);
  struct HoverCase {
    int tick;
    bool plays;
  };
  // Each step moves the pointer to the other item, so the hover changes every time.
  const HoverCase cases[] = {{1000, true}, {1001, false}, {1010, false}, {1011, true},
                             {1011, true}, {500, true},   {505, false},  {516, true}};
  int item = 0;
  for (const HoverCase& c : cases) {
    Game.ClockNowMsRounded = c.tick;
    item = 1 - item;
    ClearGameServiceRecord();
    EXPECT_EQ(MenuMouseMove(CentreX(PauseMenuPage, item), CentreY(PauseMenuPage, item)), 0);
    EXPECT_EQ(PauseMenuPage.hover, item);
    EXPECT_EQ(CountPlayedSound(6), c.plays ? 1 : 0) << c.tick;
  }
  // Off every item the hover is cleared without a sound.
  ClearGameServiceRecord();
  MenuMouseMove(5, 5);
  EXPECT_EQ(PauseMenuPage.hover, -1);
  EXPECT_EQ(CountPlayedSound(6), 0);
}

TEST_F(MenusTest, HoverWobbleDecaysAndClears) {
  ShowAtRest(MainMenuPage);
  MenuMouseMove(CentreX(MainMenuPage, 5), CentreY(MainMenuPage, 5));
  const MenuLetter& letter = MainMenuPage.items[5].letters[0];
  EXPECT_FLOAT_EQ(letter.amplitude, 10.0f);
  EXPECT_FLOAT_EQ(MainMenuPage.items[4].letters[0].amplitude, 0.0f);
  MenuUpdateAnimation(0.03f);  // past 0.02 s: one decay step
  EXPECT_FLOAT_EQ(letter.amplitude, 8.8f);
  EXPECT_NEAR(letter.yOffset[0], std::cos(0.3f) * 8.8f, 1e-4);
  for (int i = 0; i < 18; ++i) MenuUpdateAnimation(0.03f);  // 10 x 0.88^19 = 0.88
  EXPECT_FLOAT_EQ(letter.amplitude, 0.0f);
  EXPECT_FLOAT_EQ(letter.phase, 0.0f);
  // The pass before drawing hovers what is under the pointer unless a dialog has the focus.
  Game.PointerX = CentreX(MainMenuPage, 3);
  Game.PointerY = CentreY(MainMenuPage, 3);
  OpenAlone(OptionsDialog);
  MenuPrepareDraw();
  EXPECT_EQ(MainMenuPage.hover, 5);
  OptionsDialog.open = 0;
  RecomputeDialogFocus();
  MenuPrepareDraw();
  EXPECT_EQ(MainMenuPage.hover, 3);
}

}  // namespace
