// Placement, lookups, removal, census and the cell/screen mapping on a small plane.
#include "game/logic/bonus_effects.h"
#include "game/logic/plane_ops.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "game/data/game_state.h"
#include "game/logic/shape_table.h"

namespace {

// Exercises the plane operations on one zeroed 10 x 30 plane that is rebuilt for each test. Pieces
// go in through PlacePiece, which stamps their cells with a key made from plane index, anchor
// column and anchor row; lookups, removal and destruction then find the piece by that key. The
// census, the front row and the point lookup are derived from the same cells. Several tests write
// plane fields directly to set up states such as melting, scrolling or an impossible size.
constexpr int kT5 = 0;   // pentomino, rotation 0
// A shape number is kind * 8 + rotation, so 144 is kind 18 in rotation 0 and kO4 + 3 is the same
// kind in rotation 3.
constexpr int kO4 = 144;

class PlaneOpsTest : public ::testing::Test {
 protected:
  // The index has to match the first argument of MakePieceKey in the tests. With these sizes and a
  // scale of 1, column c starts at x = 100 + 20 * c.
  void SetUp() override {
    InitGameTables();
    plane = std::make_unique<Plane>();
    std::memset(plane.get(), 0, sizeof(Plane));
    plane->index = 1;
    plane->width = 10;
    plane->height = 30;
    plane->originX = 100;
    plane->originY = 50;
    Game.PieceSizeX = 20;
    Game.PieceSizeY = 20;
    Game.ScreenScaleKX = 1;
    Game.ScreenScaleKY = 1;
  }

  // Compares raw bytes, so a stray write to a field outside the cells is caught as well. This
  // relies on Plane being plain data that can be copied and compared as memory.
  bool Unchanged(const Plane& before) const { return std::memcmp(&before, plane.get(), sizeof(Plane)) == 0; }

  std::unique_ptr<Plane> plane;
};

TEST_F(PlaneOpsTest, RefusedPlacementsWriteNothing) {
  ASSERT_TRUE(PlacePiece(*plane, kCellIce, kO4, 2, 5, 10, false, 0, -1));
  auto before = std::make_unique<Plane>(*plane);
  struct Case {
    int kind, shape, column, row;
  } cases[] = {
      {kCellIce, kT5, 0, 10},   // mask reaches past the left wall
      {kCellIce, kT5, 9, 10},   // right wall
      {kCellIce, kT5, 4, 28},   // bottom wall
      {kCellIce, kShapeSingle, 5, 10},   // overlaps the O4
      {0, kShapeSingle, 1, 1},           // kind 0
      {3, kShapeSingle, 1, 1},           // kind 3
      {kCellIce, 202, 1, 1},    // shape out of range
      {kCellIce, kShapeSingle, -1, 1},   // negative column
      {kCellIce, kShapeSingle, 1, -1},   // negative row
      {kCellIce, kShapeSingle, 10, 1},   // column at the width
      {kCellIce, kShapeSingle, 1, 30},   // row at the height
  };
  // The T5 reaches two rows below its anchor, so at row 28 it would need row 30, one past the last
  // row, 29.
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.kind << " " << c.shape << " " << c.column << "," << c.row);
    EXPECT_FALSE(PlacePiece(*plane, c.kind, c.shape, 1, c.column, c.row, false, 0, -1));
    EXPECT_TRUE(Unchanged(*before));
  }
  // The single would fit at column 1, row 1, so these refusals come from the plane's own size
  // being checked before its cells are used.
  plane->width = 16;
  EXPECT_FALSE(PlacePiece(*plane, kCellIce, kShapeSingle, 1, 1, 1, false, 0, -1));
  plane->width = 10;
  plane->height = 512;
  EXPECT_FALSE(PlacePiece(*plane, kCellIce, kShapeSingle, 1, 1, 1, false, 0, -1));
  // The O4 is still in the cells, so -1 here, and false for its real key below, come from the
  // height of 512 and not from an empty plane.
  EXPECT_EQ(PlaneFrontRow(*plane), -1);
  EXPECT_FALSE(RemovePiece(*plane, MakePieceKey(1, 5, 10)));
}

