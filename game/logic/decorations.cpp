// Decoration placement and the particle bursts of the rules.
#include "game/logic/decorations.h"

#include <cstdlib>

#include "framework/util/game_random.h"
#include "game/data/game_state.h"
#include "game/interface/dialogs.h"
#include "game/interface/effects.h"
#include "game/interface/sprites.h"
#include "game/logic/bonuses.h"
#include "game/logic/plane_ops.h"
#include "game/logic/shape_table.h"

namespace {

// Scatters decorations over the landscape at random and starts the short sprite effects that
// answer events in play. Placement fills Game.Decorations slot by slot, testing each candidate
// against the planes, the house area and the slots filled before it. The effects mostly read Game
// and the plane cells, pick random points around a display, a cell or the screen, and hand them to
// the sprite code with a delay that staggers them; the volcano theme sets a timer in Game instead.
// Unusable planes, keys and icon numbers are turned away before they index anything.
constexpr int kDecorationTries = 100;
constexpr int kDecorationGap = 50;  // pixels on both axes between two decorations

constexpr int kImageCornerBlink = 104;
constexpr int kImageOutlineSparkle = 105;
constexpr int kImageLevelComplete = 120;

constexpr int kTheme0Volcano = 0;

// A decoration may not stand over an active plane's span.
bool OverAnyPlane(int x) {
  // Only x is tested, so a plane bars its columns at every height. With originX 300, width 10 and
  // pieces 20 wide, x from 201 to 539 is refused.
  for (const Plane& plane : Game.Planes) {
    if (!plane.active) continue;
    const float lo = plane.originX - 100.0f;
    const float hi = plane.originX + static_cast<float>(plane.width + 1) * Game.PieceSizeX + 20.0f;
    if (static_cast<float>(x) > lo && static_cast<float>(x) < hi) return true;
  }
  return false;
}

bool InHouseArea(int x, int y) { return x > 110 && x < 610 && y > 400; }

// Looks only at the first `count` slots, the ones already handled in this run. Both distances must
// be under the gap to refuse a place: 40 across and 60 down is accepted.
bool NearPlacedDecoration(int count, int x, int y) {
  for (int j = 0; j < count; ++j) {
    const Decoration& d = Game.Decorations[j];
    if (d.active && std::abs(d.x - x) < kDecorationGap && std::abs(d.y - y) < kDecorationGap) return true;
  }
  return false;
}

void SpawnSparkle(float x, float y, int red, int green, int blue, int additive, float delay) {
  const SpriteAnimation anim = OneShotAnimation(0.4f);
  SpawnSprite(&anim, kImageSparkle, x, y, 0.0f, 0.0f, red, green, blue, additive, delay);
}

// (offset, spread) of the multiplier burst; false when there is none.
bool MultiplierBurstShape(int combo, bool multiplierRuns, float* offset, float* spread) {
  static constexpr float kIdle[4][2] = {{0, 0}, {0, 50}, {10, 60}, {20, 70}};
  static constexpr float kRunning[4][2] = {{0, 50}, {30, 70}, {30, 80}, {40, 90}};
  const int column = combo <= 1 ? 0 : combo <= 10 ? 1 : combo <= 100 ? 2 : 3;
  if (!multiplierRuns && column == 0) return false;
  const auto& row = multiplierRuns ? kRunning : kIdle;
  *offset = row[column][0];
  *spread = row[column][1];
  return true;
}

}  // namespace

void ClearDecorations() {
  for (Decoration& d : Game.Decorations) d.active = 0;
}

