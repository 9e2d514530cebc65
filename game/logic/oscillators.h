// Damped oscillators that make pieces and HUD icons wobble: 0..2 the stock icons, 10 and up the
// pieces of a quake.
#pragma once

#include <cstdint>

struct Oscillator {
  int32_t active;
  int32_t held;          // set while the pointer hovers the HUD icon
  float amplitude;
  float phase;           // radians
  float phaseOffset;     // radians
  float speed;           // radians per s
  float decayTimer;      // s
  float value;
  float startDelay;      // s
};
static_assert(sizeof(Oscillator) == 36);

constexpr unsigned kOscillatorCount = 64;
extern Oscillator Oscillators[kOscillatorCount];

void ClearOscillators();
void UpdateOscillators(float seconds);
// Indices are 0..63; others (a negative int included) are refused with false.
bool StartOscillator(unsigned n, float amplitude, float delay, float speed);
bool SetOscillatorHeld(unsigned n, int flag);
bool IsOscillatorHeld(unsigned n);
// The value, or 0 while the start delay runs or for an index outside 0..63.
float OscillatorValue(unsigned n);
