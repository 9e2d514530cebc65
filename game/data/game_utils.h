// Small helpers shared by the game logic and presentation: the game's random generator, the frame
// clock source, number text, character classes, data buffers and shell open.
#pragma once

#include <cstddef>
#include <cstdint>

// The game's linear congruential generator: seed = seed * 214013 + 2531011.
uint32_t SeedRandomFromClock();
// Seeds the generator from a start tick as SeedRandomFromClock does from the clock's.
uint32_t SeedRandomFromTick(uint32_t tick);
uint32_t GetRandomSeed();
void SetRandomSeed(uint32_t seed);
int NextRandom();                 // 0..32767
int RandomInt(int n);             // [0, n); 0 without drawing for n <= 0
float RandomFloat(float x);       // [0, x]
float RandomSigned(float x);      // [-x, x]

// Shift-register generator, seeded at start-up; nothing draws from it.
void SeedShiftRegisters();

// Milliseconds from the high-resolution counter (or the multimedia timer when there is none).
double GameClockMs();
// A fixed reading for GameClockMs in ms; a negative value gives the counter back. A recorded or
// played-back run of the application steps the game on the time of its updates.
void SetFixedGameClockMs(double ms);
// Whether key `vk` is held, for the game's rules: the keyboard's state, or the installed source's
// (a recorded or played-back run reads the keys of its recording, not the keyboard).
bool GameKeyHeld(int vk);
// Installs the source (null: the keyboard's state).
void SetGameKeySource(bool (*source)(int vk));
// Forgets the counter probe, so the next GameClockMs asks for the frequency again.
void ResetGameClockProbe();

// prefix + n with "," between groups of three digits. The text lives in one shared buffer that the
// next call overwrites.
const char* FormatIntGrouped(const char* prefix, int n);

// Character classes over bytes (8-bit text; values 128..255 are no letters, digits or blanks).
unsigned char ToUpperAscii(unsigned char c);
bool IsSpaceChar(unsigned char c);
bool IsLetterChar(unsigned char c);
bool IsDigitChar(unsigned char c);
bool HasWildcard(const char* text);

// Data buffers: GameAlloc returns null when memory is exhausted; GameFree accepts null.
void* GameAlloc(size_t size);
void GameFree(void* buffer);

// Opens a local document or an http(s) address with the desktop's default handler. False when
// the target is refused or the desktop found nothing to open it with.
bool OpenWithShell(const char* target);
