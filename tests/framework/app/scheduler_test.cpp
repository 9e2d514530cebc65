// The scheduler on the manual clock: catch-up limit, the update and draw sequence, forced draws after
// the hand-over, presents with nothing dirty, present spacing while loading, the loading thread,
// and deletions deferred past the update that queued them.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <utility>

#include "app_test_support.h"
#include "framework/graphics/graphics.h"
#include "platform/win/module.h"

namespace {

class SchedulerTest : public InitializedAppTest<TestApp> {
 protected:
  void SetUp() override {
    InitializedAppTest::SetUp();
    if (HasFatalFailure()) return;
    app->ResetUpdateClock(false);
  }
  // Runs steps that may not sleep until one wants to; returns the events they made.
  std::string StepsWithoutSleeping(int limit = 2000) {
    app->events.clear();
    for (int i = 0; i < limit && app->RunSchedulerStep(false); ++i) {
    }
    return app->events;
  }
};

TEST_F(SchedulerTest, StallCatchesUpAtMostOneSecond) {
  win::AdvanceManualClockMs(5000);
  const std::string events = StepsWithoutSleeping();
  EXPECT_EQ(std::count(events.begin(), events.end(), 'U'), 100);
  EXPECT_EQ(events.substr(0, 101), std::string(100, 'U') + "D");

  // A reset drops the stall; a reset with discard also catches up nothing for the next second.
  win::AdvanceManualClockMs(5000);
  app->ResetUpdateClock(false);
  EXPECT_EQ(StepsWithoutSleeping().find('U'), std::string::npos);
  app->ResetUpdateClock(true);
  win::AdvanceManualClockMs(300);
  const std::string discarded = StepsWithoutSleeping();
  EXPECT_EQ(std::count(discarded.begin(), discarded.end(), 'U'), 1);
}

TEST_F(SchedulerTest, AccumulatedTwentyFiveMsUpdatesTwiceThenDraws) {
  win::AdvanceManualClockMs(25);
  app->events.clear();
  for (int i = 0; i < 3; ++i) app->RunSchedulerStep(false);
  EXPECT_EQ(app->events, "UUD");
  // With nothing updated since that attempt, the next step sleeps out the period instead.
  const uint32_t before = win::timeGetTime();
  EXPECT_TRUE(app->RunSchedulerStep(true));
  EXPECT_EQ(app->events, "UUD");
  EXPECT_EQ(win::timeGetTime() - before, 5u);
  EXPECT_EQ(app->sleepCount, 1);
}

TEST_F(SchedulerTest, ForcedDrawsOnlyAfterHandOver) {
  win::AdvanceManualClockMs(500);
  EXPECT_EQ(StepsWithoutSleeping().substr(0, 51), std::string(50, 'U') + "D");

  app->loadingHandedOver = true;
  app->ResetUpdateClock(false);
  win::AdvanceManualClockMs(500);
  const std::string events = StepsWithoutSleeping();
  // Nine updates, then the tenth step is a draw attempt, over and over.
  EXPECT_EQ(events.substr(0, 20), "UUUUUUUUUDUUUUUUUUUD");
  EXPECT_EQ(std::count(events.begin(), events.end(), 'U'), 50);
}

TEST_F(SchedulerTest, PresentsWithNothingDirtyOnlyAfterASecondOrWhenForced) {
  FakeDisplay& display = *app->fakeDisplay;
  app->DrawIfNeeded();  // the first pass draws nothing (no widgets)
  const int before = display.redraws;
  app->lastPresentTime = win::timeGetTime() - 999;
  EXPECT_FALSE(app->DrawIfNeeded());
  EXPECT_TRUE(app->lastAttemptIdle);
  app->lastPresentTime = win::timeGetTime() - 1001;
  EXPECT_TRUE(app->DrawIfNeeded());
  EXPECT_EQ(display.redraws, before + 1);
  app->forcePresent = true;
  EXPECT_TRUE(app->DrawIfNeeded());
  EXPECT_FALSE(app->forcePresent);
  EXPECT_EQ(display.redraws, before + 2);
}

TEST_F(SchedulerTest, AnUnchangedFrameIsNeitherDrawnNorPresented) {
  FakeDisplay& display = *app->fakeDisplay;
  display.keepsPicture = true;
  FillWidget board;
  app->widgetManager->AddWidget(&board);
  auto frame = [this] {
    app->UpdateOnce();
    return app->DrawIfNeeded();
  };
  EXPECT_TRUE(frame());
  const int presents = display.redraws;
  const int64_t composed = app->widgetManager->FramesComposed();
  EXPECT_FALSE(frame());
  EXPECT_FALSE(frame());
  EXPECT_EQ(display.redraws, presents);
  EXPECT_EQ(app->widgetManager->FramesComposed(), composed);
  EXPECT_TRUE(app->lastAttemptIdle);

  // A change is drawn and presented; so is the same frame when the window lost its picture or
  // the frame-rate overlay is drawn over it.
  board.color = 0xFF405060u;
  EXPECT_TRUE(frame());
  display.pictureLost = true;
  EXPECT_TRUE(frame());
  display.pictureLost = false;
  app->frameRateOverlay = true;
  EXPECT_TRUE(frame());
  app->frameRateOverlay = false;
  // Without a screen that keeps its picture (3D, a flipping pair), every frame.
  EXPECT_FALSE(frame());
  display.keepsPicture = false;
  EXPECT_TRUE(frame());
  EXPECT_EQ(display.redraws, presents + 4);
  app->widgetManager->RemoveWidget(&board);
}

TEST_F(SchedulerTest, AnIdleDrawAttemptTakenAsMadeIsMadeAfterAllWhenTheLoopWakesBeforeIt) {
  // Nothing to draw on the screen: after an update the next step, a draw attempt, is taken as made
  // when the loop plans its steps, and so is the rest after it.
  for (const bool wokenBefore : {true, false}) {
    SCOPED_TRACE(wokenBefore ? "woken before the attempt" : "woken at it");
    app->ResetUpdateClock(false);
    app->lastBlankCheck = win::timeGetTime();  // no idle-blanking check due
    win::AdvanceManualClockMs(10);
    app->events.clear();
    ASSERT_TRUE(app->RunSchedulerStep(true));
    ASSERT_EQ(app->events, "U");
    const uint32_t attempt = win::timeGetTime() + 1;
    const int sleeps = app->sleepCount;
    app->nextStepTime = app->ScheduleNextStep();
    EXPECT_EQ(app->nextStepTime, attempt + 10);  // the attempt, then the rest of the period
    EXPECT_FALSE(app->updatedSinceDraw);
    // Input comes (the screen has something to draw now) and wakes the loop.
    FillWidget board;
    app->widgetManager->AddWidget(&board);
    board.Invalidate();
    app->TakeWake(wokenBefore ? attempt - 1 : attempt);
    if (wokenBefore) {
      // The attempt is made at its time, and draws.
      EXPECT_EQ(app->nextStepTime, attempt);
      EXPECT_TRUE(app->updatedSinceDraw);
      EXPECT_EQ(app->sleepCount, sleeps);
      win::SetManualClockMs(attempt);
      app->RunSchedulerStep(true);
      EXPECT_EQ(app->events, "UD");
    } else {
      EXPECT_EQ(app->nextStepTime, attempt + 10);
      EXPECT_FALSE(app->updatedSinceDraw);
      EXPECT_EQ(app->sleepCount, sleeps + 1);
    }
    app->widgetManager->RemoveWidget(&board);
  }
}

TEST_F(SchedulerTest, PresentSpacingWhileLoading) {
  app->loadingStarted = true;  // loading runs (no thread needed for the spacing)
  struct Case {
    double presentMs;
    uint32_t expectedOffset;
  };
  for (const Case& c : {Case{5, 50}, Case{40, 75}}) {
    FakeDisplay& display = *app->fakeDisplay;
    display.presentTakesMs = c.presentMs;
    const uint32_t now = win::timeGetTime();
    app->nextPresentTime = now;
    app->forcePresent = true;
    ASSERT_TRUE(app->DrawIfNeeded());
    EXPECT_EQ(app->nextPresentTime - now, c.expectedOffset) << c.presentMs;
    // Before that time no present starts.
    app->forcePresent = true;
    EXPECT_FALSE(app->DrawIfNeeded());
    win::SetManualClockMs(app->nextPresentTime + 1.0);
  }
  // Never earlier than the present's end.
  app->fakeDisplay->presentTakesMs = 200;
  const uint32_t now = win::timeGetTime();
  app->nextPresentTime = now - 1000;
  app->forcePresent = true;
  ASSERT_TRUE(app->DrawIfNeeded());
  EXPECT_EQ(app->nextPresentTime.load(), now + 200);
  // Once loading has finished presents follow each other freely.
  app->loadingFinished = true;
  app->fakeDisplay->presentTakesMs = 5;
  app->forcePresent = true;
  ASSERT_TRUE(app->DrawIfNeeded());
  EXPECT_EQ(app->nextPresentTime.load(), win::timeGetTime());
}

TEST_F(SchedulerTest, LoadingRunsOnItsOwnThreadAndHandsOverOnTheMainThread) {
  app->LaunchLoadingThread();
  app->LaunchLoadingThread();  // started once only
  EXPECT_TRUE(app->yieldToLoading);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!app->loadingHandedOver && std::chrono::steady_clock::now() < deadline) {
    app->RunSchedulerStep(true);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ASSERT_TRUE(app->loadingHandedOver);
  EXPECT_EQ(app->loads, 1);
  EXPECT_EQ(app->handOvers, 1);
  EXPECT_NE(app->loadingThread, std::this_thread::get_id());
  EXPECT_EQ(app->handOverThread, std::this_thread::get_id());
  EXPECT_FALSE(app->yieldToLoading);
  EXPECT_DOUBLE_EQ(app->GetLoadingProgress(), 1.0);
}

TEST_F(SchedulerTest, LoadingProgress) {
  EXPECT_DOUBLE_EQ(app->GetLoadingProgress(), 0.0);
  app->loadingStarted = true;
  EXPECT_DOUBLE_EQ(app->GetLoadingProgress(), 0.0);  // total 0
  app->loadingTotal = 20;
  app->loadingDone = 5;
  EXPECT_DOUBLE_EQ(app->GetLoadingProgress(), 0.25);
  app->loadingDone = 30;
  EXPECT_DOUBLE_EQ(app->GetLoadingProgress(), 1.0);
  app->loadingStarted = false;  // nothing ran: no thread to wait for at the end
}

// Queues itself for deletion during its first update and counts what it sees.
class SelfDeletingWidget : public Frost::Widget {
 public:
  explicit SelfDeletingWidget(int* deleted) : deleted_(deleted) {}
  ~SelfDeletingWidget() override { ++*deleted_; }
  void Update() override {
    Frost::Widget::Update();
    EXPECT_EQ(*deleted_, 0);
    AppInstance->widgetManager->RemoveWidget(this);
    AppInstance->QueueWidgetDeletion(this);
  }

