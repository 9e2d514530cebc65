// The Quest level map's points: a winding path from the foot of the map (location 1, bottom left)
// past each location's picture up to the summit (location 9, top centre), seven points per location.
#include "game/logic/level_map.h"

#include <cstdint>

const LevelMapPoint LevelMapPoints[kLevelMapPointSlots] = {
    {65, 569},  {82, 551},  {95, 527},  {110, 511}, {134, 499}, {155, 484}, {164, 461},
    {171, 434}, {188, 418}, {214, 409}, {235, 396}, {246, 373}, {256, 348}, {275, 333},
    {300, 340}, {323, 347}, {349, 341}, {374, 337}, {397, 347}, {419, 363}, {442, 368},
    {467, 359}, {489, 347}, {514, 349}, {541, 354}, {564, 347}, {585, 330}, {607, 320},
    {633, 324}, {659, 328}, {682, 318}, {702, 301}, {726, 294}, {739, 293}, {723, 274},
    {698, 266}, {672, 263}, {652, 250}, {637, 227}, {620, 209}, {592, 210}, {566, 214},
    {543, 205}, {523, 187}, {500, 178}, {474, 182}, {448, 184}, {426, 172}, {405, 156},
    {381, 150}, {355, 156}, {330, 158}, {308, 145}, {287, 130}, {263, 126}, {236, 133},
    {243, 109}, {269, 106}, {295, 102}, {314, 86},  {329, 63},  {349, 49},  {375, 47},
    // The rest are zero: the list ends here.
};

int CountLevelMapPoints() {
  int count = 0;
  while (count < kLevelMapPointSlots && LevelMapPoints[count].x != 0) ++count;
  return count;
}

int FindLevelMapPoint(int x, int y) {
  int best = -1;
  uint64_t bestDistance = 0;
  for (int i = 0; i < kLevelMapPointSlots && LevelMapPoints[i].x != 0; ++i) {
    // Each square is below 2^64 / 2 for any int position, so the sum cannot overflow.
    const int64_t dx = static_cast<int64_t>(LevelMapPoints[i].x) - x;
    const int64_t dy = static_cast<int64_t>(LevelMapPoints[i].y) - y;
    const uint64_t distance = static_cast<uint64_t>(dx * dx) + static_cast<uint64_t>(dy * dy);
    if (best < 0 || distance < bestDistance) {
      best = i;
      bestDistance = distance;
    }
  }
  if (best < 0 || bestDistance > 400) return -1;
  return best;
}
