// Isolation, melting and its payout, destruction, the partner searches and the auto-help.
#include "game/logic/bonus_effects.h"
#include "game/logic/melting.h"

#include "game/logic/scoring.h"
#include "scoring_fixture.h"

namespace rules_test {
namespace {

using MeltingTest = RulesTest;

// A neighbour counts by where it is drawn, its row plus the row's fall offset, and not by its cell
// in the array. A piece on row 5 with offset -1 is drawn on row 4 and touches the piece on row 3
// diagonally; one on row 4 with offset 1 is drawn on row 5 and no longer touches it.
TEST_F(MeltingTest, IsolationProbesWherePiecesAreDrawn) {
  Plane& p = Game.Planes[0];
  struct Case {
    const char* name;
    int column, row;  // the second piece
    float fall;       // fall offset of the second piece's row
    int isolated;
  } cases[] = {
      {"below", 2, 4, 0.0f, 0},
      {"below, drawn a little lower", 2, 4, 0.3f, 0},
      {"below, drawn a row lower", 2, 4, 1.0f, 1},
      {"two rows down", 2, 5, 0.0f, 1},
      {"two rows down, drawn diagonally next to it", 3, 5, -1.0f, 0},
      {"left", 1, 3, 0.0f, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Without a new plane for each case, the piece left on row 4 by an earlier case would spoil
    // the cases with row 5.
    SetupPlane(0, true);
    Place(0, kShapeSingle, 0, 2, 3);
    Place(0, kShapeSingle, 1, c.column, c.row);
    p.rows[c.row].fallOffset = c.fall;
    EXPECT_EQ(IsPieceIsolated(p, 2, 3), c.isolated);
  }
}

TEST_F(MeltingTest, DyingNeighboursDoNotCountButMeltingOnesDo) {
  Plane& p = Game.Planes[0];
  Place(0, kShapeSingle, 0, 2, 3);
  PieceKey right = Place(0, kShapeSingle, 0, 3, 3);
  EXPECT_EQ(IsPieceIsolated(p, 2, 3), 0);
  p.cells[3][3].meltTimer = 1;
  EXPECT_EQ(IsPieceIsolated(p, 2, 3), 0);
  EXPECT_EQ(IsPieceIsolated(p, 3, 3), 0);  // a melting piece itself is never "isolated"
  // A piece being destroyed stops counting as a neighbour at once, while it still occupies its
  // cell.
  StartPieceDestroy(p, right);
  EXPECT_EQ(IsPieceIsolated(p, 2, 3), 1);
  // Cells that are no live anchor, or outside the plane.
  EXPECT_EQ(IsPieceIsolated(p, 5, 5), 0);
  EXPECT_EQ(IsPieceIsolated(p, -1, 3), 0);
  EXPECT_EQ(IsPieceIsolated(p, 2, 20), 0);
}

TEST_F(MeltingTest, MeltingNearTheWallsStaysInsideThePlane) {
  Plane& p = Game.Planes[0];
  Place(0, kO4, 0, 0, 1);   // cells (0,0), (1,0), (0,1), (1,1): top left corner
  Place(0, kO4, 1, 8, 19);  // cells reach the last column and row
  MeltIsolatedPieces(p);
  // Melting starts with the timer at 1, because 0 means that the piece is not melting.
  EXPECT_EQ(p.cells[1][0].meltTimer, 1);
  EXPECT_EQ(p.cells[19][8].meltTimer, 1);
  EXPECT_EQ(CountSprites(113), 8);  // one melt sprite per cell
}

TEST_F(MeltingTest, MeltingPaysExactlyOnceWhateverTheFrameLength) {
  Game.ScorePerIsolated = 7;
  for (int ms : {1, 7, 100}) {
    SCOPED_TRACE(ms);
    // Each frame length needs a fresh game, or score and texts from the previous round would add
    // up. SetUp also resets the tuning, so the points per piece are set again after it.
    SetUp();
    Game.ScorePerIsolated = 7;
    Plane& p = Game.Planes[0];
    Place(0, kShapeSingle, 0, 2, 3);
    Place(0, kShapeSingle, 0, 6, 8);  // a pair that keeps the plane from being cleared
    Place(0, kShapeSingle, 0, 7, 8);
    MeltIsolatedPieces(p);
    ASSERT_EQ(p.cells[3][2].meltTimer, 1);
    SetFrame(ms);
    int frames = 0;
    // The frame limit ends the loop if the piece never disappears.
    while (p.cells[3][2].kind != kCellEmpty && frames < 5000) {
      UpdateMelting(p);
      ++frames;
      if (p.cells[3][2].kind != kCellEmpty) {
        EXPECT_LE(p.cells[3][2].meltTimer, 1200 + ms);
        // The points leave as a flying text once the timer reaches 1,100, while the piece stays
        // until it passes 1,200. The amount must stay at 7 in the frames between, which shows that
        // nothing is paid twice.
        EXPECT_EQ(TextPointsInFlight(), p.cells[3][2].meltTimer >= 1100 ? 7 : 0);
      }
    }
    // The timer starts at 1, so removal needs frames * ms > 1199. With 7 ms, 171 frames give 1198
    // and the 172nd gives 1205; with 100 ms, the 12th frame gives 1201.
    EXPECT_EQ(frames, 1199 / ms + 1);  // removed once the timer passed 1,200
    EXPECT_EQ(TextPointsInFlight(), 7);
    LandAllTexts();
    EXPECT_EQ(Game.Score, 7);
  }
}

TEST_F(MeltingTest, TheSelectedPieceMeltsAtAboutHalfSpeed) {
  Plane& p = Game.Planes[0];
  PieceKey key = Place(0, kShapeSingle, 0, 2, 3);
  Place(0, kShapeSingle, 0, 6, 3);
  MeltIsolatedPieces(p);
  Game.SelectedKey = key;
  SetFrame(10);
  for (int i = 0; i < 10; ++i) UpdateMelting(p);
  // In a 10 ms frame the selected piece gains 6 and the other one 10, so after ten frames the
  // timers stand at 61 and 101.
  EXPECT_EQ(p.cells[3][2].meltTimer, 1 + 10 * 6);
  EXPECT_EQ(p.cells[3][6].meltTimer, 1 + 10 * 10);
}

TEST_F(MeltingTest, MeltPayoutByKindOfPiece) {
  // Quest multiplies an ordinary piece's points by the location and Arcade by the stage; the cases
  // set the other number to a different value to show that it is ignored. A special object pays
  // the end-level amount, here 50 * 3 when fast. A bonus piece pays its own entry, which the fast
  // factor raises, or the default if the entry is 0 or less.
  struct Case {
    const char* name;
    int kind, bonus, bonusKind, entry, fast, mode, location, stage;
    int points;
  } cases[] = {
      {"ordinary", kCellIce, 0, -1, 0, 0, kModeQuest, 1, 1, 7},
      {"ordinary, fast", kCellIce, 0, -1, 0, 1, kModeQuest, 1, 1, 21},
      {"ordinary, Quest location 2", kCellIce, 0, -1, 0, 0, kModeQuest, 2, 5, 14},
      {"ordinary, Arcade stage 3", kCellIce, 0, -1, 0, 0, kModeArcade, 2, 3, 21},
      {"special object, fast", kCellSpecial, 0, -1, 0, 1, kModeQuest, 1, 1, 150},
      {"bonus with entry 0: default, no fast factor", kCellIce, 1, 1, 0, 1, kModeQuest, 1, 1, 40},
      {"bonus with entry -1", kCellIce, 1, 1, -1, 0, kModeQuest, 1, 1, 40},
      {"bonus with its own entry, fast", kCellIce, 1, 1, 90, 1, kModeQuest, 1, 1, 270},
      {"bonus kind still unset", kCellIce, 1, -1, 90, 0, kModeQuest, 1, 1, 0},
      {"bonus kind out of range", kCellIce, 1, 16, 90, 0, kModeQuest, 1, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    Game.ScorePerIsolated = 7;
    Game.ScorePerEndLevel = 50;
    Game.DefScorePerBonus = 40;
    Game.ScoreFastFactor = 3;
    Game.ScorePerBonus[1] = c.entry;
    Game.GameMode = c.mode;
    Game.LocationNumber = c.location;
    Game.StageNumber = c.stage;
    Plane& p = Game.Planes[0];
    p.baseSpeed = 1.0f;
    // A plane counts as fast when its speed is well above its base speed, here 1.5 against 1.0.
    p.speed = c.fast ? 1.5f : 1.0f;
    ASSERT_TRUE(PlacePiece(p, c.kind, kShapeSingle, 0, 2, 3, false, c.bonus, c.bonusKind));
    // One 20 ms frame takes the timer from 1090 to 1110, past the payout at 1,100 but short of the
    // removal after 1,200.
    p.cells[3][2].meltTimer = 1090;
    SetFrame(20);
    UpdateMelting(p);
    EXPECT_EQ(TextPointsInFlight(), c.points);
  }
}

TEST_F(MeltingTest, ScoreBonusPaysARandomHundredsAmount) {
  // For this bonus kind the entry is not the payout itself: 5 allows random amounts from 100 to
  // 500 in steps of 100.
  Game.ScorePerBonus[6] = 5;
  Plane& p = Game.Planes[0];
  Place(0, kShapeSingle, 0, 2, 3, 1, 6);
  p.cells[3][2].meltTimer = 1099;
  UpdateMelting(p);
  const int points = TextPointsInFlight();
  EXPECT_EQ(points % 100, 0);
  EXPECT_GE(points, 100);
  EXPECT_LE(points, 500);
}

TEST_F(MeltingTest, ManyPiecesMeltingAtOnceLoseNoPoints) {
  Game.ScorePerIsolated = 3;
  Plane& p = SetupPlane(0, true, 15, 40);
  int pieces = 0;
  // Steps of two leave an empty cell around each piece, so all 20 * 8 = 160 are isolated and pay
  // in the same frame.
  for (int r = 0; r < 40; r += 2) {
    for (int c = 0; c < 15; c += 2) {
      Place(0, kShapeSingle, 0, c, r);
      ++pieces;
    }
  }
  MeltIsolatedPieces(p);
  SetFrame(50);
  // Thirty frames of 50 ms make 1,500 ms, enough for the whole melt. The texts move in the same
  // loop, so some points may land before LandAllTexts collects the rest.
  for (int i = 0; i < 30; ++i) {
    UpdateMelting(p);
    UpdateFlyingTexts(0.05f);
  }
  LandAllTexts();
  EXPECT_GT(pieces, 32);
  EXPECT_EQ(Game.Score, pieces * 3);
}

TEST_F(MeltingTest, DestroyedPiecesBurstAfterTenMillisecondsAndGiveTheirBonusOnlyWhenAllowed) {
  Plane& p = Game.Planes[0];
  PieceKey a = Place(0, kShapeSingle, kRainbowColour, 2, 3, 1, 1);  // ICE-AXE bonus
  // These two pieces stay behind, so the plane is not empty when the destroyed piece goes.
  Place(0, kShapeSingle, 0, 6, 3);
  Place(0, kShapeSingle, 0, 6, 8);
  StartPieceDestroy(p, a);
  SetFrame(5);
  UpdateDestroying(p);
  EXPECT_EQ(p.cells[3][2].kind, kCellIce);  // 6 ms: not yet
  // The destroy timer also starts at 1: it reads 6 after the first 5 ms frame and 11 after this
  // one, which is past 10.
  UpdateDestroying(p);
  EXPECT_EQ(p.cells[3][2].kind, kCellEmpty);
  EXPECT_EQ(CountSprites(80), 1);
  EXPECT_EQ(CountSprites(81) + CountSprites(82), 1);
  // CanUseDeletedBonus has not been set yet, so the axe bonus is lost with its piece.
  EXPECT_EQ(Game.StockAxes, 0);

  Game.CanUseDeletedBonus = 1;
  PieceKey b = Place(0, kShapeSingle, 2, 2, 3, 1, 1);
  StartPieceDestroy(p, b);
  SetFrame(20);
  UpdateDestroying(p);
  EXPECT_EQ(Game.StockAxes, 1);

  PieceKey c = Place(0, kShapeSingle, 2, 2, 3, 1, -1);  // no kind yet: nothing to apply
  StartPieceDestroy(p, c);
  UpdateDestroying(p);
  EXPECT_EQ(p.cells[3][2].kind, kCellEmpty);
  EXPECT_EQ(Game.StockAxes, 1);
}

TEST_F(MeltingTest, PartnerSearchFindsOrdinaryPiecesOfTheSameBaseShapeOnScreen) {
  Plane& p = Game.Planes[0];
  PieceKey k = Place(0, kI2, 0, 2, 10);
  // A piece is never its own partner.
  EXPECT_EQ(FindPartnerKey(k), kNoPiece);
  Place(0, kI2, 0, 6, 1, 1, 3);  // a bonus piece never partners
  Place(0, kO4, 0, 6, 6);        // another base shape
  EXPECT_EQ(FindPartnerKey(k), kNoPiece);
  PieceKey other = Place(0, kI2v, 3, 6, 14);  // base 13 in another orientation and colour
  EXPECT_EQ(FindPartnerKey(k), other);
  EXPECT_EQ(FindPartnerKey(other), k);

  // Another active plane is searched too, but only after the key's own plane.
  SetupPlane(2, true);
  PieceKey far = Place(2, kI2, 0, 4, 5);
  // With the partner on its own plane gone, the search has to go on to plane 2.
  RemovePiece(p, other);
  EXPECT_EQ(FindPartnerKey(k), far);

  // Rows drawn above screen y 50 are never searched.
  Game.Planes[2].scroll = -6.0f;
  EXPECT_EQ(FindPartnerKey(k), kNoPiece);
  PieceKey a, b;
  // A failed search still writes both outputs, so the caller never reads the uninitialised keys.
  EXPECT_EQ(FindAnyPair(&a, &b), 0);
  EXPECT_EQ(a, kNoPiece);
  EXPECT_EQ(b, kNoPiece);
  Game.Planes[2].scroll = 0.0f;
  EXPECT_EQ(FindAnyPair(&a, &b), 1);
  // Which of the two pieces is named first is left open.
  EXPECT_TRUE((a == k && b == far) || (a == far && b == k));

  // Keys that point at no piece give kNoPiece: plane 4 holds nothing here, and row 600 is far
  // below the last row.
  EXPECT_EQ(FindPartnerKey(MakePieceKey(4, 2, 10)), kNoPiece);
  EXPECT_EQ(FindPartnerKey(MakePieceKey(0, 2, 600)), kNoPiece);
}

TEST_F(MeltingTest, AutoHelpShowsAHintAfterTheIdleTime) {
  SetFrame(100);
  // No pair anywhere: the search repeats after a quarter of the delay.
  AutoHelpTime = 1000;
  Place(0, kI2, 0, 2, 10);
  for (int i = 0; i < 11; ++i) UpdateAutoHelp();
  EXPECT_EQ(Game.AutoHelpState, 0);
  // The failed search sets the idle time back to 1000 - 1000 / 4 = 750 instead of 0. The three
  // updates after the second piece is placed add 300 ms and pass the delay again.
  EXPECT_EQ(Game.AutoHelpIdleTime, 750);
  Place(0, kI2, 1, 6, 14);
  UpdateAutoHelp();
  UpdateAutoHelp();
  UpdateAutoHelp();
  EXPECT_EQ(Game.AutoHelpState, 1);
  // With nothing selected, the hint names both pieces of a pair.
  EXPECT_NE(Game.AutoHelpHintKeys[0], kNoPiece);
  EXPECT_NE(Game.AutoHelpHintKeys[1], kNoPiece);
  EXPECT_FLOAT_EQ(Game.AutoHelpPulse, -3.0f);
  UpdateAutoHelp();
  // The pulse starts at -3 and gains 2 in a 100 ms frame.
  EXPECT_FLOAT_EQ(Game.AutoHelpPulse, -1.0f);

  // A new selection resets everything; the hint then names the selected piece's partner.
  Game.SelectedKey = MakePieceKey(0, 2, 10);
  // This update only notices the changed selection and clears the old hint; the idle time has to
  // build up again before the next one.
  UpdateAutoHelp();
  EXPECT_EQ(Game.AutoHelpState, 0);
  EXPECT_EQ(Game.AutoHelpHintKeys[0], kNoPiece);
  for (int i = 0; i < 11; ++i) UpdateAutoHelp();
  EXPECT_EQ(Game.AutoHelpHintKeys[0], MakePieceKey(0, 6, 14));
  EXPECT_EQ(Game.AutoHelpHintKeys[1], kNoPiece);

  // Without a delay and without INFO, never; INFO has its own delay.
  AutoHelpTime = -1;
  AutoHelpTimeInfo = 300;
  Game.SelectedKey = kNoPiece;
  UpdateAutoHelp();
  // Fifty frames are 5 seconds, far beyond either delay, yet a delay of -1 keeps the help off.
  for (int i = 0; i < 50; ++i) UpdateAutoHelp();
  EXPECT_EQ(Game.AutoHelpState, 0);
  Game.InfoTime = 5.0f;
  // While InfoTime runs, the 300 ms delay applies, and four frames of 100 ms are enough to pass
  // it.
  for (int i = 0; i < 4; ++i) UpdateAutoHelp();
  EXPECT_EQ(Game.AutoHelpState, 1);
}

}  // namespace
}  // namespace rules_test
