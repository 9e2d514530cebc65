// The game's clock and held keys.
#include "framework/util/game_clock.h"

#include <cstdint>

#include "platform/win/clock.h"
#include "platform/win/keys.h"

namespace {

// Supplies time and key state from replaceable sources. GameClockMs prefers a fixed reading, then
// the performance counter, whose frequency is probed once and cached here, then timeGetTime.
// GameKeyHeld asks an installed source before the keyboard.
bool clockProbed = false;
bool counterUsable = false;
int64_t counterFrequency = 0;
// Negative while the clock reads the counter.
double fixedClockMs = -1.0;
bool (*keySource)(int) = nullptr;

}  // namespace

void SetFixedGameClockMs(double ms) { fixedClockMs = ms; }

bool GameKeyHeld(int vk) {
  if (keySource != nullptr) return keySource(vk);
  // The high bit means the key is down now; the other bits are ignored.
  return (win::GetAsyncKeyState(vk) & 0x8000) != 0;
}

void SetGameKeySource(bool (*source)(int vk)) { keySource = source; }

double GameClockMs() {
  // Zero is a valid fixed reading.
  if (fixedClockMs >= 0.0) return fixedClockMs;
  if (!clockProbed) {
    clockProbed = true;
    int64_t frequency = 0;
    counterUsable = win::QueryPerformanceFrequency(&frequency) && frequency != 0;
    counterFrequency = counterUsable ? frequency : 0;
  }
  if (counterUsable) {
    int64_t counter = 0;
    if (win::QueryPerformanceCounter(&counter)) {
      return static_cast<double>(counter) * 1000.0 / static_cast<double>(counterFrequency);
    }
  }
  return static_cast<double>(win::timeGetTime());
}

void ResetGameClockProbe() {
  clockProbed = false;
  counterUsable = false;
  counterFrequency = 0;
}
