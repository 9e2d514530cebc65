// Random generator, number text, character classes and the game clock.
#include "framework/util/char_classes.h"
#include "framework/util/game_clock.h"
#include "framework/util/game_random.h"
#include "framework/util/number_text.h"

#include <gtest/gtest.h>

#include <climits>
#include <ctime>
#include <string>

#include "platform/win/clock.h"

namespace {

// Seed whose next draw is `value` (0..32767): solves seed * 214013 + 2531011 = value << 16.
uint32_t SeedBefore(int value) {
  uint32_t inverse = 214013u;  // Newton iteration for the inverse modulo 2^32
  // The start value is right in its low 3 bits, as the square of an odd number is 1 modulo 8. Each
  // step doubles the correct bits: 6, 12, 24, 48, so five steps more than cover 32.
  for (int i = 0; i < 5; ++i) inverse *= 2u - 214013u * inverse;
  return ((static_cast<uint32_t>(value) << 16) - 2531011u) * inverse;
}

TEST(RandomTest, SequenceFromAFixedSeed) {
  SetRandomSeed(0);
  // From seed 0 the next state is 2531011, and 2531011 >> 16 is 38.
  EXPECT_EQ(NextRandom(), 38);
  EXPECT_EQ(NextRandom(), 7719);
  SetRandomSeed(12345);
  int first[5];
  for (int& v : first) v = NextRandom();
  SetRandomSeed(12345);
  for (int v : first) EXPECT_EQ(NextRandom(), v);
}

// The seed comes from the tick count, milliseconds since the system started (not since the
// program started), so two runs of the game draw different pieces; the manual clock still rules it.
TEST(RandomTest, ClockSeedIsTheTickCountSinceSystemStartPlusTheOffset) {
  timespec now{};
  ASSERT_EQ(clock_gettime(CLOCK_MONOTONIC, &now), 0);
  const auto sinceBoot = static_cast<uint32_t>(static_cast<uint64_t>(now.tv_sec) * 1000u + now.tv_nsec / 1000000);
  const uint32_t tick = SeedRandomFromClock() - 0x7955432u;
  // The difference is unsigned, so a tick earlier than the reading above would wrap to a huge
  // number and fail as well.
  EXPECT_LE(tick - sinceBoot, 1000u) << "tick " << tick << ", ms since boot " << sinceBoot;
  EXPECT_EQ(GetRandomSeed(), tick + 0x7955432u);

  win::UseManualClock(true);
  win::SetManualClockMs(5000);
  EXPECT_EQ(SeedRandomFromClock(), 5000u + 0x7955432u);
  // The clock setting is shared by the process, so later tests would otherwise still see the
  // manual time.
  win::UseManualClock(false);
}

TEST(RandomTest, RandomIntDrawsNothingForEmptyRanges) {
  SetRandomSeed(99);
  EXPECT_EQ(RandomInt(0), 0);
  EXPECT_EQ(RandomInt(-5), 0);
  EXPECT_EQ(GetRandomSeed(), 99u);
  // A range of one can only give 0 but still uses up a draw, unlike the empty ranges above.
  EXPECT_EQ(RandomInt(1), 0);
  EXPECT_NE(GetRandomSeed(), 99u);
}

TEST(RandomTest, FloatDrawsReachBothEnds) {
  // The largest draw gives the limit itself, so the range includes both ends.
  SetRandomSeed(SeedBefore(32767));
  EXPECT_EQ(RandomFloat(3.5f), 3.5f);
  SetRandomSeed(SeedBefore(0));
  EXPECT_EQ(RandomFloat(3.5f), 0.0f);
  SetRandomSeed(SeedBefore(32767));
  // The signed form runs the other way: the largest draw gives the negative end and the smallest
  // the positive one.
  EXPECT_EQ(RandomSigned(2.0f), -2.0f);
  SetRandomSeed(SeedBefore(0));
  EXPECT_EQ(RandomSigned(2.0f), 2.0f);
}

TEST(FormatIntGroupedTest, GroupsDigits) {
  struct Case {
    const char* prefix;
    int n;
    const char* text;
  } cases[] = {{"", 0, "0"},           {"", 123, "123"},         {"", 1000, "1,000"},
               {"", 1234567, "1,234,567"}, {"", -1234, "-1,234"}, {"SCORE: ", 999999, "SCORE: 999,999"},
               {"", INT_MAX, "2,147,483,647"}, {"x", INT_MIN, "x-2,147,483,648"}};
  // INT_MIN is the hard case, since its magnitude 2147483648 does not fit an int and cannot be had
  // by plain negation.
  for (const Case& c : cases) EXPECT_STREQ(FormatIntGrouped(c.prefix, c.n), c.text);
  std::string longPrefix(5000, 'p');
  EXPECT_EQ(std::string(FormatIntGrouped(longPrefix.c_str(), 5)), longPrefix + "5");
}

// A caller that needs two results at once has to copy the first before asking for the second.
TEST(FormatIntGroupedTest, NextCallOverwritesTheSharedText) {
  const char* first = FormatIntGrouped("", 1);
  FormatIntGrouped("", 22);
  EXPECT_STREQ(first, "22");
}

TEST(CharacterClassTest, BytesAboveAsciiAreNoClass) {
  EXPECT_EQ(ToUpperAscii('a'), 'A');
  // '{' directly follows 'z' in ASCII, so it catches a range check that reaches one too far.
  EXPECT_EQ(ToUpperAscii('{'), '{');
  EXPECT_EQ(ToUpperAscii(0xE9), 0xE9);
  EXPECT_TRUE(IsSpaceChar('\t'));
  EXPECT_TRUE(IsSpaceChar('\r'));
  // In Latin-1 these three bytes are a no-break space, a letter and a superscript two, but here
  // they belong to no class.
  EXPECT_FALSE(IsSpaceChar(0xA0));
  EXPECT_FALSE(IsLetterChar(0xC4));
  EXPECT_FALSE(IsDigitChar(0xB2));
  char high = static_cast<char>(0xFF);  // negative as a plain char
  EXPECT_FALSE(IsLetterChar(high));
  EXPECT_TRUE(HasWildcard("a*b"));
  EXPECT_FALSE(HasWildcard(nullptr));
}

TEST(GameClockTest, FallsBackToTheMultimediaTimer) {
  win::UseManualClock(true);
  // The quarter millisecond tells the sources apart: the counter keeps it, while the timer gives
  // whole milliseconds.
  win::SetManualClockMs(5000.25);
  ResetGameClockProbe();
  EXPECT_DOUBLE_EQ(GameClockMs(), 5000.25);
  win::SetCounterUnavailable(true);
  ResetGameClockProbe();
  EXPECT_DOUBLE_EQ(GameClockMs(), 5000.0);
  win::SetCounterUnavailable(false);  // the probe keeps the answer it got
  EXPECT_DOUBLE_EQ(GameClockMs(), 5000.0);
  win::UseManualClock(false);
  // The probe is forgotten last, once the counter and the real clock are back, so that the next
  // call chooses its source afresh.
  ResetGameClockProbe();
}

}  // namespace
