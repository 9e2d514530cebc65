// Selection, matching, scoring and combos. Points travel on flying texts and reach the score only
// through CreditFlyingScore (a text that ends) or AddScore (texts paid out at once).
#pragma once

#include <cstdint>

#include "game/data/plane.h"

// Fixed screen positions.
constexpr float kScoreCounterX = 245.0f;
constexpr float kScoreCounterY = 30.0f;
constexpr int kComboLabelX = 100;
constexpr int kComboLabelY = 70;

// Direction of the last flying score that reached the multiplier display (radians).
extern float MultiplierArrivalAngle;

// A click on a plane cell: selects, deselects or matches. Always 0.
int ClickPlaneCell(Plane& plane, int planeIndex, int column, int row);
// A score text of `points` flying to the score counter, or with bonuses to the multiplier display.
void SpawnScoreText(float x, float y, int points, int withBonuses, int colourIndex);
// The "X%d", "SHAPE", "COLOR", "COMBO" labels of a combo growth.
void SpawnComboLabels(int growth, int sameShape, int sameColour);
// A flying text with points ended: pays them, or with bonuses applies multiplier and combo and sends
// the product on to the score counter.
void CreditFlyingScore(int points, float angle, int withBonuses);
// Immediate payout with multiplier and combo.
void AddScore(int points, int withBonuses);
// Declares the plane cleared when no pair is left (or when forced); 1 when it became finished now.
int CheckPlaneCleared(Plane& plane, int force);
// Anchors of ice pieces with the bonus flag that are neither melting nor dying.
int CountBonusPieces(const Plane& plane);

// Points of the running level: LocationNumber in Quest, StageNumber in Arcade, 1 when not above 1.
int LevelFactor();
// A point value limited to the int32 range.
int32_t SaturatePoints(int64_t points);
