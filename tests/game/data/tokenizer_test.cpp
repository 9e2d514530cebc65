// Line reading, splitting and number parsing of the data tokenizer.
#include "game/data/tokenizer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "framework/util/game_alloc.h"

namespace {

// Gives the tokenizer a copy of `text` in an allocation of exactly its size, so that a read past
// the end shows under the address sanitizer.
void Load(LineTokenizer* t, const std::string& text) {
  // Closing has to come before the pointer is replaced below: after that nothing here holds the
  // earlier text any more.
  TokenizerClose(t);
  // No zero byte is added after the text, so the tokenizer must find the end from `size` alone. An
  // empty text asks for zero bytes.
  t->text = static_cast<unsigned char*>(GameAlloc(text.size()));
  std::memcpy(t->text, text.data(), text.size());
  t->size = static_cast<int32_t>(text.size());
  // Resetting comes last, once text and size are both in place, so that reading starts at the
  // first byte of the new text.
  TokenizerReset(t);
}

// Reads `text` to its end and returns the lines. Along the way it checks that `lineLength` matches
// the zero-terminated text in `line`.
std::vector<std::string> Lines(const std::string& text, bool upper = true) {
  LineTokenizer t;
  Load(&t, text);
  std::vector<std::string> lines;
  while (TokenizerReadLine(&t, upper)) {
    EXPECT_EQ(t.lineLength, static_cast<int32_t>(std::strlen(t.line)));
    lines.emplace_back(t.line);
  }
  // Empty lines count too, while the failed read that ended the loop must not raise the number.
  EXPECT_EQ(t.lineNumber, static_cast<int32_t>(lines.size()));
  TokenizerClose(&t);
  return lines;
}

// Splits the first line of `line`; text after a line end would be ignored. For an empty text the
// read already fails, so the split is never reached and the list stays empty.
std::vector<std::string> Tokens(const std::string& line) {
  LineTokenizer t;
  Load(&t, line);
  std::vector<std::string> tokens;
  if (TokenizerReadLine(&t, false)) {
    TokenizerSplit(&t);
    for (int i = 0; i < t.tokenCount; ++i) tokens.emplace_back(TokenizerToken(&t, i));
    // Asking for the token just past the last one must give an empty string, even when the token
    // count is at its cap.
    EXPECT_STREQ(TokenizerToken(&t, t.tokenCount), "");
  }
  TokenizerClose(&t);
  return tokens;
}

using Strings = std::vector<std::string>;

TEST(TokenizerTest, ReadLineCases) {
  struct Case {
    const char* what;
    std::string text;
    bool upper;
    Strings lines;
  };
  // A run of line ends closes one line: in "x\r\n\r\n\ny" the whole run after x is swallowed and y
  // comes next. At the very start the same rule gives one empty line, since nothing stands before
  // the run. The zero byte case passes a length of 3, because a plain literal would stop at the
  // zero.
  const Case cases[] = {
      {"last line without newline", "a b\nc", true, {"A B", "C"}},
      {"CR/LF runs", "x\r\n\r\n\ny\r\r", true, {"X", "Y"}},
      {"leading line ends give one empty line", "\n\nA", true, {"", "A"}},
      {"quotes keep their case", "name \"Mixed Case\" tail", true, {"NAME \"Mixed Case\" TAIL"}},
      {"upper-casing off", "abc \"Def\"", false, {"abc \"Def\""}},
      {"comment", "key = 1 # note\nnext", true, {"KEY = 1 ", "NEXT"}},
      {"hash inside quotes still cuts", "NAME \"a#b\"", true, {"NAME \"a"}},
      {"whole-line comment", "# all\nz", true, {"", "Z"}},
      {"zero byte ends a line", std::string("a\0b", 3), true, {"A", "B"}},
      {"only line ends", "\r\n\r\n", true, {""}},
      {"empty text", "", true, {}},
      {"bytes above 127 kept", "\xe4x", true, {"\xe4X"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Lines(c.text, c.upper), c.lines);
  }
}

TEST(TokenizerTest, LinesOverTheLimitGoOnAsTheNextLine) {
  const std::string full(kTokenizerMaxLine, 'a');
  const std::string upperFull(kTokenizerMaxLine, 'A');
  // A line of exactly the limit takes its line end with it, so no empty line appears between the
  // two.
  EXPECT_EQ(Lines(full + "\nz"), (Strings{upperFull, "Z"}));
  EXPECT_EQ(Lines(full), (Strings{upperFull}));
  EXPECT_EQ(Lines(full + "bc\r\nz"), (Strings{upperFull, "BC", "Z"}));
  const std::string huge(3 * kTokenizerMaxLine + 5, 'q');
  const Strings pieces = Lines(huge);
  // Three full pieces and a rest of 5 characters. The test must stop here on a wrong count, as
  // `pieces[3]` would not exist.
  ASSERT_EQ(pieces.size(), 4u);
  EXPECT_EQ(pieces[3], "QQQQQ");
}

TEST(TokenizerTest, SplitCases) {
  struct Case {
    const char* what;
    std::string line;
    Strings tokens;
  };
  // Neighbouring delimiters count as one gap, so empty tokens come from empty quotes alone. A
  // closing quote ends its token even without a delimiter after it.
  const Case cases[] = {
      {"keyword and value", "WIDTH=12", {"WIDTH", "12"}},
      {"every delimiter", "a\tb , c;d:e=f", {"a", "b", "c", "d", "e", "f"}},
      {"quoted value keeps delimiters", "NAME \"Big Hill, North: 2\"", {"NAME", "Big Hill, North: 2"}},
      {"empty quoted token", "NAME \"\"", {"NAME", ""}},
      {"unterminated quote runs to the end", "NAME \"open ended", {"NAME", "open ended"}},
      {"text after a closing quote", "\"ab\"cd e", {"ab", "cd", "e"}},
      {"only delimiters", " \t=,", {}},
      {"empty line", "", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Tokens(c.line), c.tokens);
  }
}

TEST(TokenizerTest, LongTokensAreCutAndTokenCountIsCapped) {
  const std::string longWord(200, 'w');
  // The surplus of a long word is dropped, not carried into another token: "next" is still the
  // second one.
  EXPECT_EQ(Tokens(longWord + " next"), (Strings{longWord.substr(0, kTokenizerMaxToken), "next"}));
  EXPECT_EQ(Tokens("\"" + longWord + "\" next"), (Strings{longWord.substr(0, kTokenizerMaxToken), "next"}));

  std::string many;
  // Makes "t0 t1 ... t69 ", more tokens than are kept. The first 64 stay, so the last is t63.
  for (int i = 0; i < 70; ++i) many.append("t").append(std::to_string(i)).append(" ");
  const Strings tokens = Tokens(many);
  ASSERT_EQ(tokens.size(), static_cast<size_t>(kTokenizerMaxTokens));
  EXPECT_EQ(tokens.back(), "t63");
}

TEST(TokenizerTest, DelimiterSetOperations) {
  DelimiterSet a, b;
  DelimiterSetList(a, "ab");
  DelimiterSetList(b, "bc");
  // `a` goes from {a, b} to {a, b, c}; taking {b, c} away again leaves {a}.
  DelimiterAddSet(a, b);
  EXPECT_TRUE(DelimiterTest(a, 'a') && DelimiterTest(a, 'b') && DelimiterTest(a, 'c'));
  DelimiterRemoveSet(a, b);
  EXPECT_TRUE(DelimiterTest(a, 'a'));
  EXPECT_FALSE(DelimiterTest(a, 'b') || DelimiterTest(a, 'c'));
  // 0xFF is the highest byte value, so this reaches the far end of the set.
  DelimiterAdd(a, 0xFF);
  DelimiterRemove(a, 'a');
  EXPECT_TRUE(DelimiterTest(a, 0xFF));
  EXPECT_FALSE(DelimiterTest(a, 'a'));
  DelimiterClear(a);
  EXPECT_FALSE(DelimiterTest(a, 0xFF));
}

TEST(TokenizerTest, ParseIntCases) {
  struct Case {
    const char* text;
    bool ok;
    int32_t value;  // the target afterwards, starting from 77
  };
  // Numbers out of range succeed and stop at the nearest limit. Refused text leaves the target at
  // 77, except empty text, which is refused but still sets it to 0.
  const Case cases[] = {
      {"-12", true, -12},
      {"0", true, 0},
      {"007", true, 7},
      {"2147483647", true, INT32_MAX},
      {"-2147483648", true, INT32_MIN},
      {"99999999999999999999", true, INT32_MAX},
      {"-99999999999999999999", true, INT32_MIN},
      {"", false, 0},
      {"-", false, 77},
      {"1-2", false, 77},
      {"+5", false, 77},
      {"12 ", false, 77},
      {"1.5", false, 77},
      {"x", false, 77},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    int32_t value = 77;
    EXPECT_EQ(ParseIntText(c.text, &value), c.ok);
    EXPECT_EQ(value, c.value);
  }
  uint32_t u = 5;
  EXPECT_TRUE(ParseUIntText("4294967295", &u));
  EXPECT_EQ(u, UINT32_MAX);
  // Too large for 32 bits, so it is accepted and held at the maximum.
  EXPECT_TRUE(ParseUIntText("123456789012", &u));
  EXPECT_EQ(u, UINT32_MAX);
  EXPECT_FALSE(ParseUIntText("-1", &u));
}

TEST(TokenizerTest, ParseFloatCases) {
  struct Case {
    const char* text;
    bool ok;
    float value;  // the target afterwards, starting from 7
  };
  // Unlike the integer parser, empty text leaves the target alone. An exponent may lack its digits
  // ("1e" is 1) but may not carry a sign or a point.
  const Case cases[] = {
      {"3.25", true, 3.25f}, {"-0.5", true, -0.5f}, {"1e5", true, 1e5f}, {"2E3", true, 2000.0f},
      {"5.", true, 5.0f},    {".5", true, 0.5f},    {"1e", true, 1.0f},  {"1.5e2", true, 150.0f},
      {"", false, 7},        {"-", false, 7},       {".", false, 7},     {"1.2.3", false, 7},
      {"1e-5", false, 7},    {"1e+5", false, 7},    {"1e5.0", false, 7}, {"e5", false, 7},
      {"1e5e5", false, 7},   {"1,5", false, 7},     {"inf", false, 7},   {"0x10", false, 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    float value = 7;
    EXPECT_EQ(ParseFloatText(c.text, &value), c.ok);
    EXPECT_FLOAT_EQ(value, c.value);
  }
  float huge = 0;
  EXPECT_TRUE(ParseFloatText("1e999", &huge));
  EXPECT_TRUE(std::isinf(huge));
}

// The return value tells whether the text was a number; the limits are applied to the target in
// both cases. A refused "x" leaves 0, which is then raised to 5, while 9 already lies within 5 to
// 15 and stays.
TEST(TokenizerTest, ClampedParsingLimitsTheTargetEitherWay) {
  int32_t width = 0;
  EXPECT_TRUE(ParseIntClamped("20", &width, 5, 15));
  EXPECT_EQ(width, 15);
  width = 0;
  EXPECT_FALSE(ParseIntClamped("x", &width, 5, 15));
  EXPECT_EQ(width, 5);
  width = 9;
  EXPECT_FALSE(ParseIntClamped("x", &width, 5, 15));
  EXPECT_EQ(width, 9);
  EXPECT_FALSE(ParseIntClamped("", &width, 5, 15));  // empty text reads as 0
  EXPECT_EQ(width, 5);

  // NaN compares false with both limits, so a plain pair of comparisons would let it through. It
  // must end up at the lower limit.
  float f = std::numeric_limits<float>::quiet_NaN();
  EXPECT_FALSE(ParseFloatClamped("bad", &f, 0.01f, 10));
  EXPECT_FLOAT_EQ(f, 0.01f);
  // The text parses to infinity, which the upper limit then brings down to 1000.
  EXPECT_TRUE(ParseFloatClamped("1e999", &f, 0, 1000));
  EXPECT_FLOAT_EQ(f, 1000);
  EXPECT_TRUE(ParseFloatClamped("-30", &f, -20, 20));
  EXPECT_FLOAT_EQ(f, -20);
}

}  // namespace
