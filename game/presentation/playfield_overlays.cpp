// What is drawn over a plane: the glint bands of the chrome sweep, the selected piece and the
// auto-help hint, the auto-help pointer and the fire line; and one plane with all its overlays.
#include <algorithm>

#include "framework/graphics/color.h"
#include "framework/graphics/draw_mode.h"
#include "framework/graphics/graphics.h"
#include "game/data/game_state.h"
#include "game/logic/plane_ops.h"
#include "game/presentation/board.h"
#include "game/presentation/game_app.h"
#include "game/presentation/playfield.h"
#include "game/presentation/playfield_draw.h"

namespace {

// Lays effects over a plane that is already drawn. The glint routines turn a cell's diagonal
// position minus a moving phase into a band coordinate, and GlintCel chooses the cel or none.
// Piece keys go through KeyAnchor before their cells are read. DrawPlaneWithOverlays fixes the
// order: DrawPlane comes first because it stores the wobble offset that the selection glint reads.
// Draw mode and colour are state on the Graphics object, so BeginGlints needs its EndGlints.
constexpr int kGlintAlpha = 150;
constexpr float kGlintTop = 0.0f;      // glints show on cells whose screen y lies in this range
constexpr float kGlintBottom = 800.0f;
constexpr int kPieceReach = 2;         // a piece's cells lie within 2 rows and columns of its anchor
constexpr int kFlameFrames = 8;
constexpr int kFlameFrameMs = 80;
constexpr float kFlameOffsetX = 17.0f;
constexpr float kFlameOffsetY = 50.0f;

bool GlintRow(float y) { return y >= kGlintTop && y <= kGlintBottom; }

// Starts the glint drawing mode: additive, colourised white at the glint alpha.
void BeginGlints(Frost::Graphics* g) {
  g->SetDrawMode(kDrawAdditive);
  g->SetColorizeImages(true);
  g->SetColor(Color(255, 255, 255, kGlintAlpha));
}

void EndGlints(Frost::Graphics* g) {
  g->SetDrawMode(kDrawNormal);
  g->SetColorizeImages(false);
  g->SetColor(Color::White);
}

void DrawGlint(Frost::Graphics* g, float d, int x, int y) {
  const int cel = GlintCel(d);
  if (cel >= 0 && GameAppInstance != nullptr) GameAppInstance->DrawImageCel(g, kImageGlint, x, y, cel);
}

// The % operator keeps the sign of the dividend, so a negative remainder is moved up: Wrap(-1, 8)
// is 7.
int Wrap(int value, int modulus) {
  const int m = value % modulus;
  return m < 0 ? m + modulus : m;
}

// The plane of a key and its anchor; false for keys of no plane or anchors outside it.
bool KeyAnchor(PieceKey key, Plane** plane, DecodedKey* k) {
  if (!DecodePieceKey(key, k)) return false;
  *plane = &Game.Planes[k->plane];
  // Both tests must pass before a caller may index the cells with the decoded row and column.
  return PlaneDimensionsValid(**plane) && PlaneIsInside(**plane, k->column, k->row);
}

}  // namespace

int GlintCel(float d) {
  // The band is three units wide and open at both ends: -0.5 gives cel 3, 1.5 gives cel 1, and
  // exactly -1 or 2 gives nothing.
  if (d > -1.0f && d < 0.0f) return 3;
  if (d >= 0.0f && d < 1.0f) return 2;
  if (d >= 1.0f && d < 2.0f) return 1;
  return -1;
}

namespace Frost {

void Board::DrawChromeSweep(Graphics* g, Plane* plane, float phase) {
  if (g == nullptr || plane == nullptr || plane->finishedTimer != 0 || !PlaneDimensionsValid(*plane)) return;
  // The band coordinate below divides by both piece sizes.
  if (!(Game.PieceSizeX != 0.0f && Game.PieceSizeY != 0.0f)) return;
  BeginGlints(g);
  for (int r = 0; r < plane->height; ++r) {
    for (int c = 0; c < plane->width; ++c) {
      const PlaneCell& cell = plane->cells[r][c];
      if (cell.kind == kCellEmpty || cell.meltTimer != 0 || cell.destroyTimer != 0) continue;
      const float x = PlaneCellX(*plane, c);
      const float y = PlaneCellY(*plane, c, r);
      if (!GlintRow(y)) continue;
      // Measured in pieces, x and y add up to the diagonal: 3 pieces across and 4 down at phase
      // 6.5 give 0.5, which is cel 2. A growing phase moves the band right and down.
      DrawGlint(g, x / Game.PieceSizeX + y / Game.PieceSizeY - phase, static_cast<int>(x), static_cast<int>(y));
    }
  }
  EndGlints(g);
}

void Board::DrawSelectionGlint(Graphics* g, Plane* plane, float phase, PieceKey key) {
  DecodedKey k{};
  Plane* keyPlane = nullptr;
  if (g == nullptr || plane == nullptr || plane->finishedTimer != 0) return;
  // A key of another plane is refused, since its row and column would point at unrelated cells
  // here.
  if (!KeyAnchor(key, &keyPlane, &k) || keyPlane != plane) return;
  BeginGlints(g);
  // The square around the anchor is cut to the plane: for an anchor in row 1 the loop starts at
  // row 0, not -1.
  for (int r = std::max(0, k.row - kPieceReach); r <= std::min(plane->height - 1, k.row + kPieceReach); ++r) {
    for (int c = std::max(0, k.column - kPieceReach); c <= std::min(plane->width - 1, k.column + kPieceReach); ++c) {
      const PlaneCell& cell = plane->cells[r][c];
      // The square also takes in neighbouring pieces, so the key decides which cells belong to
      // this one.
      if (cell.kind == kCellEmpty || cell.key != key || cell.meltTimer != 0 || cell.destroyTimer != 0) continue;
      const float y = PlaneCellY(*plane, c, r);
      if (!GlintRow(y)) continue;
      // The glint takes over the wobble stored by DrawPlane; without it the shine would slip off
      // the moving piece.
      const int x = static_cast<int>(PlaneCellX(*plane, c) + Game.SelectedOffsetX + 0.5f);
      // The diagonal is counted from the plane's corner, so the band reaches a cell in column 4,
      // row 7 when phase is near 11.
      DrawGlint(g, static_cast<float>(c + r) - phase, x, static_cast<int>(y + Game.SelectedOffsetY + 0.5f));
    }
  }
  EndGlints(g);
}

void Board::DrawFireLine(Graphics* g, Plane* plane, float y) {
  if (g == nullptr || plane == nullptr || GameAppInstance == nullptr || !PlaneDimensionsValid(*plane)) return;
  // Each flame is one frame ahead of its left neighbour: at 1000 ms the step is 12, so column 0
  // shows frame 4 and column 1 frame 5.
  const int step = Game.ClockNowMsRounded / kFlameFrameMs;
  const int flameY = static_cast<int>(y + kFlameOffsetY);
  g->SetDrawMode(kDrawAdditive);
  g->SetColor(Color::White);
  for (int i = 0; i < plane->width; ++i) {
    const float x = PlaneCellX(*plane, i) + kFlameOffsetX;
    GameAppInstance->DrawImageCel(g, kImageFlame, static_cast<int>(x), flameY, Wrap(step + i, kFlameFrames));
    // An extra flame one piece width further left carries the line past column 0. At step 0 its
    // frame is -1, wrapped to 7.
    if (i == 0) {
      GameAppInstance->DrawImageCel(g, kImageFlame, static_cast<int>(x - Game.PieceSizeX), flameY,
                                    Wrap(step - 1, kFlameFrames));
    }
  }
  g->SetDrawMode(kDrawNormal);
}

}  // namespace Frost