TEST_F(PlaneOpsTest, PlacedPieceHasOneAnchorAndIsFoundAndRemoved) {
  // After the shape come colour, column, row, the support requirement, the bonus flag and the
  // bonus kind; the loop below reads colour 3, bonus 1 and bonus kind 7 back from each cell.
  ASSERT_TRUE(PlacePiece(*plane, kCellIce, kT5, 3, 4, 10, false, 1, 7));
  PieceKey key = MakePieceKey(1, 4, 10);
  int anchors = 0, cells = 0;
  for (int r = 0; r < plane->height; ++r)
    for (int c = 0; c < plane->width; ++c) {
      const PlaneCell& cell = plane->cells[r][c];
      if (cell.kind == kCellEmpty) continue;
      ++cells;
      EXPECT_EQ(cell.key, key);
      EXPECT_EQ(cell.colour, 3);
      EXPECT_EQ(cell.bonus, 1);
      EXPECT_EQ(cell.bonusKind, 7);
      if (cell.anchor) {
        ++anchors;
        EXPECT_EQ(c, 4);
        EXPECT_EQ(r, 10);
      }
    }
  EXPECT_EQ(cells, 5);
  EXPECT_EQ(anchors, 1);
  EXPECT_EQ(FindPieceShape(*plane, key), kT5);
  EXPECT_EQ(FindPieceColour(*plane, key), 3);
  // The front row is the occupied row with the highest index: anchor row 10 plus the two rows the
  // T5 extends below it.
  EXPECT_EQ(PlaneFrontRow(*plane), 12);

  EXPECT_FALSE(RemovePiece(*plane, MakePieceKey(1, 5, 10)));  // no cell carries it
  EXPECT_TRUE(RemovePieceAt(*plane, 4, 12));                   // any cell of the piece
  // The expected plane is the current one with its cells zeroed. Equality therefore proves that
  // removal reset every field of the five cells, colour and bonus kind included, not just their
  // kind.
  auto empty = std::make_unique<Plane>(*plane);
  std::memset(&empty->cells, 0, sizeof(empty->cells));
  EXPECT_TRUE(Unchanged(*empty));
  EXPECT_EQ(PlaneFrontRow(*plane), -1);
  EXPECT_EQ(PlaneFrontRowOrZero(*plane), 0);
  EXPECT_EQ(PlaneFrontY(*plane), 0.0f);
}

TEST_F(PlaneOpsTest, InvalidKeysFindNothing) {
  ASSERT_TRUE(PlacePiece(*plane, kCellIce, kShapeSingle, 0, 2, 2, false, 0, -1));
  const PieceKey bad[] = {-1, MakePieceKey(4, 2, 2), MakePieceKey(1, 12, 2), MakePieceKey(1, 2, 40),
                          static_cast<PieceKey>(0x80000000u)};
  // The keys fail for different reasons: a negative value, another plane's index with the right
  // column and row, column 12 of 10, row 40 of 30, and only the top bit set.
  for (PieceKey key : bad) {
    EXPECT_EQ(FindPieceShape(*plane, key), -1) << key;
    EXPECT_EQ(FindPieceColour(*plane, key), -1) << key;
    EXPECT_FALSE(RemovePiece(*plane, key)) << key;
    EXPECT_FALSE(StartPieceDestroy(*plane, key)) << key;
  }
  // The piece at column 2, row 2 must survive all the refused removals and destroys above.
  EXPECT_EQ(FindPieceShape(*plane, MakePieceKey(1, 2, 2)), kShapeSingle);
}

