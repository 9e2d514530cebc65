// The sprite pool and the effect spawners.
#include "game/interface/sprites.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "framework/util/game_random.h"
#include "game/interface/effects.h"
#include "game/interface/game_services.h"
#include "support/recording_service_host.h"

namespace {

// Checks how sprites are spawned into the shared SpritePool, which frame they show as time passes,
// and when their slots become free again. Each test begins with a zeroed pool, a recording host
// that reports 8 cels for images without an entry of their own, and a fixed random seed. Spawns
// take the lowest free slot, so results are read straight from SpritePool by index, and Spawners
// clears the pool between its groups to start at slot 0 again. FramesOf works on a slot of its own
// outside the pool.
class SpritesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::memset(SpritePool, 0, sizeof SpritePool);
    services_ = &InstallRecordingServiceHost();
    services_->otherCels = 8;
    SetRandomSeed(99);
  }
  void TearDown() override { SetGameServiceHost(nullptr); }

  // Frames shown by a sprite of `frames` cels stepped by `dt` until it ends.
  static std::vector<int> FramesOf(const SpriteAnimation& a, int frames, float dt) {
    SpriteSlot s{};
    s.active = 1;
    s.animation = a;
    s.frameCount = frames;
    s.alpha = 1.0f;
    std::vector<int> shown;
    PickSpriteFrame(&s);
    // PickSpriteFrame ends the sprite by clearing active and nothing else here stops the loop, so
    // an animation that repeats for ever must not be passed in.
    while (s.active) {
      if (shown.empty() || shown.back() != s.frame) shown.push_back(s.frame);
      s.elapsed += dt;
      PickSpriteFrame(&s);
    }
    return shown;
  }

  RecordingServiceHost* services_ = nullptr;
};

