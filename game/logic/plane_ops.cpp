// Plane operations over the shape table and the playfield tuning variables.
#include "game/logic/plane_ops.h"

#include <cmath>
#include <cstring>

#include "framework/util/game_random.h"
#include "game/data/game_state.h"
#include "game/logic/shape_table.h"

namespace {

// Every cell of a piece lies within two cells of its anchor; visits those inside the plane.
template <typename F>
void ForPieceWindow(const Plane& plane, const DecodedKey& k, F&& visit) {
  // An anchor at column 0, row 0 gets only columns 0..2 and rows 0..2, so visitors can index the
  // cells without a check of their own.
  for (int r = k.row - 2; r <= k.row + 2; ++r) {
    for (int c = k.column - 2; c <= k.column + 2; ++c) {
      if (PlaneIsInside(plane, c, r)) visit(c, r);
    }
  }
}

// The key decoded and checked against this plane's dimensions.
bool KeyOnPlane(const Plane& plane, PieceKey key, DecodedKey* k) {
  // The key's plane number is not compared with plane.index; callers that compare cell.key with
  // the whole key reject a key of another plane.
  return PlaneDimensionsValid(plane) && DecodePieceKey(key, k) && PlaneIsInside(plane, k->column, k->row);
}

// Outside counts as full, which lets the walls support a piece. The inside test must come first,
// as it guards the array access.
bool OutsideOrFull(const Plane& plane, int column, int row) {
  return !PlaneIsInside(plane, column, row) || !CellEmpty(plane.cells[row][column]);
}

}  // namespace

// Plane 1, column 3, row 5 gives 0x01030005. Plane 0, column 0, row 0 gives 0, so 0 is a valid key
// and cannot stand for "no piece".
PieceKey MakePieceKey(int plane, int column, int row) {
  return static_cast<PieceKey>((static_cast<uint32_t>(plane) << 24) | (static_cast<uint32_t>(column & 0xff) << 16) |
                               static_cast<uint32_t>(row & 0xffff));
}

bool DecodePieceKey(PieceKey key, DecodedKey* out) {
  // Negative keys are refused before the shift, and `out` stays untouched on failure.
  if (key < 0 || (key >> 24) >= kMaxPlanes) return false;
  out->plane = key >> 24;
  out->column = (key >> 16) & 0xff;
  out->row = key & 0xffff;
  return true;
}

bool PlaneDimensionsValid(const Plane& plane) {
  // Zero sizes pass and make the loops over the cells do nothing.
  return plane.width >= 0 && plane.width < kPlaneColumns && plane.height >= 0 && plane.height < kPlaneRows;
}

// Only the position is checked: the cell returned may be empty or belong to another piece.
PlaneCell* PieceAnchorCell(Plane& plane, PieceKey key) {
  DecodedKey k;
  if (!KeyOnPlane(plane, key, &k)) return nullptr;
  return &plane.cells[k.row][k.column];
}

bool IsValidBonusKind(int kind) { return kind >= 0 && kind <= 15; }

bool CanPlacePiece(const Plane& plane, int kind, int shape, int /*colour*/, int column, int row,
                   bool supportRequired) {
  if (kind != kCellIce && kind != kCellSpecial) return false;
  if (!PlaneDimensionsValid(plane)) return false;
  // The cast turns a negative index into a huge one, so one comparison covers both ends.
  if (static_cast<unsigned>(row) >= static_cast<unsigned>(plane.height) ||
      static_cast<unsigned>(column) >= static_cast<unsigned>(plane.width)) {
    return false;
  }
  if (static_cast<unsigned>(shape) >= static_cast<unsigned>(kShapeCount)) return false;
  const ShapeRecord& record = ShapeTable[shape];
  for (int i = 0; i < 5; ++i) {
    for (int j = 0; j < 5; ++j) {
      if (record.mask[i][j] == 0) continue;
      // The mask's centre [2][2] falls on the anchor; [0][4] lies two rows before it and two
      // columns to the right.
      int c = column + j - 2, r = row + i - 2;
      if (!PlaneIsInside(plane, c, r) || !CellEmpty(plane.cells[r][c])) return false;
    }
  }
  if (!supportRequired) return true;
  // Support needs at least one blocked cell of each flag. The edge table is 7x7, one cell wider
  // than the mask on every side, hence the offset of 3 instead of 2. A cell with both flags counts
  // for both.
  int side = 0, top = 0;
  for (int i = 0; i < 7; ++i) {
    for (int j = 0; j < 7; ++j) {
      unsigned char flags = record.edges[i][j];
      if ((flags & (kEdgeLeftOf | kEdgeAbove)) == 0) continue;
      bool blocked = OutsideOrFull(plane, column + j - 3, row + i - 3);
      if ((flags & kEdgeLeftOf) && blocked) ++side;
      if ((flags & kEdgeAbove) && blocked) ++top;
    }
  }
  return side >= 1 && top >= 1 && side + top >= 2;
}

