// Builds the shape table from the static templates.
#include "game/logic/shape_table.h"

#include <cstring>

#include "framework/util/game_random.h"

// Fills ShapeTable at start-up from templates drawn as text: the pentominoes in all rotations and
// mirrorings, then the small shapes, then the special end-level objects. Each template becomes a
// record with a 5 by 5 mask, and ComputeShapeEdges derives from the finished mask which free cells
// border the shape. The first two groups keep eight consecutive entries per base shape, so an
// index divided by 8 names the base shape, which is what the matching of pieces compares.
// InitGameTables runs the builders and has to be called before the table is read.
ShapeRecord ShapeTable[kShapeCount];

namespace {

// cellCount is copied as written and not counted from the rows, so a change to the drawing needs
// the same change to the number.
struct ShapeTemplate {
  const char* name;
  const char* rows[5];  // '#' occupied
  int32_t cellCount;
  int32_t picture;
};

// The order is fixed: position times 8 is the first table entry, and each row of
// PentominoPictureTable belongs to the template at the same position. The picture 0 given here is
// overwritten from that table.
const ShapeTemplate PentominoTemplates[12] = {
    {"T5", {".....", ".....", ".###.", "..#..", "..#.."}, 5, 0},
    {"V5", {"..#..", "..#..", "..###", ".....", "....."}, 5, 0},
    {"F5", {".....", "..##.", ".##..", "..#..", "....."}, 5, 0},
    {"X5", {".....", "..#..", ".###.", "..#..", "....."}, 5, 0},
    {"W5", {".....", ".#...", ".##..", "..##.", "....."}, 5, 0},
    {"P5", {".....", "..##.", "..##.", "..#..", "....."}, 5, 0},
    {"Y5", {".....", "..#..", "####.", ".....", "....."}, 5, 0},
    {"C5", {".....", ".#.#.", ".###.", ".....", "....."}, 5, 0},
    {"L5", {"..#..", "..#..", "..#..", "..##.", "....."}, 5, 0},
    {"N5", {"..#..", "..#..", ".##..", ".#...", "....."}, 5, 0},
    {"I5", {"..#..", "..#..", "..#..", "..#..", "..#.."}, 5, 0},
    {"Z5", {".....", ".##..", "..#..", "..##.", "....."}, 5, 0},
};

// Picture index of each pentomino entry (base shape x 8 + rotation x 2 + mirrored).
const int32_t PentominoPictureTable[kPentominoShapes] = {
    60, 60, 61, 61, 58, 58, 59, 59,  // T5
    26, 29, 27, 26, 28, 27, 29, 28,  // V5
    38, 34, 39, 35, 40, 36, 41, 37,  // F5
    66, 66, 66, 66, 66, 66, 66, 66,  // X5
    62, 65, 63, 62, 64, 63, 65, 64,  // W5
    44, 48, 45, 49, 42, 46, 43, 47,  // P5
    15, 13, 16, 10, 17, 11, 14, 12,  // Y5
    31, 31, 32, 32, 33, 33, 30, 30,  // C5
    20, 24, 21, 25, 18, 22, 19, 23,  // L5
    4,  8,  5,  9,  2,  6,  3,  7,   // N5
    0,  0,  1,  1,  0,  0,  1,  1,   // I5
    56, 52, 55, 53, 56, 52, 55, 51,  // Z5
};

// The copies of each small base shape add up to eight, whatever its number of distinct
// orientations: one orientation fills 8 slots, two fill 4 each, four fill 2 each. Changing one
// count would shift all later entries and break the grouping by eight.
struct SmallTemplate {
  ShapeTemplate shape;
  int copies;  // consecutive slots it fills
};

// The 72 small-shape slots (entries 96..167), in order.
const SmallTemplate SmallShapeTemplates[28] = {
    {{"I1", {".....", ".....", "..#..", ".....", "....."}, 1, 0}, 8},
    {{"I2", {".....", ".....", "..##.", ".....", "....."}, 2, 0}, 4},
    {{"I2", {".....", ".....", "..#..", "..#..", "....."}, 2, 1}, 4},
    {{"I3", {".....", ".....", ".###.", ".....", "....."}, 3, 0}, 4},
    {{"I3", {".....", "..#..", "..#..", "..#..", "....."}, 3, 1}, 4},
    {{"L3", {".....", "..#..", "..##.", ".....", "....."}, 3, 2}, 2},
    {{"L3", {".....", ".....", "..##.", "..#..", "....."}, 3, 3}, 2},
    {{"L3", {".....", ".....", ".##..", "..#..", "....."}, 3, 4}, 2},
    {{"L3", {".....", "..#..", ".##..", ".....", "....."}, 3, 5}, 2},
    {{"I4", {".....", "..#..", "..#..", "..#..", "..#.."}, 4, 0}, 4},
    {{"I4", {".....", ".....", "####.", ".....", "....."}, 4, 1}, 4},
    {{"L4", {".....", "..##.", "..#..", "..#..", "....."}, 4, 2}, 1},
    {{"L4", {".....", ".....", ".###.", "...#.", "....."}, 4, 3}, 1},
    {{"L4", {".....", "..#..", "..#..", ".##..", "....."}, 4, 4}, 1},
    {{"L4", {".....", ".#...", ".###.", ".....", "....."}, 4, 5}, 1},
    {{"L4", {".....", ".##..", "..#..", "..#..", "....."}, 4, 6}, 1},
    {{"L4", {".....", "...#.", ".###.", ".....", "....."}, 4, 7}, 1},
    {{"L4", {".....", "..#..", "..#..", "..##.", "....."}, 4, 8}, 1},
    {{"L4", {".....", ".....", ".###.", ".#...", "....."}, 4, 9}, 1},
    {{"O4", {".....", "..##.", "..##.", ".....", "....."}, 4, 10}, 8},
    {{"Z4", {".....", ".##..", "..##.", ".....", "....."}, 4, 11}, 2},
    {{"Z4", {".....", "...#.", "..##.", "..#..", "....."}, 4, 12}, 2},
    {{"Z4", {".....", "..##.", ".##..", ".....", "....."}, 4, 15}, 2},
    {{"Z4", {".....", "..#..", "..##.", "...#.", "....."}, 4, 16}, 2},
    {{"T4", {".....", "..#..", ".###.", ".....", "....."}, 4, 19}, 2},
    {{"T4", {".....", "..#..", "..##.", "..#..", "....."}, 4, 20}, 2},
    {{"T4", {".....", ".....", ".###.", "..#..", "....."}, 4, 21}, 2},
    {{"T4", {".....", "..#..", ".##..", "..#..", "....."}, 4, 22}, 2},
};

// Special objects: picture index = the number in the name.
const ShapeTemplate EndLevelTemplates[34] = {
    {"EndLevel Dig 0", {"###..", "###..", "###..", "###..", "###.."}, 15, 0},
    {"EndLevel Dig 1", {".##..", "..#..", "..#..", "..#..", ".###."}, 8, 1},
    {"EndLevel Dig 2", {".###.", "...#.", ".###.", ".#...", ".###."}, 11, 2},
    {"EndLevel Dig 3", {".###.", "...#.", ".###.", "...#.", ".###."}, 11, 3},
    {"EndLevel Dig 4", {".#.#.", ".#.#.", ".###.", "...#.", "...#."}, 9, 4},
    {"EndLevel Dig 5", {".###.", ".#...", ".###.", "...#.", ".###."}, 11, 5},
    {"EndLevel Dig 6", {".###.", ".#...", ".###.", ".###.", ".###."}, 13, 6},
    {"EndLevel Dig 7", {"###..", "..#..", "..#..", "..#..", "..#.."}, 7, 7},
    {"EndLevel Dig 8", {".###.", ".###.", ".###.", ".###.", ".###."}, 15, 8},
    {"EndLevel Dig 9", {".###.", ".###.", ".###.", "...#.", ".###."}, 13, 9},
    {"EndLevel Fig 0", {".....", ".###.", ".###.", ".###.", "....."}, 9, 0},
    {"EndLevel Fig 1", {"..#..", ".###.", "#####", ".###.", "..#.."}, 13, 1},
    {"EndLevel Fig 2", {"##.##", "#####", ".###.", "#####", "##.##"}, 21, 2},
    {"EndLevel Fig 3", {".#.#.", "#####", ".###.", "#####", ".#.#."}, 17, 3},
    {"EndLevel Fig 4", {".....", ".###.", "#####", ".###.", "....."}, 11, 4},
    {"EndLevel Fig 5", {"..#..", ".###.", ".###.", ".###.", "..#.."}, 11, 5},
    {"EndLevel Fig 6", {".#.#.", ".###.", ".###.", "#####", "..#.."}, 14, 6},
    {"EndLevel Fig 7", {"#####", "#####", "#####", "#####", "#####"}, 25, 7},
    {"EndLevel Fig 8", {".....", "#####", ".###.", "#####", "....."}, 13, 8},
    {"EndLevel Fig 9", {".#.#.", ".###.", ".###.", ".###.", ".#.#."}, 13, 9},
    {"EndLevel Fig 10", {".....", "#####", "#####", "#####", "....."}, 15, 10},
    {"EndLevel Fig 11", {".###.", ".###.", ".###.", ".###.", ".###."}, 15, 11},
    {"EndLevel Fig 12", {"...#.", "####.", ".###.", ".####", ".#..."}, 13, 12},
    {"EndLevel Fig 13", {".#...", ".####", ".###.", "####.", "...#."}, 13, 13},
    {"EndLevel Fig 14", {".##..", ".####", "#####", "####.", "..##."}, 17, 14},
    {"EndLevel Fig 15", {"..##.", "####.", "#####", ".####", ".##.."}, 17, 15},
    {"EndLevel Fig 16", {"...#.", ".###.", ".###.", ".###.", ".#..."}, 11, 16},
    {"EndLevel Fig 17", {".....", "####.", ".###.", ".####", "....."}, 11, 17},
    {"EndLevel Fig 18", {".#...", ".###.", ".###.", ".###.", "...#."}, 11, 18},
    {"EndLevel Fig 19", {".....", ".####", ".###.", "####.", "....."}, 11, 19},
    {"EndLevel Fig 20", {"..##.", ".###.", ".###.", ".###.", ".##.."}, 13, 20},
    {"EndLevel Fig 21", {".....", "####.", "#####", ".####", "....."}, 13, 21},
    {"EndLevel Fig 22", {".##..", ".###.", ".###.", ".###.", "..##."}, 13, 22},
    {"EndLevel Fig 23", {".....", ".####", "#####", "####.", "....."}, 13, 23},
};

ShapeRecord FromTemplate(const ShapeTemplate& t) {
  ShapeRecord record{};
  // The record starts zeroed and its last byte is never written, so a name that is too long is cut
  // but stays terminated.
  std::strncpy(record.name, t.name, sizeof(record.name) - 1);
  for (int r = 0; r < 5; ++r) {
    for (int c = 0; c < 5; ++c) record.mask[r][c] = t.rows[r][c] == '#' ? 1 : 0;
  }
  record.cellCount = t.cellCount;
  record.picture = t.picture;
  return record;
}

// Positions outside the 5 by 5 grid count as free, which lets the edge code look past the border
// without its own range checks.
bool Occupied(const ShapeRecord& record, int r, int c) {
  return r >= 0 && r < 5 && c >= 0 && c < 5 && record.mask[r][c] != 0;
}

}  // namespace

