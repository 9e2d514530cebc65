// Random plane generator: the fillability tests, trimming, the shape choice, and whole generated
// blocks read back from disk.
#include "game/logic/bonus_effects.h"
#include "game/logic/plane_generator.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "framework/pack/pack_file.h"
#include "framework/util/game_random.h"
#include "game/data/game_state.h"
#include "game/logic/level_blocks.h"
#include "game/logic/plane_ops.h"
#include "game/logic/shape_table.h"
#include "support/temp_dir.h"

namespace {

constexpr int kI2Kind = 13;
constexpr int kO4Base = 18;
constexpr int kPentominoKinds = 12;

std::unique_ptr<Plane> NewPlane(int width, int height) {
  auto p = std::make_unique<Plane>();
  std::memset(p.get(), 0, sizeof(Plane));
  p->width = width;
  p->height = height;
  p->startHeight = height;
  p->specialKind = -1;
  p->colourCount = 5;
  p->lastBonusRow = kNoBonusRow;
  return p;
}

// Fills every cell except those listed with I1 pieces (weights untouched).
void FillExcept(Plane& plane, std::initializer_list<std::pair<int, int>> holes) {
  for (int r = 0; r < plane.height; ++r) {
    for (int c = 0; c < plane.width; ++c) {
      bool hole = false;
      for (auto [hc, hr] : holes) hole = hole || (hc == c && hr == r);
      if (!hole) {
        ASSERT_TRUE(PlacePiece(plane, kCellIce, kShapeSingle, 0, c, r, false, 0, -1));
      }
    }
  }
}

// Empties the first `count` cells of the plane in row-major order (one connected run).
void OpenRun(Plane& plane, int count) {
  for (int i = 0; i < count; ++i) RemovePieceAt(plane, i % plane.width, i / plane.width);
}

void AllowPentominoes(Plane& plane) {
  for (int k = 0; k < kPentominoKinds; ++k) plane.shapeWeights[k] = 1;
}

class PlaneGeneratorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InitGameTables();
    SetRandomSeed(4242);
    saved_ = std::make_unique<GameStateBlock>(Game);
    savedRows_ = GenerateLevelsH;
    Game.NumLinesNoBonus = 3;
    Game.OddProbFactor = 1;
    Game.SmallProbFactor = 1;
    Game.SmallProbThresh = 0.5f;
    SetPlaneGeneratorHooks(PlaneGeneratorHooks{[this] { ++sleeps_; }, nullptr});
  }
  void TearDown() override {
    ResetPlaneGeneratorHooks();
    Game = *saved_;
    GenerateLevelsH = savedRows_;
  }

  // A plane file's plane: pentominoes, small shapes and bonus pieces.
  std::unique_ptr<Plane> GeneratorPlane(int width, int height) {
    auto p = NewPlane(width, height);
    AllowPentominoes(*p);
    for (int k = 13; k < 21; ++k) p->shapeWeights[k] = 0.6f;
    p->bonusWeight = 1.5f;
    p->specialRow = 12;
    return p;
  }

  int sleeps_ = 0;
  std::unique_ptr<GameStateBlock> saved_;
  int savedRows_ = 0;
};

