// The burst animation records and the standard effect spawners.
#include "game/interface/effects.h"

#include <cmath>

#include "framework/util/game_random.h"

namespace {

// Turns static animation records and colour tables into SpawnSprite calls. The burst and the
// spiral read their record, image and colour from the shared CurrentBurst, so a caller sets that
// first; sparkles, stars and star columns use fixed records and images and take a piece colour.
// Each sprite gets its own delay argument, which lets a group start staggered. Table rows are
// built by Record, which gives every row the same 0, 0 and 1 for the three fields before
// scaleRate.
constexpr SpriteAnimation Record(int mode, float duration, int loops, float alpha, float alphaRate,
                                 float scaleRate) {
  return SpriteAnimation{mode, duration, loops, alpha, alphaRate, 0.0f, 0.0f, 1.0f, scaleRate};
}

// These are positions in BurstAnimationTable and must follow any change in the order of its rows.
constexpr int kSparkleRecord = 11;
constexpr int kBrightStarRecord = 18;
constexpr int kDimStarRecord = 19;
constexpr int kStarColumnRecord = 20;

// A colour index of 5 or more picks one of the five at random.
unsigned PieceColourOrRandom(unsigned colour) { return colour > 4 ? static_cast<unsigned>(RandomInt(5)) : colour; }

}  // namespace

// Rows are found by position, so a row inserted in the middle changes the animation of every index
// after it.
const SpriteAnimation BurstAnimationTable[kBurstAnimationCount] = {
    Record(kAnimForward, 0.4f, 1, 1.0f, 0.0f, 0.0f),    // 0
    Record(kAnimForward, 0.5f, 1, 0.5f, 0.0f, 0.0f),    // 1
    Record(kAnimForward, 0.4f, 1, 0.25f, 0.0f, 0.0f),   // 2
    Record(kAnimForward, 0.4f, 1, 1.0f, 0.0f, 0.0f),    // 3
    Record(kAnimForward, 0.0f, 0, 0.0f, 0.0f, 0.0f),    // 4: unusable
    Record(kAnimForward, 0.4f, 1, 1.0f, 0.0f, 0.0f),    // 5: default burst, text trail
    Record(kAnimForward, 0.2f, 1, 1.0f, 0.0f, 0.0f),    // 6
    Record(kAnimForward, 0.6f, 1, 1.0f, 0.0f, 0.0f),    // 7
    Record(kAnimForward, 0.4f, 1, 0.8f, 0.0f, 0.0f),    // 8: melt
    Record(kAnimForward, 1.5f, 1, 1.0f, -0.7f, 0.5f),   // 9
    Record(kAnimForward, 2.5f, 1, 1.0f, -0.4f, 1.0f),   // 10
    Record(kAnimForward, 0.3f, 1, 1.0f, 0.0f, 0.0f),    // 11: sparkle pair
    Record(kAnimForward, 0.1f, 1, 1.0f, 0.0f, 0.0f),    // 12
    Record(kAnimForward, 0.5f, 1, 1.0f, -1.0f, 5.0f),   // 13
    Record(kAnimForward, 0.15f, 1, 1.0f, 0.0f, 0.0f),   // 14
    Record(kAnimForward, 1.0f, 2, 1.0f, -0.8f, 0.0f),   // 15: snow
    Record(kAnimForward, 0.3f, 2, 1.0f, -1.0f, 0.0f),   // 16
    Record(kAnimForward, 0.2f, 2, 1.0f, -3.0f, 0.0f),   // 17: level-start stars
    Record(kAnimForward, 0.75f, 1, 1.0f, 0.0f, 0.0f),   // 18: bright star
    Record(kAnimForward, 0.75f, 1, 0.4f, 0.0f, 0.0f),   // 19: dim star
    Record(kAnimForward, 0.4f, 1, 1.0f, 0.0f, 0.0f),    // 20: star columns
    Record(kAnimPingPong, 0.2f, 1, 1.0f, 0.0f, 0.0f),   // 21
    Record(kAnimPingPong, 2.0f, 1, 1.0f, 0.0f, 0.0f),   // 22: map sparkles
    Record(kAnimPingPong, 5.0f, 1, 1.0f, 0.0f, 0.0f),   // 23: map glitter
};  // 24..63 are all zero

// Starts as record 5, image 100, white, not additive. A change stays in force for all later bursts
// and spirals, including the one that MenuHighlightItem spawns.
BurstSettings CurrentBurst = {5, 100, 255, 255, 255, 0};

