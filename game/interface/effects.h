// Standard effects built from static tables: the burst animation records, the settings of the next
// particle burst, and the spawners of bursts, sparkles, stars and star columns.
#pragma once

#include <cstdint>

#include "game/interface/sprites.h"

constexpr int kBurstAnimationCount = 64;
// Records chosen by index; 4 and 24..63 are unusable.
extern const SpriteAnimation BurstAnimationTable[kBurstAnimationCount];

// Settings read by SpawnParticleBurst and SpawnParticleSpiral.
struct BurstSettings {
  int32_t animation;  // BurstAnimationTable index
  int32_t image;      // ImageTable index
  int32_t red, green, blue;
  int32_t additive;
};
extern BurstSettings CurrentBurst;

struct EffectColour {
  int32_t red, green, blue;
};
// By piece colour 0..4.
extern const EffectColour SparkleColours[5];
extern const EffectColour StarColours[5];

void SpawnParticleBurst(float x, float y, float spreadX, float spreadY, float delay, float delaySpread, int count);
void SpawnParticleSpiral(float x, float y, float radius, float radiusStep, float angle, float angleStep, float delay,
                         float delayStep, int count);
void SpawnSparklePair(int x, int y, float delay, unsigned colour);
void SpawnStar(int x, int y, float delay, unsigned colour);
void SpawnStarColumns(unsigned colour);
