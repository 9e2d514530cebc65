// The table of 64 damped oscillators.
#include "game/logic/oscillators.h"

#include <cmath>
#include <cstring>

Oscillator Oscillators[kOscillatorCount];

namespace {

constexpr float kDecayInterval = 0.02f;  // s before the amplitude starts to fall
constexpr float kDecayFactor = 0.88f;    // per update once decaying
constexpr float kStopAmplitude = 0.5f;

}  // namespace

void ClearOscillators() { std::memset(Oscillators, 0, sizeof(Oscillators)); }

void UpdateOscillators(float seconds) {
  for (Oscillator& o : Oscillators) {
    if (!o.active) continue;
    if (o.startDelay > 0.0f) {
      o.startDelay = o.startDelay > seconds ? o.startDelay - seconds : 0.0f;
      continue;
    }
    // Once past the interval the amplitude falls on every update; the timer is never re-zeroed here.
    o.decayTimer += seconds;
    if (o.decayTimer >= kDecayInterval) {
      o.amplitude *= kDecayFactor;
      if (std::fabs(o.amplitude) < kStopAmplitude) {
        o.active = 0;
        o.value = 0.0f;
        continue;
      }
    }
    o.phase += seconds * o.speed;
    o.value = std::sin(o.phase + o.phaseOffset) * o.amplitude;
  }
}

bool StartOscillator(unsigned n, float amplitude, float delay, float speed) {
  if (n >= kOscillatorCount) return false;
  Oscillator& o = Oscillators[n];
  o.active = 1;
  o.amplitude = amplitude;
  o.phase = 0.0f;
  o.startDelay = delay;
  o.speed = speed;
  return true;
}

bool SetOscillatorHeld(unsigned n, int flag) {
  if (n >= kOscillatorCount) return false;
  Oscillators[n].held = flag;
  return true;
}

bool IsOscillatorHeld(unsigned n) { return n < kOscillatorCount && Oscillators[n].held != 0; }

float OscillatorValue(unsigned n) {
  if (n >= kOscillatorCount || Oscillators[n].startDelay > 0.0f) return 0.0f;
  return Oscillators[n].value;
}
