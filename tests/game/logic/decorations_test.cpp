// Decoration placement and the particle bursts of the rules.
#include "game/logic/decorations.h"

#include <cstdlib>

#include "bonuses_fixture.h"

namespace {

// The position set here is the one the burst test measures from: its centre lies 20 to the right
// of x 600 and 10 above y 40.
class DecorationsTest : public BonusFixture {
 protected:
  void SetUp() override {
    BonusFixture::SetUp();
    NewScoreMultX000 = 600.0f;
    NewScoreMultY000 = 40.0f;
  }
  static int ActiveSprites() { return CountActiveSprites(); }
};

TEST_F(DecorationsTest, DecorationsStayClearOfPlanesHousesAndEachOther) {
  Plane& a = Game.Planes[0];
  a.originX = 150.0f;
  a.width = 5;
  Plane& b = Game.Planes[1];
  // Copying the first plane after its changes gives the second the same width and state; only
  // index and origin differ.
  b = Game.Planes[0];
  b.index = 1;
  b.originX = 520.0f;
  int placedTotal = 0;
  for (uint32_t seed = 1; seed <= 300; ++seed) {
    SetRandomSeed(seed);
    PlaceDecorations();
    for (int i = 0; i < kDecorationsUsed; ++i) {
      const Decoration& d = Game.Decorations[i];
      if (!d.active) continue;
      ++placedTotal;
      SCOPED_TRACE(testing::Message() << "seed " << seed << " decoration " << i);
      for (const Plane* p : {&a, &b}) {
        // The band kept free runs from 100 left of the plane to one piece plus 20 past its right
        // edge. With 20 pixel pieces the planes block 50 to 290 and 420 to 660, so decorations
        // must fit between and beside them.
        const float lo = p->originX - 100.0f, hi = p->originX + (p->width + 1) * Game.PieceSizeX + 20.0f;
        EXPECT_FALSE(d.x > lo && d.x < hi);
      }
      EXPECT_FALSE(d.x > 110 && d.x < 610 && d.y > 400);
      // Each slot has two pictures of its own, for example 6 or 7 for slot 3, so two slots never
      // show the same one.
      EXPECT_TRUE(d.picture == 2 * i || d.picture == 2 * i + 1);
      EXPECT_GE(d.x, 60);
      EXPECT_LE(d.x, 740);
      // Comparing with earlier slots only checks each pair once. A distance of 50 along one axis
      // is enough: (100, 100) and (100, 150) are clear of each other.
      for (int j = 0; j < i; ++j) {
        const Decoration& e = Game.Decorations[j];
        if (e.active) {
          EXPECT_TRUE(std::abs(d.x - e.x) >= 50 || std::abs(d.y - e.y) >= 50) << j;
        }
      }
    }
    for (int i = kDecorationsUsed; i < 32; ++i) EXPECT_FALSE(Game.Decorations[i].active);
  }
  // The checks above pass trivially when nothing is placed, so the total must show more than one
  // decoration per seed on average.
  EXPECT_GT(placedTotal, 300);
}

TEST_F(DecorationsTest, PlacingAgainClearsTheOldOnes) {
  Game.Planes[0].active = 0;
  Game.Decorations[20].active = 1;
  PlaceDecorations();
  EXPECT_FALSE(Game.Decorations[20].active);
  int placed = 0;
  // The active flag is summed as a number, which gives the count as long as it is 0 or 1.
  for (const Decoration& d : Game.Decorations) placed += d.active;
  EXPECT_GE(placed, 10);
}

// The offset moves the centre to the right and the spread is the half width. Combo 150 with the
// multiplier running gives centre 660, so sprites lie between x 570 and 750.
TEST_F(DecorationsTest, MultiplierBurstSpreadsByComboAndMultiplier) {
  struct Case {
    int combo;
    bool multiplier;
    float offset, spread;  // spread 0: no burst
  } cases[] = {
      {1, false, 0, 0},   {5, false, 0, 50},  {50, false, 10, 60},  {150, false, 20, 70},
      {1, true, 0, 50},   {5, true, 30, 70},  {50, true, 30, 80},   {150, true, 40, 90},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.combo << (c.multiplier ? " running" : ""));
    ClearSprites();
    Game.Combo = c.combo;
    Game.ScoreMultiplierTime = c.multiplier ? 5.0f : 0.0f;
    SpawnMultiplierBurst();
    if (c.spread == 0) {
      EXPECT_EQ(ActiveSprites(), 0);
      continue;
    }
    EXPECT_EQ(SpritesOf(100), 30);
    const float centre = 600.0f + 20.0f + c.offset;
    for (const SpriteSlot& s : SpritePool) {
      if (!s.active) continue;
      EXPECT_LE(std::abs(s.x - centre), c.spread + 0.01f);
      EXPECT_LE(std::abs(s.y - 30.0f), 25.01f);
    }
  }
  ClearSprites();
  // Combo 150 and the running multiplier are left from the last case and would give a burst, so
  // the focused dialog alone accounts for the empty pool.
  FocusedDialog = &HelpDialog;
  SpawnMultiplierBurst();
  EXPECT_EQ(ActiveSprites(), 0);
}

