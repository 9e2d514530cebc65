// Damped oscillators: start, delay, decay and index checks.
#include "game/logic/oscillators.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Runs the global oscillator table through its start, update and read functions, checking returned
// values and the fields in Oscillators. A start sets an entry going, updates first use up its
// delay and then advance phase and decay, and the value read is the sine of the phase times the
// amplitude. The table outlives a test, so the fixture clears it before each one.
class OscillatorsTest : public ::testing::Test {
 protected:
  void SetUp() override { ClearOscillators(); }
};

TEST_F(OscillatorsTest, AmplitudeEightStopsAfter22DecayingUpdates) {
  ASSERT_TRUE(StartOscillator(3, 8.0f, 0.0f, 10.0f));
  int updates = 0;
  while (Oscillators[3].active && updates < 100) {
    UpdateOscillators(0.02f);
    ++updates;
  }
  // A decaying update multiplies the amplitude by 0.88: 8 * 0.88^21 is about 0.546 and 8 * 0.88^22
  // about 0.481, so the cutoff lies between them.
  EXPECT_EQ(updates, 22);
  EXPECT_FLOAT_EQ(OscillatorValue(3), 0.0f);
}

TEST_F(OscillatorsTest, DecayStartsOnceTheTimerReachesTheInterval) {
  ASSERT_TRUE(StartOscillator(1, 8.0f, 0.0f, 10.0f));
  UpdateOscillators(0.01f);
  EXPECT_FLOAT_EQ(Oscillators[1].amplitude, 8.0f);
  EXPECT_FLOAT_EQ(OscillatorValue(1), std::sin(0.1f) * 8.0f);
  UpdateOscillators(0.01f);
  EXPECT_FLOAT_EQ(Oscillators[1].amplitude, 8.0f * 0.88f);
  UpdateOscillators(0.001f);  // from now on every update decays
  EXPECT_FLOAT_EQ(Oscillators[1].amplitude, 8.0f * 0.88f * 0.88f);
}

TEST_F(OscillatorsTest, StartDelayHoldsTheValueAtZero) {
  ASSERT_TRUE(StartOscillator(10, -7.0f, 0.05f, 10.0f));
  Oscillators[10].value = 3.0f;
  EXPECT_FLOAT_EQ(OscillatorValue(10), 0.0f);
  UpdateOscillators(0.03f);
  // 0.05 - 0.03 - 0.03 would be -0.01, but the delay stops at 0 and the spare 0.01 is not carried
  // into the phase.
  UpdateOscillators(0.03f);  // the delay ends, nothing else this update
  EXPECT_FLOAT_EQ(Oscillators[10].startDelay, 0.0f);
  EXPECT_FLOAT_EQ(Oscillators[10].phase, 0.0f);
  UpdateOscillators(0.01f);
  EXPECT_FLOAT_EQ(Oscillators[10].phase, 0.1f);
  EXPECT_FLOAT_EQ(OscillatorValue(10), std::sin(0.1f) * -7.0f);
}

TEST_F(OscillatorsTest, RestartKeepsOffsetHeldFlagAndDecayTimer) {
  ASSERT_TRUE(SetOscillatorHeld(0, 1));
  Oscillators[0].phaseOffset = 0.5f;
  Oscillators[0].decayTimer = 0.3f;
  ASSERT_TRUE(StartOscillator(0, 8.0f, 0.0f, 10.0f));
  EXPECT_TRUE(IsOscillatorHeld(0));
  EXPECT_FLOAT_EQ(Oscillators[0].phaseOffset, 0.5f);
  EXPECT_FLOAT_EQ(Oscillators[0].decayTimer, 0.3f);
  ClearOscillators();
  EXPECT_FALSE(IsOscillatorHeld(0));
  EXPECT_FALSE(Oscillators[0].active);
}

TEST_F(OscillatorsTest, IndicesOutsideTheTableAreRefused) {
  const int negative = -1;
  // The cast turns -1 into the largest unsigned value, so it has to fail as an index past 63.
  for (unsigned n : {64u, 1000u, static_cast<unsigned>(negative)}) {
    EXPECT_FALSE(StartOscillator(n, 8.0f, 0.0f, 10.0f));
    EXPECT_FALSE(SetOscillatorHeld(n, 1));
    EXPECT_FALSE(IsOscillatorHeld(n));
    EXPECT_FLOAT_EQ(OscillatorValue(n), 0.0f);
  }
  EXPECT_TRUE(StartOscillator(63, 8.0f, 0.0f, 10.0f));
}

}  // namespace
