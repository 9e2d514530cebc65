// Messages fed to the window procedure and applied from the queue: closes, Alt+Enter, Alt+F4,
// system keys and commands, minimising with its mutes, the wheel, focus loss with a button held,
// the mouse leaving between messages, and the cursor choice.
#include <gtest/gtest.h>

#include "app_test_support.h"
#include "platform/win/cursor.h"

namespace {

// A widget over the whole screen that takes the focus and records its input.
class RecordingWidget : public Frost::Widget {
 public:
  RecordingWidget() { SetBounds(0, 0, 800, 600); }
  bool CanTakeFocus() override { return true; }
  void WheelMoved(int delta) override { wheel.push_back(delta); }
  void MousePressed(int x, int y, int code) override {
    Frost::Widget::MousePressed(x, y, code);
    presses.push_back(code);
  }
  void MouseReleased(int x, int y, int code) override {
    Frost::Widget::MouseReleased(x, y, code);
    releases.push_back(code);
  }
  void KeyPressed(int key) override { keys.push_back(key); }
  void KeyReleased(int key) override { keyUps.push_back(key); }
  void CharInput(int character) override { chars.push_back(character); }
  std::vector<int> wheel, presses, releases, keys, keyUps, chars;
};

class WindowProcTest : public InitializedAppTest<TestApp> {
 protected:
  void SetUp() override {
    InitializedAppTest::SetUp();
    if (HasFatalFailure()) return;
    app->widgetManager->AddWidget(&widget);
    app->widgetManager->SetFocus(&widget);
  }
  void TearDown() override {
    app->widgetManager->RemoveWidget(&widget);
    InitializedAppTest::TearDown();
  }
  win::LRESULT Send(win::UINT message, win::WPARAM wParam = 0, win::LPARAM lParam = 0) {
    return Frost::AppBase::WindowProc(app->mainWindow, message, wParam, lParam);
  }
  RecordingWidget widget;
};

TEST_F(WindowProcTest, TwoClosesQueueOneAndNothingAfterIt) {
  EXPECT_EQ(Send(win::WM_CLOSE), 0);
  EXPECT_EQ(Send(win::WM_CLOSE), 0);
  Send(win::WM_KEYDOWN, 'A');
  ASSERT_EQ(app->messageQueue.size(), 1u);
  EXPECT_EQ(app->messageQueue[0].message, win::WM_CLOSE);
  app->ApplyQueuedMessages();
  EXPECT_TRUE(app->windowClosed);
  EXPECT_TRUE(app->shutDown);
  EXPECT_TRUE(widget.keys.empty());
}

// Key messages as the platform makes them (Windows' order: the key, then its character).
struct KeyMessage {
  win::UINT message;
  win::WPARAM wParam;
  win::LPARAM lParam;
};
constexpr win::LPARAM kRepeat = win::KF_REPEAT_BIT | 1;
constexpr KeyMessage kAltDown{win::WM_SYSKEYDOWN, win::VK_MENU, 1};
constexpr KeyMessage kAltUp{win::WM_SYSKEYUP, win::VK_MENU, 1};
constexpr KeyMessage kAltEnterDown{win::WM_SYSKEYDOWN, win::VK_RETURN, 1};
constexpr KeyMessage kAltEnterRepeat{win::WM_SYSKEYDOWN, win::VK_RETURN, kRepeat};
constexpr KeyMessage kAltEnterChar{win::WM_SYSCHAR, 13, 1};
constexpr KeyMessage kAltEnterUp{win::WM_SYSKEYUP, win::VK_RETURN, 1};
constexpr KeyMessage kEnterDown{win::WM_KEYDOWN, win::VK_RETURN, 1};
constexpr KeyMessage kEnterRepeat{win::WM_KEYDOWN, win::VK_RETURN, kRepeat};
constexpr KeyMessage kEnterChar{win::WM_CHAR, 13, 1};
constexpr KeyMessage kEnterUp{win::WM_KEYUP, win::VK_RETURN, 1};

// Alt+Enter switches the mode once, when Enter is released, and no message of it reaches the
// widgets: not Enter's press, repeat, character or release, nor Alt.
TEST_F(WindowProcTest, AltEnterOnlySwitchesTheModeOncePerChord) {
  const struct {
    const char* what;
    std::vector<KeyMessage> keys;
    int switches;
  } cases[] = {
      {"tapped", {kAltDown, kAltEnterDown, kAltEnterChar, kAltEnterUp, kAltUp}, 1},
      {"Alt released first", {kAltDown, kAltEnterDown, kAltEnterChar, kAltUp, kEnterUp}, 1},
      {"held, then Alt released",
       {kAltDown, kAltEnterDown, kAltEnterChar, kAltEnterRepeat, kAltEnterChar, kAltUp, kEnterRepeat, kEnterChar,
        kEnterUp},
       1},
      {"Enter tapped twice under one Alt",
       {kAltDown, kAltEnterDown, kAltEnterUp, kAltEnterDown, kAltEnterUp, kAltUp},
       2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const bool windowed = app->windowedRequested;
    const win::HWND before = app->mainWindow;
    int switches = 0;
    for (const KeyMessage& k : c.keys) {
      const win::HWND window = app->mainWindow;
      EXPECT_EQ(Send(k.message, k.wParam, k.lParam), 0);
      if (app->mainWindow == window) continue;
      ++switches;
      // The switch comes with Enter's release, not before.
      EXPECT_TRUE(k.message == win::WM_KEYUP || k.message == win::WM_SYSKEYUP);
    }
    app->ApplyQueuedMessages();
    EXPECT_EQ(switches, c.switches);
    EXPECT_EQ(app->windowedRequested, c.switches % 2 == 0 ? windowed : !windowed);
    EXPECT_EQ(app->windowedActual, app->windowedRequested);
    EXPECT_NE(app->mainWindow, before);
    EXPECT_TRUE(widget.keys.empty());
    EXPECT_TRUE(widget.keyUps.empty());
    EXPECT_TRUE(widget.chars.empty());
  }
  ASSERT_FALSE(app->fakeSound->attached.empty());
  EXPECT_EQ(app->fakeSound->attached.back().second, app->windowedActual);
}

// What is not the chord stays Enter: Enter held from before Alt, and the Enter after a chord that
// lost the keyboard before its release (a release the application is never told of).
TEST_F(WindowProcTest, EnterOutsideTheChordReachesTheWidgets) {
  const win::HWND window = app->mainWindow;
  for (const KeyMessage& k : {kEnterDown, kEnterChar, kAltDown, kAltEnterRepeat, kAltEnterUp, kAltUp,  //
                              kAltDown, kAltEnterDown}) {
    Send(k.message, k.wParam, k.lParam);
  }
  Send(win::WM_ACTIVATEAPP, 0);
  Send(win::WM_ACTIVATEAPP, 1);
  for (const KeyMessage& k : {kEnterDown, kEnterUp}) Send(k.message, k.wParam, k.lParam);
  app->ApplyQueuedMessages();
  EXPECT_EQ(app->mainWindow, window);
  EXPECT_EQ(widget.keys, (std::vector<int>{13, 13, 13}));
  EXPECT_EQ(widget.keyUps, (std::vector<int>{13, 13}));
  EXPECT_EQ(widget.chars, std::vector<int>{13});
}

// After windowed mode proved impossible, or once a close is queued, Alt+Enter does nothing.
TEST_F(WindowProcTest, AltEnterThatCannotSwitchDoesNothing) {
  const win::HWND window = app->mainWindow;
  app->windowedImpossible = true;
  for (const KeyMessage& k : {kAltEnterDown, kAltEnterUp}) Send(k.message, k.wParam, k.lParam);
  app->windowedImpossible = false;
  Send(win::WM_CLOSE);
  for (const KeyMessage& k : {kAltEnterDown, kAltEnterUp}) Send(k.message, k.wParam, k.lParam);
  EXPECT_EQ(app->mainWindow, window);
  app->ApplyQueuedMessages();
  EXPECT_TRUE(app->shutDown);
  EXPECT_TRUE(widget.keys.empty());
  EXPECT_TRUE(widget.keyUps.empty());
}

TEST_F(WindowProcTest, AltF4ReachesTheCloseThroughTheDefaultHandling) {
  Send(win::WM_SYSKEYDOWN, win::VK_F4);
  win::MSG msg;
  while (win::PeekMessage(&msg, nullptr, 0, 0, win::PM_REMOVE)) win::DispatchMessage(&msg);
  ASSERT_FALSE(app->messageQueue.empty());
  EXPECT_EQ(app->messageQueue.back().message, win::WM_CLOSE);
  app->ApplyQueuedMessages();
  EXPECT_TRUE(app->shutDown);
}

TEST_F(WindowProcTest, SystemKeysAndCommands) {
  EXPECT_EQ(Send(win::WM_SYSCHAR, 'R'), 0);
  EXPECT_EQ(Send(win::WM_SYSKEYDOWN, 'X'), 0);  // other Alt keys: no menu
  EXPECT_EQ(Send(win::WM_ERASEBKGND), 1);
  // The screen saver and the monitor power-off only after the hand-over (and the screen saver
  // only in a window).
  EXPECT_EQ(Send(win::WM_SYSCOMMAND, win::SC_SCREENSAVE), 0);
  EXPECT_EQ(Send(win::WM_SYSCOMMAND, win::SC_MONITORPOWER), 0);
  app->SetWindowedMode(false);
  app->loadingHandedOver = true;
  EXPECT_EQ(Send(win::WM_SYSCOMMAND, win::SC_SCREENSAVE), 0);
  // In full screen the window neither moves nor opens its menu.
  EXPECT_EQ(Send(win::WM_SYSCOMMAND, win::SC_MOVE | 2), 0);
  EXPECT_EQ(Send(win::WM_SYSCOMMAND, win::SC_KEYMENU), 0);
}

// The desktop's screen saver follows the same rule as its requests: only after the hand-over and
// only in a window.
TEST_F(WindowProcTest, DesktopScreenSaverOnlyAfterTheHandOverAndInAWindow) {
  ASSERT_TRUE(app->windowedActual);
  EXPECT_FALSE(win::IsScreenSaverEnabled());
  app->loadingStarted = true;
  app->loadingFinished = true;
  EXPECT_TRUE(app->TryUpdate());
  EXPECT_TRUE(win::IsScreenSaverEnabled());
  app->SetWindowedMode(false);
  EXPECT_FALSE(win::IsScreenSaverEnabled());
  app->SetWindowedMode(true);
  EXPECT_TRUE(win::IsScreenSaverEnabled());
}

TEST_F(WindowProcTest, MinimiseAndRestoreMoveTheMuteCountByTwo) {
  Send(win::WM_SIZE, win::SIZE_MINIMIZED);
  app->ApplyQueuedMessages();
  EXPECT_TRUE(app->minimized);
  EXPECT_FALSE(app->hasFocus);
  EXPECT_EQ(app->muteCount, 2);
  EXPECT_EQ(app->autoMuteCount, 2);
  EXPECT_EQ(app->fakeMusic->volumes.back(), 0.0);
  EXPECT_EQ(app->fakeSound->effects.back(), 0.0);
  Send(win::WM_SIZE, win::SIZE_RESTORED);
  app->ApplyQueuedMessages();
  EXPECT_EQ(app->muteCount, 0);
  EXPECT_TRUE(app->hasFocus);
  EXPECT_EQ(app->fakeMusic->volumes.back(), 0.85);
  EXPECT_EQ(app->fakeSound->effects.back(), 0.85);
}

TEST_F(WindowProcTest, WheelNotchesReachTheFocusWidget) {
  Send(win::WM_MOUSEWHEEL, win::MAKEWPARAM(0, 120));
  Send(win::WM_MOUSEWHEEL, win::MAKEWPARAM(0, -240));
  app->ApplyQueuedMessages();
  EXPECT_EQ(widget.wheel, (std::vector<int>{1, -2}));
}

TEST_F(WindowProcTest, ClickCodesAndCapture) {
  const win::LPARAM at = win::MAKELPARAM(100, 100);
  const struct {
    win::UINT down, up;
    int code;
  } buttons[] = {{win::WM_LBUTTONDOWN, win::WM_LBUTTONUP, 1},
                 {win::WM_RBUTTONDOWN, win::WM_RBUTTONUP, -1},
                 {win::WM_MBUTTONDOWN, win::WM_MBUTTONUP, 3}};
  for (const auto& b : buttons) {
    Send(b.down, 0, at);
    app->ApplyQueuedMessages();
    EXPECT_EQ(win::GetCapture(), app->mainWindow);
    Send(b.up, 0, at);
    app->ApplyQueuedMessages();
    EXPECT_EQ(win::GetCapture(), nullptr);
  }
  Send(win::WM_LBUTTONDBLCLK, 0, at);
  Send(win::WM_RBUTTONDBLCLK, 0, at);
  app->ApplyQueuedMessages();
  EXPECT_EQ(widget.presses, (std::vector<int>{1, -1, 3, 2, -2}));
  EXPECT_TRUE(app->mouseInside);
}

TEST_F(WindowProcTest, FocusLossWithAButtonHeldReleasesItAndTheCapture) {
  Send(win::WM_LBUTTONDOWN, 0, win::MAKELPARAM(50, 60));
  app->ApplyQueuedMessages();
  ASSERT_EQ(widget.presses, std::vector<int>{1});
  ASSERT_EQ(win::GetCapture(), app->mainWindow);
  Send(win::WM_ACTIVATEAPP, 0);
  EXPECT_FALSE(app->active);
  app->ApplyQueuedMessages();
  EXPECT_FALSE(app->hasFocus);
  EXPECT_EQ(widget.releases, std::vector<int>{1});
  EXPECT_EQ(win::GetCapture(), nullptr);
  EXPECT_EQ(app->muteCount, 1);
  Send(win::WM_ACTIVATEAPP, 1);
  app->ApplyQueuedMessages();
  EXPECT_EQ(app->muteCount, 0);
}

TEST_F(WindowProcTest, ActivationHookHearsEachChangeOnceFromEitherWindow) {
  static std::vector<int> calls;
  calls.clear();
  AppActivationHook = [](int isActive) { return calls.push_back(isActive), 1; };
  Send(win::WM_ACTIVATEAPP, 0);
  Frost::AppBase::WindowProc(app->hiddenWindow, win::WM_ACTIVATEAPP, 0, 0);
  Frost::AppBase::WindowProc(app->hiddenWindow, win::WM_ACTIVATEAPP, 1, 0);
  Send(win::WM_ACTIVATEAPP, 1);
  AppActivationHook = nullptr;
  EXPECT_EQ(calls, (std::vector<int>{0, 1}));
  EXPECT_TRUE(app->active);
}

TEST_F(WindowProcTest, InputThatArrivedDuringABoxIsDropped) {
  win::PostMessage(app->mainWindow, win::WM_KEYDOWN, 'A', 0);
  win::PostMessage(app->mainWindow, win::WM_CHAR, 'a', 0);
  app->ShowMessageBox("Quit?", "Kivra", win::MB_YESNO);
  win::MSG msg;
  while (win::PeekMessage(&msg, nullptr, 0, 0, win::PM_REMOVE)) win::DispatchMessage(&msg);
  app->ApplyQueuedMessages();
  EXPECT_TRUE(widget.keys.empty());
}

TEST_F(WindowProcTest, InputWhileASystemBoxShowsIsNotQueued) {
  app->systemDialogShowing = true;
  Send(win::WM_KEYDOWN, 'A');
  EXPECT_TRUE(app->messageQueue.empty());
}

TEST_F(WindowProcTest, TimerNoticesTheMouseLeaving) {
  app->inMainLoop = true;
  Send(win::WM_MOUSEMOVE, 0, win::MAKELPARAM(10, 10));
  app->ApplyQueuedMessages();
  ASSERT_TRUE(app->mouseInside);
  // The pointer's last known place is not over the window (no mouse event has come from the
  // desktop), so the next timer tick finds it outside.
  Send(win::WM_TIMER, Frost::AppBase::kUpdateTimerId);
  app->ApplyQueuedMessages();
  EXPECT_FALSE(app->mouseInside);
  EXPECT_TRUE(app->systemCursorInUse);
}

TEST_F(WindowProcTest, CursorChoice) {
  Frost::MemoryImage image(nullptr);
  app->mouseInside = true;
  app->SetCursorNumber(1);
  EXPECT_EQ(win::GetCursor(), app->builtInCursor1);  // custom cursors off: built-in cursor 1
  app->SetCustomCursorImage(1, &image);
  EXPECT_TRUE(app->systemCursorInUse);
  app->SetCustomCursorsEnabled(true);
  EXPECT_FALSE(app->systemCursorInUse);
  EXPECT_EQ(win::GetCursor(), nullptr);
  EXPECT_EQ(app->fakeDisplay->cursorImage, &image);
  EXPECT_TRUE(app->forcePresent);
  app->SetCursorNumber(3);
  EXPECT_EQ(win::GetCursor(), win::LoadCursor(nullptr, win::IDC_IBEAM));
  EXPECT_EQ(app->fakeDisplay->cursorImage, nullptr);
  app->SetCursorNumber(1);
  app->mouseInside = false;  // outside the client area: the arrow, no image
  app->ApplyCursor();
  EXPECT_EQ(win::GetCursor(), win::LoadCursor(nullptr, win::IDC_ARROW));
  EXPECT_EQ(app->fakeDisplay->cursorImage, nullptr);
  app->SetCustomCursorImage(6, &image);  // ignored
  app->SetCustomCursorImage(1, nullptr);
}

TEST_F(WindowProcTest, HideForExit) {
  app->HideForExit();
  EXPECT_TRUE(app->hiddenForExit);
  EXPECT_FALSE(win::IsWindowVisible(app->mainWindow));
  EXPECT_EQ(app->fakeMusic->volumes.back(), 0.0);
  EXPECT_DOUBLE_EQ(app->GetMusicVolume(), 0.85);
  Send(win::WM_MOUSEMOVE, 0, win::MAKELPARAM(10, 10));
  app->ApplyQueuedMessages();
  EXPECT_FALSE(app->mouseInside);
}

}  // namespace
