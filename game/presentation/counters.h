// The playing screen's counters and panels: score, multiplier and combo, level caption, the bonus
// stock panel with its hover tips, the level progress bar and the ice-axe pointer.
#pragma once

namespace Frost {
class Graphics;
}

void DrawScoreCounter(Frost::Graphics* g);
void DrawMultiplierCounter(Frost::Graphics* g);
void DrawLevelCaption(Frost::Graphics* g);
void DrawBonusStockPanel(Frost::Graphics* g);
void DrawLevelProgressBar(Frost::Graphics* g);
// The level's progress: the fill (share of occupied rows, the largest over planes 0..2) and the
// marker (row of the special object over the height; -1 when there is none).
void ComputeLevelProgress(float* fill, float* marker);
void DrawIceAxePointer(Frost::Graphics* g);
