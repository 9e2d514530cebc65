// The draw-time rules of a plane: the finishing fade's end, bonus kinds chosen as pieces come into
// view, and the scroll-delay reset while nothing is in view.
#include "game/logic/bonus_effects.h"
#include "game/logic/draw_rules.h"

#include <gtest/gtest.h>

#include "bonuses_fixture.h"
#include "game/logic/bonuses.h"

namespace {

class DrawRulesTest : public BonusFixture {
 protected:
  void SetUp() override {
    BonusFixture::SetUp();
    plane().bonusWeights[kBonusBomb] = 1.0f;  // every draw gives a bomb
  }
  // Scrolls plane 0 so that row `row` lies at screen y `y` (rows are 20 pixels, row 0 at 50).
  void PutRowAt(int row, float y) { plane().scroll = (y - 50.0f) / 20.0f - static_cast<float>(row); }
  int16_t KindAt(int column, int row) { return plane().cells[row][column].bonusKind; }
};

TEST_F(DrawRulesTest, FinishAlphaFadesOverASecondAndEndsAfterIt) {
  struct Case {
    int32_t timer;
    int alpha;
  } cases[] = {{0, 255}, {1, 255}, {500, 128}, {999, 0}, {1000, 0}, {1001, -1}, {10000, -1}};
  for (const Case& c : cases) {
    plane().finishedTimer = c.timer;
    EXPECT_EQ(PlaneFinishAlpha(plane()), c.alpha) << "timer " << c.timer;
  }
}

TEST_F(DrawRulesTest, AFadeThatReachesZeroClearsThePlaneOnce) {
  Put(kShapeSingle, 1, 3, 5);
  plane().scrollDelay = 2.0f;
  plane().finishedTimer = 500;  // still fading: cells kept
  ApplyPlaneDrawRules(0);
  EXPECT_EQ(CountCells(), 1);

  plane().finishedTimer = 1000;
  ApplyPlaneDrawRules(0);
  EXPECT_EQ(CountCells(), 0);
  EXPECT_EQ(plane().finishedTimer, 10000);
  EXPECT_EQ(plane().scrollDelay, 2.0f);  // nothing was drawn: no scroll-delay reset

  // Past the fade nothing happens at all, even with nothing in view.
  Put(kShapeSingle, 1, 3, 5);
  PutRowAt(5, -200.0f);
  ApplyPlaneDrawRules(0);
  EXPECT_EQ(CountCells(), 1);
  EXPECT_EQ(plane().scrollDelay, 2.0f);
}

TEST_F(DrawRulesTest, ABonusPieceGetsItsKindWhenItComesIntoViewAndKeepsIt) {
  Put(kShapeO4, 1, 4, 10, 1, kNoBonusKind);  // 2 by 2, anchor at (4, 10)
  PutRowAt(10, -30.0f);                       // in view, but above -20
  ApplyPlaneDrawRules(0);
  EXPECT_EQ(KindAt(4, 10), kNoBonusKind);

  PutRowAt(10, -20.0f);
  ApplyPlaneDrawRules(0);
  EXPECT_EQ(KindAt(4, 10), kBonusBomb);
  for (int r = 0; r < plane().height; ++r) {
    for (int c = 0; c < plane().width; ++c) {
      if (plane().cells[r][c].kind != kCellIce) continue;
      EXPECT_EQ(KindAt(c, r), kBonusBomb) << c << "," << r;
    }
  }

  plane().bonusWeights[kBonusBomb] = 0.0f;
  plane().bonusWeights[kBonusFreeze] = 1.0f;
  PutRowAt(10, 100.0f);
  ApplyPlaneDrawRules(0);
  EXPECT_EQ(KindAt(4, 10), kBonusBomb);  // chosen once
}

TEST_F(DrawRulesTest, TheKindReachesOnlyCellsInsideThePlane) {
  // One-cell bonus pieces at the left and right edges. Their windows reach two columns past the
  // edge: on the left that is the end of the row above, on the right the grid beyond the plane's
  // width. Stray cells carrying the same keys stand there.
  const PieceKey left = Put(kShapeSingle, 2, 0, 1, 1, kNoBonusKind);
  const PieceKey right = Put(kShapeSingle, 2, 9, 4, 1, kNoBonusKind);
  PlaneCell stray{};
  stray.kind = kCellIce;
  stray.bonusKind = kNoBonusKind;
  stray.key = left;
  plane().cells[0][kPlaneColumns - 1] = stray;
  stray.key = right;
  plane().cells[4][10] = stray;
  PutRowAt(0, 100.0f);
  ApplyPlaneDrawRules(0);
  EXPECT_EQ(KindAt(0, 1), kBonusBomb);
  EXPECT_EQ(KindAt(9, 4), kBonusBomb);
  EXPECT_EQ(KindAt(kPlaneColumns - 1, 0), kNoBonusKind);
  EXPECT_EQ(KindAt(10, 4), kNoBonusKind);
}

TEST_F(DrawRulesTest, TheScrollDelayClearsWhileEveryAnchorIsOutOfView) {
  Put(kShapeSingle, 1, 3, 5);
  Put(kShapeSingle, 1, 6, 2);
  plane().scrollDelay = 1.5f;
  PutRowAt(5, -50.0f);  // row 2 lies higher still
  ApplyPlaneDrawRules(0);
  EXPECT_EQ(plane().scrollDelay, 0.0f);

  plane().scrollDelay = 1.5f;
  PutRowAt(5, -49.0f);
  ApplyPlaneDrawRules(0);
  EXPECT_EQ(plane().scrollDelay, 1.5f);

  // A piece being destroyed is not drawn and does not count.
  plane().cells[5][3].destroyTimer = 100;
  PutRowAt(5, 200.0f);
  PutRowAt(2, -60.0f);
  ApplyPlaneDrawRules(0);
  EXPECT_EQ(plane().scrollDelay, 0.0f);
}

}  // namespace
