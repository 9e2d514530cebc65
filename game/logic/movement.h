// Avalanche movement: each row falls by its own offset, gaps hold the rows in front of them until
// the rows behind have closed up, the speed approaches the base speed, and a row that passes the
// houses line costs a house.
#pragma once

#include "game/data/plane.h"

// One frame of movement of the plane.
void MovePlane(Plane& plane);
// Speed growth = ScrollSpeedGrowFactor x base speed, scaled by K0 / K1 as houses run out.
void UpdatePlaneSpeedGrowth(Plane& plane);
// UpdatePlaneSpeedGrowth for every active plane.
void UpdateAllPlaneSpeedGrowth();
// A row of the plane passed the houses line: one house is lost.
void LoseHouse(Plane& plane, int row);
// Starts destroying the pieces from `row` - NumLinesToClearAfterKill to the last row; with row -1
// the plane's front row, and only when that lies near the houses line.
void DestroyRowsAfterHouseLoss(Plane& plane, int row);
