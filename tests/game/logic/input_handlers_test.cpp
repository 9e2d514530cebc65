// Input routing: dialogs first, then the menu page, then the level map, the stock icons and the
// playfield; pause and resume from the keyboard.
#include "game/logic/input_handlers.h"

#include <gtest/gtest.h>

#include "flow_fixture.h"
#include "game/interface/name_field.h"
#include "game/interface/player_dialogs.h"
#include "game/logic/houses.h"
#include "game/logic/level_map.h"

namespace {

class InputHandlersTest : public FlowTest {
 protected:
  void SetUp() override {
    FlowTest::SetUp();
    Game.GameMode = kModeArcade;
    StartArcadeGame();
    ASSERT_TRUE(FramesUntil([] { return Game.LevelIntroTime == 0; }));
    ClearGameServiceRecord();
    commands_.clear();
  }
};

TEST_F(InputHandlersTest, PauseAndResumeFromTheKeyboard) {
  Key(kKeyEsc);
  ASSERT_EQ(CurrentMenuPage, &PauseMenuPage);
  EXPECT_TRUE(Played(7));
  const int32_t levelTime = Game.LevelTime;
  const float scroll = Game.Planes[0].scroll;
  Frames(50);
  EXPECT_EQ(Game.LevelTime, levelTime);
  EXPECT_FLOAT_EQ(Game.Planes[0].scroll, scroll);

  // The Pause key toggles back; Escape on the pause page is its CONTINUE command.
  Key(kKeyPauseVk);
  EXPECT_EQ(CurrentMenuPage, &InGameMenuPage);
  Frames(1);
  EXPECT_GT(Game.LevelTime, levelTime);
  Key(kKeyEsc);
  ASSERT_EQ(CurrentMenuPage, &PauseMenuPage);
  Frames(60);  // the pause page's letters land
  Key(kKeyEsc);
  EXPECT_EQ(commands_.back(), 1100);
  EXPECT_EQ(CurrentMenuPage, &InGameMenuPage);
}

TEST_F(InputHandlersTest, EscapeGoesToTheFocusedDialogFirst) {
  OptionsDialog.open = 1;
  Frames(1);
  ASSERT_EQ(FocusedDialog, &OptionsDialog);
  Key(kKeyEsc);
  EXPECT_EQ(commands_, std::vector<int>{2001});
  EXPECT_FALSE(OptionsDialog.open);
  EXPECT_EQ(CurrentMenuPage, &InGameMenuPage);
}

TEST_F(InputHandlersTest, FocusedDialogTakesPressesBeforeMenuAndPlayfield) {
  LevelResultsDialog.open = 1;
  NewPlayerDialog.open = 1;
  Frames(1);
  EXPECT_EQ(FocusedDialog, &NewPlayerDialog);
  ClickCell(0, 0, 0);
  EXPECT_EQ(Game.SelectedKey, kNoPiece);
  ClickMenuItem(InGameMenuPage, 0);
  EXPECT_TRUE(commands_.empty());
  NewPlayerDialog.open = 0;
  Frames(1);
  EXPECT_EQ(FocusedDialog, &LevelResultsDialog);
  LevelResultsDialog.open = 0;
  Frames(1);
  EXPECT_EQ(FocusedDialog, nullptr);
  ClickCell(0, 0, 0);
  EXPECT_NE(Game.SelectedKey, kNoPiece);
  ClickMenuItem(InGameMenuPage, 0);
  EXPECT_EQ(commands_, std::vector<int>{1200});
}

TEST_F(InputHandlersTest, SelectPlayerRowsPickAPlayer) {
  CopyName(Profile.playerNames[2], "Carla");
  ShowSelectPlayerDialog();
  Frames(1);
  ASSERT_EQ(FocusedDialog, &SelectPlayerDialog);
  HandleLeftPress(300, 200 + 30 * 2 + 5);
  EXPECT_EQ(Profile.currentPlayer, 2);
  EXPECT_STREQ(PlayerNameBuffer, "Carla");
  EXPECT_FALSE(NewPlayerDialog.open);
  // A row without a name asks for one.
  HandleLeftPress(300, 200 + 30 * 5);
  EXPECT_EQ(Profile.currentPlayer, 5);
  EXPECT_TRUE(NewPlayerDialog.open);
}

TEST_F(InputHandlersTest, StockIcons) {
  Game.StockFireLines = 0;
  const int32_t combo = Game.Combo;
  Click(760, 480);
  EXPECT_EQ(CountPlayedSound(3), 1);
  EXPECT_EQ(GameServiceCalls().sounds.size(), 1u);
  EXPECT_EQ(Game.StockFireLines, 0);
  EXPECT_EQ(Game.Combo, combo);

  Game.StockBombs = 1;
  Click(760 + 32, 400 - 33);  // inside the 66-pixel square
  EXPECT_EQ(Game.StockBombs, 0);
  EXPECT_EQ(CountPlayedSound(14), 1);
  int flights = 0;
  for (const ActiveBonus& bonus : Game.ActiveBonuses) flights += bonus.stage != 0 && bonus.kind == 34;
  EXPECT_EQ(flights, 1);

  Game.StockAxes = 2;
  const int32_t uses = Profile.stockUses;
  Click(760, 560);
  EXPECT_EQ(Game.AxeMode, 1);
  EXPECT_EQ(Game.StockAxes, 2);  // the stock goes down with the strike
  EXPECT_EQ(Profile.stockUses, uses + 1);
  // A press that reaches neither icon nor plane disarms the axe.
  Click(20, 300);
  EXPECT_EQ(Game.AxeMode, 0);
}

TEST_F(InputHandlersTest, HoverOverAStockIcon) {
  Game.FrameMs = 20;
  HandleMouseMotion(760, 480);
  EXPECT_EQ(Game.StockHover[1], 1);
  EXPECT_EQ(Game.HoveredHudItem, 1);
  EXPECT_EQ(Game.HudHoverTime, 0);
  EXPECT_TRUE(IsOscillatorHeld(1));
  // The hover time grows while the pointer stays on one item and starts again on another.
  HandleMouseMotion(761, 481);
  HandleMouseMotion(760, 480);
  EXPECT_EQ(Game.HudHoverTime, 40);
  HandleMouseMotion(750, 200);  // the HUD column
  EXPECT_EQ(Game.StockHover[1], 0);
  EXPECT_EQ(Game.HoveredHudItem, 3);
  EXPECT_EQ(Game.HudHoverTime, 0);
  HandleMouseMotion(750, 201);
  EXPECT_EQ(Game.HudHoverTime, 20);
  // Under the pause page it stands still.
  CurrentMenuPage = &PauseMenuPage;
  HandleMouseMotion(750, 202);
  EXPECT_EQ(Game.HudHoverTime, 20);
  CurrentMenuPage = &InGameMenuPage;
  HandleMouseMotion(100, 100);
  EXPECT_EQ(Game.HoveredHudItem, -1);
  EXPECT_EQ(Game.HudHoverTime, 0);
  EXPECT_FALSE(IsOscillatorHeld(1));
}

// Each house reacts to the pointer inside x - 30 .. x + 30 and y .. y + 60 of its place, every edge
// excluded; the houses stand at x 525, 400 and 275, y 525.
TEST_F(InputHandlersTest, HousesReactToThePointerOverTheirArea) {
  struct Case {
    int x, y;
    int house;  // -1: none
  };
  const Case cases[] = {{525, 550, 0}, {496, 526, 0}, {554, 584, 0}, {495, 550, -1}, {555, 550, -1},
                        {525, 525, -1}, {525, 585, -1}, {400, 550, 1}, {371, 526, 1}, {430, 550, -1},
                        {275, 550, 2}, {304, 584, 2}, {245, 550, -1}, {460, 550, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
    for (House& house : Game.Houses) house.nextState = kHouseIdle;
    HandleMouseMotion(c.x, c.y);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(Game.Houses[i].nextState == kHousePointer, i == c.house) << i;
  }
}

TEST_F(InputHandlersTest, PressAboveTheIceStartsASoftDropUntilRelease) {
  const Plane& plane = Game.Planes[0];
  const int x = static_cast<int>(PlaneCellX(plane, 2));
  HandleLeftPress(x, 40);  // above the ice of column 2
  EXPECT_EQ(Game.Planes[0].softDrop, 1);
  EXPECT_EQ(Game.SelectedKey, kNoPiece);
  HandleLeftRelease(x, 40);
  EXPECT_EQ(Game.Planes[0].softDrop, 0);
  // Left of every plane: nothing to drop.
  HandleLeftPress(plane.left - 5, 300);
  EXPECT_EQ(Game.Planes[0].softDrop, 0);
}

TEST_F(InputHandlersTest, PressInTheLeftMarginOfAPlaneIsColumnZero) {
  // 12 pixels left of column 0's centre, cells of 20: -0.6 + 0.5 truncates to column 0.
  const Plane& plane = Game.Planes[0];
  const int x = static_cast<int>(std::floor(plane.originX)) - 12;
  ASSERT_GE(x, plane.left);
  HandleLeftPress(x, 40);
  EXPECT_EQ(Game.Planes[0].softDrop, 1);
  HandleLeftRelease(x, 40);

  int row = -1;
  for (int r = 0; r < plane.height && row < 0; ++r) {
    if (plane.cells[r][0].kind == kCellIce && PlaneCellY(plane, 0, r) > 25.0f) row = r;
  }
  ASSERT_GE(row, 0);
  HandleLeftPress(x, static_cast<int>(std::lround(PlaneCellY(plane, 0, row))));
  EXPECT_EQ(Game.SelectedKey, plane.cells[row][0].key);
}

TEST_F(InputHandlersTest, NameFieldTakesKeysAndCharacters) {
  ShowPlayerNameDialog(0);
  Frames(1);
  ASSERT_TRUE(IsNameEntryActive());
  HandleCharInput('Z');
  EXPECT_STREQ(PlayerNameBuffer, "Z");
  HandleKeyPress(8);  // Backspace
  EXPECT_STREQ(PlayerNameBuffer, "");
  Key(kKeyEsc);  // Escape: the dialog's cancel
  EXPECT_EQ(commands_.back(), 2903);
  EXPECT_EQ(CurrentMenuPage, &InGameMenuPage);
}

class LevelMapInputTest : public FlowTest {};

TEST_F(LevelMapInputTest, OpenAndClosedPointsAndEscape) {
  Profile.highestLevel[0] = 3;
  Game.GameMode = kModeQuest;
  StartNewGame();
  Click(LevelMapPoints[2].x + 3, LevelMapPoints[2].y);
  EXPECT_EQ(Game.MapPoint, 2);
  EXPECT_TRUE(Played(5));
  EXPECT_TRUE(commands_.empty());
  Click(LevelMapPoints[3].x, LevelMapPoints[3].y);
  EXPECT_TRUE(Played(8));
  EXPECT_EQ(Game.MapPoint, 2);
  Key(kKeyEsc);
  EXPECT_EQ(Game.GameScreen, kScreenMainMenu);
}

TEST_F(LevelMapInputTest, SecondPressOnTheChosenPointStarts) {
  Profile.highestLevel[0] = 3;
  Game.GameMode = kModeQuest;
  StartNewGame();
  Click(LevelMapPoints[1].x, LevelMapPoints[1].y);
  Click(LevelMapPoints[1].x, LevelMapPoints[1].y);
  EXPECT_EQ(commands_, std::vector<int>{1020});
  EXPECT_EQ(Game.GameScreen, kScreenPlaying);
  EXPECT_EQ(Game.LevelIndex, 2);
}

}  // namespace
