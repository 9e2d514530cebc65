// The sprite pool: spawning into the first free slot, per-frame motion and frame choice.
#include "game/interface/sprites.h"

#include "game/interface/game_services.h"

// Runs short-lived sprites in a fixed pool where the active flag alone says whether a slot is
// taken. SpawnSprite claims the first free slot and copies the animation into it; UpdateSprites
// then moves it and lets PickSpriteFrame choose the cel or free the slot when its time is up.
// Freed slots are reused in place, so a slot pointer does not identify a sprite for long.
SpriteSlot SpritePool[kSpritePoolSize];

SpriteAnimation OneShotAnimation(float duration, float alphaStart, float alphaRate, float scaleRate) {
  // Plays once at constant rotation and starting scale 1. With duration 0.5, a start alpha of 1
  // and a rate of -2 reach 0 just as it ends.
  return SpriteAnimation{kAnimForward, duration, 1, alphaStart, alphaRate, 0.0f, 0.0f, 1.0f, scaleRate};
}

int SpawnSprite(const SpriteAnimation* animation, int image, float x, float y, float vx, float vy, int red,
                int green, int blue, int additive, float delay) {
  SpriteSlot* slot = nullptr;
  for (SpriteSlot& s : SpritePool) {
    if (!s.active) {
      slot = &s;
      break;
    }
  }
  // The duration is a divisor later; the negated comparison also rejects NaN. Nothing is written
  // to the slot until every check has passed, so a failed spawn leaves the pool unchanged.
  if (slot == nullptr || animation == nullptr || !(animation->duration > 0.00001f)) return 0;
  int frames = GetFrameCount(image);
  if (frames <= 0) return 0;
  slot->frameCount = frames;
  slot->active = 1;
  slot->elapsed = 0.0f;
  slot->animation = *animation;
  slot->image = image;
  slot->x = x;
  slot->y = y;
  slot->vx = vx;
  slot->vy = vy;
  slot->red = red;
  slot->green = green;
  slot->blue = blue;
  slot->additive = additive;
  slot->alpha = animation->alphaStart;
  slot->alphaRate = animation->alphaRate;
  slot->rotation = animation->rotationStart;
  slot->rotationRate = animation->rotationRate;
  slot->scale = animation->scaleStart;
  slot->scaleRate = animation->scaleRate;
  slot->frame = 0;
  slot->startDelay = delay;
  // Sets the opening cel at once, as a delayed sprite gets no other frame choice until its delay
  // ends. A backward animation starts on its last cel.
  PickSpriteFrame(slot);
  return 1;
}

void PickSpriteFrame(SpriteSlot* slot) {
  const float e = slot->elapsed;
  const float d = slot->animation.duration;
  const int n = slot->frameCount;
  const int loops = slot->animation.loops;
  // Duration covers all loops together, so more loops play faster, not longer.
  if (e >= d || n <= 0) {
    slot->active = 0;
    return;
  }
  int f;
  if (slot->animation.mode == kAnimPingPong) {
    // A there-and-back pass has 2n steps, with both end cels held twice: n = 4 gives 0, 1, 2, 3,
    // 3, 2, 1, 0.
    int g = loops > 1 ? static_cast<int>(e * loops / d * (2 * n)) % (2 * n) : static_cast<int>(e / d * (2 * n));
    f = g < n ? g : 2 * n - 1 - g;
  } else {
    // With 8 cels, 2 loops and duration 2, elapsed 1.5 gives step 12, which wraps to cel 4.
    f = loops > 1 ? static_cast<int>(e * loops / d * n) % n : static_cast<int>(e / d * n);
    if (slot->animation.mode == kAnimBackward) f = n - 1 - f;
  }
  if (f < 0) f = 0;
  if (f > n - 1) f = n - 1;
  slot->frame = f;
}

void UpdateSprites(float dt) {
  for (SpriteSlot& s : SpritePool) {
    if (!s.active) continue;
    // A waiting sprite keeps its slot but does not move or age. Time left over when the delay ends
    // is not carried on, so motion starts with the next update.
    if (s.startDelay > 0.0f) {
      s.startDelay -= dt;
      if (s.startDelay < 0.0f) s.startDelay = 0.0f;
      continue;
    }
    s.x += s.vx * dt;
    s.y += s.vy * dt;
    s.alpha += s.alphaRate * dt;
    s.rotation += s.rotationRate * dt;
    s.scale += s.scaleRate * dt;
    // Tested after the alpha step, so a sprite that starts at alpha 0 and fades in survives its
    // first update.
    if (s.alpha > 0.0f) {
      s.elapsed += dt;
      PickSpriteFrame(&s);
    } else {
      s.active = 0;
    }
  }
}

void ClearSprites() {
  for (SpriteSlot& s : SpritePool) s.active = 0;
}

int CountActiveSprites() {
  int n = 0;
  // Sprites still waiting for their delay are counted too.
  for (const SpriteSlot& s : SpritePool) n += s.active != 0;
  return n;
}
