// Random plane generator: fills a plane with random pieces that rest against the walls or earlier
// pieces, keeping the empty space fillable, and saves every full plane as a level block. A
// development tool: the game itself never calls it.
#pragma once

#include <functional>

#include "game/data/plane.h"

constexpr int kShapeKindBonus = 21;  // shape kind of a bonus piece, placed as an "O4"
constexpr int kShapeKinds = 22;
constexpr int kNoBonusRow = -1000;

// The pause between generation steps and the application's quit request. The defaults sleep
// 1 ms (so a long run leaves the machine responsive) and never ask to quit; tests and the data
// tool replace them to run at full speed or to stop early.
struct PlaneGeneratorHooks {
  std::function<void()> sleepStep;
  std::function<bool()> quitRequested;
};
void SetPlaneGeneratorHooks(PlaneGeneratorHooks hooks);
void ResetPlaneGeneratorHooks();

// Generates and saves (in the working folder) the ".E" block and the plain blocks of one plane
// file; the plane receives a preview of the blocks. Returns the number of blocks saved.
int GenerateLevelBlocks(Plane& plane, const char* baseName);
// Fills the plane with random pieces (three attempts); 1, also when it gave up.
int PlaneGenerateRandom1(Plane& plane, bool withSpecial);
// Places one more piece, clearing back a little after failures; 1 placed, 0 not.
int AddRandomPiece1(Plane& plane);
// Places one random piece in the first rows that are not full; 1 placed, 0 not.
int AddRandomPiece(Plane& plane);
// A shape kind 0..21 drawn by the plane's weights and census; `tried` holds 22 flags.
int ChooseShapeKind(Plane& plane, bool reset, bool* tried);

bool CanFillEmptySpace(Plane& plane);       // fillability test with size limit 100
bool CanFillEmptySpaceLoose(Plane& plane);  // the same with limit 10
// True when the empty space passes after an optional shortening of the plane.
bool TrimPlaneToFit(Plane& plane);
// Labels the empty regions (4-neighbours); returns their number and the size of region 0.
int LabelEmptyRegions(Plane& plane, int* firstRegionSize);
// One flood-fill step of region `label`; true when a cell was added.
bool GrowRegionStep(Plane& plane, int label);
// Last row holding a bonus piece's anchor, kNoBonusRow when none.
int LastBonusRow(const Plane& plane);
bool IsPlaneFull(const Plane& plane);
