// Screen-saver mode: what ends it, what it swallows, and its error log in place of boxes.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "app_test_support.h"
#include "support/user_data_folder.h"

namespace {

class ScreenSaverApp : public TestApp {
 public:
  ScreenSaverApp() {
    screenSaverMode = true;
    singleInstanceCheck = true;  // the mode switches it off
  }
};

class ScreenSaverTest : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    userData_ = std::make_unique<ScopedUserDataFolder>((dir_.path() / "data").string());
    app = std::make_unique<ScreenSaverApp>();
    app->Init();
    ASSERT_TRUE(app->initialized);
  }
  void TearDown() override {
    app.reset();
    userData_.reset();
    AppTest::TearDown();
  }
  win::LRESULT Send(win::UINT message, win::WPARAM wParam = 0, win::LPARAM lParam = 0) {
    return Frost::AppBase::WindowProc(app->mainWindow, message, wParam, lParam);
  }
  // Whether a WM_CLOSE for the main window waits in the message queue (taken out).
  bool ClosePosted() {
    bool found = false;
    win::MSG msg;
    while (win::PeekMessage(&msg, app->mainWindow, 0, 0, win::PM_REMOVE)) {
      found = found || msg.message == win::WM_CLOSE;
    }
    return found;
  }
  std::unique_ptr<ScopedUserDataFolder> userData_;
  std::unique_ptr<ScreenSaverApp> app;
};

TEST_F(ScreenSaverTest, StartsWithoutTheInstanceCheckAndWithoutACursor) {
  EXPECT_FALSE(app->singleInstanceCheck);
  EXPECT_EQ(app->cursorNumber, Frost::AppBase::kCursorNone);
  EXPECT_FALSE(app->desktopScreenSaverAllowed == 1);
}

TEST_F(ScreenSaverTest, AKeyEndsItOnceAndSystemCommandsThatWouldLeaveItAreSwallowed) {
  ClosePosted();
  for (win::WPARAM command : {win::SC_SCREENSAVE, win::WPARAM{0xF040}, win::WPARAM{0xF050}, win::SC_CLOSE}) {
    EXPECT_EQ(Send(win::WM_SYSCOMMAND, command), 0);
  }
  EXPECT_FALSE(app->shutDown);
  EXPECT_FALSE(ClosePosted());
  Send(win::WM_KEYDOWN, 'A');
  Send(win::WM_KEYDOWN, 'B');
  EXPECT_TRUE(ClosePosted());
  EXPECT_TRUE(app->screenSaverEnding);
}

TEST_F(ScreenSaverTest, MouseEndsItOnlyAfterMoreThanThreeMoves) {
  ClosePosted();
  for (int i = 1; i <= 3; ++i) Send(win::WM_MOUSEMOVE, 0, win::MAKELPARAM(10 * i, 10));
  Send(win::WM_MOUSEMOVE, 0, win::MAKELPARAM(30, 10));  // the same place: no move
  EXPECT_FALSE(ClosePosted());
  Send(win::WM_MOUSEMOVE, 0, win::MAKELPARAM(40, 10));
  EXPECT_TRUE(ClosePosted());
}

TEST_F(ScreenSaverTest, InputRightAfterTheMonitorWakesIsIgnoredAndDeactivationEndsIt) {
  ClosePosted();
  Send(win::WM_SYSCOMMAND, win::SC_MONITORPOWER, 2);
  win::AdvanceManualClockMs(999);
  Send(win::WM_KEYDOWN, 'A');
  EXPECT_FALSE(ClosePosted());
  Send(win::WM_ACTIVATEAPP, 0);
  EXPECT_TRUE(ClosePosted());
}

TEST_F(ScreenSaverTest, BoxesGoToTheErrorLogStartedAfreshEachRun) {
  const auto log = dir_.path() / "data" / "ScrError.txt";
  { std::ofstream(log) << "from an earlier run\n"; }
  EXPECT_EQ(app->ShowMessageBox("first", "Caption", win::MB_OK), 1);
  app->ShowFatalErrorBox("second");
  EXPECT_TRUE(boxes.empty());
  std::ifstream in(log);
  std::string line1, line2, more;
  std::getline(in, line1);
  std::getline(in, line2);
  EXPECT_FALSE(std::getline(in, more));
  // text, time of day, tick count
  std::istringstream first(line1);
  std::string text, clock;
  unsigned tick = 0;
  first >> text >> clock >> tick;
  EXPECT_EQ(text, "first");
  EXPECT_EQ(clock.size(), 8u);
  EXPECT_EQ(clock[2], ':');
  EXPECT_EQ(tick, win::GetTickCount());
  EXPECT_EQ(line2.rfind("second ", 0), 0u);
}

// In this mode the exit asks nothing about 3D switched on during the run (a test that warned, no
// stored choice), and that unconfirmed switch is not stored.
TEST_F(ScreenSaverTest, NoHardwareAccelerationQuestionAtExit) {
  app->fakeDisplay->testRan = true;
  app->fakeDisplay->testWarned = true;
  app->SetHardwareAcceleration(true, true);
  ASSERT_TRUE(app->changed3DDuringRun);
  app.reset();
  EXPECT_TRUE(boxes.empty()) << boxes.front().text;
  TestApp reader;
  int stored = -1;
  EXPECT_FALSE(reader.ReadRegistryInteger("Is3D", &stored)) << stored;
}

}  // namespace
