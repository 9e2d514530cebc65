// The 8-bit character set: both directions, and malformed UTF-8 from outside dropped, never
// turned into other characters.
#include "platform/win/cp1252.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace win;

TEST(Cp1252Test, ConvertsBothWaysAndDropsWhatItCannotHold) {
  // 0xE9 becomes U+00E9, 0x80 the euro sign U+20AC and 0x9F U+0178. 0x81 has no character in the
  // code page and passes through as U+0081.
  EXPECT_EQ(Cp1252ToUtf8("A\xE9\x80\x9F\x81"), "A\xC3\xA9\xE2\x82\xAC\xC5\xB8\xC2\x81");
  EXPECT_EQ(Utf8ToCp1252("A\xC3\xA9\xE2\x82\xAC\xC5\xB8"), "A\xE9\x80\x9F");
  struct Case {
    const char* what;
    std::string utf8;
    std::string cp1252;
  } cases[] = {
      {"outside the code page", "x\xE4\xB8\xAD" "y", "xy"},
      {"four-byte character", "\xF0\x9F\x98\x80z", "z"},
      {"overlong slash", "a\xC0\xAF" "b", "ab"},
      {"overlong NUL", std::string("a\xC0\x80" "b"), "ab"},
      {"stray continuation", "a\x80" "b", "ab"},
      {"cut at the end", "ab\xE2\x82", "ab"},
      {"lead without continuation", "a\xC3" "b", "ab"},
  };
  // A bad sequence vanishes whole while its neighbours stay: C0 AF would decode loosely to a
  // slash, yet the result is "ab".
  for (const Case& c : cases) EXPECT_EQ(Utf8ToCp1252(c.utf8), c.cp1252) << c.what;
  // Every byte must survive the round trip, which requires each of the 256 to have a code point of
  // its own.
  for (int b = 0; b < 256; ++b) {
    const uint32_t cp = CodePointFromCp1252(static_cast<unsigned char>(b));
    EXPECT_EQ(Cp1252FromCodePoint(cp), b) << b;
  }
  // -1 lies outside 0 to 255, so it cannot be mistaken for a byte.
  EXPECT_EQ(Cp1252FromCodePoint(0x4E2D), -1);
}

}  // namespace
