// The game's random generators: the linear congruential generator that the rules draw from, and
// the shift registers seeded at start-up.
#pragma once

#include <cstdint>

// The game's linear congruential generator: seed = seed * 214013 + 2531011.
uint32_t SeedRandomFromClock();
// Seeds the generator from a start tick as SeedRandomFromClock does from the clock's.
uint32_t SeedRandomFromTick(uint32_t tick);
uint32_t GetRandomSeed();
void SetRandomSeed(uint32_t seed);
int NextRandom();                 // 0..32767
int RandomInt(int n);             // [0, n); 0 without drawing for n <= 0
float RandomFloat(float x);       // [0, x]
float RandomSigned(float x);      // [-x, x]

// Shift-register generator, seeded at start-up; nothing draws from it.
void SeedShiftRegisters();
