// Bonus effects on the ice (burn lines, quakes and cracks, rainbow recolouring) and each plane's
// visual effect state (chrome shine, selection glow, corner blink, scroll delay).
#pragma once

#include "game/data/plane.h"

// Pieces whose anchor lies above this screen y are out of reach of cracks and unlimited quakes.
constexpr float kCrackScreenTop = 50.0f;
// The first oscillator that shakes the pieces of a quake.
constexpr int kQuakeFirstOscillator = 10;

// Fragment shapes of a cracked piece.
constexpr int kShapeSingle = 96;
constexpr int kSoundGlass = 9;  // a crack in the ice
constexpr int kShapeRow3 = 112;          // left, anchor, right
constexpr int kShapeColumn3 = 116;       // above, anchor, below
constexpr int kShapeRightAbove = 120;    // anchor, right, above
constexpr int kShapeRightBelow = 122;    // anchor, right, below
constexpr int kShapeLeftBelow = 124;     // anchor, left, below
constexpr int kShapeLeftAbove = 126;     // anchor, left, above

// Starts a burn of `lines` rows from the plane's front, or extends the running one.
void BurnLines(Plane& plane, int lines);
// Shakes the lowest pieces; `count` big pieces (four or five cells), -1 for no limit.
void StartQuake(Plane& plane, int count);
// 1 when the piece was cracked or destroyed, 0 when it is out of reach.
int CrackPiece(Plane& plane, PieceKey key);
// Runs the quake countdowns down by `ms`; pieces whose countdown ends crack.
void UpdateQuakeCountdowns(Plane& plane, int ms);
// Turns pieces near the front into the rainbow colour.
void RainbowColourPieces(Plane& plane);
void StartChromeSweep(Plane& plane);
// The frontmost row holding any cell whose screen centre lies at y; -1 when none.
int FrontRowAtScreenY(const Plane& plane, float y);
// Sound 9, at most once per 500 ms.
void PlayCrackSound();
// One frame of the plane's effects.
void UpdatePlaneEffects(Plane& plane);

// Cells of the piece `key` in the 5 by 5 around its anchor at (column, row).
int CountPieceCellsAround(const Plane& plane, int column, int row, PieceKey key);
// Anchors of ordinary pieces of more than 3 cells, from the bottom row up to screen y 50.
int CountBigPieces(const Plane& plane);
// Clears every cracked mark, then cracks uncracked ordinary anchors from the bottom row up.
void CrackPiecesAtOnce(Plane& plane, int count);