 private:
  int* deleted_;
};

TEST_F(SchedulerTest, WidgetQueuedDuringItsUpdateIsDeletedRightAfterIt) {
  int deleted = 0;
  app->widgetManager->AddWidget(new SelfDeletingWidget(&deleted));
  win::AdvanceManualClockMs(10);
  app->RunSchedulerStep(false);
  EXPECT_EQ(deleted, 1);
  EXPECT_TRUE(app->queuedDeletions.empty());
}

TEST_F(SchedulerTest, FailedPresentRetriesAndReinitialises) {
  FakeDisplay& display = *app->fakeDisplay;
  const size_t inits = display.initWindows.size();
  display.redrawResults = {false};
  app->forcePresent = true;
  app->DrawIfNeeded();
  EXPECT_TRUE(app->displayRetrying);
  EXPECT_EQ(display.initWindows.size(), inits + 1);  // active: re-initialised at once
  // While retrying a draw attempt only presents, and a good present ends the retry.
  app->DrawIfNeeded();
  EXPECT_FALSE(app->displayRetrying);
}

TEST_F(SchedulerTest, CursorThreadMovesAtOnceOnlyWellAfterTheNextPresent) {
  FakeDisplay& display = *app->fakeDisplay;
  // The last mouse event put the cursor at (0, 0) of the screen; the client origin is elsewhere.
  app->clientOriginX = -10;
  app->clientOriginY = -20;
  app->nextPresentTime = win::timeGetTime();
  // A present is due: only recorded, and looked at again a period later.
  EXPECT_FALSE(app->CursorThreadStep());
  ASSERT_EQ(display.records.size(), 1u);
  EXPECT_EQ(display.records[0], std::make_pair(10, 20));
  win::AdvanceManualClockMs(19);  // more than the frame period (13) + 5
  app->CursorThreadStep();
  ASSERT_EQ(display.moves.size(), 1u);
  EXPECT_EQ(display.moves[0], std::make_pair(10, 20));
  // With the cursor drawn where the pointer is there is nothing to do.
  app->clientOriginX = 0;
  app->clientOriginY = 0;
  EXPECT_TRUE(app->CursorThreadStep());
  EXPECT_EQ(display.moves.size(), 1u);
}

// Draws the cursor where it is moved to, as the display device does; safe across threads.
class FollowingDisplay : public FakeDisplay {
 public:
  using FakeDisplay::FakeDisplay;
  void MoveCursorNow(int32_t x, int32_t y) override {
    std::lock_guard<std::mutex> lock(mutex_);
    drawn_ = {x, y};
    ++moveCount_;
    moved_.notify_all();
  }
  void DrawnCursorPos(int32_t* x, int32_t* y) override {
    std::lock_guard<std::mutex> lock(mutex_);
    ++looks_;
    *x = drawn_.first;
    *y = drawn_.second;
  }
  // Waits (at most ten seconds) until `count` moves were made; the last one's place.
  std::pair<int, int> WaitForMoves(int count) {
    std::unique_lock<std::mutex> lock(mutex_);
    moved_.wait_for(lock, std::chrono::seconds(10), [&] { return moveCount_ >= count; });
    return moveCount_ >= count ? drawn_ : std::make_pair(-1, -1);
  }
  int Looks() {
    std::lock_guard<std::mutex> lock(mutex_);
    return looks_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable moved_;
  std::pair<int, int> drawn_{0, 0};
  int moveCount_ = 0;
  int looks_ = 0;
};

class FollowingCursorApp : public TestApp {
 public:
  FollowingCursorApp() {
    seams.newDisplay = [this](Frost::AppBase& app) {
      following = new FollowingDisplay(&app);
      fakeDisplay = following;
      return following;
    };
  }
  FollowingDisplay* following = nullptr;
};

using CursorThreadTest = InitializedAppTest<FollowingCursorApp>;

TEST_F(CursorThreadTest, SleepsWhileThePointerStaysAndMovesTheCursorWhenItMoves) {
  win::POINT pointer{0, 0};
  win::GetCursorPos(&pointer);
  app->clientOriginX = pointer.x - 40;
  app->clientOriginY = pointer.y - 30;
  app->nextPresentTime = win::timeGetTime() - 1000;  // no present coming: moved at once
  app->LaunchCursorThread();
  EXPECT_EQ(app->following->WaitForMoves(1), std::make_pair(40, 30));
  // Still pointer, still thread: it neither looks again nor sleeps in steps (which would advance
  // the manual clock).
  const int looks = app->following->Looks();
  const uint32_t clock = win::timeGetTime();
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_LE(app->following->Looks(), looks + 1);
  EXPECT_EQ(win::timeGetTime(), clock);
  // The window moved under the pointer: the main loop publishes the new place and the thread
  // draws the cursor there.
  app->clientOriginX = pointer.x - 45;
  app->PublishCursorTarget();
  EXPECT_EQ(app->following->WaitForMoves(2), std::make_pair(45, 30));
  app->Shutdown();  // the waiting thread sees it
  EXPECT_FALSE(app->cursorThreadRunning);
}

}  // namespace

namespace {

// Asks to exit after a number of updates.
class ExitingApp : public TestApp {
 public:
  void UpdateOnce() override {
    TestApp::UpdateOnce();
    // Past a second (one present is due) and once the loading thread, which runs in real time while
    // the clock is fake, has handed over and a frame was drawn; the cap keeps a fault from hanging.
    if ((updateCount >= 150 && loadingHandedOver && drawCount > 0) || updateCount >= 1000000) {
      exitRequest = true;
    }
  }
};

TEST_F(AppTest, RunLoopsUntilTheExitRequestThenReportsAndSaves) {
  std::vector<std::string> lines;
  win::SetDebugOutputHook([&lines](const std::string& text) { lines.push_back(text); });
  {
    ExitingApp app;
    app.autoStartLoadingThread = true;
    app.Init();
    ASSERT_TRUE(app.initialized);
    app.Run();
    EXPECT_TRUE(app.shutDown);
    EXPECT_FALSE(app.inMainLoop);
    EXPECT_FALSE(app.cursorThreadRunning);
    EXPECT_EQ(app.loads, 1);
    EXPECT_EQ(app.handOvers, 1);
    EXPECT_GE(app.updateCount, 150);
    EXPECT_GT(app.drawCount, 0);
    int inProgress = -1;
    ASSERT_TRUE(app.ReadRegistryInteger("InProgress", &inProgress));
    EXPECT_EQ(inProgress, 0);
  }
  win::SetDebugOutputHook(nullptr);
  const auto has = [&lines](const std::string& prefix) {
    return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.rfind(prefix, 0) == 0; });
  };
  EXPECT_TRUE(has("Resource Loading Time: "));
  EXPECT_TRUE(has("Seconds       = "));
  EXPECT_TRUE(has("Update Count  = "));
  EXPECT_TRUE(has("Draw Count    = "));
}

}  // namespace

