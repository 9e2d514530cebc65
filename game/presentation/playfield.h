// Drawing of the avalanche: the pieces of each plane with their colours, icons, wobble, melting and
// finishing fades; the glint bands, the fire line, the houses and their characters, and the bonuses
// in flight. Also cuts the two largest piece strips into single frames at load time.
#pragma once

#include "game/data/plane.h"
#include "game/logic/draw_rules.h"

namespace Frost {
class Board;
class Graphics;
}  // namespace Frost

// Cut the pentomino and tetromino strips into single frames (loading thread).
void CutPentominoFrames();
void CutTetrominoFrames();
// 1 when frame n exists and was drawn, else 0.
int DrawPentominoFrame(Frost::Graphics* g, unsigned n, int x, int y);
int DrawTetrominoFrame(Frost::Graphics* g, unsigned n, int x, int y);

// The pieces of a plane. The game-state changes that come with drawing it (ApplyPlaneDrawRules) run
// before, through ApplyScreenDrawRules, in a window and without one alike; DrawPlane itself only
// keeps the selected pieces' wobble offset for their glint.
void DrawPlane(Frost::Graphics* g, Plane* plane, int planeIndex);
// One plane and its overlays, in order: the plane, the chrome sweep, the selection glint, the
// auto-help marks (the pointer only when `autoHelpPointer` is set) and the fire line.
void DrawPlaneWithOverlays(Frost::Graphics* g, Frost::Board* board, int planeIndex, bool autoHelpPointer);
void DrawAutoHelpPointer(Frost::Graphics* g, PieceKey key);
void DrawAutoHelpGlint(Frost::Graphics* g, PieceKey key);
void DrawFlyingBonusIcons(Frost::Graphics* g);
void DrawLevelDigits(Frost::Graphics* g, int x, int y);
void DrawQuestLevelDigits(Frost::Graphics* g, int x, int y);
void DrawArcadeLevelDigits(Frost::Graphics* g, int x, int y);
