// CRC-32 check values and the upper-case flag.
#include "game/data/crc32.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

uint32_t Crc(const char* text, bool upper = false) { return Crc32(text, std::strlen(text), upper); }

TEST(Crc32Test, StandardCheckValues) {
  EXPECT_EQ(Crc("123456789"), 0xCBF43926u);
  EXPECT_EQ(Crc("abc"), 0x352441C2u);
  EXPECT_EQ(Crc32(nullptr, 0), 0u);
  const unsigned char zeros[4] = {};
  EXPECT_EQ(Crc32(zeros, sizeof zeros), 0x2144DF1Cu);
}

TEST(Crc32Test, UpperCaseFlagFoldsAsciiLettersOnly) {
  EXPECT_EQ(Crc("abc", true), Crc("ABC"));
  EXPECT_NE(Crc("abc", true), Crc("abc"));
  EXPECT_EQ(Crc("Level_7 x-z", true), Crc("LEVEL_7 X-Z"));
  // Bytes outside ASCII are no letters: the flag leaves them as they are.
  EXPECT_EQ(Crc("\xe4\xfc{", true), Crc("\xe4\xfc{"));
}

}  // namespace