void PlaceDecorations() {
  // Slots that find no place below must stay inactive, not keep a decoration from the previous
  // level.
  ClearDecorations();
  for (int i = 0; i < kDecorationsUsed; ++i) {
    // Positions are compared as they are stored: truncated to whole pixels.
    const int y = static_cast<int>(480.0f - 390.0f * static_cast<float>(i) / 16.0f + RandomSigned(20.0f));
    // The slot's height is fixed before this loop and only x is drawn again. Before the random
    // shift, slot 0 stands at y 480 and slot 8 at 285. When all tries fail, the slot stays empty.
    for (int t = 0; t < kDecorationTries; ++t) {
      const int x = static_cast<int>(60.0f + RandomFloat(680.0f));
      if (OverAnyPlane(x) || InHouseArea(x, y) || NearPlacedDecoration(i, x, y)) continue;
      Decoration& d = Game.Decorations[i];
      d.active = 1;
      d.x = x;
      d.y = y;
      // Each slot has its own pair of pictures: slot 3 shows 6 or 7, so no picture appears twice.
      d.picture = 2 * i + RandomInt(2);
      break;
    }
  }
}

void SpawnMatchThemeEffect(int /*ignored*/, unsigned colour) {
  switch (Game.ThemeIndex) {
    case 1:
    case 7:
      SpawnSparklePair(420, 22, 0.0f, colour);
      break;
    case 2:
      SpawnStar(753, 64, 0.0f, colour);
      break;
    case kTheme0Volcano:
      Game.VolcanoEruptionTime = 1.0f;
      break;
    case 8:
      SpawnStarColumns(colour);
      break;
    default:
      break;
  }
}

void SpawnMultiplierBurst() {
  if (FocusedDialog == &HelpDialog) return;
  float offset = 0.0f, spread = 0.0f;
  if (!MultiplierBurstShape(Game.Combo, Game.ScoreMultiplierTime > 0.0f, &offset, &spread)) return;
  for (int i = 0; i < 30; ++i) {
    const float x = NewScoreMultX000 + 20.0f + offset + RandomSigned(spread);
    const float y = NewScoreMultY000 - 10.0f + RandomSigned(25.0f);
    SpawnSparkle(x, y, 255, 255, 0, 0, RandomFloat(0.5f));
  }
}

void SpawnStockSparkles(int icon) {
  // The icon indexes kStockIconY below, so other values must stop here.
  if (icon < 0 || icon > 2) return;
  for (int i = 0; i < 10; ++i) {
    const float x = kStockIconX + RandomSigned(25.0f);
    const float y = kStockIconY[icon] + RandomSigned(25.0f);
    SpawnSparkle(x, y, 255, 255, 0, 1, RandomFloat(0.5f));
  }
}

void SpawnSpecialCounterSparkles() {
  for (int i = 0; i < 50; ++i) {
    const float x = kSpecialCounterX - 40.0f + RandomSigned(40.0f);
    const float y = kSpecialCounterY - 5.0f + RandomSigned(30.0f);
    SpawnSparkle(x, y, 255, 255, 0, 1, 1.0f + RandomFloat(2.0f));
  }
}

void SpawnLevelCompleteEffect() {
  // Arcade levels and Quest stages from 7 on hold the picture back for 2 seconds instead of a
  // quarter; the sparkles start from 2 seconds on in either case.
  const bool late = Game.GameMode == kModeArcade || Game.StageNumber >= 7;
  const SpriteAnimation anim = OneShotAnimation(1.5f, 1.0f, -0.7f, 0.5f);
  SpawnSprite(&anim, kImageLevelComplete, 400.0f, 300.0f, 0.0f, 0.0f, 255, 255, 255, 0, late ? 2.0f : 0.25f);
  for (int i = 0; i < 400; ++i) {
    const float x = 50.0f + RandomFloat(700.0f);
    const float y = 50.0f + RandomFloat(500.0f);
    SpawnSparkle(x, y, 255, 255, 255, 0, 2.0f + RandomFloat(2.5f));
  }
}

bool IsTopLeftCorner(const Plane& plane, int column, int row, PieceKey key) {
  const int around[3][2] = {{-1, -1}, {0, -1}, {-1, 0}};
  for (const auto& d : around) {
    const int c = column + d[0], r = row + d[1];
    // A neighbour outside the plane cannot belong to the piece, and must not be read from the
    // cells.
    if (!PlaneIsInside(plane, c, r)) continue;
    const PlaneCell& cell = plane.cells[r][c];
    // The key of an empty cell does not count. A piece can have several such corners: an S shape
    // has one at the left end of each row.
    if (cell.kind != kCellEmpty && cell.key == key) return false;
  }
  return true;
}

