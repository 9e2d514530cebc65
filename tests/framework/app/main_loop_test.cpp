// The main loop on the manual clock: the updates, draw attempts and presents of a scripted run
// (loading with its yields and present spacing, the hand-over, a stall and its catch-up, posted
// input, a clock reset, a forced present, a failed present, idle seconds) come at the moments and
// in the order of a trace recorded from the loop that woke every millisecond; and an idle screen
// wakes the loop only for its updates and the draw attempts after them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "app_test_support.h"
#include "framework/graphics/graphics.h"
#include "platform/win/clock.h"
#include "platform/win/window.h"

namespace {

// Writes a line per update ("U"), draw attempt that presented nothing ("D") and one that presented
// ("P"), each with the milliseconds since the start; runs its script after every update.
class TraceApp : public TestApp {
 public:
  void UpdateOnce() override {
    TestApp::UpdateOnce();
    Log('U');
    if (script) script(*this);
  }
  bool DrawIfNeeded() override {
    const bool presented = TestApp::DrawIfNeeded();
    Log(presented ? 'P' : 'D');
    if (afterDraw) std::exchange(afterDraw, nullptr)(*this);
    return presented;
  }
  void Log(char what) {
    trace += what;
    trace += ' ';
    trace += std::to_string(win::timeGetTime() - start);
    trace += '\n';
  }

  uint32_t start = 0;
  std::string trace;
  std::function<void(TraceApp&)> script;
  // Runs once, after the next draw attempt.
  std::function<void(TraceApp&)> afterDraw;
};

class MainLoopTest : public InitializedAppTest<TraceApp> {
 protected:
  void SetUp() override {
    InitializedAppTest::SetUp();
    if (HasFatalFailure()) return;
    app->ResetUpdateClock(false);
    app->start = win::timeGetTime();
  }
};

std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The first line where two traces part, with its number; "" when they are equal.
std::string FirstDifferentLine(const std::string& expected, const std::string& actual) {
  std::istringstream a(expected);
  std::istringstream b(actual);
  std::string left;
  std::string right;
  for (int line = 1;; ++line) {
    const bool moreLeft = static_cast<bool>(std::getline(a, left));
    const bool moreRight = static_cast<bool>(std::getline(b, right));
    if (!moreLeft && !moreRight) return "";
    if (!moreLeft || !moreRight || left != right) {
      return "line " + std::to_string(line) + ": expected \"" + (moreLeft ? left : "(end)") + "\", got \"" +
             (moreRight ? right : "(end)") + "\"";
    }
  }
}

TEST_F(MainLoopTest, UpdatesDrawsAndPresentsComeAsTheyDidWhenTheLoopWokeEveryMillisecond) {
  FillWidget board;
  app->widgetManager->AddWidget(&board);
  FakeDisplay& display = *app->fakeDisplay;
  display.keepsPicture = true;  // an unchanged frame is neither drawn nor presented
  display.presentTakesMs = 3;
  // Loading runs (its thread is left out: the script ends it): the loop yields after each step
  // and spaces the presents out.
  app->loadingStarted = true;
  app->yieldToLoading = true;
  app->script = [&board](TraceApp& a) {
    const int n = a.updateCount;
    if (n % 40 == 0 && n < 340) board.color += 0x010101u;  // a new picture now and then, then none
    if (!a.loadingFinished) win::AdvanceManualClockMs(1);  // updates that take time while loading
    if (n == 60) a.loadingFinished = true;
    if (n == 150) win::AdvanceManualClockMs(250);  // a slow update: the loop catches up
    if (n == 200) win::PostMessage(a.mainWindow, win::WM_MOUSEMOVE, 0, win::MAKELPARAM(5, 5));
    if (n == 230) {
      a.afterDraw = [](TraceApp& b) { win::PostMessage(b.mainWindow, win::WM_KEYDOWN, 'A', 1); };
    }
    if (n == 260) {
      win::AdvanceManualClockMs(400);  // a long operation that the game skips
      a.ResetUpdateClock(false);
    }
    if (n == 300) a.forcePresent = true;
    if (n == 330) a.fakeDisplay->redrawResults = {false};
    if (n == 600) a.exitRequest = true;
  };
  app->RunMessageLoop(-1);
  app->widgetManager->RemoveWidget(&board);

  const std::string path = std::string(KIVRA_APP_GOLDEN_DIR) + "/main_loop_trace.txt";
  if (std::getenv("KIVRA_REWRITE_GOLDEN") != nullptr) {
    std::ofstream(path, std::ios::binary) << app->trace;
    GTEST_SKIP() << "rewrote " << path;
  }
  const std::string expected = ReadText(path);
  ASSERT_FALSE(expected.empty()) << path;
  EXPECT_EQ(FirstDifferentLine(expected, app->trace), "");
}

TEST_F(MainLoopTest, AnIdleScreenWakesTheLoopOnlyForItsUpdatesAndTheDrawAttemptsAfterThem) {
  app->loadingHandedOver = true;
  app->script = [](TraceApp& a) {
    if (win::timeGetTime() - a.start >= 2000) a.exitRequest = true;
  };
  const uint64_t waitsBefore = win::GetThreadWaitCount();
  app->RunMessageLoop(-1);
  const uint64_t wakes = win::GetThreadWaitCount() - waitsBefore;
  const int updates = static_cast<int>(std::count(app->events.begin(), app->events.end(), 'U'));
  EXPECT_NEAR(updates, 200, 2);
  // A loop that wakes every millisecond wakes about four times per update period here.
  EXPECT_LE(wakes, 2u * static_cast<uint64_t>(updates) + 4) << updates << " updates";
}

// A screen that changes now and then: every 97th update, and when the mouse moves over it. Each
// draw is logged ("W" and the milliseconds since the start).
class NowAndThenWidget : public Frost::Widget {
 public:
  explicit NowAndThenWidget(std::string* trace, const uint32_t* start) : trace_(trace), start_(start) {
    SetBounds(0, 0, 800, 600);
  }
  void Update() override {
    if (++updates_ % 97 == 0) Invalidate();
  }
  void MouseMoved(int x, int y) override {
    Frost::Widget::MouseMoved(x, y);
    Invalidate();
  }
  void Draw(Frost::Graphics* g) override {
    *trace_ += "W " + std::to_string(win::timeGetTime() - *start_) + "\n";
    g->SetColor(Color(0xFF000000u | static_cast<uint32_t>(updates_)));
    g->FillRect(0, 0, 800, 600);
  }