TEST_F(DecorationsTest, MatchThemeEffectByTheme) {
  Game.ThemeIndex = 0;
  // Theme 0 answers a match with the eruption timer instead of sprites; theme 4 at the end has no
  // sprites either.
  SpawnMatchThemeEffect(0, 2);
  EXPECT_FLOAT_EQ(Game.VolcanoEruptionTime, 1.0f);
  EXPECT_EQ(ActiveSprites(), 0);
  for (int theme : {1, 7, 2, 8}) {
    Game.ThemeIndex = theme;
    ClearSprites();
    SpawnMatchThemeEffect(0, 2);
    EXPECT_GT(ActiveSprites(), 0) << theme;
  }
  Game.ThemeIndex = 4;
  ClearSprites();
  SpawnMatchThemeEffect(0, 2);
  EXPECT_EQ(ActiveSprites(), 0);
}

TEST_F(DecorationsTest, CornerBlinkAtATopLeftCorner) {
  Put(kShapeO4, 1, 4, 20);  // cells (4,19) (5,19) (4,20) (5,20)
  const PieceKey key = MakePieceKey(0, 4, 20);
  // A top left corner has no cell of the piece to its left or above it. (5,19) fails for its left
  // neighbour and (4,20) for the one above.
  EXPECT_TRUE(IsTopLeftCorner(plane(), 4, 19, key));
  EXPECT_FALSE(IsTopLeftCorner(plane(), 5, 19, key));
  EXPECT_FALSE(IsTopLeftCorner(plane(), 4, 20, key));

  plane().width = 2;
  plane().height = 3;
  // The piece's anchor is its bottom left cell, hence row 20 in the key. It is removed so that the
  // next piece offers the only corner, which makes the result independent of any random choice.
  RemovePiece(plane(), key);
  Put(kShapeO4, 1, 0, 2);  // the only corner is (0, 1), at screen (100, 70)
  SpawnCornerBlink(plane());
  ASSERT_EQ(SpritesOf(104), 1);
  for (const SpriteSlot& s : SpritePool) {
    if (!s.active) continue;
    // The sprite sits 9 pixels left of and above the corner: 100 - 9 and 70 - 9.
    EXPECT_FLOAT_EQ(s.x, 91.0f);
    EXPECT_FLOAT_EQ(s.y, 61.0f);
  }
}

TEST_F(DecorationsTest, PieceOutlineSparkles) {
  const PieceKey key = Put(kShapeO4, 1, 4, 20);
  SpawnPieceOutlineSparkles(key, 0.0f, 0.0f, 0.2f);
  EXPECT_EQ(SpritesOf(105), 8);  // one per edge of the square
  ClearSprites();
  SpawnPieceOutlineSparkles(key, 0.0f, -1000.0f, 0.2f);  // moved above y 50
  EXPECT_EQ(ActiveSprites(), 0);
  // No key, a key with no piece at its cell, and a piece on a finishing plane must all spawn
  // nothing. One check after the three is enough, since the pool was empty before.
  SpawnPieceOutlineSparkles(kNoPiece, 0.0f, 0.0f, 0.2f);
  SpawnPieceOutlineSparkles(MakePieceKey(0, 12, 3), 0.0f, 0.0f, 0.2f);
  plane().finishedTimer = 1;
  SpawnPieceOutlineSparkles(key, 0.0f, 0.0f, 0.2f);
  EXPECT_EQ(ActiveSprites(), 0);
}

TEST_F(DecorationsTest, StockAndLevelCompleteSparkles) {
  SpawnStockSparkles(1);
  EXPECT_EQ(SpritesOf(100), 10);
  for (const SpriteSlot& s : SpritePool) {
    if (s.active) {
      EXPECT_NEAR(s.y, 480.0f, 25.01f);
    }
  }
  ClearSprites();
  SpawnStockSparkles(3);
  EXPECT_EQ(ActiveSprites(), 0);
  Game.GameMode = kModeQuest;
  Game.StageNumber = 7;
  SpawnLevelCompleteEffect();
  EXPECT_EQ(SpritesOf(120), 1);
  // The pool was still empty after the refused stock call, so these counts belong to the level
  // effect alone.
  EXPECT_EQ(SpritesOf(100), 400);
  for (const SpriteSlot& s : SpritePool) {
    if (s.active && s.image == 120) {
      EXPECT_FLOAT_EQ(s.startDelay, 2.0f);
    }
  }
}

}  // namespace
