// Decorations scattered over the landscape at each level, and the particle bursts that the rules
// spawn at matches, bonuses, combos, level ends and over the pieces.
#pragma once

#include "game/data/plane.h"

constexpr int kDecorationsUsed = 16;
constexpr int kImageSparkle = 100;  // the sparkle image of bursts

void ClearDecorations();
// Places up to 16 decorations clear of the planes, the houses and each other.
void PlaceDecorations();

// Theme effect of a same-colour match.
void SpawnMatchThemeEffect(int ignored, unsigned colour);
// Sparkles over the multiplier display, spread by the combo.
void SpawnMultiplierBurst();
// Sparkles over stock icon 0 (ICE-AXE), 1 (FIRE LINE) or 2 (BOMB).
void SpawnStockSparkles(int icon);
void SpawnSpecialCounterSparkles();
void SpawnLevelCompleteEffect();
// A blink at a random top-left piece corner of the plane.
void SpawnCornerBlink(Plane& plane);
// True when none of the cells up-left, up and left of (column, row) belongs to piece `key`.
bool IsTopLeftCorner(const Plane& plane, int column, int row, PieceKey key);
// Sparkles along the outline of the piece, moved by (dx, dy).
void SpawnPieceOutlineSparkles(PieceKey key, float dx, float dy, float maxDelay);
