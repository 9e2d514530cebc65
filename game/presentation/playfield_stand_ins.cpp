// Stand-ins for the playfield drawing, the playing-screen counters and the sprite and flying-text
// drawing: they draw nothing and change no state until the real drawing replaces this file.
#include "game/presentation/board.h"
#include "game/presentation/counters.h"
#include "game/presentation/flying_texts.h"
#include "game/presentation/playfield.h"
#include "game/presentation/sprites.h"

// Satisfies calls to the playfield, counter and sprite drawing with empty bodies, so a screen can
// run its whole drawing sequence without output. Where a caller expects a value back it still gets
// a fixed one: the two frame functions return 0 and ComputeLevelProgress fills both of its
// results.
int RevealHeight = 0;

void CutPentominoFrames() {}
void CutTetrominoFrames() {}
int DrawPentominoFrame(Frost::Graphics*, unsigned, int, int) { return 0; }
int DrawTetrominoFrame(Frost::Graphics*, unsigned, int, int) { return 0; }
void DrawPlane(Frost::Graphics*, Plane*, int) {}
void DrawPlaneWithOverlays(Frost::Graphics*, Frost::Board*, int, bool) {}
void DrawAutoHelpPointer(Frost::Graphics*, PieceKey) {}
void DrawAutoHelpGlint(Frost::Graphics*, PieceKey) {}
void DrawFlyingBonusIcons(Frost::Graphics*) {}
void DrawLevelDigits(Frost::Graphics*, int, int) {}
void DrawQuestLevelDigits(Frost::Graphics*, int, int) {}
void DrawArcadeLevelDigits(Frost::Graphics*, int, int) {}

namespace Frost {
void Board::DrawChromeSweep(Graphics*, Plane*, float) {}
void Board::DrawSelectionGlint(Graphics*, Plane*, float, PieceKey) {}
void Board::DrawFireLine(Graphics*, Plane*, float) {}
void Board::DrawHouses(Graphics*) {}
void Board::DrawHouseCharacters(Graphics*) {}
}  // namespace Frost

void DrawScoreCounter(Frost::Graphics*) {}
void DrawMultiplierCounter(Frost::Graphics*) {}
void DrawLevelCaption(Frost::Graphics*) {}
void DrawBonusStockPanel(Frost::Graphics*) {}
void DrawLevelProgressBar(Frost::Graphics*) {}
// Both results are written on every call, so a caller may pass uninitialised variables, but both
// pointers must be valid because neither is checked. The pair does not depend on any game state.
void ComputeLevelProgress(float* fill, float* marker) {
  *fill = 0.0f;
  *marker = -1.0f;
}
void DrawIceAxePointer(Frost::Graphics*) {}

void DrawSprites(Frost::Graphics*) {}
void DrawFlyingTexts(Frost::Graphics*) {}