// The two tables differ only in entry 0, which is blue here and cyan in StarColours.
const EffectColour SparkleColours[5] = {{0, 0, 255}, {0, 255, 0}, {255, 0, 0}, {255, 255, 0}, {255, 0, 255}};
const EffectColour StarColours[5] = {{0, 255, 255}, {0, 255, 0}, {255, 0, 0}, {255, 255, 0}, {255, 0, 255}};

void SpawnParticleBurst(float x, float y, float spreadX, float spreadY, float delay, float delaySpread, int count) {
  const BurstSettings b = CurrentBurst;
  // The casts let one comparison reject both ends: -1 becomes 4294967295, which is over either
  // limit. With a bad index nothing is spawned.
  if (static_cast<uint32_t>(b.animation) >= kBurstAnimationCount || static_cast<uint32_t>(b.image) >= 256) return;
  for (int i = 0; i < count; ++i) {
    float px = x + RandomSigned(spreadX);
    float py = y + RandomSigned(spreadY);
    float d = delay + RandomFloat(delaySpread);
    SpawnSprite(&BurstAnimationTable[b.animation], b.image, px, py, 0.0f, 0.0f, b.red, b.green, b.blue, b.additive,
                d);
  }
}

// Sprite i sits at angle + i * angleStep (radians) and radius + i * radiusStep. With radius 10 and
// step 5, the third sprite is 20 from the centre.
void SpawnParticleSpiral(float x, float y, float radius, float radiusStep, float angle, float angleStep, float delay,
                         float delayStep, int count) {
  const BurstSettings b = CurrentBurst;
  if (static_cast<uint32_t>(b.animation) >= kBurstAnimationCount || static_cast<uint32_t>(b.image) >= 256) return;
  for (int i = 0; i < count; ++i) {
    SpawnSprite(&BurstAnimationTable[b.animation], b.image, x + std::cos(angle) * radius, y + std::sin(angle) * radius,
                0.0f, 0.0f, b.red, b.green, b.blue, b.additive, delay);
    angle += angleStep;
    radius += radiusStep;
    delay += delayStep;
  }
}

// Lays a white sprite over a coloured one at the same point and delay, so the two play together.
void SpawnSparklePair(int x, int y, float delay, unsigned colour) {
  const EffectColour& c = SparkleColours[PieceColourOrRandom(colour)];
  const SpriteAnimation* a = &BurstAnimationTable[kSparkleRecord];
  float fx = static_cast<float>(x), fy = static_cast<float>(y);
  SpawnSprite(a, 130, fx, fy, 0.0f, 0.0f, c.red, c.green, c.blue, 1, delay);
  SpawnSprite(a, 131, fx, fy, 0.0f, 0.0f, 255, 255, 255, 1, delay);
}

void SpawnStar(int x, int y, float delay, unsigned colour) {
  // Resolved once and kept, because both the colour and the record depend on it; a second call
  // could draw a different random index.
  unsigned k = PieceColourOrRandom(colour);
  const EffectColour& c = StarColours[k];
  // Red (2) and magenta (4) use the record with alpha 1.0, the other three the one with 0.4.
  int record = (k == 2 || k == 4) ? kBrightStarRecord : kDimStarRecord;
  SpawnSprite(&BurstAnimationTable[record], 132, static_cast<float>(x), static_cast<float>(y), 0.0f, 0.0f, c.red,
              c.green, c.blue, 1, delay);
}

void SpawnStarColumns(unsigned colour) {
  // One colour is drawn for all 60 sprites, so a random choice still gives matching columns.
  const EffectColour& c = StarColours[PieceColourOrRandom(colour)];
  const SpriteAnimation* a = &BurstAnimationTable[kStarColumnRecord];
  for (int i = 0; i < 30; ++i) {
    // Rows climb from y 520 to about 37 at i = 29, while the delay grows from 0 to 0.58, so the
    // columns appear from the bottom up.
    float y = 520.0f - static_cast<float>(i) * 16.6667f;
    float delay = static_cast<float>(i) * 0.02f;
    float left = 20.0f + RandomFloat(150.0f);
    SpawnSprite(a, 106, left, y, 0.0f, 0.0f, c.red, c.green, c.blue, 1, delay);
    float right = 630.0f + RandomFloat(150.0f);
    SpawnSprite(a, 106, right, y, 0.0f, 0.0f, c.red, c.green, c.blue, 1, delay);
  }
}
