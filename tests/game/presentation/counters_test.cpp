// The playing screen's counters and panels: texts and positions through a recording font, the
// progress bar and the stock icons into an 800 by 600 memory image.
#include "game/logic/bonus_effects.h"
#include "game/presentation/counters.h"

#include <gtest/gtest.h>

#include <cmath>

#include "draw_test_support.h"
#include "game/logic/oscillators.h"
#include "game/logic/plane_ops.h"
#include "game/logic/scoring.h"

namespace {


class CountersTest : public DrawFixture {
 protected:
  void SetUp() override {
    DrawFixture::SetUp();
    InstallFonts();
    LevelProgressSpecialRow = -1;
  }
  void TearDown() override {
    LevelProgressSpecialRow = -1;
    DrawFixture::TearDown();
  }
  Plane& plane(int i = 0) { return Game.Planes[i]; }
  // Whether `text` was drawn at (x, y).
  bool DrawnAt(const char* text, int x, int y) {
    const RecordingFont::Text* t = Drawn(text);
    return t != nullptr && t->x == x && t->y == y;
  }
  // Fills row r of plane i with one-cell pieces.
  void FillRow(int i, int r) {
    for (int c = 0; c < plane(i).width; ++c) {
      ASSERT_TRUE(PlacePiece(plane(i), kCellIce, kShapeSingle, 0, c, r, false, 0, -1));
    }
  }
};

TEST_F(CountersTest, ScoreIsGroupedAndSetsTheScoreTarget) {
  Game.Score = 1234567;
  DrawScoreCounter(&g);
  EXPECT_TRUE(DrawnAt("SCORE: 1,234,567", 20, 36));
  EXPECT_FLOAT_EQ(ScoreTargetX, 90.0f / 2 + 195.0f);  // "1,234,567" is 90 pixels wide
}

TEST_F(CountersTest, MultiplierTextByComboAndMultiplier) {
  struct Case {
    int combo;
    float multiplierTime;
    int factor;
    const char* text;
  } cases[] = {{1, 0.0f, 2, ""}, {3, 0.0f, 2, "x3"}, {3, 5.0f, 2, "x3x2"}, {1, 5.0f, 2, "x2"}, {2, 0.0f, 4, "x2"}};
  for (const Case& c : cases) {
    Game.Combo = c.combo;
    Game.ScoreMultiplierTime = c.multiplierTime;
    Game.ScoreMultFactor = c.factor;
    char text[32];
    MultiplierCounterText(text, sizeof text);
    EXPECT_STREQ(text, c.text) << c.combo << " " << c.multiplierTime;
  }
  // While a score arrives the counter is green and shakes along the arrival's direction.
  Game.Combo = 3;
  Game.ScoreMultiplierTime = 0.0f;
  Game.MultiplierPulseTime = 0.4f;
  MultiplierArrivalAngle = 0.0f;  // horizontal
  const float s = std::sin((0.5f - 0.4f) * 15.708f) * 25.0f * 0.4f;
  DrawMultiplierCounter(&g);
  const RecordingFont::Text* t = Drawn("x3");
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->x, static_cast<int>(NewScoreMultX000 + s));
  EXPECT_EQ(t->y, static_cast<int>(NewScoreMultY000));
  EXPECT_EQ(t->color, Color(0, 255, 0));
  texts.clear();
  Game.Combo = 1;
  DrawMultiplierCounter(&g);
  EXPECT_TRUE(texts.empty());
}

TEST_F(CountersTest, LevelCaptionIsRightAligned) {
  Game.GameMode = kModeQuest;
  Game.LocationNumber = 4;
  Game.StageNumber = 6;
  DrawLevelCaption(&g);
  Game.GameMode = kModeArcade;
  Game.StageNumber = 12;
  DrawLevelCaption(&g);
  EXPECT_TRUE(DrawnAt("LEVEL: 4-6", 790 - 100, 36));
  EXPECT_TRUE(DrawnAt("LEVEL: 12", 790 - 90, 36));
}

