// The flying-text pool: slots, motion, and the payout of carried points into the score.
#include "game/logic/flying_texts.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "framework/util/game_random.h"
#include "game/data/game_state.h"
#include "game/data/profile.h"
#include "game/interface/game_services.h"
#include "game/interface/sprites.h"

namespace {

// Pools and game state are zeroed, so the multiplier timer starts at 0 and points pay at face
// value until a test sets it. The factor of 2 is already in place for the clearing test.
class FlyingTextsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::memset(FlyingTextPool, 0, sizeof FlyingTextPool);
    std::memset(SpritePool, 0, sizeof SpritePool);
    std::memset(&Game, 0, sizeof Game);
    Game.Combo = 1;
    Game.ScoreMultFactor = 2;
    SetRandomSeed(5);
  }

  // Each text starts at (100, 100) and moves 10 right and 20 up per second, so a quarter second
  // brings it to (102.5, 95).
  static int Spawn(const char* text, float life, float alphaRate, int points, int combo = 0) {
    return SpawnFlyingText(2, text, life, 100, 100, 10, -20, 255, 255, 255, 1.0f, alphaRate, points, combo, 0, 0, 0);
  }
};

TEST_F(FlyingTextsTest, TextsMoveAndPayTheirPointsWhenTheyEnd) {
  ASSERT_EQ(Spawn("100", 0.5f, 0.0f, 100), 1);
  UpdateFlyingTexts(0.25f);
  EXPECT_FLOAT_EQ(FlyingTextPool[0].x, 102.5f);
  EXPECT_FLOAT_EQ(FlyingTextPool[0].y, 95.0f);
  EXPECT_EQ(Game.Score, 0);
  UpdateFlyingTexts(0.25f);
  EXPECT_EQ(FlyingTextPool[0].active, 0);
  EXPECT_EQ(Game.Score, 100);

  // One that fades out long before its life ends pays all the same.
  Spawn("100", 10.0f, -4.0f, 100);
  // The steps add up to 0.3 seconds, in which the alpha rate of -4 takes off 1.2, while the life
  // of 10 seconds has hardly begun. The fade must therefore end the text and pay it.
  for (int i = 0; i < 30; ++i) UpdateFlyingTexts(0.01f);
  EXPECT_EQ(Game.Score, 200);
  EXPECT_EQ(Game.LevelPoints, 200);
}

TEST_F(FlyingTextsTest, ReservedSlotsStayReservedAndAPaidSlotNeverPaysTwice) {
  ASSERT_EQ(SpawnFlyingTextAt(0, 7, "COMBO", 0.1f, 0, 0, 0, 0, 255, 255, 255, 2.0f, -1.5f, 0, 0, 0, 0, 0), 1);
  // Index 32 lies outside the pool and is refused with 0.
  EXPECT_EQ(SpawnFlyingTextAt(32, 7, "x", 1.0f, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0), 0);
  UpdateFlyingTexts(0.2f);
  EXPECT_EQ(FlyingTextPool[0].active, 0);
  Spawn("50", 0.1f, 0.0f, 50);
  EXPECT_EQ(FlyingTextPool[0].active, 0);  // the reserved slot was passed over
  EXPECT_EQ(FlyingTextPool[1].active, 1);
  UpdateFlyingTexts(0.2f);
  EXPECT_EQ(Game.Score, 50);
  // Paying has to strip the points from the slot, or reactivating it would add the 50 again.
  ActivateFlyingText(1);  // an ended text brought back carries nothing any more
  UpdateFlyingTexts(0.2f);
  EXPECT_EQ(Game.Score, 50);

  // A live text that is overwritten in its slot pays first.
  Spawn("30", 5.0f, 0.0f, 30);
  // Slot 0 is still reserved though inactive, so the new text lands in slot 1. Overwriting it
  // there adds its 30 to the 50 already paid.
  ASSERT_EQ(FlyingTextPool[1].points, 30);
  SpawnFlyingTextAt(1, 7, "SHAPE", 1.0f, 0, 0, 0, 0, 255, 255, 255, 2.0f, -1.5f, 0, 0, 0, 0, 0);
  EXPECT_EQ(Game.Score, 80);
  EXPECT_STREQ(FlyingTextPool[1].text, "SHAPE");
}

TEST_F(FlyingTextsTest, LongTextsAreCutAndDelaysHold) {
  const std::string longText(100, 'a');
  SpawnFlyingText(2, longText.c_str(), 1.0f, 0, 0, 10, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0.3f);
  EXPECT_EQ(std::strlen(FlyingTextPool[0].text), 63u);
  // The first step uses up 0.2 of the 0.3 second delay and leaves position and life alone. The
  // second ends the delay but its spare 0.1 second is dropped, so only the third moves the text,
  // by 10 * 0.2 = 2.
  UpdateFlyingTexts(0.2f);
  EXPECT_FLOAT_EQ(FlyingTextPool[0].x, 0.0f);
  EXPECT_FLOAT_EQ(FlyingTextPool[0].life, 1.0f);
  UpdateFlyingTexts(0.2f);
  UpdateFlyingTexts(0.2f);
  EXPECT_FLOAT_EQ(FlyingTextPool[0].x, 2.0f);
}

TEST_F(FlyingTextsTest, ClearingPaysEveryTextAtOnceWithMultiplierAndCombo) {
  Spawn("10", 5.0f, 0.0f, 10);
  Spawn("20", 5.0f, 0.0f, 20, 1);
  Spawn("", 5.0f, 0.0f, 0);
  Game.Combo = 3;
  Game.ScoreMultiplierTime = 1.0f;
  ClearFlyingTexts();
  // Only the text spawned with the combo flag is scaled, by factor 2 and combo 3, giving 10 + 120
  // = 130. The second clearing must find nothing left to pay.
  EXPECT_EQ(Game.Score, 10 + 20 * 2 * 3);
  EXPECT_EQ(Game.BestComboInGame, 3);
  for (const FlyingText& t : FlyingTextPool) EXPECT_EQ(t.active, 0);
  ClearFlyingTexts();
  EXPECT_EQ(Game.Score, 130);
}

}  // namespace
