// The playing screen's counters and panels: score, multiplier and combo, level caption, the bonus
// stock panel with its hover tips, the level progress bar and the ice-axe pointer.
#pragma once

#include <cstddef>
#include <cstdint>

namespace Frost {
class Graphics;
}

void DrawScoreCounter(Frost::Graphics* g);
void DrawMultiplierCounter(Frost::Graphics* g);
// The multiplier counter's text ("x%dx%d", "x%d", or empty when nothing shows).
void MultiplierCounterText(char* out, size_t size);
void DrawLevelCaption(Frost::Graphics* g);
void DrawBonusStockPanel(Frost::Graphics* g);
void DrawLevelProgressBar(Frost::Graphics* g);
// The level's progress: the fill (share of occupied rows, the largest over planes 0..2) and the
// marker (row of the special object over the height; -1 when there is none).
void ComputeLevelProgress(float* fill, float* marker);
void DrawIceAxePointer(Frost::Graphics* g);

// The x of the middle of the score's digits, set by each score drawing.
extern float ScoreTargetX;
// The last plane row at which a special object was seen (-1 before any); it lasts across levels.
extern int32_t LevelProgressSpecialRow;
