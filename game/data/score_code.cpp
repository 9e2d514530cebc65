// Score code scrambling and text alphabets.
#include "game/data/score_code.h"

#include <cstring>

#include "game/data/crc32.h"

namespace {

// Turns a ScoreCode record into text: the key and CRC go into the record, a copy is scrambled by
// XOR, and each byte becomes two letters, low half first.
constexpr char kLowAlphabet[] = "Q7XK2MFW9RHT4CZN";
constexpr char kHighAlphabet[] = "bjudpygxkmaevhqs";
static_assert(sizeof(kLowAlphabet) == 17 && sizeof(kHighAlphabet) == 17);

}  // namespace

// With key 1, index 4 gives 167 + 116 + 91 = 374, XOR 1 is 375, cut to 0x77.
unsigned char ScoreCodeMixByte(int index, uint32_t key) {
  unsigned keyByte = (key >> (8 * (static_cast<unsigned>(index) % 4))) & 0xFFu;
  unsigned mixed = keyByte * 167u + static_cast<unsigned>(index) * 29u + 0x5Bu;
  return static_cast<unsigned char>(mixed ^ (static_cast<unsigned>(index) >> 2));
}

void EncodeScoreCode(ScoreCode* record, char (&output)[kScoreCodeTextSize], uint32_t key) {
  std::memset(output, 0, sizeof(output));
  if (record == nullptr) return;
  record->key = key;
  // Taken over the plain bytes, so a reader must unscramble before checking it.
  record->crc = Crc32(record, offsetof(ScoreCode, crc));
  unsigned char bytes[sizeof(ScoreCode)];
  std::memcpy(bytes, record, sizeof(bytes));
  for (int i = 0; i < static_cast<int>(offsetof(ScoreCode, key)); ++i) bytes[i] ^= ScoreCodeMixByte(i, key);
  for (size_t i = 0; i < sizeof(bytes); ++i) {
    // 0x5B becomes "Ty".
    output[2 * i] = kLowAlphabet[bytes[i] & 0x0F];
    output[2 * i + 1] = kHighAlphabet[bytes[i] >> 4];
  }
}
