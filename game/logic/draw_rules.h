// The game-state changes that come with drawing a plane: the bonus kind of a piece coming into view,
// clearing a plane whose finishing fade has run out, and the scroll-delay reset while nothing of the
// plane is in view. The playfield drawing itself changes no state: whoever draws a plane (the board,
// the help screen) runs these first, and a game played without a window runs them at the same point
// of its frame, so both follow the same rules.
#pragma once

#include "game/data/plane.h"
#include "game/logic/plane_ops.h"

// Finishing fade of a plane: 255 while it is not finished, 0..255 while it fades (1000 ms), and -1
// once the fade is over (nothing of the plane is drawn).
int PlaneFinishAlpha(const Plane& plane);

// Calls `visit(column, row, cell, x, y)` for every anchor that drawing shows, row by row from row 0
// and column by column: ice pieces and special objects that are not being destroyed, whose screen
// position (x, y) lies below y -50.
template <typename Visit>
void ForEachDrawnAnchor(const Plane& plane, Visit&& visit);

// The draw-time rules of plane `planeIndex` (0..3), in the order drawing meets them:
//  1. a finished plane whose fade has run out is not drawn; one whose fade alpha has reached 0 is
//     cleared and its finished timer set to 10000;
//  2. every bonus piece without a kind whose anchor lies at y -20 or below (on screen) draws one
//     (ChooseBonusKind), written to the cells of the piece within 2 rows and columns of its anchor;
//  3. when no anchor is in view (every one at y -50 or above), the scroll delay becomes 0.
void ApplyPlaneDrawRules(int planeIndex);

// ---- Implementation of the template --------------------------------------------------------------

// Anchors at or above this screen y are out of view.
constexpr float kDrawnAnchorTop = -50.0f;

template <typename Visit>
void ForEachDrawnAnchor(const Plane& plane, Visit&& visit) {
  if (!PlaneDimensionsValid(plane)) return;
  for (int r = 0; r < plane.height; ++r) {
    for (int c = 0; c < plane.width; ++c) {
      const PlaneCell& cell = plane.cells[r][c];
      if ((cell.kind != kCellIce && cell.kind != kCellSpecial) || !cell.anchor || cell.destroyTimer != 0) continue;
      const float x = PlaneCellX(plane, c);
      const float y = PlaneCellY(plane, c, r);
      if (y <= kDrawnAnchorTop) continue;
      visit(c, r, cell, x, y);
    }
  }
}
