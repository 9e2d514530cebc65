// Game utilities: random generator, clock, number text, character classes, buffers, shell open.
#include "game/data/game_utils.h"

#include <cstdlib>
#include <string>

#include "platform/win/clock.h"
#include "platform/win/keys.h"
#include "platform/win/shell.h"

namespace {

// The generator, the clock, the key source and the number text each keep their state in
// process-wide variables here. The ranged draws go through NextRandom, so each one moves the
// single shared seed, and the same seed with the same order of draws repeats the same results. A
// fixed clock value or an installed key source takes precedence over the live reading until it is
// withdrawn.
uint32_t randomSeed = 0;

// 1 / 32767 in extended precision, as the float draws use it.
constexpr long double kInv32767 = 1.0L / 32767.0L;

bool clockProbed = false;
bool counterUsable = false;
int64_t counterFrequency = 0;
// Negative while the clock reads the counter.
double fixedClockMs = -1.0;
bool (*keySource)(int) = nullptr;

std::string numberText;

uint32_t shiftRegisters[4];

}  // namespace

uint32_t SeedRandomFromClock() { return SeedRandomFromTick(win::GetTickCount()); }

// The sum wraps modulo 2^32, so a tick near the top of its range is accepted as well.
uint32_t SeedRandomFromTick(uint32_t tick) {
  randomSeed = tick + 0x7955432u;
  return randomSeed;
}

uint32_t GetRandomSeed() { return randomSeed; }
void SetRandomSeed(uint32_t seed) { randomSeed = seed; }

// The state advances modulo 2^32 and bits 16..30 are the result. From seed 0 the state becomes
// 2531011, and shifting that by 16 gives 38.
int NextRandom() {
  randomSeed = randomSeed * 214013u + 2531011u;
  return static_cast<int>((randomSeed >> 16) & 0x7fff);
}

// The draw never exceeds 32767, so a larger n does not widen the results.
int RandomInt(int n) {
  if (n <= 0) return 0;
  return NextRandom() % n;
}

float RandomFloat(float x) {
  return static_cast<float>(static_cast<long double>(NextRandom()) * x * kInv32767);
}

// A draw of 0 gives x and a draw of 32767 gives -x, so larger draws mean smaller results.
float RandomSigned(float x) {
  long double r = NextRandom();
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

// Zero counts as a fixed reading; only a negative value releases the clock.
void SetFixedGameClockMs(double ms) { fixedClockMs = ms; }

bool GameKeyHeld(int vk) {
  if (keySource != nullptr) return keySource(vk);
  // The high bit means the key is down now; the other bits are masked out.
  return (win::GetAsyncKeyState(vk) & 0x8000) != 0;
}

void SetGameKeySource(bool (*source)(int vk)) { keySource = source; }

double GameClockMs() {
  if (fixedClockMs >= 0.0) return fixedClockMs;
  if (!clockProbed) {
    // Set before the query, so a failed probe is not repeated until ResetGameClockProbe.
    clockProbed = true;
    int64_t frequency = 0;
    counterUsable = win::QueryPerformanceFrequency(&frequency) && frequency != 0;
    counterFrequency = counterUsable ? frequency : 0;
  }
  if (counterUsable) {
    int64_t counter = 0;
    if (win::QueryPerformanceCounter(&counter)) {
      // Dividing as double keeps fractions: 15000 counts at 10000000 per second give 1.5 ms.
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

const char* FormatIntGrouped(const char* prefix, int n) {
  numberText.assign(prefix != nullptr ? prefix : "");
  // Widen first, so that the most negative int has a magnitude.
  int64_t value = n;
  if (value < 0) {
    numberText += '-';
    value = -value;
  }
  if (value == 0) {
    numberText += '0';
    return numberText.c_str();
  }
  char digits[32];
  int length = 0;
  int count = 0;
  // Digits come out lowest first and are reversed below: 1234567 is stored as "765,432,1" and read
  // back as "1,234,567".
  while (value > 0) {
    if (count > 0 && count % 3 == 0) digits[length++] = ',';
    digits[length++] = static_cast<char>('0' + value % 10);
    value /= 10;
    ++count;
  }
  while (length > 0) numberText += digits[--length];
  return numberText.c_str();
}

unsigned char ToUpperAscii(unsigned char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<unsigned char>(c - 'a' + 'A') : c;
}

bool IsSpaceChar(unsigned char c) { return c == ' ' || (c >= 9 && c <= 13); }
bool IsLetterChar(unsigned char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool IsDigitChar(unsigned char c) { return c >= '0' && c <= '9'; }

bool HasWildcard(const char* text) {
  if (text == nullptr) return false;
  for (; *text != 0; ++text) {
    if (*text == '*' || *text == '?') return true;
  }
  return false;
}

// malloc(0) may return null, which callers would take for exhausted memory.
void* GameAlloc(size_t size) { return std::malloc(size == 0 ? 1 : size); }
void GameFree(void* buffer) { std::free(buffer); }

bool OpenWithShell(const char* target) { return target != nullptr && win::ShellOpen(target); }