TEST_F(PlaneOpsTest, SupportRequiresWallsOrPieces) {
  EXPECT_TRUE(CanPlacePiece(*plane, kCellIce, kShapeSingle, 0, 0, 0, true));   // both walls
  EXPECT_FALSE(CanPlacePiece(*plane, kCellIce, kShapeSingle, 0, 5, 15, true)); // floating
  EXPECT_FALSE(CanPlacePiece(*plane, kCellIce, kShapeSingle, 0, 0, 15, true)); // left wall only
  // Support is needed on both sides, above and to the left. Cell (5, 15) was refused as floating
  // earlier and passes once (5, 14) and (4, 15) are filled.
  ASSERT_TRUE(PlacePiece(*plane, kCellIce, kShapeSingle, 0, 5, 14, false, 0, -1));
  ASSERT_TRUE(PlacePiece(*plane, kCellIce, kShapeSingle, 0, 4, 15, false, 0, -1));
  EXPECT_TRUE(CanPlacePiece(*plane, kCellIce, kShapeSingle, 0, 5, 15, true));  // a piece above and to the left
}

TEST_F(PlaneOpsTest, DestroyStartMarksEveryCell) {
  ASSERT_TRUE(PlacePiece(*plane, kCellIce, kT5, 0, 4, 10, false, 0, -1));
  ASSERT_TRUE(PlacePiece(*plane, kCellIce, kO4, 0, 1, 20, false, 0, -1));
  EXPECT_TRUE(StartPieceDestroy(*plane, MakePieceKey(1, 4, 10)));
  // False does not mean that nothing happened: the O4's timers are started all the same, as the
  // next two checks show. A caller can't use the result alone to tell a four-cell piece from a key
  // that was not found.
  EXPECT_FALSE(StartPieceDestroy(*plane, MakePieceKey(1, 1, 20)));  // four cells
  EXPECT_EQ(plane->cells[20][1].destroyTimer, 1);
  EXPECT_EQ(plane->cells[19][2].destroyTimer, 1);
}

TEST_F(PlaneOpsTest, CensusCountsOnlyOrdinaryLivePieces) {
  ASSERT_TRUE(PlacePiece(*plane, kCellIce, kT5, 0, 4, 3, false, 0, -1));
  ASSERT_TRUE(PlacePiece(*plane, kCellIce, kO4, 0, 1, 8, false, 0, -1));
  ASSERT_TRUE(PlacePiece(*plane, kCellIce, kO4 + 3, 0, 5, 8, false, 0, -1));
  ASSERT_TRUE(PlacePiece(*plane, kCellIce, kShapeSingle, 0, 1, 12, false, 1, 3));  // bonus
  ASSERT_TRUE(PlacePiece(*plane, kCellIce, kShapeSingle, 0, 3, 12, false, 0, -1));
  plane->cells[12][3].meltTimer = 5;                                      // melting
  ASSERT_TRUE(PlacePiece(*plane, kCellSpecial, 178, 0, 5, 20, false, 0, -1));
  UpdateShapeCensus(*plane);
  // The T5 and the two O4 rotations count; the bonus piece, the melting single and the special
  // piece do not. Kind 18 therefore holds 2 of 3.
  EXPECT_EQ(plane->census.total, 3);
  EXPECT_EQ(plane->census.count[0], 1);
  EXPECT_EQ(plane->census.count[18], 2);
  EXPECT_EQ(plane->census.count[12], 0);
  EXPECT_FLOAT_EQ(plane->census.share[18], 2.0f / 3.0f);

  std::memset(&plane->cells, 0, sizeof(plane->cells));
  // With only a bonus piece left the total is 0, so the shares must be written as 0 and not as 0 /
  // 0, which would be NaN. The 2/3 from the previous census must not linger either.
  ASSERT_TRUE(PlacePiece(*plane, kCellIce, kShapeSingle, 0, 1, 12, false, 1, 3));
  UpdateShapeCensus(*plane);
  EXPECT_EQ(plane->census.total, 0);
  for (float share : plane->census.share) EXPECT_EQ(share, 0.0f);
}

