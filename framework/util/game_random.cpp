// The game's random generators.
#include "framework/util/game_random.h"

#include "platform/win/clock.h"

namespace {

// Keeps two separate generator states. NextRandom advances randomSeed, and the integer and float
// draws are built on it, so the same seed and order of calls repeat the same values.
// SeedShiftRegisters fills the other state from the tick count.
uint32_t randomSeed = 0;

// 1 / 32767 in extended precision, as the float draws use it.
constexpr long double kInv32767 = 1.0L / 32767.0L;

uint32_t shiftRegisters[4];

}  // namespace

uint32_t SeedRandomFromClock() { return SeedRandomFromTick(win::GetTickCount()); }

uint32_t SeedRandomFromTick(uint32_t tick) {
  randomSeed = tick + 0x7955432u;
  return randomSeed;
}

uint32_t GetRandomSeed() { return randomSeed; }
void SetRandomSeed(uint32_t seed) { randomSeed = seed; }

int NextRandom() {
  // Unsigned arithmetic wraps modulo 2^32. From seed 0 the new seed is 2531011, whose bits 16 to
  // 30 give 38.
  randomSeed = randomSeed * 214013u + 2531011u;
  return static_cast<int>((randomSeed >> 16) & 0x7fff);
}

int RandomInt(int n) {
  if (n <= 0) return 0;
  return NextRandom() % n;
}

float RandomFloat(float x) {
  return static_cast<float>(static_cast<long double>(NextRandom()) * x * kInv32767);
}

float RandomSigned(float x) {
  long double r = NextRandom();
  // Runs downward: a draw of 0 gives x, and 32767 gives -x.
  return static_cast<float>(x - r * (2.0L * x) * kInv32767);
}

void SeedShiftRegisters() {
  static const uint32_t kMasks[4] = {0x2F6B1A93u, 0x91C4E07Du, 0x5A3D8C21u, 0xC70F52E6u};
  uint32_t tick = win::GetTickCount();
  for (int i = 0; i < 4; ++i) {
    shiftRegisters[i] = tick ^ kMasks[i];
    if (shiftRegisters[i] == 0) shiftRegisters[i] = kMasks[i];  // a zero register never moves
  }
}