TEST_F(SpritesTest, FrameChoiceByMode) {
  struct Case {
    const char* name;
    SpriteAnimation animation;
    int frames;
    std::vector<int> shown;
  } cases[] = {
      {"forward", {kAnimForward, 1.0f, 1, 1, 0, 0, 0, 1, 0}, 4, {0, 1, 2, 3}},
      {"forward, two loops", {kAnimForward, 1.0f, 2, 1, 0, 0, 0, 1, 0}, 3, {0, 1, 2, 0, 1, 2}},
      {"backward", {kAnimBackward, 1.0f, 1, 1, 0, 0, 0, 1, 0}, 4, {3, 2, 1, 0}},
      {"ping-pong", {kAnimPingPong, 1.0f, 1, 1, 0, 0, 0, 1, 0}, 6, {0, 1, 2, 3, 4, 5, 4, 3, 2, 1, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The step must be shorter than the time one frame stays visible, or frames would be missing
    // from the list.
    std::vector<int> shown = FramesOf(c.animation, c.frames, 0.001f);
    // Ping-pong shows the last frame twice in a row (5..0 after 0..5), which the run-length
    // listing folds into one.
    EXPECT_EQ(shown, c.shown);
  }
}

TEST_F(SpritesTest, SpawnFillsTheFirstFreeSlotAndRefusesWhatCannotPlay) {
  // The arguments are duration, starting alpha, alpha change per second and scale change per
  // second; the scale itself starts at 1.
  const SpriteAnimation a = OneShotAnimation(1.0f, 0.5f, 0.0f, 2.0f);
  ASSERT_EQ(SpawnSprite(&a, 3, 10, 20, 1, 2, 10, 20, 30, 1, 0.0f), 1);
  const SpriteSlot& s = SpritePool[0];
  EXPECT_EQ(s.image, 3);
  EXPECT_FLOAT_EQ(s.alpha, 0.5f);
  EXPECT_FLOAT_EQ(s.scale, 1.0f);
  EXPECT_FLOAT_EQ(s.scaleRate, 2.0f);
  EXPECT_EQ(s.frameCount, 8);
  EXPECT_EQ(s.blue, 30);

  // An entry in cels takes precedence over otherCels, so only image 7 loses its 8 cels.
  services_->cels[7] = 0;
  EXPECT_EQ(SpawnSprite(&a, 7, 0, 0, 0, 0, 255, 255, 255, 0, 0.0f), 0);           // an image without cels
  EXPECT_EQ(SpawnSprite(&BurstAnimationTable[4], 3, 0, 0, 0, 0, 0, 0, 0, 0, 0), 0);  // duration 0
  EXPECT_EQ(SpawnSprite(&BurstAnimationTable[40], 3, 0, 0, 0, 0, 0, 0, 0, 0, 0), 0);
  EXPECT_EQ(CountActiveSprites(), 1);

  for (int i = 1; i < kSpritePoolSize; ++i) ASSERT_EQ(SpawnSprite(&a, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0.0f), 1);
  // A copy, not a reference like s above: comparing it with the slot afterwards shows whether the
  // refused spawn overwrote anything.
  const SpriteSlot last = SpritePool[kSpritePoolSize - 1];
  EXPECT_EQ(SpawnSprite(&a, 5, 1, 1, 0, 0, 0, 0, 0, 0, 0.0f), 0);  // the 1,025th
  EXPECT_EQ(std::memcmp(&last, &SpritePool[kSpritePoolSize - 1], sizeof last), 0);

  // Without a host no image has cels, so nothing spawns.
  ClearSprites();
  SetGameServiceHost(nullptr);
  EXPECT_EQ(SpawnSprite(&a, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0.0f), 0);
}

TEST_F(SpritesTest, ADelayedSpriteWaitsInPlace) {
  const SpriteAnimation a = OneShotAnimation(0.4f);
  SpawnSprite(&a, 3, 10, 20, 100, 0, 255, 255, 255, 0, 0.2f);
  // Two steps of 0.1 use up the 0.2 s delay, during which the sprite neither moves nor ages. The
  // next step then counts in full: x becomes 10 + 100 * 0.125 = 22.5.
  for (int i = 0; i < 2; ++i) UpdateSprites(0.1f);
  EXPECT_FLOAT_EQ(SpritePool[0].x, 10.0f);
  EXPECT_EQ(SpritePool[0].frame, 0);
  EXPECT_FLOAT_EQ(SpritePool[0].elapsed, 0.0f);
  UpdateSprites(0.125f);
  EXPECT_FLOAT_EQ(SpritePool[0].x, 22.5f);
  EXPECT_EQ(SpritePool[0].frame, 2);  // 0.125 of 0.4 s over 8 cels
  for (int i = 0; i < 4; ++i) UpdateSprites(0.1f);
  EXPECT_EQ(SpritePool[0].active, 0);

  // A fading sprite ends when its alpha is used up.
  const SpriteAnimation fade = OneShotAnimation(10.0f, 1.0f, -2.0f);
  SpawnSprite(&fade, 3, 0, 0, 0, 0, 255, 255, 255, 0, 0.0f);
  // Alpha falls from 1 to 1 - 2 * 0.4 = 0.2, and the next step would take it to -0.2, long before
  // the 10 s duration is over.
  UpdateSprites(0.4f);
  EXPECT_EQ(SpritePool[0].active, 1);
  UpdateSprites(0.2f);
  EXPECT_EQ(SpritePool[0].active, 0);
}

TEST_F(SpritesTest, Spawners) {
  SpawnStar(5, 6, 0.1f, 2);  // bright
  SpawnStar(5, 6, 0.1f, 1);  // dim
  EXPECT_FLOAT_EQ(SpritePool[0].alpha, 1.0f);
  EXPECT_FLOAT_EQ(SpritePool[1].alpha, 0.4f);
  EXPECT_EQ(SpritePool[0].red, 255);
  EXPECT_EQ(SpritePool[1].green, 255);
  EXPECT_EQ(SpritePool[0].image, 132);
  EXPECT_EQ(SpritePool[0].additive, 1);

  ClearSprites();
  SpawnSparklePair(1, 2, 0.0f, 9);  // a colour above 4 is chosen at random
  EXPECT_EQ(SpritePool[0].image, 130);
  EXPECT_EQ(SpritePool[1].image, 131);
  EXPECT_EQ(SpritePool[1].red + SpritePool[1].green + SpritePool[1].blue, 3 * 255);

  ClearSprites();
  SpawnStarColumns(0);
  EXPECT_EQ(CountActiveSprites(), 60);
  for (int i = 0; i < 60; ++i) {
    const SpriteSlot& s = SpritePool[i];
    EXPECT_TRUE((s.x >= 20 && s.x <= 170) || (s.x >= 630 && s.x <= 780)) << i;
    // Integer division gives two neighbouring sprites the same delay: 0 and 1 start at once, 58
    // and 59 after 0.58 s.
    EXPECT_NEAR(s.startDelay, (i / 2) * 0.02f, 1e-5f);
  }

  ClearSprites();
  CurrentBurst = {5, 100, 255, 0, 0, 1};
  SpawnParticleBurst(400, 300, 10, 10, 0.0f, 0.5f, 12);
  EXPECT_EQ(CountActiveSprites(), 12);
  // An animation index of 64 or -1, and later a second value of 256, make the burst spawn nothing,
  // so the count stays at the 12 of the first burst.
  CurrentBurst.animation = 64;
  SpawnParticleBurst(400, 300, 10, 10, 0.0f, 0.5f, 12);
  CurrentBurst.animation = -1;
  SpawnParticleBurst(400, 300, 10, 10, 0.0f, 0.5f, 12);
  CurrentBurst = {5, 256, 255, 0, 0, 1};
  SpawnParticleBurst(400, 300, 10, 10, 0.0f, 0.5f, 12);
  EXPECT_EQ(CountActiveSprites(), 12);
  // CurrentBurst is a global that SetUp does not reset, so usable values are put back for whatever
  // runs next.
  CurrentBurst = {5, 100, 255, 255, 255, 0};
}

}  // namespace
