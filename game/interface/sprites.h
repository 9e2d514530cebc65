// The sprite pool: fire-and-forget animated sprites (particles, stars, explosions, snow) that the
// game logic spawns and the frame step advances.
#pragma once

#include <cstdint>

enum SpriteAnimationMode : int32_t { kAnimForward = 0, kAnimBackward = 1, kAnimPingPong = 2 };

struct SpriteAnimation {
  int32_t mode;          // SpriteAnimationMode
  float duration;        // s of the whole animation; must be above 0.00001
  int32_t loops;         // passes through the frames within the duration
  float alphaStart;      // 0..1
  float alphaRate;       // per s
  float rotationStart;   // radians
  float rotationRate;    // radians per s
  float scaleStart;
  float scaleRate;       // per s
};
static_assert(sizeof(SpriteAnimation) == 36);

struct SpriteSlot {
  int32_t active;
  int32_t image;         // ImageTable index
  SpriteAnimation animation;
  float x, y;
  float vx, vy;          // pixels per s
  int32_t red, green, blue;  // 0..255
  int32_t additive;      // drawn additively when set
  float alpha, alphaRate;
  float rotation, rotationRate;
  float scale, scaleRate;
  int32_t frame;         // current cel
  float startDelay;      // s
  float elapsed;         // s since the delay ended
  int32_t frameCount;    // cels of the image
};

constexpr int kSpritePoolSize = 1024;
extern SpriteSlot SpritePool[kSpritePoolSize];

// A forward animation of one pass over `duration` s, without rotation, starting at scale 1.
SpriteAnimation OneShotAnimation(float duration, float alphaStart = 1.0f, float alphaRate = 0.0f,
                                 float scaleRate = 0.0f);

// 1 when a free slot took the sprite; 0 for a full pool, an unusable animation or an image
// without frames.
int SpawnSprite(const SpriteAnimation* animation, int image, float x, float y, float vx, float vy, int red,
                int green, int blue, int additive, float delay);
void PickSpriteFrame(SpriteSlot* slot);
void UpdateSprites(float dt);
void ClearSprites();
int CountActiveSprites();
