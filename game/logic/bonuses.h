// Bonus kinds: the draw of a bonus piece's kind, the flight of a freed bonus to where it acts, its
// effect when it arrives, the ICE-AXE strike and the run-down of the bonus timers.
#pragma once

#include "game/data/plane.h"

enum BonusKindId : int {
  kBonusHouseRepair = 0,
  kBonusIceAxe = 1,
  kBonusFireLine = 2,
  kBonusSlowDown = 3,
  kBonusSpeedUp = 4,
  kBonusFreeze = 5,
  kBonusScore = 6,
  kBonusScoreMultiplier = 7,
  kBonusWildcard = 8,
  kBonusRainbow = 9,
  kBonusInfo = 10,
  kBonusBigFire = 11,
  kBonusQuake = 12,
  kBonusBomb = 13,
  // Internal kinds, never carried by a piece.
  kBonusSpecialObject = 32,  // a special object came free
  kBonusStockFireLine = 33,  // FIRE LINE used from the stock
  kBonusStockBomb = 34,      // BOMB used from the stock
};

constexpr int kBonusKindCount = 16;    // kinds a piece can carry: 0..15 (14 and 15 unnamed)
constexpr int kActiveBonusCount = 16;  // entries of Game.ActiveBonuses
constexpr int kNoBonusKind = -1;

// Stock icons on the HUD: 0 ICE-AXE, 1 FIRE LINE, 2 BOMB.
constexpr float kStockIconX = 760.0f;
constexpr float kStockIconY[3] = {560.0f, 480.0f, 400.0f};
// The special-object counter.
constexpr float kSpecialCounterX = 790.0f;
constexpr float kSpecialCounterY = 36.0f;

// Flight stages (s) and the whole flight (s).
constexpr float kBonusStageTime[3] = {0.1f, 0.1f, 1.0f};
constexpr float kBonusFlightTime = 1.2f;

// Display name of a kind: the 32-byte names of 0..15, the padded names of 33 and 34, "" otherwise.
const char* BonusKindName(int kind);

// Weighted draw of a kind 0..15 for a bonus piece of the plane; -1 when the draw picked none.
short ChooseBonusKind(const Plane& plane);
// Anchors of ice pieces with the bonus flag and that kind.
int CountBonusKindInPlane(const Plane& plane, int kind);
// The same summed over the active planes.
int CountBonusKindOnPlanes(int kind);

// Where a bonus of `kind` freed at (startX, startY) on plane `planeIndex` flies to.
void BonusFlightTarget(int planeIndex, int kind, float startX, float* x, float* y);
// Frees a bonus: sound, name text and a flight entry. 1 when an entry was started, else 0.
int ActivateBonus(int planeIndex, int kind, float x, float y);
// Advances every flight by `seconds`; a flight that ends applies its bonus.
void UpdateActiveBonuses(float seconds);
// The effect of a bonus of `kind` on the plane.
void ApplyBonus(Plane& plane, int kind);
// Per frame: the ICE-AXE strike and the run-down of the multiplier, pulse, info and freeze timers.
void UpdateBonusTimers();
// All flight entries zeroed.
void ClearActiveBonuses();

// Disarms the ICE-AXE: AxeMode, AxeClickTime and AxeFrame all 0. Every path that disarms the axe
// (a press off the planes, pause, menu, help, game over) goes through this one.
void DisarmAxe();
// True while an ICE-AXE strike runs.
bool IsAxeStrikeRunning();
