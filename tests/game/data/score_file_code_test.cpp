// The score text code: layout of the text, and that it carries the record (checked by decoding).
#include "game/data/score_code.h"

#include <gtest/gtest.h>

#include <cstring>

#include "game/data/crc32.h"

namespace {

// Each byte becomes two characters: the low four bits index kLow, the high four bits kHigh. The
// byte 0x21 is written as "7u".
constexpr char kLow[] = "Q7XK2MFW9RHT4CZN";
constexpr char kHigh[] = "bjudpygxkmaevhqs";

TEST(ScoreCodeTest, CodeCarriesTheRecordUnderTheKey) {
  ScoreCode record{};
  record.modeId = 801;
  record.format = 100;
  std::strcpy(record.name, "Fay");
  std::strcpy(record.shortName, "Fay");
  record.score = 1234567;
  record.stage = 5;
  record.playSeconds = 98765;
  char text[kScoreCodeTextSize];
  // The filler shows that the encoder itself zeroes the rest of the buffer.
  std::memset(text, '#', sizeof(text));
  const uint32_t key = 0x9E3779B9u;
  EncodeScoreCode(&record, text, key);

  EXPECT_EQ(record.key, key);
  EXPECT_EQ(record.crc, Crc32(&record, 96));
  // 104 record bytes at two characters each.
  EXPECT_EQ(std::strlen(text), 208u);
  for (size_t i = 208; i < sizeof(text); ++i) EXPECT_EQ(text[i], '\0');

  unsigned char decoded[sizeof(ScoreCode)];
  for (size_t i = 0; i < sizeof(decoded); ++i) {
    const char* low = std::strchr(kLow, text[2 * i]);
    const char* high = std::strchr(kHigh, text[2 * i + 1]);
    ASSERT_TRUE(low != nullptr && high != nullptr) << i;
    decoded[i] = static_cast<unsigned char>((low - kLow) | ((high - kHigh) << 4));
    // Only the first 100 bytes are mixed with the key; the last four are written as they are.
    if (i < 100) decoded[i] ^= ScoreCodeMixByte(static_cast<int>(i), key);
  }
  EXPECT_EQ(std::memcmp(decoded, &record, sizeof(record)), 0);

  char other[kScoreCodeTextSize];
  EncodeScoreCode(&record, other, key ^ 0x100u);
  // Compares 200 characters, the 100 mixed bytes, so a difference in the unmixed tail cannot
  // satisfy the check.
  EXPECT_NE(std::memcmp(text, other, 200), 0) << "the key changes the scrambled bytes";
}

}  // namespace