void DrawAutoHelpGlint(Frost::Graphics* g, PieceKey key) {
  DecodedKey k{};
  Plane* plane = nullptr;
  if (g == nullptr || !KeyAnchor(key, &plane, &k) || plane->finishedTimer > 0) return;
  BeginGlints(g);
  for (int r = std::max(0, k.row - kPieceReach); r <= std::min(plane->height - 1, k.row + kPieceReach); ++r) {
    for (int c = std::max(0, k.column - kPieceReach); c <= std::min(plane->width - 1, k.column + kPieceReach); ++c) {
      const PlaneCell& cell = plane->cells[r][c];
      if (cell.kind == kCellEmpty || cell.key != key) continue;
      const float y = PlaneCellY(*plane, c, r);
      if (!GlintRow(y)) continue;
      // Counted from the anchor, so the same pulse values fit a piece anywhere: a cell one right
      // and one down at pulse 1.5 gives 0.5, cel 2.
      const float d = static_cast<float>((c - k.column) + (r - k.row)) - Game.AutoHelpPulse;
      DrawGlint(g, d, static_cast<int>(PlaneCellX(*plane, c) + 0.5f), static_cast<int>(y + 0.5f));
    }
  }
  EndGlints(g);
}

void DrawAutoHelpPointer(Frost::Graphics* g, PieceKey key) {
  DecodedKey k{};
  Plane* plane = nullptr;
  if (g == nullptr || GameAppInstance == nullptr || !KeyAnchor(key, &plane, &k)) return;
  if (plane->cells[k.row][k.column].kind != kCellIce) return;
  const float y = PlaneCellY(*plane, k.column, k.row);
  if (!GlintRow(y)) return;
  GameAppInstance->DrawImageCel(g, kImageHelpPointer, static_cast<int>(PlaneCellX(*plane, k.column) + 0.5f),
                                static_cast<int>(y + 0.5f), 0);
}

void DrawPlaneWithOverlays(Frost::Graphics* g, Frost::Board* board, int planeIndex, bool autoHelpPointer) {
  if (g == nullptr || board == nullptr || planeIndex < 0 || planeIndex >= kMaxPlanes) return;
  Plane* plane = &Game.Planes[planeIndex];
  DrawPlane(g, plane, planeIndex);
  const PlaneEffectState& fx = plane->effects;
  if (fx.ChromeActive) board->DrawChromeSweep(g, plane, fx.ChromePosition);
  // The plane number sits above the low 24 bits of a key, so 0x02000005 belongs to plane 2.
  if (fx.GlowActive && Game.SelectedKey != kNoPiece && (Game.SelectedKey >> 24) == planeIndex) {
    board->DrawSelectionGlint(g, plane, fx.GlowPosition, Game.SelectedKey);
  }
  if (Game.AutoHelpState == 1) {
    // Each hint is marked with its own plane: drawn with every plane, the additive glint of a hint
    // would add up once per plane, and go under the pieces of planes drawn after it.
    for (PieceKey key : Game.AutoHelpHintKeys) {
      if (key == kNoPiece || (key >> 24) != planeIndex) continue;
      // The pointer goes first, so the glint is added on top of it.
      if (autoHelpPointer && Game.DrawAutoHelpCursor) DrawAutoHelpPointer(g, key);
      DrawAutoHelpGlint(g, key);
    }
  }
  // The fire line comes last, so its flames lie over the pieces and the glints of this plane.
  if (fx.BurnActive) board->DrawFireLine(g, plane, fx.BurnFrontY);
}