TEST_F(CountersTest, ProgressCountsOccupiedRowsOfTheFirstThreePlanes) {
  plane().height = 20;
  for (int r = 10; r < 20; ++r) FillRow(0, r);
  float fill = 0.0f, marker = 0.0f;
  ComputeLevelProgress(&fill, &marker);
  EXPECT_FLOAT_EQ(fill, 0.5f);
  EXPECT_FLOAT_EQ(marker, -1.0f / 20.0f);  // no special object seen yet: no marker

  // A fuller fourth plane does not count, a finished plane neither.
  Plane& fourth = plane(3);
  fourth = plane();
  fourth.index = 3;
  for (int r = 0; r < 10; ++r) FillRow(3, r);
  Plane& second = plane(1);
  second = fourth;
  second.index = 1;
  second.finishedTimer = 5;
  ComputeLevelProgress(&fill, &marker);
  EXPECT_FLOAT_EQ(fill, 0.5f);

  // A special object is remembered, and marks the bar from then on.
  ASSERT_TRUE(PlacePiece(plane(), kCellSpecial, 171, 0, 4, 4, false, 0, -1));
  ComputeLevelProgress(&fill, &marker);
  EXPECT_EQ(LevelProgressSpecialRow, 4);
  EXPECT_FLOAT_EQ(marker, 4.0f / 20.0f);
}

TEST_F(CountersTest, ProgressBarFillIsTheSquareOfTheShare) {
  Strip(kImageProgressFrame, 4, 300, 1);
  Strip(kImageProgressFill, 4, 300, 1);
  Strip(kImageProgressMark, 4, 2, 1);
  plane().height = 20;
  for (int r = 10; r < 20; ++r) FillRow(0, r);
  DrawLevelProgressBar(&g);
  // Half the rows: 0.25 x 258 + 8 = 72 rows of fill over the frame, from y 70 (not centred).
  int fillRows = 0;
  for (int y = 0; y < kHeight; ++y) fillRows += Shows(744, y, CelColour(kImageProgressFill, 0));
  EXPECT_EQ(fillRows, 72);
  EXPECT_TRUE(Shows(744, 70, CelColour(kImageProgressFill, 0)));
  EXPECT_TRUE(Shows(744, 142, CelColour(kImageProgressFrame, 0)));
  // During the level's intro only the frame shows.
  Game.LevelIntroTime = 100;
  Clear();
  DrawLevelProgressBar(&g);
  EXPECT_TRUE(Shows(744, 70, CelColour(kImageProgressFrame, 0)));
}

TEST_F(CountersTest, StockPanelIconsCountsAndTips) {
  Strip(kImageStockIcons, 20, 20, 8);
  Strip(kImageStockGlow, 30, 30, 1);
  Game.StockAxes = 1;
  Game.StockFireLines = 2;
  Game.StockBombs = 0;
  Game.AxeMode = 1;
  Game.StockHover[1] = 1;
  Game.HoveredHudItem = 1;
  Game.AutoHelpActiveIconTime = 500;
  Game.HudHoverTime = 500;  // not longer yet: no tip
  DrawBonusStockPanel(&g);
  EXPECT_TRUE(Shows(760, 560, CelColour(kImageStockIcons, 2)));
  EXPECT_TRUE(Shows(760, 480, CelColour(kImageStockIcons, 5)));  // highlighted
  EXPECT_TRUE(Shows(760, 400, CelColour(kImageStockIcons, 6)));
  EXPECT_TRUE(Shows(760, 480 - 13, CelColour(kImageStockGlow, 0)));  // the glow around it
  EXPECT_TRUE(DrawnAt("0", 792 - 10, 585));  // the axe in hand
  EXPECT_TRUE(DrawnAt("2", 792 - 10, 505));
  EXPECT_EQ(Drawn("Fire Line"), nullptr);

  texts.clear();
  Game.HudHoverTime = 501;
  DrawBonusStockPanel(&g);
  EXPECT_TRUE(DrawnAt("Click to use", 710 - 60, 455));
  EXPECT_TRUE(DrawnAt("Fire Line", 710 - 45, 475));
  texts.clear();
  Game.HoveredHudItem = 3;
  DrawBonusStockPanel(&g);
  EXPECT_TRUE(DrawnAt("Level", 745 - 25, 55));
  EXPECT_TRUE(DrawnAt("progress", 745 - 40, 75));
}

TEST_F(CountersTest, IceAxePointerFollowsThePointerWhileArmed) {
  Strip(kImageIceAxe, 10, 10, 4);
  Game.PointerX = 300;
  Game.PointerY = 300;
  Game.AxeFrame = 2;
  DrawIceAxePointer(&g);
  EXPECT_EQ(PaintedRows(324), 0);
  Game.AxeMode = 1;
  DrawIceAxePointer(&g);
  EXPECT_TRUE(Shows(324, 277, CelColour(kImageIceAxe, 2)));
}

}  // namespace