bool PlacePiece(Plane& plane, int kind, int shape, int colour, int column, int row, bool supportRequired, int bonus,
                int bonusKind) {
  // Nothing is written unless the whole piece fits, which also keeps the indices below in range.
  if (!CanPlacePiece(plane, kind, shape, colour, column, row, supportRequired)) return false;
  const ShapeRecord& record = ShapeTable[shape];
  PieceKey key = MakePieceKey(plane.index, column, row);
  for (int i = 0; i < 5; ++i) {
    for (int j = 0; j < 5; ++j) {
      if (record.mask[i][j] == 0) continue;
      PlaneCell& cell = plane.cells[row + i - 2][column + j - 2];
      // Resets the fields not set below, such as the timers.
      cell = PlaneCell{};
      cell.kind = kind;
      cell.shape = static_cast<uint16_t>(shape);
      cell.colour = static_cast<uint16_t>(colour);
      cell.bonus = static_cast<int16_t>(bonus);
      cell.bonusKind = static_cast<int16_t>(bonusKind);
      // The lookups by key and the census depend on this flag; it is set only when the mask covers
      // its centre.
      cell.anchor = (i == 2 && j == 2) ? 1 : 0;
      cell.key = key;
    }
  }
  return true;
}

int PickPlaneColour(const Plane& plane) {
  if (plane.colourWeightSum > 0) {
    // With weights 1 and 3, a draw of 2.5 drops to 1.5, then to -1.5, and picks colour 1. If
    // rounding leaves x above 0 after the last weight, the even draw below decides.
    float x = RandomFloat(plane.colourWeightSum);
    for (int i = 0; i < 16; ++i) {
      x -= plane.colourWeights[i];
      if (x <= 0) return i;
    }
  }
  return RandomInt(plane.colourCount);
}

int FindPieceShape(const Plane& plane, PieceKey key) {
  DecodedKey k;
  if (!KeyOnPlane(plane, key, &k)) return -1;
  const PlaneCell& cell = plane.cells[k.row][k.column];
  // A key left over from a removed or replaced piece fails here, as does a special piece.
  if (cell.kind != kCellIce || cell.anchor == 0 || cell.key != key) return -1;
  return cell.shape;
}

int FindPieceColour(const Plane& plane, PieceKey key) {
  DecodedKey k;
  if (!KeyOnPlane(plane, key, &k)) return -1;
  const PlaneCell& cell = plane.cells[k.row][k.column];
  if (cell.kind != kCellIce || cell.anchor == 0 || cell.key != key) return -1;
  return cell.colour;
}

bool RemovePiece(Plane& plane, PieceKey key) {
  DecodedKey k;
  if (!KeyOnPlane(plane, key, &k)) return false;
  bool removed = false;
  ForPieceWindow(plane, k, [&](int c, int r) {
    PlaneCell& cell = plane.cells[r][c];
    // Neighbouring pieces reach into the window too; the key comparison spares them.
    if (!CellEmpty(cell) && cell.key == key) {
      cell = PlaneCell{};
      removed = true;
    }
  });
  return removed;
}

bool RemovePieceAt(Plane& plane, int column, int row) {
  if (!PlaneDimensionsValid(plane) || !PlaneIsInside(plane, column, row)) return false;
  const PlaneCell& cell = plane.cells[row][column];
  if (CellEmpty(cell)) return false;
  // The key is passed by value, which matters because RemovePiece clears this very cell while
  // still comparing.
  return RemovePiece(plane, cell.key);
}

bool StartPieceDestroy(Plane& plane, PieceKey key) {
  DecodedKey k;
  if (!KeyOnPlane(plane, key, &k)) return false;
  int marked = 0;
  ForPieceWindow(plane, k, [&](int c, int r) {
    PlaneCell& cell = plane.cells[r][c];
    if (cell.kind == kCellIce && cell.key == key) {
      cell.destroyTimer = 1;
      ++marked;
    }
  });
  // Cells stay marked even when the result is false, as for a piece with fewer than five cells
  // left. A repeated call sets the timers back to 1.
  return marked == 5;
}