TEST_F(PlaneGeneratorTest, FillTestsFollowTheAllowedSizes) {
  struct Case {
    const char* what;
    bool i1, i2, pentominoes;
    int empty;  // a connected run of empty cells
    bool strict, loose;
  };
  const Case cases[] = {
      {"I1 passes anything", true, false, true, 7, true, true},
      {"7 cells, pentominoes and I2", false, true, true, 7, false, false},
      {"8 cells, pentominoes and I2", false, true, true, 8, true, true},
      {"12 cells, pentominoes only", false, false, true, 12, false, true},
      {"120 cells, pentominoes only", false, false, true, 120, true, true},
      {"10 cells, pentominoes only", false, false, true, 10, true, true},
      {"no empty cell", false, false, true, 0, true, true},
      {"7 cells without pentominoes", false, true, false, 7, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto p = NewPlane(10, 14);
    FillExcept(*p, {});
    OpenRun(*p, c.empty);
    if (c.i1) p->shapeWeights[12] = 1;
    if (c.i2) p->shapeWeights[kI2Kind] = 1;
    if (c.pentominoes) AllowPentominoes(*p);
    EXPECT_EQ(CanFillEmptySpace(*p), c.strict);
    EXPECT_EQ(CanFillEmptySpaceLoose(*p), c.loose);
  }
}

TEST_F(PlaneGeneratorTest, TwoEmptyRegionsAlwaysFail) {
  auto p = NewPlane(10, 20);
  AllowPentominoes(*p);
  FillExcept(*p, {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {9, 19}, {8, 19}, {7, 19}, {6, 19}, {5, 19}});
  int size = 0;
  EXPECT_EQ(LabelEmptyRegions(*p, &size), 2);
  EXPECT_EQ(size, 5);
  EXPECT_EQ(CountRegionCells(*p, 1), 5);
  EXPECT_FALSE(CanFillEmptySpace(*p));
  EXPECT_FALSE(CanFillEmptySpaceLoose(*p));
  EXPECT_FALSE(TrimPlaneToFit(*p));
}

TEST_F(PlaneGeneratorTest, RegionsConnectThroughFourNeighboursOnly) {
  auto p = NewPlane(5, 5);
  FillExcept(*p, {{1, 1}, {2, 2}});  // diagonal neighbours
  int size = 0;
  EXPECT_EQ(LabelEmptyRegions(*p, &size), 2);
  EXPECT_EQ(size, 1);
}

TEST_F(PlaneGeneratorTest, LabellingEqualsGrowingEachRegionStepByStep) {
  // A winding region that runs upwards in its middle (column 2), and a second one at the right.
  auto p = NewPlane(7, 6);
  FillExcept(*p, {{0, 0}, {0, 1}, {0, 2}, {0, 3}, {0, 4}, {1, 4}, {2, 4}, {2, 3}, {2, 2}, {2, 1}, {3, 1},
                  {4, 1}, {4, 2}, {4, 3}, {4, 4}, {4, 5}, {6, 0}, {6, 1}});
  int size = 0;
  ASSERT_EQ(LabelEmptyRegions(*p, &size), 2);
  EXPECT_EQ(size, 16);
  int labels[6][7];
  for (int r = 0; r < 6; ++r) {
    for (int c = 0; c < 7; ++c) labels[r][c] = p->cells[r][c].region;
  }

  // Each region from its first empty cell in row order, one flood-fill step at a time until a
  // step adds nothing.
  for (int r = 0; r < 6; ++r) {
    for (int c = 0; c < 7; ++c) p->cells[r][c].region = -1;
  }
  int regions = 0;
  int steps = 0;
  for (int r = 0; r < 6; ++r) {
    for (int c = 0; c < 7; ++c) {
      PlaneCell& cell = p->cells[r][c];
      if (cell.kind != kCellEmpty || cell.region != -1) continue;
      cell.region = regions;
      while (GrowRegionStep(*p, regions)) ++steps;
      ++regions;
    }
  }
  EXPECT_EQ(regions, 2);
  EXPECT_GT(steps, 2);  // the upward run needs a step per row
  EXPECT_EQ(CountRegionCells(*p, 0), size);
  for (int r = 0; r < 6; ++r) {
    for (int c = 0; c < 7; ++c) EXPECT_EQ(p->cells[r][c].region, labels[r][c]) << "column " << c << ", row " << r;
  }
}

TEST_F(PlaneGeneratorTest, TrimDropsEmptyFrontRowsToReachAMultipleOfFive) {
  // Width 7, pentominoes only, rows 8 and 9 empty and the last k cells of row 7 empty.
  struct Case {
    int k;
    bool passes;
    int height;
  };
  const Case cases[] = {
      {1, true, 10},  // 15 empty cells: nothing to trim
      {3, true, 9},   // 17 empty: without row 9, 10 are left
      {2, false, 10}, // 16 empty: one row less leaves 9, and row 8 must stay as the new front
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.k);
    auto p = NewPlane(7, 10);
    AllowPentominoes(*p);
    FillExcept(*p, {});
    for (int col = 0; col < 7; ++col) {
      RemovePieceAt(*p, col, 8);
      RemovePieceAt(*p, col, 9);
    }
    for (int i = 0; i < c.k; ++i) RemovePieceAt(*p, 6 - i, 7);
    EXPECT_EQ(TrimPlaneToFit(*p), c.passes);
    EXPECT_EQ(p->height, c.height);
    EXPECT_EQ(p->startHeight, 10);
    // A shortened plane is never trimmed again.
    if (p->height != p->startHeight) {
      EXPECT_FALSE(TrimPlaneToFit(*p));
    }
  }
}