// Turns the mask clockwise by `rotation` quarter turns, with values taken modulo 4. The mask is
// all that changes in the destination; its name, count, picture and edges stay. Working from a
// copy allows source and destination to be the same record.
void RotateShapeMask(const ShapeRecord& source, ShapeRecord& destination, int rotation) {
  ShapeRecord copy = source;
  for (int r = 0; r < 5; ++r) {
    for (int c = 0; c < 5; ++c) {
      unsigned char v;
      switch (rotation & 3) {
        // The top centre cell (0, 2) arrives at row 2, column 4, the middle of the right side.
        case 1: v = copy.mask[4 - c][r]; break;
        case 2: v = copy.mask[4 - r][4 - c]; break;
        case 3: v = copy.mask[c][4 - r]; break;
        default: v = copy.mask[r][c]; break;
      }
      destination.mask[r][c] = v;
    }
  }
}

// Swaps left and right: column 1 becomes column 3 and column 2 stays. As with the rotation, just
// the mask is written, so edges must be computed again afterwards.
void MirrorShapeMask(const ShapeRecord& source, ShapeRecord& destination) {
  ShapeRecord copy = source;
  for (int r = 0; r < 5; ++r) {
    for (int c = 0; c < 5; ++c) destination.mask[r][c] = copy.mask[r][4 - c];
  }
}

