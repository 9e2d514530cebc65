// Tuning registry: registration, conversions and limits.
#include "game/logic/tuning.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <set>
#include <string>

#include "game/data/game_state.h"

namespace {

// Checks the registry that ties upper-case names to addresses, kinds and limits. Values go in
// through SetTuningVariable, which converts and clamps them, or are written straight into Game and
// then pulled back by ReapplyTuningLimits. The registry is global, so the fixture clears and
// refills it before each test; tests that add entries of their own rely on the 148 standard ones
// being there first.
class TuningTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ClearTuningRegistry();
    RegisterTuningVariables();
  }
  void TearDown() override { ClearTuningRegistry(); }
};

// Scans the whole table instead of stopping at the first free slot, so an entry behind a gap would
// be counted too.
int UsedEntries() {
  int n = 0;
  for (const TuningVariable& e : TuningRegistry) n += e.kind != kTuningFree;
  return n;
}

TEST_F(TuningTest, RegistrationFillsTheListInOrder) {
  EXPECT_EQ(UsedEntries(), 148);  // 147 variables, ScorePerPiece twice
  EXPECT_STREQ(TuningRegistry[0].name, "NEWSCOREMULTX000");
  EXPECT_STREQ(TuningRegistry[147].name, "DELETEISOLATED");
  EXPECT_EQ(TuningRegistry[31].address, TuningRegistry[34].address);  // the two ScorePerPiece entries

  // Everything lives inside the block except the ten globals.
  const char* begin = reinterpret_cast<const char*>(&Game);
  const char* end = begin + sizeof(Game);
  std::set<std::string> outside;
  for (int i = 0; i < 148; ++i) {
    const char* a = static_cast<const char*>(TuningRegistry[i].address);
    // The end is one past the block, so an address equal to it is already outside.
    if (a < begin || a >= end) outside.insert(TuningRegistry[i].name);
  }
  std::set<std::string> globals = {"NEWSCOREMULTX000", "NEWSCOREMULTY000", "LEVELMAPTIME000", "LEVELMAPTIME001",
                                   "LEVELMAPFADETIME000", "GENERATELEVELSH", "MAXCORNERBLINKTIME", "MAXCHROMETIME",
                                   "AUTOHELPTIME", "AUTOHELPTIMEINFO"};
  EXPECT_EQ(outside, globals);
  // Registration leaves every variable at its minimum.
  EXPECT_EQ(Game.MinScrollSpeedFactor, 0.01f);
  EXPECT_EQ(Game.NumLives0, 1);
  EXPECT_EQ(Game.DeleteIsolated, 0);
}

TEST_F(TuningTest, RegistryRefusesBadEntriesAndOverflow) {
  int32_t v = 5;
  // A null name, an empty name and a null address are each refused without using up a slot, which
  // the count of free slots below depends on.
  EXPECT_FALSE(RegisterTuningInt(nullptr, &v, 0, 1));
  EXPECT_FALSE(RegisterTuningInt("", &v, 0, 1));
  EXPECT_FALSE(RegisterTuningInt("X", nullptr, 0, 1));
  int32_t extra[256];
  int registered = 0;
  // A repeated name is no reason for refusal: EXTRA goes in until the table is full. With 148 of
  // 256 slots taken, 108 calls succeed and the other 148 return false.
  for (int i = 0; i < 256; ++i) registered += RegisterTuningBool("EXTRA", &extra[i]);
  EXPECT_EQ(registered, 256 - 148);
  EXPECT_EQ(UsedEntries(), 256);
}

TEST_F(TuningTest, IntConversionRoundsHalfAwayFromZeroAndClamps) {
  int32_t v = 0;
  ASSERT_TRUE(RegisterTuningInt("TESTINT", &v, -10, 10));
  const float inf = std::numeric_limits<float>::infinity();
  struct Case {
    float in;
    int32_t out;
  } cases[] = {{2.5f, 3}, {-2.5f, -3}, {2.49f, 2}, {-0.4f, 0}, {1e9f, 10}, {-1e9f, -10},
               {inf, 10}, {-inf, -10}, {std::nanf(""), -10}, {3e38f, 10}};
  // Halves move away from zero, so 2.5 gives 3 and -2.5 gives -3. Values such as 3e38 do not fit
  // an int32_t, and converting them directly is undefined in C++, so the limits must act before
  // the conversion. NaN ends at the minimum, -10.
  for (const Case& c : cases) {
    SetTuningVariable("TESTINT", c.in);
    EXPECT_EQ(v, c.out) << c.in;
  }
}

TEST_F(TuningTest, BoolAndFloatConversions) {
  // Exactly 0.5 still counts as off; only a value above it turns the flag on, and NaN does not.
  SetTuningVariable("DELETEISOLATED", 0.5f);
  EXPECT_EQ(Game.DeleteIsolated, 0);
  SetTuningVariable("DELETEISOLATED", 0.51f);
  EXPECT_EQ(Game.DeleteIsolated, 1);
  SetTuningVariable("DELETEISOLATED", std::nanf(""));
  EXPECT_EQ(Game.DeleteIsolated, 0);

  SetTuningVariable("MINSCROLLSPEEDFACTOR", 0.0f);
  EXPECT_EQ(Game.MinScrollSpeedFactor, 0.01f);
  SetTuningVariable("MINSCROLLSPEEDFACTOR", 0.5f);
  EXPECT_EQ(Game.MinScrollSpeedFactor, 0.5f);
  // NaN compares false with both limits, so it needs a defined outcome: the minimum.
  SetTuningVariable("MINSCROLLSPEEDFACTOR", std::nanf(""));
  EXPECT_EQ(Game.MinScrollSpeedFactor, 0.01f);
  SetTuningVariable("MINSCROLLSPEEDFACTOR", std::numeric_limits<float>::infinity());
  EXPECT_EQ(Game.MinScrollSpeedFactor, 1.0f);
}

TEST_F(TuningTest, NamesMatchExactlyWithinTheirField) {
  SetTuningVariable("SCOREPERPIECE", 50);
  EXPECT_EQ(Game.ScorePerPiece, 50);
  SetTuningVariable("ScorePerPiece", 70);  // the caller upper-cases; other cases do not match
  EXPECT_EQ(Game.ScorePerPiece, 50);
  SetTuningVariable("SCOREPERPIEC", 70);
  EXPECT_EQ(Game.ScorePerPiece, 50);

  int32_t v = 0;
  // 64 characters fill the name field completely. The 65-character name agrees with it in all of
  // them, so a comparison that stopped at the field's end would wrongly accept it.
  std::string name64(64, 'A');
  ASSERT_TRUE(RegisterTuningInt(name64.c_str(), &v, 0, 100));
  SetTuningVariable((name64 + "B").c_str(), 7);  // longer than the field: no match
  EXPECT_EQ(v, 0);
  SetTuningVariable(name64.c_str(), 7);
  EXPECT_EQ(v, 7);
}

TEST_F(TuningTest, ReapplyingLimitsClampsARestoredBlock) {
  // Direct writes bypass the conversion, as loading a saved block would; the flag's 42 must come
  // back as 1 and the NaN as the minimum.
  Game.PieceSizeX = 1000;
  Game.NumLives0 = -5;
  Game.DeleteIsolated = 42;
  Game.SpeedFactor = std::nanf("");
  ReapplyTuningLimits();
  EXPECT_EQ(Game.PieceSizeX, 100);
  EXPECT_EQ(Game.NumLives0, 1);
  EXPECT_EQ(Game.DeleteIsolated, 1);
  EXPECT_EQ(Game.SpeedFactor, 0.001f);
}

}  // namespace