TEST_F(PlaneGeneratorTest, ShapeChoiceFollowsWeightsAndTriesEachKindOnce) {
  auto p = NewPlane(10, 10);
  p->shapeWeights[3] = 1;
  p->shapeWeights[kO4Base] = 1;
  p->bonusWeight = 1;
  bool tried[kShapeKinds];
  int seen[kShapeKinds] = {};
  seen[ChooseShapeKind(*p, true, tried)]++;
  seen[ChooseShapeKind(*p, false, tried)]++;
  seen[ChooseShapeKind(*p, false, tried)]++;
  EXPECT_EQ(seen[3], 1);
  EXPECT_EQ(seen[kO4Base], 1);
  EXPECT_EQ(seen[kShapeKindBonus], 1);
  EXPECT_FLOAT_EQ(p->shapeWeights[kShapeKindBonus], 1);
  // Every weighted kind tried: the choice falls back to "I5".
  EXPECT_EQ(ChooseShapeKind(*p, false, tried), 10);
  // A reset starts over.
  int again = ChooseShapeKind(*p, true, tried);
  EXPECT_TRUE(again == 3 || again == kO4Base || again == kShapeKindBonus);
}

TEST_F(PlaneGeneratorTest, GeneratedBlocksAreFullAndReadBack) {
  TempWorkDir dir;
  GenerateLevelsH = 16;
  auto p = GeneratorPlane(9, 16 * 6);
  p->specialKind = 3;  // "EndLevel Dig 3"
  const int saved = GenerateLevelBlocks(*p, "GEN.PLN");
  EXPECT_EQ(saved, 7);
  EXPECT_GT(sleeps_, 0);

  int bonusPieces = 0;
  for (int n = 0; n <= 6; ++n) {
    const bool special = n == 6;
    char name[32];
    LevelBlockName("GEN.PLN", special ? 0 : n, special, name, sizeof(name));
    SCOPED_TRACE(name);
    auto block = NewPlane(9, 0);
    ASSERT_EQ(ReadLevelBlock(name, *block, false), 1);
    EXPECT_GT(block->height, 16 - 10 - 1);
    EXPECT_LE(block->height, 16);
    EXPECT_TRUE(IsPlaneFull(*block));
    int specials = 0;
    for (int r = 0; r < block->height; ++r) {
      for (int c = 0; c < block->width; ++c) {
        const PlaneCell& cell = block->cells[r][c];
        if (cell.anchor == 0) continue;
        if (cell.kind == kCellSpecial) {
          ++specials;
          EXPECT_EQ(cell.shape, kFirstSpecialShape + 3);
          EXPECT_EQ(r, 12);
        }
        if (cell.bonus != 0) {
          ++bonusPieces;
          EXPECT_EQ(cell.shape / 8, kO4Base);
          EXPECT_GT(std::abs(r - 12), 4);  // never near the special object's row
          EXPECT_GE(r, Game.NumLinesNoBonus);
        }
      }
    }
    EXPECT_EQ(specials, special ? 1 : 0);
  }
  EXPECT_GT(bonusPieces, 0);

  // The plane holds the blocks one after another, keys on its own index and rows.
  EXPECT_EQ(p->cells[12][4].kind, kCellSpecial);
  for (int r = 0; r < kPlaneRows; ++r) {
    for (int c = 0; c < p->width; ++c) {
      const PlaneCell& cell = p->cells[r][c];
      if (cell.kind == kCellEmpty || cell.anchor == 0) continue;
      EXPECT_EQ(cell.key, MakePieceKey(p->index, c, r));
    }
  }
}