namespace {

TEST_F(SchedulerTest, IdleBlankingWhileTheDesktopScreenSaverIsOnInAWindow) {
  metrics.screenSaverActive = true;
  metrics.screenSaveTimeoutSeconds = 5;  // blank after 3 s without input
  win::SetDesktopMetrics(&metrics);
  app->lastInputInfoAvailable = false;  // the input times are the application's own
  app->lastInputTick = win::timeGetTime();
  win::AdvanceManualClockMs(2000);
  app->forcePresent = true;
  EXPECT_TRUE(app->DrawIfNeeded());
  win::AdvanceManualClockMs(200000);  // no input since
  app->forcePresent = true;
  const int presents = app->fakeDisplay->redraws;
  EXPECT_FALSE(app->DrawIfNeeded());
  EXPECT_TRUE(app->screenBlanked);
  EXPECT_FALSE(app->TryUpdate());
  EXPECT_EQ(app->fakeDisplay->redraws, presents);
  // The desktop's screen saver going off unblanks at the next query.
  metrics.screenSaverActive = false;
  win::SetDesktopMetrics(&metrics);
  win::AdvanceManualClockMs(10001);
  app->forcePresent = true;
  EXPECT_TRUE(app->DrawIfNeeded());
  EXPECT_FALSE(app->screenBlanked);
}

}  // namespace

