/*
 * Checks the critical section and its guard, the high-resolution timer, the seeding of the twister
 * generator and the nesting counter. The timer tests run on a manual clock, so their durations are
 * exact. The framework generator and the nesting depth are shared by the whole process, so their
 * tests rely on the starting state and put it back at the end.
 */
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "framework/util/critical_section.h"
#include "framework/util/high_res_timer.h"
#include "framework/util/nesting_depth.h"
#include "framework/util/twister_generator.h"
#include "platform/win/clock.h"

namespace {

TEST(CriticalSectionTest, ReentrantAndExclusive) {
  CriticalSection section;
  {
    // A guard can be made from a pointer or a reference. Both must be gone before the threads
    // start, or the threads would wait forever at the join.
    CriticalSectionGuard outer(&section);
    CriticalSectionGuard inner(&section);  // the holder may enter again
  }
  long counter = 0;
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&] {
      for (int i = 0; i < 20000; ++i) {
        CriticalSectionGuard guard(section);
        // The plain long has no protection of its own, so overlapping updates would be lost and
        // the sum would fall short of 4 * 20000.
        counter = counter + 1;
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(counter, 80000);
}

TEST(CriticalSectionTest, GuardLeavesWhenAnExceptionPasses) {
  CriticalSection section;
  try {
    CriticalSectionGuard guard(section);
    throw 1;
  } catch (int) {
  }
  bool entered = false;
  // Another thread has to try, because the section lets its holder in again and this thread would
  // succeed even if the guard had not left.
  std::thread other([&] {
    CriticalSectionGuard guard(section);
    entered = true;
  });
  other.join();
  EXPECT_TRUE(entered);
}

class HighResTimerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    win::UseManualClock(true);
    win::SetManualClockMs(1000.0);
  }
  // This runs after a failed assertion too, so the manual clock does not leak into other tests.
  void TearDown() override {
    win::SetCounterUnavailable(false);
    win::UseManualClock(false);
  }
};

TEST_F(HighResTimerTest, MeasuresWhileRunningAndKeepsTheLastValue) {
  HighResTimer timer;
  EXPECT_EQ(timer.GetDuration(), 0.0);  // never started
  timer.Stop();
  EXPECT_FALSE(timer.IsRunning());

  timer.Start();
  win::AdvanceManualClockMs(12.5);
  EXPECT_DOUBLE_EQ(timer.GetDuration(), 12.5);
  win::AdvanceManualClockMs(7.5);
  timer.Stop();
  win::AdvanceManualClockMs(100.0);
  // 12.5 + 7.5 = 20; the 100 ms after Stop are not counted.
  EXPECT_DOUBLE_EQ(timer.GetDuration(), 20.0);
  // Stop keeps the starting point, so a new measurement spans 20 + 100 = 120 ms.
  timer.Measure();  // measures even when stopped
  EXPECT_DOUBLE_EQ(timer.GetDuration(), 120.0);
}

TEST_F(HighResTimerTest, NoCounterKeepsTheLastMeasurement) {
  HighResTimer timer;
  timer.Start();
  win::AdvanceManualClockMs(5.0);
  EXPECT_DOUBLE_EQ(timer.GetDuration(), 5.0);
  win::SetCounterUnavailable(true);
  win::AdvanceManualClockMs(5.0);
  // The running timer tries to measure again but gets no counter value, so it answers 5 and not
  // 10.
  EXPECT_DOUBLE_EQ(timer.GetDuration(), 5.0);
}

TEST(TwisterGeneratorTest, Seeding) {
  TwisterGenerator generator;
  EXPECT_EQ(generator.state[0], 4357u);
  EXPECT_EQ(generator.state[1], 4357u * 69069u);
  // The index is one past the last word, state[623].
  EXPECT_EQ(generator.index, 624);

  generator.Seed(0xFFFFFFFFu);
  uint32_t word = 0xFFFFFFFFu;
  for (int i = 0; i < TwisterGenerator::kStateWords; ++i) {
    ASSERT_EQ(generator.state[i], word) << i;
    word *= 69069u;
  }
  // Zero is replaced by the default seed, since multiplying zero would leave the whole state zero.
  generator.Seed(0);
  EXPECT_EQ(generator.state[0], 4357u);

  EXPECT_EQ(FrameworkGenerator.state[0], 4357u);
  SeedFrameworkGenerator(77);
  EXPECT_EQ(FrameworkGenerator.state[0], 77u);
  uint32_t last = 77;
  for (int i = 1; i < TwisterGenerator::kStateWords; ++i) last *= 69069u;
  EXPECT_EQ(FrameworkGenerator.state[623], last);
  SeedFrameworkGenerator(TwisterGenerator::kDefaultSeed);
}

// Passing false goes one level deeper and true comes back; the result is the new depth.
TEST(NestingDepthTest, NeverBelowZero) {
  EXPECT_EQ(ChangeNestingDepth(true), 0);
  EXPECT_EQ(ChangeNestingDepth(false), 1);
  EXPECT_EQ(ChangeNestingDepth(false), 2);
  EXPECT_EQ(ChangeNestingDepth(true), 1);
  EXPECT_EQ(ChangeNestingDepth(true), 0);
  EXPECT_EQ(ChangeNestingDepth(true), 0);
  // The surplus calls at zero left no debt, so the next level is 1 again.
  EXPECT_EQ(ChangeNestingDepth(false), 1);
  EXPECT_EQ(ChangeNestingDepth(true), 0);
}

}  // namespace