int CountRegionCells(const Plane& plane, int label) {
  if (!PlaneDimensionsValid(plane)) return 0;
  int count = 0;
  for (int r = 0; r < plane.height; ++r) {
    for (int c = 0; c < plane.width; ++c) {
      const PlaneCell& cell = plane.cells[r][c];
      // Counts by the labels of the last LabelEmptyRegions run; they go stale once pieces change.
      if (CellEmpty(cell) && cell.region == label) ++count;
    }
  }
  return count;
}

bool PlaneIsInside(const Plane& plane, int column, int row) {
  return column >= 0 && column < plane.width && row >= 0 && row < plane.height;
}

float PlaneCellX(const Plane& plane, int column) {
  return static_cast<float>(column) * Game.PieceSizeX * Game.ScreenScaleKX + plane.originX;
}

float PlaneCellY(const Plane& plane, int /*column*/, int row) {
  // Scroll and fall are in rows: row 4 with scroll 1.5 and fall 0.5 is drawn six cell heights from
  // the origin.
  float fall = (row >= 0 && row < kPlaneRows) ? plane.rows[row].fallOffset : 0.0f;
  return (static_cast<float>(row) + (plane.scroll + fall)) * Game.PieceSizeY * Game.ScreenScaleKY + plane.originY;
}

bool PlaneCellAtPoint(const Plane& plane, float x, float y, int* column, int* row) {
  *column = -1;
  *row = -1;
  if (!PlaneDimensionsValid(plane)) return false;
  float cellWidth = Game.PieceSizeX * Game.ScreenScaleKX;
  // The half rounds to the nearest column: with cells 40 wide and origin 100, x = 175 gives 2.375,
  // column 2.
  float c = (x - plane.originX) / cellWidth + 0.5f;
  // Points left of column 0 must not round toward it.
  if (!std::isfinite(c) || c < -1.0f || c > static_cast<float>(kPlaneColumns)) return false;
  int col = static_cast<int>(std::floor(c));
  *column = col;
  *row = plane.height;
  if (col < 0 || col >= plane.width) return false;
  float reach = 0.45f * Game.PieceSizeY;
  // Each row has its own fall offset, so the row must be searched for and cannot be computed from
  // y. If none matches, `row` stays at plane.height and the result is false, with `column` still
  // set.
  for (int r = 0; r < plane.height; ++r) {
    if (CellEmpty(plane.cells[r][col])) continue;
    if (std::fabs(PlaneCellY(plane, col, r) - y) < reach) {
      *row = r;
      break;
    }
  }
  return PlaneIsInside(plane, *column, *row);
}

int PlaneFrontRow(const Plane& plane) {
  if (!PlaneDimensionsValid(plane)) return -1;
  for (int r = plane.height - 1; r >= 0; --r) {
    for (int c = 0; c < plane.width; ++c) {
      if (!CellEmpty(plane.cells[r][c])) return r;
    }
  }
  return -1;
}

// An empty plane and one with pieces only in row 0 both give 0.
int PlaneFrontRowOrZero(const Plane& plane) {
  int row = PlaneFrontRow(plane);
  return row < 0 ? 0 : row;
}

float PlaneFrontY(const Plane& plane) {
  int row = PlaneFrontRow(plane);
  if (row < 0) return 0.0f;
  for (int c = 0; c < plane.width; ++c) {
    // The column does not affect Y, so the first occupied cell will do.
    if (!CellEmpty(plane.cells[row][c])) return PlaneCellY(plane, c, row);
  }
  return 0.0f;
}

void UpdateShapeCensus(Plane& plane) {
  std::memset(&plane.census, 0, sizeof(plane.census));
  if (!PlaneDimensionsValid(plane)) return;
  for (int r = 0; r < plane.height; ++r) {
    for (int c = 0; c < plane.width; ++c) {
      const PlaneCell& cell = plane.cells[r][c];
      // Counting anchors alone counts a piece once, not once per cell.
      if (cell.kind != kCellIce || cell.anchor == 0 || cell.bonus != 0) continue;
      if (cell.meltTimer != 0 || cell.destroyTimer != 0 || cell.shape >= kFirstSpecialShape) continue;
      // Eight orientations share a base shape: shape 83 counts for base 10.
      ++plane.census.count[cell.shape / 8];
      ++plane.census.total;
    }
  }
  for (int b = 0; b < kBaseShapeCount; ++b) {
    plane.census.share[b] =
        plane.census.total == 0 ? 0.0f : static_cast<float>(plane.census.count[b]) / plane.census.total;
  }
}