TEST_F(PlaneOpsTest, CellAtPointFollowsScrollAndFallOffsets) {
  ASSERT_TRUE(PlacePiece(*plane, kCellIce, kShapeSingle, 0, 2, 5, false, 0, -1));
  ASSERT_TRUE(PlacePiece(*plane, kCellIce, kShapeSingle, 0, 2, 6, false, 0, -1));
  plane->scroll = 1.5f;
  plane->rows[6].fallOffset = -0.5f;  // row 6 lags behind row 5 by half a cell
  int column = 99, row = 99;
  float x = PlaneCellX(*plane, 2);
  EXPECT_FLOAT_EQ(x, 140.0f);
  // This gives y = 180: the scroll moves the row by 1.5 cells, while the fall offset of row 6
  // leaves row 5 alone.
  EXPECT_FLOAT_EQ(PlaneCellY(*plane, 2, 5), (5 + 1.5f) * 20 + 50);
  EXPECT_TRUE(PlaneCellAtPoint(*plane, x + 5, PlaneCellY(*plane, 2, 5) + 3, &column, &row));
  EXPECT_EQ(column, 2);
  EXPECT_EQ(row, 5);
  // The point comes from PlaneCellY, so the lookup has to apply the same per-row offset to find
  // its way back to row 6.
  EXPECT_TRUE(PlaneCellAtPoint(*plane, x, PlaneCellY(*plane, 2, 6), &column, &row));
  EXPECT_EQ(row, 6);
  // Empty cell: no row found, but both outputs are written.
  EXPECT_FALSE(PlaneCellAtPoint(*plane, PlaneCellX(*plane, 7), PlaneCellY(*plane, 7, 5), &column, &row));
  EXPECT_EQ(column, 7);
  // A row equal to the height means no piece was hit, so callers must test the result before
  // indexing with it.
  EXPECT_EQ(row, plane->height);
  // Left of column 0: a truncating conversion would map this to column 0.
  column = row = 99;
  EXPECT_FALSE(PlaneCellAtPoint(*plane, plane->originX - 15, PlaneCellY(*plane, 0, 5), &column, &row));
  // The column is rounded down: (85 - 100) / 20 = -0.75 becomes -1.
  EXPECT_EQ(column, -1);
  EXPECT_NE(row, 99);
}

TEST_F(PlaneOpsTest, ColourChoice) {
  plane->colourCount = 3;
  int seen[3] = {};
  for (int i = 0; i < 3000; ++i) {
    int c = PickPlaneColour(*plane);
    ASSERT_GE(c, 0);
    ASSERT_LT(c, 3);
    ++seen[c];
  }
  // Without weights the colours are equally likely, about 1000 draws each; 800 leaves ample room
  // for chance, as the fixture sets no seed.
  for (int n : seen) EXPECT_GT(n, 800);
  plane->colourCount = 0;
  EXPECT_EQ(PickPlaneColour(*plane), 0);
  plane->colourWeights[4] = 2.0f;
  // The sum is a field of its own and is set together with the weight. Once it is positive the
  // weights decide, even though colourCount is still 0.
  plane->colourWeightSum = 2.0f;
  for (int i = 0; i < 100; ++i) EXPECT_EQ(PickPlaneColour(*plane), 4);
}

TEST_F(PlaneOpsTest, RegionCellsCountEmptyCellsOnly) {
  plane->cells[3][3].region = 7;
  plane->cells[4][3].region = 7;
  ASSERT_TRUE(PlacePiece(*plane, kCellIce, kShapeSingle, 0, 5, 5, false, 0, -1));
  // An occupied cell can carry a region number too; it is left out, so three marked cells give a
  // count of 2.
  plane->cells[5][5].region = 7;
  EXPECT_EQ(CountRegionCells(*plane, 7), 2);
}

}  // namespace
