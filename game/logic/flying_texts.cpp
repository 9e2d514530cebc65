// The flying-text pool: spawning, motion, fading, trails and the payout of carried points.
#include "game/logic/flying_texts.h"

#include <cmath>
#include <cstring>

#include "framework/util/game_random.h"
#include "game/interface/effects.h"
#include "game/logic/scoring.h"

FlyingText FlyingTextPool[kFlyingTextPoolSize];

namespace {

// Pays the text's points as on arrival. A paid text carries no points any more, so a slot that is
// activated again later cannot pay twice.
void CreditText(FlyingText& t) {
  int points = t.points;
  t.points = 0;
  if (points > 0) CreditFlyingScore(points, std::atan2(t.vy, t.vx), t.combo);
}

void Fill(FlyingText& t, int font, const char* text, float life, float x, float y, float vx, float vy, int red,
          int green, int blue, float alpha, float alphaRate, int points, int combo, int trail, int additive,
          float delay) {
  t.active = 1;
  t.font = font;
  std::memset(t.text, 0, sizeof t.text);
  for (size_t i = 0; text && i + 1 < sizeof t.text && text[i] != '\0'; ++i) t.text[i] = text[i];
  t.startDelay = delay;
  t.life = life;
  t.trailTimer = 0.0f;
  t.x = x;
  t.y = y;
  t.vx = vx;
  t.vy = vy;
  t.red = red;
  t.green = green;
  t.blue = blue;
  t.alpha = alpha;
  t.alphaRate = alphaRate;
  t.points = points;
  t.combo = combo;
  t.trail = trail;
  t.additive = additive;
}

}  // namespace

int SpawnFlyingText(int font, const char* text, float life, float x, float y, float vx, float vy, int red, int green,
                    int blue, float alpha, float alphaRate, int points, int combo, int trail, int additive,
                    float delay) {
  for (FlyingText& t : FlyingTextPool) {
    if (t.active || t.reserved) continue;
    Fill(t, font, text, life, x, y, vx, vy, red, green, blue, alpha, alphaRate, points, combo, trail, additive, delay);
    return 1;
  }
  // No free slot: the points must not be lost, so they arrive at once.
  if (points > 0) CreditFlyingScore(points, std::atan2(vy, vx), combo);
  return 0;
}

int SpawnFlyingTextAt(unsigned slot, int font, const char* text, float life, float x, float y, float vx, float vy,
                      int red, int green, int blue, float alpha, float alphaRate, int points, int combo, int trail,
                      int additive, float delay) {
  if (slot >= static_cast<unsigned>(kFlyingTextPoolSize)) return 0;
  FlyingText& t = FlyingTextPool[slot];
  // A live text in the slot ends here; its points are paid rather than overwritten.
  if (t.active) CreditText(t);
  Fill(t, font, text, life, x, y, vx, vy, red, green, blue, alpha, alphaRate, points, combo, trail, additive, delay);
  t.reserved = 1;
  return 1;
}

void ActivateFlyingText(unsigned slot) {
  if (slot < static_cast<unsigned>(kFlyingTextPoolSize)) FlyingTextPool[slot].active = 1;
}

void UpdateFlyingTexts(float dt) {
  for (FlyingText& t : FlyingTextPool) {
    if (!t.active) continue;
    if (t.startDelay > 0.0f) {
      t.startDelay -= dt;
      if (t.startDelay < 0.0f) t.startDelay = 0.0f;
      continue;
    }
    t.x += t.vx * dt;
    t.y += t.vy * dt;
    t.alpha += t.alphaRate * dt;
    t.life -= dt;
    t.trailTimer += dt;
    if (t.trailTimer > 0.05f) {
      t.trailTimer = 0.0f;
      if (t.trail) {
        float sx = t.x + 15.0f + RandomSigned(20.0f);
        float sy = t.y - 15.0f + RandomSigned(20.0f);
        SpawnSprite(&BurstAnimationTable[5], 100, sx, sy, 0.0f, 0.0f, 255, 255, 255, 0, 0.0f);
      }
    }
    if (!(t.alpha > 0.0f) || !(t.life > 0.0f)) {
      t.active = 0;
      CreditText(t);
    }
  }
}

void PayFlyingTextPoints() {
  for (FlyingText& t : FlyingTextPool) {
    if (!t.active) continue;
    int points = t.points;
    t.points = 0;
    if (points > 0) AddScore(points, t.combo);
  }
}

void ClearFlyingTexts() {
  PayFlyingTextPoints();
  for (FlyingText& t : FlyingTextPool) t.active = 0;
}