void ComputeShapeEdges(ShapeRecord& record) {
  // The flags are combined with OR below, so old ones must be cleared first. The edge grid has a
  // margin of one cell on each side: mask cell (r, c) corresponds to edges[r + 1][c + 1].
  std::memset(record.edges, 0, sizeof(record.edges));
  for (int r = 0; r < 5; ++r) {
    for (int c = 0; c < 5; ++c) {
      if (!Occupied(record, r, c)) continue;
      for (int dr = -1; dr <= 1; ++dr) {
        for (int dc = -1; dc <= 1; ++dc) {
          // All eight surrounding cells count here, so a free cell that touches the shape just at
          // a corner gets this flag and none of the four below.
          if ((dr != 0 || dc != 0) && !Occupied(record, r + dr, c + dc)) {
            record.edges[r + dr + 1][c + dc + 1] |= kEdgeNeighbour;
          }
        }
      }
      // Each flag tells where the free cell lies as seen from an occupied one, and a cell can
      // collect several. In the mask with .#.#. above .###. the gap at (1, 2) is right of one
      // cell, left of another and above a third, all stored in edges[2][3].
      if (!Occupied(record, r, c - 1)) record.edges[r + 1][c] |= kEdgeLeftOf;
      if (!Occupied(record, r - 1, c)) record.edges[r][c + 1] |= kEdgeAbove;
      if (!Occupied(record, r, c + 1)) record.edges[r + 1][c + 2] |= kEdgeRightOf;
      if (!Occupied(record, r + 1, c)) record.edges[r + 2][c + 1] |= kEdgeBelow;
    }
  }
}