void SpawnCornerBlink(Plane& plane) {
  if (!PlaneDimensionsValid(plane)) return;
  const SpriteAnimation anim = OneShotAnimation(0.6f);
  // Samples random cells instead of scanning, so a plane with few suitable ice cells may get no
  // blink; the first match ends the search.
  for (int t = 0; t < 200; ++t) {
    const int row = RandomInt(plane.height);
    const int column = RandomInt(plane.width);
    if (!PlaneIsInside(plane, column, row)) continue;
    const PlaneCell& cell = plane.cells[row][column];
    if (cell.kind != kCellIce || cell.meltTimer != 0 || cell.destroyTimer != 0) continue;
    if (!IsTopLeftCorner(plane, column, row, cell.key)) continue;
    const float x = PlaneCellX(plane, column), y = PlaneCellY(plane, column, row);
    if (y < 25.0f) continue;
    SpawnSprite(&anim, kImageCornerBlink, x - 9.0f, y - 9.0f, 0.0f, 0.0f, 255, 255, 255, 1, 0.0f);
    return;
  }
}

void SpawnPieceOutlineSparkles(PieceKey key, float dx, float dy, float maxDelay) {
  DecodedKey k;
  if (!DecodePieceKey(key, &k)) return;  // -1 and planes above 3
  const Plane& plane = Game.Planes[k.plane];
  if (plane.finishedTimer != 0 || !PlaneDimensionsValid(plane) || !PlaneIsInside(plane, k.column, k.row)) return;
  // Being unsigned, a negative shape would also fail the single upper check that guards
  // ShapeTable.
  const unsigned shape = plane.cells[k.row][k.column].shape;
  if (shape >= static_cast<unsigned>(kShapeCount)) return;
  const ShapeRecord& record = ShapeTable[shape];
  const SpriteAnimation anim = OneShotAnimation(0.1f);
  const float halfX = Game.PieceSizeX / 2.0f, halfY = Game.PieceSizeY / 2.0f;
  // The shift is added first, so the height limit applies to where the sparkle really appears.
  auto spawn = [&](float x, float y, float delay) {
    x += dx;
    y += dy;
    if (y > 50.0f) SpawnSprite(&anim, kImageOutlineSparkle, x, y, 0.0f, 0.0f, 255, 255, 255, 1, delay);
  };
  for (int i = 0; i < 7; ++i) {
    for (int j = 0; j < 7; ++j) {
      const unsigned char flags = record.edges[i][j];
      // Frame index 3 is the anchor's own row or column: with the anchor at column 5, row 10, i =
      // 2 and j = 4 give column 6, row 9. The flags tell on which side of a piece cell this frame
      // cell lies, so each branch steps back to that piece cell for its position.
      const int c = k.column + j - 3, r = k.row + i - 3;  // the frame cell on the plane
      if (flags & kEdgeLeftOf) {
        const float x = PlaneCellX(plane, c + 1), y = PlaneCellY(plane, c + 1, r);
        // Drawn in its own statement because C++ does not fix the order in which call arguments
        // are evaluated, and the delay takes a random number too.
        const float sy = y + RandomSigned(halfY);
        spawn(x - halfX + 5.0f, sy, RandomFloat(maxDelay));
      }
      if (flags & kEdgeAbove) {
        const float x = PlaneCellX(plane, c), y = PlaneCellY(plane, c, r + 1);
        spawn(x + RandomSigned(halfX), y - halfY + 4.0f, 0.0f);
      }
      if (flags & kEdgeRightOf) {
        const float x = PlaneCellX(plane, c - 1), y = PlaneCellY(plane, c - 1, r);
        spawn(x + halfX + 2.0f, y + RandomSigned(halfY), 0.0f);
      }
      if (flags & kEdgeBelow) {
        const float x = PlaneCellX(plane, c), y = PlaneCellY(plane, c, r - 1);
        spawn(x + RandomSigned(halfX), y + halfY + 5.0f, 0.0f);
      }
    }
  }
}
