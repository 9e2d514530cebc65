// The three houses at the foot of the mountain and the animation state machine of their
// inhabitants, with the effects of losing and repairing them.
#pragma once

#include "game/data/game_state.h"

constexpr int kHouseCount = 3;

enum HouseStateId : int32_t {
  kHouseIdle = 0,
  kHouseFidget = 1,
  kHouseCheer = 2,
  kHouseRebuilt = 3,
  kHouseDestroyed = 4,
  kHouseRuin = 5,
  kHousePointer = 6,
};

// Screen points of houses 0, 1 and 2.
constexpr float kHouseX[kHouseCount] = {525.0f, 400.0f, 275.0f};
constexpr float kHouseY = 525.0f;

// First and last frame of a state's animation (0 for other states).
int HouseFrameFirst(int state);
int HouseFrameLast(int state);

// Advances house `index` (0..2) by `seconds`.
void UpdateHouse(House& house, int index, float seconds);
// Sets the next state of every house; cheering (2) only for the houses still standing.
void SetHouseStates(int state);
// True while house `index` stands.
bool HouseStands(int index);

// Crack and flash sprites over house `index` (0..2).
void HouseDestroyEffect(int index);
// The game-over picture; with `flag` also every house bursts and is destroyed.
void AllHousesLostEffect(int flag);
// Sparkles over house HousesLeft.
void HouseRepairEffect();