void BuildPentominoShapes() {
  for (int base = 0; base < 12; ++base) {
    ShapeRecord shape = FromTemplate(PentominoTemplates[base]);
    ShapeRecord mirrored = shape;
    MirrorShapeMask(shape, mirrored);
    for (int j = 0; j < 4; ++j) {
      // Even entries hold the plain shape and odd ones the mirrored shape, both turned j times:
      // base 2, rotation 3, mirrored is 2 * 8 + 6 + 1 = 23.
      ShapeRecord& plain = ShapeTable[base * 8 + j * 2];
      ShapeRecord& flipped = ShapeTable[base * 8 + j * 2 + 1];
      // The whole record is copied first because RotateShapeMask would leave the name and cell
      // count unset.
      plain = shape;
      RotateShapeMask(shape, plain, j);
      flipped = mirrored;
      RotateShapeMask(mirrored, flipped, j);
    }
  }
  // Edges come last, once each entry has its final rotation; those of the unturned template would
  // not fit.
  for (int k = 0; k < kPentominoShapes; ++k) {
    ShapeTable[k].picture = PentominoPictureTable[k];
    ComputeShapeEdges(ShapeTable[k]);
  }
}

void BuildSmallShapes() {
  // Slots are filled in template order from entry 96: the first template takes 96 to 103, the next
  // 104 to 107. Nothing checks the end, so the copies must total 72.
  int slot = kPentominoShapes;
  for (const SmallTemplate& t : SmallShapeTemplates) {
    for (int i = 0; i < t.copies; ++i) {
      ShapeTable[slot] = FromTemplate(t.shape);
      ComputeShapeEdges(ShapeTable[slot]);
      ++slot;
    }
  }
}

void PrepareEndLevelShapes() {
  for (int i = 0; i < 34; ++i) {
    // One entry per object, without rotations. Entries 0 to 9 of this group are the digits and 10
    // to 33 the figures, and both number their pictures from 0, so a picture number alone does not
    // identify the object.
    ShapeTable[kFirstSpecialShape + i] = FromTemplate(EndLevelTemplates[i]);
    ComputeShapeEdges(ShapeTable[kFirstSpecialShape + i]);
  }
}

// The three builders write separate ranges and read nothing from each other, so their order is
// free. Until they have run, the table holds zeroed records with empty masks.
void InitGameTables() {
  BuildPentominoShapes();
  BuildSmallShapes();
  PrepareEndLevelShapes();
  SeedShiftRegisters();
}