namespace {

// Locked to the vertical sync (75 Hz here): a step is a frame, the presents that wait for the
// vertical blank advance the clock, and each update is 1.33 periods of game time.
class VSyncLockedTest : public SchedulerTest {
 protected:
  void SetUp() override {
    SchedulerTest::SetUp();
    if (HasFatalFailure()) return;
    app->vsyncLocked = true;
    app->waitForVSync = true;
    app->softVSync = false;  // windowed, the presents wait for the vertical blank
    ASSERT_EQ(app->refreshRate, 75);
  }
  std::string Steps(int count, double presentMs) {
    app->fakeDisplay->presentTakesMs = presentMs;
    app->events.clear();
    for (int i = 0; i < count; ++i) {
      app->forcePresent = true;  // a frame with something to show
      app->RunSchedulerStep(false);
    }
    return app->events;
  }
};

TEST_F(VSyncLockedTest, EachFrameUpdatesOnceAndEveryThirdTwice) {
  // The first attempt presents; then an update and a present alternate, and the fraction step
  // adds a whole update every third frame.
  EXPECT_EQ(Steps(7, 13), "DUDUDUUD");
  // A frame whose present took 30 ms is caught up by a second update before the next present
  // (the third of them also brings its extra whole update).
  EXPECT_EQ(Steps(2, 30), "UD");
  EXPECT_EQ(Steps(4, 13), "UUUDU");
  EXPECT_FALSE(app->vsyncGivenUp);
}

TEST_F(VSyncLockedTest, ActiveOnlyWhenThePresentsWaitAndTheLastAttemptPresented) {
  app->softVSync = true;  // windowed presents paced by sleeping: the normal scheduler
  win::AdvanceManualClockMs(25);
  EXPECT_EQ(Steps(3, 0), "UUD");
  app->softVSync = false;
  app->lastAttemptIdle = true;
  EXPECT_FALSE(app->VSyncLockActive());
  app->lastAttemptIdle = false;
  EXPECT_TRUE(app->VSyncLockActive());
  app->waitForVSync = false;
  EXPECT_FALSE(app->VSyncLockActive());
  app->windowedActual = false;  // full screen presents are flips
  EXPECT_TRUE(app->VSyncLockActive());
}

TEST_F(VSyncLockedTest, PresentsThatDoNotWaitGiveTheLockUpForGood) {
  // No time passes in a present: a second's worth of updates runs in no time, three times over;
  // then the normal scheduler has nothing to catch up.
  const std::string events = Steps(1000, 0);
  EXPECT_TRUE(app->vsyncGivenUp);
  EXPECT_EQ(std::count(events.begin(), events.end(), 'U'), 400);
  EXPECT_FALSE(app->VSyncLockActive());
}

}  // namespace
