// The flying-text pool: moving, fading texts (scores, captions, bonus names, combo labels). A text
// that carries points pays them into the score when it ends.
#pragma once

#include <cstdint>

struct FlyingText {
  int32_t active;
  int32_t reserved;      // set by SpawnFlyingTextAt; SpawnFlyingText never takes such a slot
  int32_t font;          // FontTable index
  char text[64];         // at most 63 characters, always terminated
  float startDelay;      // s
  float life;            // s left
  float trailTimer;      // s
  float x, y;
  float vx, vy;          // pixels per s
  int32_t red, green, blue;
  float alpha, alphaRate;  // alpha 0..1, change per s
  int32_t points;        // 0: carries none
  int32_t combo;         // the points get multiplier and combo on arrival
  int32_t trail;         // leaves a trail of stars
  int32_t additive;
};

constexpr int kFlyingTextPoolSize = 32;
extern FlyingText FlyingTextPool[kFlyingTextPoolSize];

// 1 when started. A text with points that finds no free slot is paid at once, as if it had arrived.
int SpawnFlyingText(int font, const char* text, float life, float x, float y, float vx, float vy, int red, int green,
                    int blue, float alpha, float alphaRate, int points, int combo, int trail, int additive,
                    float delay);
// The same in `slot`, which becomes reserved; 0 for a slot of 32 or more.
int SpawnFlyingTextAt(unsigned slot, int font, const char* text, float life, float x, float y, float vx, float vy,
                      int red, int green, int blue, float alpha, float alphaRate, int points, int combo, int trail,
                      int additive, float delay);
// Sets the slot active again (slot < 32), nothing else.
void ActivateFlyingText(unsigned slot);
void UpdateFlyingTexts(float dt);
// Every active text with points pays them at once (multiplier and combo applied as on arrival)
// and flies on without them.
void PayFlyingTextPoints();
// Every active text ends; texts with points pay them at once.
void ClearFlyingTexts();