TEST_F(PlaneGeneratorTest, SameSeedSameBlocks) {
  GenerateLevelsH = 12;
  auto a = GeneratorPlane(8, 12);
  auto b = GeneratorPlane(8, 12);
  a->specialRow = b->specialRow = 8;
  SetRandomSeed(77);
  PlaneGenerateRandom1(*a, false);
  SetRandomSeed(77);
  PlaneGenerateRandom1(*b, false);
  ASSERT_TRUE(IsPlaneFull(*a));
  EXPECT_EQ(std::memcmp(a->cells, b->cells, sizeof(a->cells)), 0);
}

TEST_F(PlaneGeneratorTest, ExhaustedBudgetLeavesThePlanePartlyFilledAndUnsaved) {
  TempWorkDir dir;
  // Only "I3" on 20 cells: never full, and the fill tests (no pentominoes) never stop it early.
  GenerateLevelsH = 4;
  auto p = NewPlane(5, 4);
  p->shapeWeights[14] = 1;
  EXPECT_EQ(PlaneGenerateRandom1(*p, false), 1);
  EXPECT_FALSE(IsPlaneFull(*p));
  EXPECT_GT(CountPlanePieces(*p), 0);
  EXPECT_EQ(GenerateLevelBlocks(*p, "X.PLN"), 0);
  char name[32];
  LevelBlockName("X.PLN", 0, false, name, sizeof(name));
  EXPECT_FALSE(DiskFileExists(name));
}

// A damaged plane file: no shape weights (only bonus pieces may be drawn) and its special row far
// past the block. It can never be filled, and it gives up within its budget of fill tests: every
// step makes at least two of them, so at most 12500 steps of the 3 x 10800 it may take otherwise.
TEST_F(PlaneGeneratorTest, UnfillablePlaneGivesUpWithinItsFillTestBudget) {
  int steps = 0;
  SetPlaneGeneratorHooks(PlaneGeneratorHooks{nullptr, [&] { return ++steps >= 20000; }});
  auto p = NewPlane(15, 18);
  p->bonusWeight = 6;
  p->specialRow = 300;
  p->specialKind = 1;
  EXPECT_EQ(PlaneGenerateRandom1(*p, true), 1);
  EXPECT_FALSE(IsPlaneFull(*p));
  EXPECT_LE(steps, 12500);
}

TEST_F(PlaneGeneratorTest, QuitRequestEndsGenerationAtOnce) {
  int polls = 0;
  SetPlaneGeneratorHooks(PlaneGeneratorHooks{[this] { ++sleeps_; }, [&] { return ++polls >= 3; }});
  auto p = GeneratorPlane(10, 40);
  EXPECT_EQ(PlaneGenerateRandom1(*p, false), 1);
  EXPECT_EQ(polls, 3);
  EXPECT_EQ(sleeps_, 2);
  EXPECT_FALSE(IsPlaneFull(*p));
}

TEST_F(PlaneGeneratorTest, FirstPieceRestsInTheTopLeftCorner) {
  for (uint32_t seed : {1u, 2u, 3u, 4u, 5u}) {
    SetRandomSeed(seed);
    auto p = GeneratorPlane(9, 16);
    ASSERT_EQ(AddRandomPiece(*p), 1);
    EXPECT_EQ(CountPlanePieces(*p), 1);
    bool topRow = false, leftColumn = false;
    for (int c = 0; c < p->width; ++c) topRow = topRow || p->cells[0][c].kind != kCellEmpty;
    for (int r = 0; r < p->height; ++r) leftColumn = leftColumn || p->cells[r][0].kind != kCellEmpty;
    EXPECT_TRUE(topRow && leftColumn) << "seed " << seed;
  }
}

TEST_F(PlaneGeneratorTest, FailedPlacementsClearBackFromAboveTheFirstHole) {
  // Only "X5" on a plane one row high: nothing fits, so every try clears back and fails.
  auto p = NewPlane(6, 1);
  p->shapeWeights[3] = 1;
  EXPECT_EQ(AddRandomPiece1(*p), 0);
  EXPECT_EQ(CountPlanePieces(*p), 0);
  EXPECT_EQ(p->lastBonusRow, kNoBonusRow);
  // A full plane fails at once.
  auto full = NewPlane(3, 2);
  FillExcept(*full, {});
  EXPECT_EQ(AddRandomPiece1(*full), 0);
  EXPECT_EQ(CountPlanePieces(*full), 6);
}

}  // namespace
