// The Quest level map: one point per level over the 800x600 map picture.
#pragma once

constexpr int kLevelMapPointSlots = 256;

struct LevelMapPoint {
  int x;
  int y;
};

// Point n is level n + 1; the list ends at the first point whose x is 0.
extern const LevelMapPoint LevelMapPoints[kLevelMapPointSlots];

// The nearest point to (x, y), the first of equal distances; -1 when it lies more than 20 pixels away.
int FindLevelMapPoint(int x, int y);
// The number of points before the list end.
int CountLevelMapPoints();
