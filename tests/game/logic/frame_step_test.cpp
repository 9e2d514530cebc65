// The frame clock: a frame's duration from the game clock, bounded to 0.001..100 ms.
#include "game/logic/frame_step.h"

#include <gtest/gtest.h>

#include "framework/util/game_clock.h"
#include "game/data/game_state.h"
#include "platform/win/clock.h"

namespace {

// The manual clock makes frame lengths exact. SetUp runs one whole frame from a zeroed state,
// after which the last reading equals the current one at 10000 ms and each test measures from
// there.
class FrameClockTest : public ::testing::Test {
 protected:
  void SetUp() override {
    win::UseManualClock(true);
    ResetGameClockProbe();
    win::SetManualClockMs(10000.0);
    Game.ClockNowMs = Game.ClockLastMs = 0.0;
    StepFrameClock();
    EndFrameClock();
  }
  void TearDown() override {
    win::UseManualClock(false);
    ResetGameClockProbe();
  }

  // EndFrameClock is left to the tests, because it moves the last reading up to the current one
  // and some checks need the reading as the step left it.
  void Frame(double advanceMs) {
    win::AdvanceManualClockMs(advanceMs);
    StepFrameClock();
  }
};

TEST_F(FrameClockTest, OrdinaryFrameTakesTheElapsedTime) {
  Frame(16.6);
  EXPECT_NEAR(Game.FrameDeltaMs, 16.6, 1e-9);
  EXPECT_FLOAT_EQ(Game.FrameSeconds, 0.0166f);
  EXPECT_EQ(Game.FrameMs, 17);
  EXPECT_EQ(Game.FrameMsCopy, 17);
  EXPECT_DOUBLE_EQ(Game.FrameDeltaMsCopy, Game.FrameDeltaMs);
  EXPECT_FLOAT_EQ(Game.FrameSecondsCopy, Game.FrameSeconds);
  EXPECT_EQ(Game.ClockNowMsRounded, 10017);
  EXPECT_EQ(Game.ClockLastMsRounded, 10000);
  EndFrameClock();
  EXPECT_DOUBLE_EQ(Game.ClockLastMs, Game.ClockNowMs);
}

TEST_F(FrameClockTest, LongStallAdvancesOneHundredMs) {
  Frame(5000.0);
  EXPECT_DOUBLE_EQ(Game.FrameDeltaMs, 100.0);
  EXPECT_EQ(Game.FrameMs, 100);
  EXPECT_FLOAT_EQ(Game.FrameSeconds, 0.1f);
  // The step pulls the last reading forward to 100 ms before the current one, so the two readings
  // agree with the bounded duration.
  EXPECT_DOUBLE_EQ(Game.ClockLastMs, Game.ClockNowMs - 100.0);
}

TEST_F(FrameClockTest, TwoFramesInTheSameMillisecond) {
  EndFrameClock();
  Frame(0.0);
  // The lower bound keeps the duration above zero even when the clock has not moved, while the
  // whole-millisecond value still rounds to 0.
  EXPECT_DOUBLE_EQ(Game.FrameDeltaMs, 0.001);
  EXPECT_EQ(Game.FrameMs, 0);
}

TEST_F(FrameClockTest, ClockBehindAContinuedGameGivesABoundedFrame) {
  // A saved game brings a clock reading far ahead of this run's clock.
  Game.ClockNowMs = Game.ClockLastMs = 9.0e7;
  // The clock now reads 10010 against a last reading of 90,000,000, so the raw difference is
  // negative and must be bounded. Ending that frame takes over the new reading, and the next frame
  // measures a true 20 ms.
  Frame(10.0);
  EXPECT_GE(Game.FrameDeltaMs, 0.001);
  EXPECT_LE(Game.FrameDeltaMs, 100.0);
  EndFrameClock();
  Frame(20.0);
  EXPECT_NEAR(Game.FrameDeltaMs, 20.0, 1e-9);
}

TEST_F(FrameClockTest, ClockPastTheInt32RangeKeepsARoundedPhase) {
  // This lies past the int32 maximum of 2,147,483,647. The first frame absorbs the jump, so the
  // second can be checked at its exact 10 ms.
  win::SetManualClockMs(3.0e9);
  StepFrameClock();
  EndFrameClock();
  Frame(10.0);
  EXPECT_EQ(Game.FrameMs, 10);
  // Only the phase of the drawing depends on it; it wraps instead of overflowing.
  EXPECT_EQ(static_cast<uint32_t>(Game.ClockNowMsRounded), 3000000010u);
}

}  // namespace
