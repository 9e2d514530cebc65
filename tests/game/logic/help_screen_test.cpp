// The help screen around the player's game, the tutorial script and the tips.
#include "game/logic/help_screen.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

#include "command_test_support.h"
#include "game/interface/tips.h"
#include "game/logic/tutorial_script.h"

namespace {

// Matches the 20 ms clock step in TutorialFrames, so 50 frames make one second of script in either
// helper.
constexpr float kFrame = 0.02f;

// One frame of the script alone, of kFrame seconds.
void ScriptFrame() {
  Game.FrameSeconds = kFrame;
  StepTutorialScript();
}

// Help-screen frames of 20 ms, as the board runs them while the help is open.
void TutorialFrames(int count) {
  for (int i = 0; i < count; ++i) {
    win::AdvanceManualClockMs(20.0);
    UpdateTutorialFrame();
  }
}

int CountAnchors(const Plane& plane) {
  int n = 0;
  for (int r = 0; r < plane.height; ++r) {
    // Ice cells that are not anchors add nothing, so the total counts pieces rather than covered
    // cells.
    for (int c = 0; c < plane.width; ++c) n += plane.cells[r][c].kind == kCellIce && plane.cells[r][c].anchor;
  }
  return n;
}

TEST_F(CommandTest, HelpClosedRestoresTheBlockByteForByte) {
  PlayArcade();
  ClearFlyingTexts();
  DisarmAxe();
  Game.Score = 2500;
  // Copied after the last write to the block and before the help opens. Both memcmp calls compare
  // padding too, which is stricter than checking fields.
  auto before = std::make_unique<GameStateBlock>(Game);
  Profile.helpAtStart = 1;
  OnCommand(1006, 0);
  ASSERT_TRUE(IsHelpScreenOpen());
  EXPECT_TRUE(Played(7));
  EXPECT_EQ(DialogGetValue(&HelpDialog, 1430), 1);
  EXPECT_EQ(std::memcmp(&TutorialSnapshot, before.get(), sizeof(GameStateBlock)), 0);
  // The tutorial plays on the live block with the real rules: its first pair is matched and scores.
  EXPECT_EQ(Game.Planes[0].width, kTutorialColumns);
  EXPECT_FLOAT_EQ(Game.Planes[0].originX, kTutorialOriginX);
  TutorialFrames(500);
  ASSERT_GT(Tutorial.position, 20);
  EXPECT_NE(Game.Score, 2500);
  // Something is still in flight when the help closes, yet the block must compare equal to the
  // copy made after the texts were cleared.
  SpawnFlyingText(0, "500", 1.0f, 0, 0, 1, 0, 255, 255, 255, 1, 0, 500, 0, 0, 0, 0);
  DialogSetValue(&HelpDialog, 1430, 0);
  OnCommand(1410, 0);
  EXPECT_FALSE(IsHelpScreenOpen());
  EXPECT_EQ(Profile.helpAtStart, 0);
  EXPECT_EQ(std::memcmp(&Game, before.get(), sizeof(GameStateBlock)), 0);
  // A stray OK with the help closed leaves the game alone.
  Game.Score = 1;
  OnCommand(1410, 0);
  EXPECT_EQ(Game.Score, 1);
}

TEST_F(CommandTest, HelpOpenedTwiceKeepsThePlayersGame) {
  PlayArcade();
  ClearFlyingTexts();
  Game.Score = 600;
  OpenHelpScreen();
  Game.Score = 3;
  // A new snapshot taken here would hold the score 3 instead of the player's 600, and closing
  // would bring back the wrong game.
  OpenHelpScreen();
  EXPECT_EQ(TutorialSnapshot.Score, 600);
  CloseHelpScreen();
  EXPECT_EQ(Game.Score, 600);
}

TEST_F(CommandTest, TutorialScriptHasItsSteps) {
  int waits = 0, moves = 0, highlights = 0;
  for (int i = 0; i < kTutorialStepsUsed - 1; ++i) {
    const int type = TutorialScript[i].type;
    waits += type == kTutorialWait;
    moves += type == kTutorialMove;
    highlights += type == kTutorialYellowLine || type == kTutorialRedLine;
    if (type == kTutorialMove) {
      EXPECT_FLOAT_EQ(TutorialScript[i].duration, 1.0f) << i;
    }
  }
  EXPECT_EQ(moves, 8);
  EXPECT_EQ(highlights, 1 + 4 * 7);
  // Waits must make up the whole remainder. With 8 moves and 29 highlights that is
  // kTutorialStepsUsed minus 38, so a step of another type breaks the sum.
  EXPECT_EQ(waits, kTutorialStepsUsed - 1 - moves - highlights);
  for (int i = kTutorialStepsUsed - 1; i < kTutorialSteps; ++i) EXPECT_EQ(TutorialScript[i].type, kTutorialEnd) << i;
  EXPECT_FLOAT_EQ(TutorialScript[74].duration, 5.0f);
}

TEST_F(CommandTest, TutorialClicksItsCellsInOrderThenRestartsWithAFreshPlane) {
  OpenHelpScreen();
  EXPECT_EQ(CountAnchors(Game.Planes[0]), 17);
  const PlaneCell& bonus = Game.Planes[0].cells[11][5];
  EXPECT_TRUE(bonus.bonus && (bonus.bonusKind == 1 || bonus.bonusKind == 2));

  std::vector<std::pair<int, int>> clicks;
  bool firstPairDying = false;
  int restartedAt = -1;
  // The limit is 100 seconds of script, so a script that does not restart fails the later
  // assertion instead of hanging.
  for (int frame = 0; frame < 5000 && restartedAt < 0; ++frame) {
    const int position = Tutorial.position;
    ScriptFrame();
    // A move is over when the position leaves its step, and by then the clicked cell has become
    // the previous one.
    if (position != Tutorial.position && TutorialScript[position].type == kTutorialMove) {
      clicks.push_back({Tutorial.previousColumn, Tutorial.previousRow});
      if (clicks.size() == 2) {
        // Checked inside the loop because the rebuild clears the destroy timers. Clicks hold
        // column then row while cells take the row first, so {4, 8} is cells[8][4].
        firstPairDying = Game.Planes[0].cells[8][4].destroyTimer != 0 && Game.Planes[0].cells[11][3].destroyTimer != 0;
      }
    }
    if (position == kTutorialStepsUsed - 2 && Tutorial.position == 0) restartedAt = frame;
  }
  const std::vector<std::pair<int, int>> expected = {{4, 8}, {3, 11}, {0, 6}, {3, 8}, {2, 8}, {5, 5}, {6, 3}, {6, 8}};
  EXPECT_EQ(clicks, expected);
  EXPECT_TRUE(firstPairDying);
  ASSERT_GT(restartedAt, 0);
  // Rebuilt: every piece back, nothing selected, the pointer on the first cell.
  EXPECT_EQ(CountAnchors(Game.Planes[0]), 17);
  EXPECT_EQ(Game.Planes[0].cells[8][4].destroyTimer, 0);
  EXPECT_EQ(Game.SelectedKey, kNoPiece);
  EXPECT_EQ(Tutorial.targetColumn, 3);
  EXPECT_EQ(Tutorial.targetRow, 11);
  EXPECT_FLOAT_EQ(Tutorial.timer, TutorialScript[0].duration);
}

TEST_F(CommandTest, TutorialPointerGlidesToItsTarget) {
  OpenHelpScreen();
  while (Tutorial.position != 17) ScriptFrame();
  const float startX = Tutorial.startX, startY = Tutorial.startY;
  const float targetX = PlaneCellX(Game.Planes[0], 4), targetY = PlaneCellY(Game.Planes[0], 4, 8);
  EXPECT_FLOAT_EQ(Tutorial.targetX, targetX);
  // A move lasts 1.0 s, so 25 frames of 0.02 s bring it to its half, where the pointer must be
  // midway.
  for (int i = 0; i < 25; ++i) ScriptFrame();
  EXPECT_NEAR(Tutorial.pointerX, (startX + targetX) / 2.0f, 0.01f);
  EXPECT_NEAR(Tutorial.pointerY, (startY + targetY) / 2.0f, 0.01f);
}

TEST_F(CommandTest, HelpLineBlinksYellowAndLightRedAndEndsOnYellow) {
  OpenHelpScreen();
  // A second line starts out coloured; the script must clear it in its first frame and keep it
  // clear.
  DialogSetTextColor(&HelpDialog, 1425, 1, kHelpYellow);
  std::vector<uint32_t> colours;
  while (Tutorial.position < 16) {
    ScriptFrame();
    const DialogControl& line = HelpDialog.controls[IndexOfControl(HelpDialog, 1422)];
    const uint32_t colour = line.ownColour ? line.colour : 0;
    // Only changes are recorded, so the length of the waits does not matter. A line without its
    // own colour counts as 0.
    if (colours.empty() || colours.back() != colour) colours.push_back(colour);
    EXPECT_EQ(HelpDialog.controls[IndexOfControl(HelpDialog, 1425)].ownColour, 0);
  }
  const std::vector<uint32_t> expected = {0,           kHelpYellow, kHelpLightRed, kHelpYellow,
                                          kHelpLightRed, kHelpYellow, kHelpLightRed, kHelpYellow};
  EXPECT_EQ(colours, expected);
}

TEST_F(CommandTest, TipsCycleThroughTheTableAcrossLevels) {
  // One call more than there are tips, so the last one wraps to the first tip and leaves TipIndex
  // at 1.
  for (int shown = 0; shown < kTipCount + 1; ++shown) {
    const Tip& tip = TipTable[shown % kTipCount];
    ShowNextTip();
    // Two-line tips use 2751 and 2752, while a single line goes to 2750. The unused controls must
    // be empty, or an earlier tip would show through.
    if (tip.line2[0] != '\0') {
      EXPECT_EQ(Text(LevelResultsDialog, 2750), "") << shown;
      EXPECT_EQ(Text(LevelResultsDialog, 2751), tip.line1) << shown;
      EXPECT_EQ(Text(LevelResultsDialog, 2752), tip.line2) << shown;
    } else {
      EXPECT_EQ(shown, 9);
      EXPECT_EQ(Text(LevelResultsDialog, 2750), tip.line1);
      EXPECT_EQ(Text(LevelResultsDialog, 2751), "");
      EXPECT_EQ(Text(LevelResultsDialog, 2752), "");
    }
  }
  EXPECT_EQ(TipIndex, 1);
  // A negative index falls back to tip 0.
  TipIndex = -4;
  ShowNextTip();
  EXPECT_EQ(Text(LevelResultsDialog, 2751), TipTable[0].line1);
}

}  // namespace
