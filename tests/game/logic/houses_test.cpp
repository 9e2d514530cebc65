// The house state machine and the effects of losing and repairing houses.
#include "game/logic/houses.h"

#include <vector>

#include "bonuses_fixture.h"

namespace {

class HousesTest : public BonusFixture {};

TEST_F(HousesTest, StateMachine) {
  struct Case {
    const char* name;
    // HousesLeft acts as the highest standing index: with 0, house 1 has fallen, and with 2 all
    // three stand. This decides whether an idle house fidgets or shows the ruin.
    int index, housesLeft;
    House start;
    float seconds;
    int state, next, frame;
  } cases[] = {
      // state, next, frame, frame timer, idle timer
      {"idle standing house fidgets", 1, 2, {0, 0, 0, 5.0f, 0.05f}, 0.1f, 0, 1, 0},
      {"idle fallen house shows the ruin", 1, 0, {0, 0, 0, 5.0f, 0.05f}, 0.1f, 0, 5, 0},
      {"idle waits for its timer", 1, 2, {0, 0, 0, 5.0f, 3.0f}, 0.1f, 0, 0, 0},
      {"the next state starts at its first frame", 0, 2, {0, 1, 0, 0.01f, 9.0f}, 0.02f, 1, 0, 30},
      {"a frame within the animation", 0, 2, {2, 0, 10, 0.01f, 9.0f}, 0.02f, 2, 0, 11},
      {"cheer ends in idle", 0, 2, {2, 0, 29, 0.01f, 9.0f}, 0.02f, 0, 0, 0},
      {"destroyed goes on to the ruin", 2, 1, {4, 5, 50, 0.01f, 9.0f}, 0.02f, 5, 0, 50},
      {"rebuilt reaches its last frame", 2, 2, {3, 0, 79, 0.01f, 9.0f}, 0.02f, 3, 0, 80},
      {"the frame timer still runs", 0, 2, {1, 0, 35, 0.5f, 9.0f}, 0.02f, 1, 0, 35},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Game.HousesLeft = c.housesLeft;
    House h = c.start;
    // In the first case the idle timer of 0.05 runs out within 0.1 s and picks state 1, but the
    // house stays idle while its frame timer has time left. In the destroyed case frame 50 ends
    // state 4 and also begins state 5, so the frame number does not change.
    UpdateHouse(h, c.index, c.seconds);
    EXPECT_EQ(h.state, c.state);
    EXPECT_EQ(h.nextState, c.next);
    EXPECT_EQ(h.frame, c.frame);
  }
}

TEST_F(HousesTest, TimersAreResetOnTheirEvents) {
  House h{0, 0, 0, 5.0f, 0.05f};
  UpdateHouse(h, 0, 0.1f);
  // Picking the next state also renews the idle timer, to somewhere from 10 to 20 seconds.
  EXPECT_GE(h.idleTimer, 10.0f);
  EXPECT_LE(h.idleTimer, 20.0f);
  House cheer{2, 0, 29, 0.01f, 9.0f};
  UpdateHouse(cheer, 0, 0.02f);
  EXPECT_GE(cheer.frameTimer, 0.4f);  // entering idle
  EXPECT_LE(cheer.frameTimer, 0.8f);
  House running{2, 0, 5, 0.01f, 9.0f};
  UpdateHouse(running, 0, 0.02f);
  // The frame time starts over at 0.08; the overshoot of 0.01 s is not carried into it.
  EXPECT_FLOAT_EQ(running.frameTimer, 0.08f);
}

TEST_F(HousesTest, PointerReactionLoopsWhileThePointerStaysThenRunsOut) {
  House h{kHousePointer, kHousePointer, 80, 0.0f, 9.0f};
  std::vector<int> frames;
  for (int i = 0; i < 12; ++i) {
    UpdateHouse(h, 0, 0.08f);
    frames.push_back(h.frame);
    h.nextState = kHousePointer;  // the pointer is still over the house
  }
  // From 85 the loop goes back to 82, not to the first frame 80, so 81 plays only once.
  EXPECT_EQ(frames, (std::vector<int>{81, 82, 83, 84, 85, 82, 83, 84, 85, 82, 83, 84}));
  h.nextState = 0;  // the pointer left
  frames.clear();
  for (int i = 0; i < 6; ++i) {
    UpdateHouse(h, 0, 0.08f);
    frames.push_back(h.frame);
  }
  // Leaving does not cut the animation short: from 84 the frames run on to 89 before idle takes
  // over at 0.
  EXPECT_EQ(frames, (std::vector<int>{85, 86, 87, 88, 89, 0}));
  EXPECT_EQ(h.state, kHouseIdle);
}

TEST_F(HousesTest, FrameTable) {
  const int first[] = {0, 30, 0, 60, 40, 50, 80};
  const int last[] = {0, 40, 29, 80, 50, 60, 89};
  for (int s = 0; s < 7; ++s) {
    EXPECT_EQ(HouseFrameFirst(s), first[s]);
    EXPECT_EQ(HouseFrameLast(s), last[s]);
  }
  EXPECT_EQ(HouseFrameFirst(7), 0);
  EXPECT_EQ(HouseFrameLast(-1), 0);
}

TEST_F(HousesTest, OnlyStandingHousesCheer) {
  Game.HousesLeft = 1;
  SetHouseStates(kHouseCheer);
  EXPECT_EQ(Game.Houses[0].nextState, kHouseCheer);
  EXPECT_EQ(Game.Houses[1].nextState, kHouseCheer);
  EXPECT_EQ(Game.Houses[2].nextState, 0);
  // Unlike the cheer, the pointer reaction also reaches the fallen house 2.
  SetHouseStates(kHousePointer);
  EXPECT_EQ(Game.Houses[2].nextState, kHousePointer);
}

TEST_F(HousesTest, LosingHousesBurstsAndDestroysThem) {
  AllHousesLostEffect(0);
  EXPECT_EQ(SpritesOf(121), 1);
  EXPECT_EQ(SpritesOf(80), 0);
  ClearSprites();
  Game.HousesLeft = -1;
  AllHousesLostEffect(1);
  EXPECT_EQ(SpritesOf(121), 1);
  EXPECT_EQ(SpritesOf(80), 12);  // four points per house
  EXPECT_EQ(SpritesOf(81) + SpritesOf(82), 12);
  // Only the request is set at this point; the state itself changes later, in UpdateHouse.
  for (const House& h : Game.Houses) EXPECT_EQ(h.nextState, kHouseDestroyed);
  ClearSprites();
  // Indices 3 and -1 lie just outside the three houses and must add no sprites.
  HouseDestroyEffect(3);
  HouseDestroyEffect(-1);
  EXPECT_EQ(CountActiveSprites(), 0);
}

TEST_F(HousesTest, RepairSparklesOnlyForAHouseIndex) {
  for (int left : {-1, 3}) {
    Game.HousesLeft = left;
    HouseRepairEffect();
    EXPECT_EQ(CountActiveSprites(), 0);
  }
  Game.HousesLeft = 1;
  HouseRepairEffect();
  EXPECT_EQ(SpritesOf(100), 100);
  for (const SpriteSlot& s : SpritePool) {
    if (!s.active) continue;
    // The sparkles stay within 50 units of (400, 525) on each axis, the spot for house 1.
    EXPECT_NEAR(s.x, 400.0f, 50.0f);
    EXPECT_NEAR(s.y, 525.0f, 50.0f);
  }
}

}  // namespace
