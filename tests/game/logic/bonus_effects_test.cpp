// Burn lines, quakes and cracks, rainbow recolouring and the per-frame effect state of a plane.
#include "game/logic/bonus_effects.h"

#include <cstddef>
#include <memory>

#include "bonuses_fixture.h"
#include "game/logic/bonuses.h"

namespace {

// Checks what burns, quakes, cracks and rainbow recolouring do to the cells of plane 0, and how
// the plane's timed effects advance. A test places pieces with Put, starts an effect directly or
// through ApplyBonus, then steps time by hand and reads the cells and plane().effects. The frame
// length lives in Game, so StepFrame has to come before UpdatePlaneEffects; RunEffects does both.
// SetUp zeroes the corner blink and chrome intervals, which keeps chrome sweeps out of tests that
// don't ask for them. Expected positions follow from row r lying at screen y 50 + 20 r.
class BonusEffectsTest : public BonusFixture {
 protected:
  void SetUp() override {
    BonusFixture::SetUp();
    MaxCornerBlinkTime = 0;
    MaxChromeTime = 0;
  }
  const PlaneCell& At(int column, int row) { return plane().cells[row][column]; }
  // Fills rows first..last with single cells.
  void FillSingles(int first, int last) {
    for (int r = first; r <= last; ++r) {
      for (int c = 0; c < plane().width; ++c) Put(kShapeSingle, c % 5, c, r);
    }
  }
  // Counts cells, not pieces: a full row of the ten-column plane gives 10.
  int RowsDestroying(int row) {
    int n = 0;
    for (int c = 0; c < plane().width; ++c) n += At(c, row).destroyTimer != 0;
    return n;
  }
  int PiecesOfShape(int shape) {
    int n = 0;
    for (int r = 0; r < plane().height; ++r) {
      // Only the anchor cell is counted, so a piece of four cells adds 1. A cracked piece drops
      // out of the count because its anchor takes another shape.
      for (int c = 0; c < plane().width; ++c) n += At(c, r).anchor && At(c, r).shape == shape;
    }
    return n;
  }
  void RunEffects(float seconds, float step = 0.01f) {
    StepFrame(step);
    // Adding 0.5 rounds to the nearest frame count; a quotient such as 3.9999 for 0.04 / 0.01
    // would otherwise be cut to 3 frames.
    for (int i = 0; i < static_cast<int>(seconds / step + 0.5f); ++i) UpdatePlaneEffects(plane());
  }
};

// ---------------------------------------------------------------------------------------------
// Burns

TEST_F(BonusEffectsTest, BurnStartsAtTheFrontAndARunningBurnIsExtended) {
  Put(kShapeSingle, 0, 2, 25);  // front row at screen y 550
  BurnLines(plane(), 3);
  EXPECT_TRUE(plane().effects.BurnActive);
  EXPECT_FLOAT_EQ(plane().effects.BurnFrontY, 550.0f);
  // Three lines of 20 above the front: 550 - 60 = 490.
  EXPECT_FLOAT_EQ(plane().effects.BurnTargetY, 490.0f);
  plane().effects.BurnFrontY = 530.0f;
  BurnLines(plane(), 2);
  EXPECT_FLOAT_EQ(plane().effects.BurnFrontY, 530.0f);  // not restarted
  // The new lines are added to the old target, 490 - 40 = 450, and not to the current front, which
  // would give 530 - 40 = 490.
  EXPECT_FLOAT_EQ(plane().effects.BurnTargetY, 450.0f);
}

TEST_F(BonusEffectsTest, BurnDestroysTheFrontRowAndTheLinesAboveIt) {
  FillSingles(20, 29);
  Game.BonusBigBurnLinesNumLines = 2;
  ApplyBonus(plane(), kBonusBigFire);
  EXPECT_EQ(CountPlayedSound(17), 1);
  // Nothing advances this clock during the burn, so the 500 ms limit of the crack sound applies to
  // all its rows together.
  Game.ClockNowMsRounded = 100000;
  StepFrame(0.01f);
  int frames = 0;
  // The bound of 500 frames, 5 s, turns a burn that never ends into a failed check instead of a
  // hang.
  while (plane().effects.BurnActive && frames < 500) {
    UpdatePlaneEffects(plane());
    ++frames;
  }
  EXPECT_FALSE(plane().effects.BurnActive);
  // The front row burns in addition to the two lines: row 29 lies at y 630, the target at 590,
  // which is row 27.
  for (int r = 27; r <= 29; ++r) EXPECT_EQ(RowsDestroying(r), 10) << r;
  for (int r = 20; r <= 26; ++r) EXPECT_EQ(RowsDestroying(r), 0) << r;
  EXPECT_LE(CountPlayedSound(9), 1);  // at most one crack sound within 500 ms
}

// ---------------------------------------------------------------------------------------------
// Quakes and cracks

TEST_F(BonusEffectsTest, QuakeShakesTheLowestBigPiecesAndTheSmallOnesBefore) {
  const PieceKey small1 = Put(kShapeSingle, 0, 0, 29);
  const PieceKey big1 = Put(kShapeO4, 1, 2, 29);
  const PieceKey big2 = Put(kShapeO4, 2, 5, 27);
  const PieceKey small2 = Put(kShapeI2, 3, 0, 25);
  const PieceKey big3 = Put(kShapeO4, 4, 2, 23);
  const PieceKey later = Put(kShapeSingle, 0, 8, 20);
  // The quake works from the front row upwards and shakes small pieces without counting them. big1
  // and big2 use up the limit of 2, small2 is still taken on the way, and big3 ends the walk, so
  // the small piece in row 20 is not reached.
  StartQuake(plane(), 2);
  struct Expect {
    PieceKey key;
    int countdown;
    int oscillator;
  } expected[] = {{small1, 50, 10}, {big1, 50, 11}, {big2, 150, 12}, {small2, 250, 13}, {big3, 0, 0}, {later, 0, 0}};
  // The countdown is 50 ms plus 50 ms for each row between the piece and the front row: row 27
  // gives 50 + 2 * 50 = 150, row 25 gives 250. Oscillators are handed out one per piece from 10
  // upwards.
  for (const Expect& e : expected) {
    DecodedKey k;
    ASSERT_TRUE(DecodePieceKey(e.key, &k));
    SCOPED_TRACE(testing::Message() << k.column << "," << k.row);
    EXPECT_EQ(At(k.column, k.row).quakeCountdown, e.countdown);
    EXPECT_EQ(At(k.column, k.row).oscillator, e.oscillator);
  }
  // This cell lies in row 28 but belongs to big1, so it has the 50 of the anchor's row and not
  // 100.
  EXPECT_EQ(At(3, 28).quakeCountdown, 50);  // every cell of the piece
  EXPECT_TRUE(Oscillators[12].active);
  EXPECT_FLOAT_EQ(Oscillators[12].amplitude, -7.0f);
  // The oscillator of big2 waits as long as its countdown of 150 ms. Four shaken pieces take
  // oscillators 10 to 13, so 14 stays idle.
  EXPECT_FLOAT_EQ(Oscillators[12].startDelay, 0.15f);
  EXPECT_FALSE(Oscillators[14].active);

  UpdateQuakeCountdowns(plane(), 100);
  EXPECT_NE(At(0, 29).destroyTimer, 0);          // a single cell is destroyed
  EXPECT_EQ(At(2, 29).shape, kShapeRightAbove);  // the big one cracked
  EXPECT_EQ(At(5, 27).shape, kShapeO4);          // 50 ms still to go
  EXPECT_EQ(At(5, 27).quakeCountdown, 50);
}

TEST_F(BonusEffectsTest, UnlimitedQuakeNeverTouchesRowZero) {
  Put(kShapeSingle, 0, 0, 0);
  Put(kShapeSingle, 0, 3, 1);
  StartQuake(plane(), -1);
  EXPECT_EQ(At(0, 0).quakeCountdown, 0);
  // Row 1 is the front row here, so its countdown is the shortest one; distances are not measured
  // from the plane's last row.
  EXPECT_EQ(At(3, 1).quakeCountdown, 50);
}

TEST_F(BonusEffectsTest, BombCracksItsCountOfBigPiecesAfterTheCountdown) {
  // An O4 covers its anchor row and the row above, so steps of two rows stack the pieces without
  // overlap.
  for (int row : {29, 27, 25, 23}) Put(kShapeO4, 1, 2, row);
  Game.BombPiecesToCut = 2;
  ApplyBonus(plane(), kBonusStockBomb);
  EXPECT_EQ(CountPlayedSound(18), 1);
  RunEffects(0.04f);
  EXPECT_EQ(PiecesOfShape(kShapeO4), 4);  // the countdown (50 ms) still runs
  // The second piece, two rows above the front, has a countdown of 150 ms, so both cracks are over
  // by 540 ms.
  RunEffects(0.5f);
  EXPECT_EQ(PiecesOfShape(kShapeO4), 2);
  EXPECT_EQ(PiecesOfShape(kShapeRightAbove), 2);
  EXPECT_EQ(At(2, 23).shape, kShapeO4);
  EXPECT_EQ(At(2, 25).shape, kShapeO4);
}

TEST_F(BonusEffectsTest, CrackPieceByShape) {
  struct Case {
    const char* name;
    int shape;
    int fragment;   // shape kept by the anchor and two neighbours, -1 none
    int singles;    // cells that become single pieces
  } cases[] = {
      {"T5 left+right", kShapeT5, kShapeRow3, 2},
      {"I5 above+below", kShapeI5, kShapeColumn3, 2},
      {"V5 right+above", kShapeV5, kShapeRightAbove, 2},
      {"O4 right+above", kShapeO4, kShapeRightAbove, 1},
      {"I2", kShapeI2, -1, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Calling SetUp again empties the plane and the sprite pool, so the cells and crack sprites
    // counted below belong to this case alone.
    SetUp();
    const PieceKey key = Put(c.shape, 3, 4, 20);
    ASSERT_EQ(CrackPiece(plane(), key), 1);
    int kept = 0, singles = 0;
    // The rows reach four above and below the anchor, enough for the I5, which extends two cells
    // each way.
    for (int r = 16; r <= 24; ++r) {
      for (int col = 0; col < 10; ++col) {
        const PlaneCell& cell = At(col, r);
        if (cell.kind == kCellEmpty) continue;
        EXPECT_EQ(cell.cracked, 1);
        // Cells of the remaining fragment still carry the old piece's key. For I2 the fragment is
        // -1, which no shape equals, so both cells go to the other branch.
        if (cell.key == key && cell.shape == c.fragment) {
          ++kept;
          EXPECT_EQ(cell.colour, 3);
        } else {
          ++singles;
          EXPECT_EQ(cell.shape, kShapeSingle);
          EXPECT_EQ(cell.anchor, 1);
          // A split-off cell becomes a piece of its own, keyed by its own position and not by that
          // of the old anchor.
          EXPECT_EQ(cell.key, MakePieceKey(0, col, r));
        }
      }
    }
    EXPECT_EQ(kept, c.fragment < 0 ? 0 : 3);
    EXPECT_EQ(singles, c.singles);
    EXPECT_EQ(SpritesOf(81) + SpritesOf(82), 1);
  }
}

TEST_F(BonusEffectsTest, CrackOfASingleCellDestroysItAndOutOfReachPiecesStayWhole) {
  const PieceKey single = Put(kShapeSingle, 0, 4, 20);
  EXPECT_EQ(CrackPiece(plane(), single), 1);
  EXPECT_NE(At(4, 20).destroyTimer, 0);

  const PieceKey high = Put(kShapeO4, 2, 6, 2);
  plane().scroll = -2.0f;  // row 2 at screen y 50, row 1 above it
  EXPECT_EQ(CrackPiece(plane(), high), 1);
  // Row 1 lies at y 30 with this scroll. An anchor at y 50 could still be cracked, one at 30
  // can't.
  const PieceKey higher = Put(kShapeO4, 2, 2, 1);
  auto before = std::make_unique<Plane>(plane());
  EXPECT_EQ(CrackPiece(plane(), higher), 0);
  EXPECT_EQ(CrackPiece(plane(), kNoPiece), 0);
  // Column 15 is outside the plane's width of 10, so this key points at no cell.
  EXPECT_EQ(CrackPiece(plane(), MakePieceKey(0, 15, 3)), 0);
  EXPECT_EQ(std::memcmp(before.get(), &plane(), sizeof(Plane)), 0);

  // A quake countdown that ends above y 50 leaves the piece whole.
  plane().cells[1][2].quakeCountdown = 10;
  UpdateQuakeCountdowns(plane(), 20);
  EXPECT_EQ(At(2, 1).shape, kShapeO4);
  EXPECT_EQ(At(2, 1).quakeCountdown, 0);
}

// ---------------------------------------------------------------------------------------------
// Rainbow

TEST_F(BonusEffectsTest, RainbowRecoloursOneMoreThanItsCount) {
  for (int r = 11; r <= 29; r += 2) {
    for (int c = 0; c < 10; c += 2) Put(kShapeO4, c % 5, c, r);
  }
  Game.BonusColorLines = 10;
  Game.BonusColorPieces = 2;
  ApplyBonus(plane(), kBonusRainbow);
  int rainbowCells = 0;
  for (int r = 0; r < 30; ++r) {
    for (int c = 0; c < 10; ++c) {
      if (At(c, r).colour != kRainbowColour) continue;
      ++rainbowCells;
      // Anchors may lie up to ten rows behind row 29, so down to row 19, and an O4 anchored there
      // also colours row 18.
      EXPECT_GE(r, 29 - 10 - 1);  // pieces anchored within the lines behind the front row
    }
  }
  // A count of 2 recolours three pieces of four cells, 12 cells in all.
  EXPECT_EQ(rainbowCells, 3 * 4);
}

TEST_F(BonusEffectsTest, RainbowStaysInsideAShortOrEmptyPlane) {
  auto before = std::make_unique<Plane>(plane());
  Game.BonusColorLines = 50;  // reaches far before row 0
  Game.BonusColorPieces = 100;
  RainbowColourPieces(plane());
  EXPECT_EQ(std::memcmp(before.get(), &plane(), sizeof(Plane)), 0);

  plane().height = 5;
  Put(kShapeO4, 1, 2, 2);
  Put(kShapeSingle, 2, 6, 4);
  before = std::make_unique<Plane>(plane());
  RainbowColourPieces(plane());
  // Only the fields ahead of cells are compared, as the cells do change. A write to a row before
  // row 0 would land in these fields.
  EXPECT_EQ(std::memcmp(before.get(), &plane(), offsetof(Plane, cells)), 0);
  EXPECT_EQ(At(2, 2).colour, kRainbowColour);
  EXPECT_EQ(At(3, 1).colour, kRainbowColour);
  EXPECT_EQ(At(6, 4).colour, 2);  // the front row is never drawn
}

// ---------------------------------------------------------------------------------------------
// Per-frame effect state

TEST_F(BonusEffectsTest, FrontRowAtScreenY) {
  Put(kShapeSingle, 0, 1, 20);  // y 450
  Put(kShapeSingle, 0, 1, 25);  // y 550
  // A y belongs to the row it lies nearest to, and the result is -1 if that row is empty. 541 is 9
  // from row 25, while 461 is nearest to the empty row 21 at y 470.
  EXPECT_EQ(FrontRowAtScreenY(plane(), 550.0f), 25);
  EXPECT_EQ(FrontRowAtScreenY(plane(), 541.0f), 25);
  EXPECT_EQ(FrontRowAtScreenY(plane(), 455.0f), 20);
  EXPECT_EQ(FrontRowAtScreenY(plane(), 500.0f), -1);
  EXPECT_EQ(FrontRowAtScreenY(plane(), 461.0f), -1);
}

TEST_F(BonusEffectsTest, ChromeSweepsOnlyWithAPositiveInterval) {
  for (int interval : {-1, 0}) {
    MaxChromeTime = interval;
    RunEffects(5.0f, 0.02f);
    EXPECT_FALSE(plane().effects.ChromeActive);
  }
  MaxChromeTime = 100;
  // With 20 ms frames the first leaves 10 of the 30 ms and the second runs the countdown out. The
  // sweep then starts and a new countdown of one to two intervals is drawn.
  plane().effects.ChromeCountdown = 30;
  RunEffects(0.02f, 0.02f);
  EXPECT_FALSE(plane().effects.ChromeActive);
  RunEffects(0.02f, 0.02f);
  EXPECT_TRUE(plane().effects.ChromeActive);
  EXPECT_GE(plane().effects.ChromeCountdown, 100);
  EXPECT_LT(plane().effects.ChromeCountdown, 200);
  RunEffects(2.0f, 0.02f);  // position past height + width + 25 = 65 after about 2.2 s
  EXPECT_TRUE(plane().effects.ChromeActive);
  RunEffects(0.3f, 0.02f);
  EXPECT_FALSE(plane().effects.ChromeActive);
}

TEST_F(BonusEffectsTest, GlowLoopsScrollDelayRunsDownAndAFinishedPlaneStops) {
  PlaneEffectState& fx = plane().effects;
  fx.GlowActive = 1;
  fx.GlowStart = fx.GlowPosition = 1.0f;
  fx.GlowEnd = 2.0f;
  plane().scrollDelay = 0.1f;
  RunEffects(0.04f, 0.02f);
  // The glow moves 20 units a second, 0.8 in 0.04 s. The next frame would reach 2.2, past GlowEnd,
  // and the position returns to 1.0 without keeping the excess.
  EXPECT_NEAR(fx.GlowPosition, 1.8f, 1e-4);
  EXPECT_NEAR(plane().scrollDelay, 0.06f, 1e-5);
  RunEffects(0.02f, 0.02f);
  EXPECT_FLOAT_EQ(fx.GlowPosition, 1.0f);  // past the end: back to the start
  // The remaining delay of 0.04 s is shorter than this run and stops at 0.
  RunEffects(0.2f, 0.02f);
  EXPECT_FLOAT_EQ(plane().scrollDelay, 0.0f);

  fx.BurnActive = fx.ChromeActive = 1;
  // A finishedTimer other than 0 marks the plane as finished: it counts up by the frame's 20 ms
  // and the running effects are switched off.
  plane().finishedTimer = 1;
  RunEffects(0.02f, 0.02f);
  EXPECT_FALSE(fx.BurnActive || fx.ChromeActive || fx.GlowActive);
  EXPECT_EQ(plane().finishedTimer, 21);
}

TEST_F(BonusEffectsTest, CrackSoundAtMostEvery500Ms) {
  Game.ClockNowMsRounded = 1000000;
  PlayCrackSound();
  Game.ClockNowMsRounded += 300;
  PlayCrackSound();
  EXPECT_EQ(CountPlayedSound(9), 1);
  // 501 ms have now passed since the last sound that played. The refused call at 300 ms did not
  // restart the interval.
  Game.ClockNowMsRounded += 201;
  PlayCrackSound();
  EXPECT_EQ(CountPlayedSound(9), 2);
  // The difference to the last sound is negative now; treating it as too soon would keep the sound
  // silent until the clock caught up.
  Game.ClockNowMsRounded = 5;  // the clock went back
  PlayCrackSound();
  EXPECT_EQ(CountPlayedSound(9), 3);
}

TEST_F(BonusEffectsTest, BigPieceCountAndCrackAtOnce) {
  for (int row : {29, 27, 25}) Put(kShapeO4, 1, 2, row);
  Put(kShapeSingle, 1, 7, 20);
  EXPECT_EQ(CountBigPieces(plane()), 3);
  // A count of 1 cracks the pieces in rows 29 and 27, which leaves the one in row 25 whole.
  CrackPiecesAtOnce(plane(), 1);  // count + 1 cracks, from the bottom row up
  EXPECT_EQ(PiecesOfShape(kShapeO4), 1);
  EXPECT_EQ(At(2, 25).shape, kShapeO4);
}

}  // namespace
