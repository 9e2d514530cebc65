// The text code that carries a finished game's score in a high-score link.
#pragma once

#include <cstddef>
#include <cstdint>

struct ScoreCode {
  int32_t modeId;          // 800 Quest, 801 Arcade
  int32_t format;          // 100
  char name[56];           // zero-padded
  char shortName[12];      // at most 11 characters, terminated
  int32_t score;
  int32_t location;
  int32_t stage;
  int32_t bestCombo;
  int32_t playSeconds;
  uint32_t crc;            // CRC-32 of bytes 0..95, written by EncodeScoreCode
  uint32_t key;            // written by EncodeScoreCode
};
static_assert(sizeof(ScoreCode) == 104);
static_assert(offsetof(ScoreCode, name) == 8 && offsetof(ScoreCode, shortName) == 64);
static_assert(offsetof(ScoreCode, score) == 76 && offsetof(ScoreCode, location) == 80);
static_assert(offsetof(ScoreCode, stage) == 84 && offsetof(ScoreCode, bestCombo) == 88);
static_assert(offsetof(ScoreCode, playSeconds) == 92 && offsetof(ScoreCode, crc) == 96);
static_assert(offsetof(ScoreCode, key) == 100);

constexpr size_t kScoreCodeTextSize = 212;  // 208 characters, a terminator, padding

// The byte that scrambles record byte `index`, from the index and key byte (index mod 4).
unsigned char ScoreCodeMixByte(int index, uint32_t key);

// Writes the key and the CRC into `record`, scrambles bytes 0..99 (the key stays plain) and turns
// each of the 104 bytes into two characters: 208 characters and a terminator in `output`.
void EncodeScoreCode(ScoreCode* record, char (&output)[kScoreCodeTextSize], uint32_t key);
