/*
 * Checks printf-style formatting, strict number parsing, trimming, case conversion and a search
 * that ignores case. The parsers report success through their result and store the number in a
 * reference argument, which the tests preset to 99 to prove that failure overwrites it with zero.
 * Case handling covers ASCII letters only, so bytes above 127 must come through unchanged.
 */
#include "framework/util/string_utils.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(FormatStringTest, ResultsAroundTheLocalBufferSize) {
  // The lengths lie on both sides of 160 and 320, where an off-by-one in counting the terminator
  // would lose a character.
  for (int length : {0, 1, 159, 160, 161, 162, 320, 321}) {
    std::string body(static_cast<size_t>(length), 'a');
    std::string text = FormatString("%s", body.c_str());
    EXPECT_EQ(text, body) << "length " << length;
  }
  // Several arguments on the heap path: each attempt must start from the first argument.
  std::string filler(150, 'f');
  EXPECT_EQ(FormatString("%d|%s|%c|%d", 42, filler.c_str(), 'z', -7),
            "42|" + filler + "|z|-7");
}

TEST(FormatStringTest, MegabytesWithSeveralArguments) {
  std::string big(1000000, 'q');
  std::string text = FormatString("<%s>%d-%s-%u", big.c_str(), 123, "tail", 9u);
  EXPECT_EQ(text, "<" + big + ">123-tail-9");
}

TEST(FormatStringTest, ResultOverTheLimitIsCutThere) {
  std::string big(3 * 1024 * 1024, 'm');
  std::string text = FormatString("%d:%s:%d", 7, big.c_str(), 8);
  // The full text would have 2 + 3145728 + 2 characters. Asserting the size first keeps the checks
  // below from running on a result of the wrong length.
  ASSERT_EQ(text.size(), static_cast<size_t>(kFormatStringLimit));
  EXPECT_EQ(text.substr(0, 2), "7:");
  // Nothing but the filler after "7:" shows that the cut removed the closing ":8".
  EXPECT_EQ(text.find_first_not_of('m', 2), std::string::npos);
}

TEST(ParseIntTest, Cases) {
  struct Case {
    const char* text;
    bool ok;
    int value;
  };
  // An x marks hexadecimal only as the second character, so "0x1F" and "-x10" pass while "x5",
  // "-0x10" and "00x5" fail. A sign or a marker without digits counts as zero. Values wrap:
  // 4294967297 is 2^32 + 1 and gives 1.
  const Case cases[] = {
      {"", false, 0},         {"-", true, 0},          {"0", true, 0},
      {"12", true, 12},       {"-12", true, -12},      {"0x", true, 0},
      {"0x1F", true, 31},     {"0X1f", true, 31},      {"-x10", true, -16},
      {"x5", false, 0},       {"-0x10", false, 0},     {"00x5", false, 0},
      {"0x0x1", false, 0},    {"12 ", false, 0},       {" 12", false, 0},
      {"+5", false, 0},       {"1e3", false, 0},       {"1F", false, 0},
      {"0xFG", false, 0},     {"2147483647", true, 2147483647},
      {"-2147483648", true, -2147483647 - 1},
      {"4294967297", true, 1},  // wraps at 32 bits
      {"0xFFFFFFFF", true, -1}, {"0x80000000", true, -2147483647 - 1},
      {"1\xE9", false, 0},
  };
  for (const Case& c : cases) {
    int value = 99;
    EXPECT_EQ(ParseInt(c.text, value), c.ok) << '"' << c.text << '"';
    EXPECT_EQ(value, c.value) << '"' << c.text << '"';
  }
}

TEST(ParseDoubleTest, Cases) {
  struct Case {
    const char* text;
    bool ok;
    double value;
  };
  // A lone sign or point counts as zero, and digits may be missing on either side of the point.
  // Exponents, a plus sign, spaces and a second point are refused.
  const Case cases[] = {
      {"", false, 0.0},    {"-", true, 0.0},     {".", true, 0.0},      {"5.", true, 5.0},
      {"1.25", true, 1.25}, {"-2.5", true, -2.5}, {"0.5", true, 0.5},    {"1e3", false, 0.0},
      {"+1", false, 0.0},  {" 1", false, 0.0},   {"1.2.3", false, 0.0}, {"1.5x", false, 0.0},
      {"42", true, 42.0},  {".75", true, 0.75},
  };
  for (const Case& c : cases) {
    double value = 99.0;
    EXPECT_EQ(ParseDouble(c.text, value), c.ok) << '"' << c.text << '"';
    EXPECT_DOUBLE_EQ(value, c.value) << '"' << c.text << '"';
  }
  double value = 0.0;
  ASSERT_TRUE(ParseDouble("3.14159", value));
  EXPECT_NEAR(value, 3.14159, 1e-12);
}

TEST(TextCaseTest, TrimAndCaseConversion) {
  EXPECT_EQ(TrimSpaces(""), "");
  EXPECT_EQ(TrimSpaces(" \t\r\n "), "");
  EXPECT_EQ(TrimSpaces("\t a b \n"), "a b");
  EXPECT_EQ(TrimSpaces("x"), "x");
  // Bytes above 127 are passed as unsigned values and left alone in the C locale.
  const std::string latin = "J\xF6rg \xC4";
  EXPECT_EQ(ToUpperCopy(latin), "J\xF6RG \xC4");
  EXPECT_EQ(ToLowerCopy(latin), "j\xF6rg \xC4");
  // 0xA0 is a no-break space in Latin-1, but it is not trimmed.
  EXPECT_EQ(TrimSpaces("\xA0x\xA0"), "\xA0x\xA0");
  EXPECT_EQ(ToUpperCopy("Level 3a!"), "LEVEL 3A!");
  EXPECT_EQ(ToLowerCopy("Level 3A!"), "level 3a!");
}

TEST(FindIgnoringCaseTest, Cases) {
  struct Case {
    const char* haystack;
    const char* needle;
    int index;
  };
  // An empty needle is found at 0, except in an empty haystack, which gives -1. For "aab" the
  // search must start again at index 1 after a partial match at 0. The literals with \xC4 are
  // split because a following c would be read as another hexadecimal digit.
  const Case cases[] = {
      {"Fonts/BigFont.txt", "BIGFONT", 6},
      {"abcabc", "CA", 2},
      {"aab", "ab", 1},
      {"abc", "abcd", -1},
      {"abc", "", 0},
      {"", "", -1},
      {"", "a", -1},
      {"hello", "xyz", -1},
      {"ab\xC4" "c", "\xC4" "C", 2},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FindIgnoringCase(c.haystack, c.needle), c.index)
        << '"' << c.haystack << "\" / \"" << c.needle << '"';
  }
}

}  // namespace
