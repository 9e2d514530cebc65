// The draw-time rules of a plane: bonus kinds chosen as pieces come into view, the end of the
// finishing fade, and the scroll-delay reset.
#include "game/logic/draw_rules.h"

#include <algorithm>
#include <cstring>

#include "game/data/game_state.h"
#include "game/logic/bonuses.h"
#include "game/logic/plane_ops.h"

namespace {

constexpr int kFinishFadeMs = 1000;
constexpr int32_t kFinishedClearedMs = 10000;
// Bonus pieces get their kind once their anchor is below this screen y.
constexpr float kBonusChoiceTop = -20.0f;
// A piece's cells lie within this many rows and columns of its anchor.
constexpr int kPieceReach = 2;

// Writes `kind` to the cells of the anchor's piece, looking only inside the plane.
void SetPieceBonusKind(Plane& plane, int column, int row, PieceKey key, int16_t kind) {
  const int rowFirst = std::max(0, row - kPieceReach);
  const int rowLast = std::min(plane.height - 1, row + kPieceReach);
  const int columnFirst = std::max(0, column - kPieceReach);
  const int columnLast = std::min(plane.width - 1, column + kPieceReach);
  for (int r = rowFirst; r <= rowLast; ++r) {
    for (int c = columnFirst; c <= columnLast; ++c) {
      if (plane.cells[r][c].key == key) plane.cells[r][c].bonusKind = kind;
    }
  }
}

}  // namespace

int PlaneFinishAlpha(const Plane& plane) {
  const int32_t t = plane.finishedTimer;
  if (t <= 0) return 255;
  if (t > kFinishFadeMs) return -1;
  const float alpha = static_cast<float>(kFinishFadeMs - t) / kFinishFadeMs;
  return std::min(255, static_cast<int>(alpha * 255.0f + 0.5f));
}

void ApplyPlaneDrawRules(int planeIndex) {
  if (planeIndex < 0 || planeIndex >= kMaxPlanes) return;
  Plane& plane = Game.Planes[planeIndex];
  const int alpha = PlaneFinishAlpha(plane);
  if (alpha < 0) return;
  if (plane.finishedTimer > 0 && alpha == 0) {
    std::memset(plane.cells, 0, sizeof(plane.cells));
    plane.finishedTimer = kFinishedClearedMs;
    return;
  }
  bool visible = false;
  ForEachDrawnAnchor(plane, [&](int column, int row, const PlaneCell& cell, float, float y) {
    visible = true;
    if (!cell.bonus || cell.kind != kCellIce || y < kBonusChoiceTop || IsValidBonusKind(cell.bonusKind)) return;
    SetPieceBonusKind(plane, column, row, cell.key, ChooseBonusKind(plane));
  });
  if (!visible) plane.scrollDelay = 0.0f;
}
