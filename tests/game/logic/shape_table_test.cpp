// Invariants of the built shape table.
#include "game/logic/shape_table.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Checks the global ShapeTable after InitGameTables has built it once for the whole suite; the
// tests only read it. Some checks compare entries with each other through RotateShapeMask and
// MirrorShapeMask, others compare them with fixed masks, names, pictures and edge flags.
class ShapeTableTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { InitGameTables(); }
};

// Writes the mask row by row from the top, with '/' between rows, so that a failed comparison
// shows both shapes readably.
std::string MaskText(const ShapeRecord& s) {
  std::string out;
  for (int r = 0; r < 5; ++r) {
    for (int c = 0; c < 5; ++c) out += s.mask[r][c] ? '#' : '.';
    if (r < 4) out += '/';
  }
  return out;
}

int CountCells(const ShapeRecord& s) {
  int n = 0;
  for (auto& row : s.mask)
    for (unsigned char v : row) n += v != 0;
  return n;
}

TEST_F(ShapeTableTest, EveryShapeHasItsCentreCountAndCleanEdges) {
  for (int i = 0; i < kShapeCount; ++i) {
    const ShapeRecord& s = ShapeTable[i];
    SCOPED_TRACE(i);
    EXPECT_NE(s.mask[2][2], 0) << s.name;
    EXPECT_EQ(CountCells(s), s.cellCount) << s.name;
    for (int r = 0; r < 5; ++r) {
      for (int c = 0; c < 5; ++c) {
        if (s.mask[r][c]) {
          // The edge grid is 7 x 7, one cell wider than the mask on every side, so mask cell (r,
          // c) sits at (r + 1, c + 1). A filled cell must carry no edge flag itself.
          EXPECT_EQ(s.edges[r + 1][c + 1], 0) << s.name;
        }
      }
    }
  }
}

TEST_F(ShapeTableTest, PentominoOrientationsAreRotationsAndMirrors) {
  // Turning rotation j by 90 degrees clockwise gives rotation j + 1; each odd slot mirrors its even one.
  for (int base = 0; base < 12; ++base) {
    for (int j = 0; j < 4; ++j) {
      const ShapeRecord& plain = ShapeTable[base * 8 + j * 2];
      const ShapeRecord& mirrored = ShapeTable[base * 8 + j * 2 + 1];
      EXPECT_EQ(plain.cellCount, 5);
      EXPECT_STREQ(plain.name, ShapeTable[base * 8].name);
      ShapeRecord turned{};
      RotateShapeMask(plain, turned, 1);
      // The remainder wraps the fourth turn back to the first slot, so the four rotations must
      // close into a full circle.
      EXPECT_EQ(MaskText(turned), MaskText(ShapeTable[base * 8 + ((j + 1) % 4) * 2])) << plain.name << " " << j;
      if (j == 0) {
        ShapeRecord flipped{};
        MirrorShapeMask(plain, flipped);
        EXPECT_EQ(MaskText(flipped), MaskText(mirrored)) << plain.name;
      }
    }
  }
  // Fixed pictures pin the table down, since the relative checks above would also pass if all
  // rotations started from a wrong shape. A clockwise turn takes cell (r, c) to (c, 4 - r): the
  // foot of the T at (4, 2) moves to (2, 0).
  EXPECT_EQ(MaskText(ShapeTable[0]), "...../...../.###./..#../..#..");
  EXPECT_EQ(MaskText(ShapeTable[2]), "...../..#../###../..#../.....");  // T5 turned clockwise
  EXPECT_EQ(MaskText(ShapeTable[3 * 8 + 5]), MaskText(ShapeTable[3 * 8]));  // X5 is symmetric
}

TEST_F(ShapeTableTest, PicturesAndNames) {
  // Picture numbers repeat between groups: indexes 96, 104, 168 and 178 all have picture 0. The
  // name and cell count tell such entries apart.
  struct Case {
    int index;
    const char* name;
    int picture;
    int cells;
  } cases[] = {
      {0, "T5", 60, 5},      {7, "T5", 59, 5},   {95, "Z5", 51, 5},  {96, "I1", 0, 1},
      {104, "I2", 0, 2},     {108, "I2", 1, 2},  {120, "L3", 2, 3},  {127, "L3", 5, 3},
      {136, "L4", 2, 4},     {143, "L4", 9, 4},  {144, "O4", 10, 4}, {152, "Z4", 11, 4},
      {158, "Z4", 16, 4},    {160, "T4", 19, 4}, {167, "T4", 22, 4}, {168, "EndLevel Dig 0", 0, 15},
      {177, "EndLevel Dig 9", 9, 13}, {178, "EndLevel Fig 0", 0, 9}, {201, "EndLevel Fig 23", 23, 13},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    EXPECT_STREQ(ShapeTable[c.index].name, c.name);
    EXPECT_EQ(ShapeTable[c.index].picture, c.picture);
    EXPECT_EQ(ShapeTable[c.index].cellCount, c.cells);
  }
  // Every small-shape slot of a base shape keeps its name, whatever the orientation.
  for (int i = 96; i < 168; ++i) EXPECT_STREQ(ShapeTable[i].name, ShapeTable[i / 8 * 8].name) << i;
}

TEST_F(ShapeTableTest, EdgeFlagsFrameASingleCell) {
  // The one filled cell is the mask centre (2, 2), which is (3, 3) in the edge grid.
  const ShapeRecord& dot = ShapeTable[96];
  unsigned char expected[7][7] = {};
  for (int r = 2; r <= 4; ++r)
    for (int c = 2; c <= 4; ++c)
      if (r != 3 || c != 3) expected[r][c] = kEdgeNeighbour;
  // The four side cells get a direction flag on top of kEdgeNeighbour. The corners keep
  // kEdgeNeighbour alone, and the outer ring stays 0.
  expected[3][2] |= kEdgeLeftOf;
  expected[2][3] |= kEdgeAbove;
  expected[3][4] |= kEdgeRightOf;
  expected[4][3] |= kEdgeBelow;
  for (int r = 0; r < 7; ++r)
    for (int c = 0; c < 7; ++c) EXPECT_EQ(dot.edges[r][c], expected[r][c]) << r << "," << c;
}

}  // namespace