 private:
  std::string* trace_;
  const uint32_t* start_;
  int updates_ = 0;
};

// Logs its updates and presents; its script runs after every update.
class IdleScreenApp : public TestApp {
 public:
  void UpdateOnce() override {
    TestApp::UpdateOnce();
    trace += "U " + std::to_string(win::timeGetTime() - start) + "\n";
    if (script) script(*this);
  }
  bool DrawIfNeeded() override {
    const bool presented = TestApp::DrawIfNeeded();
    if (presented) trace += "P " + std::to_string(win::timeGetTime() - start) + "\n";
    return presented;
  }
  uint32_t start = 0;
  std::string trace;
  std::function<void(IdleScreenApp&)> script;
};

// The loop as the scheduler was first driven: every waiting message, then a step, then a
// millisecond's sleep, over and over.
void RunLoopWakingEveryMillisecond(IdleScreenApp& app) {
  while (!app.shutDown) {
    win::MSG msg;
    while (win::PeekMessage(&msg, nullptr, 0, 0, win::PM_REMOVE)) win::DispatchMessage(&msg);
    app.ApplyQueuedMessages();
    if (app.shutDown) break;
    app.RunSchedulerStep(true);
    win::Sleep(1);
  }
}

TEST_F(AppTest, AScreenWithNothingToDrawWakesTheLoopOnlyForItsUpdatesAndDrawsWhenTheLoopThatWokeEveryMsDid) {
  struct Run {
    std::string trace;
    uint64_t waits = 0;
    int updates = 0;
  };
  const auto run = [](bool everyMillisecond) {
    win::SetManualClockMs(100000);
    IdleScreenApp app;
    app.Init();
    EXPECT_TRUE(app.initialized);
    app.loadingHandedOver = true;
    app.fakeDisplay->keepsPicture = true;
    NowAndThenWidget screen(&app.trace, &app.start);
    app.widgetManager->AddWidget(&screen);
    app.ResetUpdateClock(false);
    app.start = win::timeGetTime();
    app.script = [](IdleScreenApp& a) {
      const int n = a.updateCount;
      // The pointer moves over the screen now and then (it draws at the next attempt).
      if (n % 150 == 75) win::PostMessage(a.mainWindow, win::WM_MOUSEMOVE, 0, win::MAKELPARAM(n % 800, 5));
      if (n == 330) a.forcePresent = true;
      if (n == 520) a.fakeDisplay->redrawResults = {false};  // a failed present, retried
      if (n == 700) a.exitRequest = true;
    };
    const uint64_t waitsBefore = win::GetThreadWaitCount();
    if (everyMillisecond) {
      RunLoopWakingEveryMillisecond(app);
    } else {
      app.RunMessageLoop(-1);
    }
    app.widgetManager->RemoveWidget(&screen);
    return Run{app.trace, win::GetThreadWaitCount() - waitsBefore, app.updateCount};
  };
  const Run expected = run(true);
  const Run actual = run(false);
  ASSERT_EQ(expected.updates, 700);
  EXPECT_NE(expected.trace.find("W "), std::string::npos);
  EXPECT_NE(expected.trace.find("P "), std::string::npos);
  EXPECT_EQ(FirstDifferentLine(expected.trace, actual.trace), "");
  // Once per update, and for the draws, presents and input between them.
  EXPECT_LE(actual.waits, static_cast<uint64_t>(actual.updates) * 11 / 10) << actual.updates << " updates";
}

}  // namespace
