// The message queue: order and filters, sending and its re-entry, default handling, registered
// ids, timers on the manual clock, the wait for messages, paint, and windows going away mid-call.
#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

#include "platform/win/clock.h"
#include "platform/win/sdl_window.h"
#include "platform/win/window.h"
#include "window_test_support.h"

namespace {

using namespace win;

// Keeps the ids alone, in queue order, so that a test can compare a whole drained queue with one
// expected list.
std::vector<UINT> Messages(const std::vector<MSG>& list) {
  std::vector<UINT> ids;
  for (const MSG& m : list) ids.push_back(m.message);
  return ids;
}

TEST_F(WindowTest, PostedMessagesComeInOrderAndFiltersPickThem) {
  HWND a = Make("InvisWindow");
  HWND b = Make("InvisWindow");
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(GetSdlWindow(a), nullptr) << "message-only";
  // Empties the queue first, so that nothing left from creating the windows counts among the three
  // posts.
  Drain();
  PostMessage(a, WM_USER + 1, 1, 2);
  PostMessage(b, WM_USER + 2, 0, 0);
  PostMessage(a, WM_USER + 3, 0, 0);
  MSG msg;
  // The window filter passes over a's older message. PM_NOREMOVE leaves the match in the queue,
  // which is why WM_USER + 2 turns up again in the rest below.
  ASSERT_TRUE(PeekMessage(&msg, b, 0, 0, PM_NOREMOVE));
  EXPECT_EQ(msg.message, WM_USER + 2u);
  // A range with equal ends picks one id for whichever window. It is removed ahead of two older
  // messages, so exactly those two remain for Drain.
  ASSERT_TRUE(PeekMessage(&msg, nullptr, WM_USER + 3, WM_USER + 3, PM_REMOVE));
  EXPECT_EQ(msg.hwnd, a);
  std::vector<MSG> rest = Drain();
  ASSERT_EQ(rest.size(), 2u);
  EXPECT_EQ(rest[0].message, WM_USER + 1u);
  EXPECT_EQ(rest[0].wParam, 1u);
  EXPECT_EQ(rest[0].lParam, 2);
  EXPECT_EQ(rest[1].message, WM_USER + 2u);

  // Dispatching runs the window's procedure, and the fixture's log must end with the same window,
  // id and both parameters that were posted.
  DispatchMessage(&rest[0]);
  ASSERT_FALSE(ReceivedLog().empty());
  EXPECT_EQ(ReceivedLog().back(), (Received{a, WM_USER + 1, 1, 2}));
  EXPECT_FALSE(PostMessage(reinterpret_cast<HWND>(&msg), WM_USER, 0, 0)) << "not a window";
}

TEST_F(WindowTest, SendMessageIsReentrant) {
  HWND a = Make("InvisWindow");
  HWND b = Make("InvisWindow");
  // a handles WM_USER n by sending WM_USER n-1 to b and to itself, down to 0, and answers n + the
  // answers it got, so the result tells that every nested call came back.
  ExtraHandling() = [&](HWND hwnd, UINT message, WPARAM wParam, LPARAM, LRESULT* result) {
    if (message != WM_USER) return false;
    // Both ends of the recursion answer 1: b at once for whatever number it gets, and a at 0. The
    // stop at 0 also keeps the unsigned wParam - 1 from wrapping.
    if (hwnd == b || wParam == 0) {
      *result = 1;
      return true;
    }
    *result = static_cast<LRESULT>(wParam) + SendMessage(b, WM_USER, wParam - 1, 0) + SendMessage(a, WM_USER, wParam - 1, 0);
    return true;
  };
  // From the inside out: a answers 1 for 0, then 1 + 1 + 1 = 3 for 1, 2 + 1 + 3 = 6 for 2 and 3 +
  // 1 + 6 = 10 for 3.
  EXPECT_EQ(SendMessage(a, WM_USER, 3, 0), 3 + 1 + (2 + 1 + (1 + 1 + 1)));
  // With no window the answer is 0 and the handler is not reached, since it would have sent on to
  // a and b and answered 10.
  EXPECT_EQ(SendMessage(nullptr, WM_USER, 3, 0), 0);
}

TEST_F(WindowTest, DefaultHandlingTurnsAltF4AndSystemCloseIntoClose) {
  HWND a = Make("InvisWindow");
  ReceivedLog().clear();
  // The procedure answers WM_CLOSE itself (the framework queues it): the window stays.
  ExtraHandling() = [](HWND, UINT message, WPARAM, LPARAM, LRESULT*) { return message == WM_CLOSE; };
  // Default handling turns the key with Alt held into WM_SYSCOMMAND, and that into WM_CLOSE. Both
  // are sent, not posted, so they are in the log before this call returns.
  SendMessage(a, WM_SYSKEYDOWN, VK_F4, KF_ALTDOWN_BIT | 1);
  SendMessage(a, WM_SYSCOMMAND, SC_CLOSE | 2, 0);  // the low bits do not matter
  SendMessage(a, WM_SYSKEYDOWN, VK_F5, KF_ALTDOWN_BIT | 1);
  std::vector<UINT> seen;
  for (const Received& r : ReceivedLog()) seen.push_back(r.message);
  // Alt+F4 accounts for the first three entries, the direct SC_CLOSE for the next two, and Alt+F5
  // for the last one, as it leads to nothing further.
  EXPECT_EQ(seen, (std::vector<UINT>{WM_SYSKEYDOWN, WM_SYSCOMMAND, WM_CLOSE, WM_SYSCOMMAND, WM_CLOSE, WM_SYSKEYDOWN}));
  EXPECT_TRUE(IsWindow(a));

  // Left to the default, WM_CLOSE destroys the window from inside its own procedure.
  ExtraHandling() = nullptr;
  ReceivedLog().clear();
  // Still in the queue when the window goes, so the empty Drain below shows that destroying a
  // window takes its posted messages along.
  PostMessage(a, WM_USER, 0, 0);
  SendMessage(a, WM_SYSCOMMAND, SC_CLOSE, 0);
  EXPECT_FALSE(IsWindow(a));
  ASSERT_GE(ReceivedLog().size(), 3u);
  // Entries 0 and 1 are WM_SYSCOMMAND and WM_CLOSE, each logged before its default handling ran,
  // so the destruction is entry 2. Later entries are allowed.
  EXPECT_EQ(ReceivedLog()[2].message, WM_DESTROY);
  EXPECT_TRUE(Drain().empty()) << "messages posted to a destroyed window are dropped";
  EXPECT_EQ(DefWindowProc(a, WM_ERASEBKGND, 0, 0), 1);
}

TEST_F(WindowTest, RegisteredMessagesShareIdsByNameWithoutCase) {
  const UINT notify = RegisterWindowMessage("NotifyKivra");
  // Registered ids lie from 0xC000 up, clear of the WM_USER range that windows use for their own
  // messages.
  EXPECT_GE(notify, 0xC000u);
  EXPECT_EQ(RegisterWindowMessage("notifykivra"), notify);
  EXPECT_NE(RegisterWindowMessage("NotifyOther"), notify);
  EXPECT_EQ(RegisterWindowMessage(""), 0u);
  // The name keeps the spelling of the first registration, although a lower-case one came after
  // it.
  EXPECT_STREQ(GetRegisteredMessageName(notify), "NotifyKivra");
  EXPECT_EQ(GetRegisteredMessageName(WM_USER), nullptr);
}

TEST_F(WindowTest, TimersFireOnTheManualClockOneAtATime) {
  // Time moves just when the test moves it, so the edge between 9 ms and 10 ms is exact and
  // nothing has to sleep.
  UseManualClock(true);
  SetManualClockMs(1000);
  HWND a = Make("InvisWindow");
  Drain();
  ASSERT_EQ(SetTimer(a, 100, 10, nullptr), 100u);
  EXPECT_TRUE(Drain().empty());
  // One millisecond short of the period, nothing comes. The next one makes it exactly 10, and the
  // timer is due at that point, not after it.
  AdvanceManualClockMs(9);
  EXPECT_TRUE(Drain().empty());
  AdvanceManualClockMs(1);
  std::vector<MSG> got = Drain();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].message, WM_TIMER);
  EXPECT_EQ(got[0].wParam, 100u);
  EXPECT_EQ(got[0].hwnd, a);

  // A stall of 35 ms gives one timer message, not three; posted messages come first.
  AdvanceManualClockMs(35);
  PostMessage(a, WM_USER, 0, 0);
  EXPECT_EQ(Messages(Drain()), (std::vector<UINT>{WM_USER, WM_TIMER}));
  // Again a single message: the periods lost in the stall are not made up later.
  AdvanceManualClockMs(10);
  EXPECT_EQ(Messages(Drain()), (std::vector<UINT>{WM_TIMER}));

  EXPECT_TRUE(KillTimer(a, 100));
  AdvanceManualClockMs(50);
  EXPECT_TRUE(Drain().empty());
  // The first call removed the timer, so a second one finds nothing and answers false.
  EXPECT_FALSE(KillTimer(a, 100));
  EXPECT_EQ(SetTimer(nullptr, 1, 10, nullptr), 0u);

  // Across the 32-bit wrap of the tick count.
  SetManualClockMs(4294967290.0);
  SetTimer(a, 7, 10, nullptr);
  AdvanceManualClockMs(10);
  EXPECT_EQ(Messages(Drain()), (std::vector<UINT>{WM_TIMER}));
  UseManualClock(false);
}

TEST_F(WindowTest, AWaitForMessagesEndsWithAPostOrAWakeFromAnotherThread) {
  HWND a = Make("MainWindow");  // a window of its own: the wait is SDL's
  Drain();
  using Clock = std::chrono::steady_clock;
  for (const bool post : {true, false}) {
    SCOPED_TRACE(post ? "post" : "wake");
    std::thread other([&] {
      // Gives the main thread time to get into its wait before the post or the wake.
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      if (post) {
        PostMessage(a, WM_USER, 0, 0);
      } else {
        WakeMessageWait();
      }
    });
    const Clock::time_point start = Clock::now();
    // The time-out is twice the limit checked below, so a wait that ran to its end fails the test,
    // while a slow machine has 30 s to spare.
    win::WaitForMessages(60000);
    // Long before its time-out.
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(30));
    // The thread reads `post` by reference, so it has to end before the round does. Destroying a
    // std::thread that was not joined would also end the program.
    other.join();
  }
  // Waiting takes nothing out of the queue: the message posted in the first round is still there.
  EXPECT_TRUE(MessagesWaiting());
  // A message that waits already ends it at once; reading the queue empties it.
  const Clock::time_point start = Clock::now();
  win::WaitForMessages(60000);
  EXPECT_LT(Clock::now() - start, std::chrono::seconds(30));
  // Just the one post from the first round: a wake leaves no message of its own behind.
  EXPECT_EQ(Messages(Drain()), (std::vector<UINT>{WM_USER}));
  EXPECT_FALSE(MessagesWaiting());
  // On the manual clock it passes the time.
  UseManualClock(true);
  SetManualClockMs(1000);
  // With the queue empty the wait lasts its full time, and the clock goes from 1000 to 1007.
  win::WaitForMessages(7);
  EXPECT_EQ(GetTickCount(), 1007u);
  UseManualClock(false);
}

TEST_F(WindowTest, QuitComesWhenNothingElseWaits) {
  HWND a = Make("InvisWindow");
  Drain();
  // Posted before WM_USER but delivered after it, because quitting gives way to messages that
  // already wait.
  PostQuitMessage(3);
  PostMessage(a, WM_USER, 0, 0);
  MSG msg;
  ASSERT_TRUE(GetMessage(&msg, nullptr, 0, 0));
  EXPECT_EQ(msg.message, WM_USER);
  // False is how a message loop learns to stop. The message is filled in all the same, with the
  // exit code in wParam.
  EXPECT_FALSE(GetMessage(&msg, nullptr, 0, 0));
  EXPECT_EQ(msg.message, WM_QUIT);
  EXPECT_EQ(msg.wParam, 3u);
}

TEST_F(WindowTest, UserDataShowAndPlacement) {
  HWND w = Make("MainWindow");
  ASSERT_NE(w, nullptr);
  EXPECT_NE(GetSdlWindow(w), nullptr);
  int app = 0;
  // The answer is the previous value, which is 0 for a new window, so 0 is no failure here.
  EXPECT_EQ(SetWindowLongPtr(w, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&app)), 0);
  EXPECT_EQ(GetWindowLongPtr(w, GWLP_USERDATA), reinterpret_cast<LONG_PTR>(&app));
  // Room for four characters and the terminator. The length that comes back leaves the terminator
  // out.
  char title[5];
  EXPECT_EQ(GetWindowText(w, title, sizeof title), 4);
  EXPECT_STREQ(title, "Kivr") << "cut to the buffer, terminated";
  EXPECT_TRUE(SetWindowText(w, "Fatal Error!"));
  EXPECT_STREQ(SDL_GetWindowTitle(static_cast<SDL_Window*>(GetSdlWindow(w))), "Fatal Error!");

  EXPECT_FALSE(IsWindowVisible(w));
  Drain();
  // ShowWindow tells whether the window was visible before, so the first show answers false
  // although it worked.
  EXPECT_FALSE(ShowWindow(w, SW_SHOW));
  EXPECT_TRUE(IsWindowVisible(w));
  std::vector<MSG> shown = Drain();
  ASSERT_FALSE(shown.empty());
  EXPECT_EQ(shown.back().message, WM_PAINT) << "a shown window is painted";

  // From here the log holds just what minimizing and restoring bring, so the WM_SIZE entries can
  // be counted.
  ReceivedLog().clear();
  ShowWindow(w, SW_MINIMIZE);
  EXPECT_TRUE(IsIconic(w));
  ShowWindow(w, SW_RESTORE);
  EXPECT_FALSE(IsIconic(w));
  std::vector<Received> sizes;
  for (const Received& r : ReceivedLog()) {
    if (r.message == WM_SIZE) sizes.push_back(r);
  }
  ASSERT_EQ(sizes.size(), 2u);
  EXPECT_EQ(sizes[0].wParam, SIZE_MINIMIZED);
  EXPECT_EQ(sizes[1].wParam, SIZE_RESTORED);

  MoveWindow(w, 120, 80, 800, 600, 0);
  WINDOWPLACEMENT placement{};
  ASSERT_TRUE(GetWindowPlacement(w, &placement));
  EXPECT_EQ(placement.showCmd, static_cast<UINT>(SW_SHOWNORMAL));
  EXPECT_EQ(placement.rcNormalPosition.left, 120);
  EXPECT_EQ(placement.rcNormalPosition.top, 80);
  RECT client{};
  GetClientRect(w, &client);
  // The client area has the full 800 by 600 given to MoveWindow; no frame is taken off.
  EXPECT_EQ(client.right, 800);
  EXPECT_EQ(client.bottom, 600);
  POINT p{130, 95};
  ScreenToClient(w, &p);
  // The window's corner is at 120, 80, so 130 - 120 = 10 and 95 - 80 = 15.
  EXPECT_EQ(p.x, 10);
  EXPECT_EQ(p.y, 15);
}

TEST_F(WindowTest, SetDesktopMetricsOverridesTheDisplay) {
  // The full-screen size of 800 by 570 matches neither the screen (1024 by 768) nor the work area
  // (1024 by 738), so an answer taken from the wrong field shows up.
  DesktopMetrics metrics{{1024, 768}, {0, 30, 1024, 768}, {800, 570}, true, false, 60};
  SetDesktopMetrics(&metrics);
  EXPECT_EQ(GetSystemMetrics(SM_CXFULLSCREEN), 800);
  EXPECT_EQ(GetSystemMetrics(SM_CYFULLSCREEN), 570);
  EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 768);
  RECT work{};
  EXPECT_TRUE(SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0));
  EXPECT_EQ(work.top, 30);
  BOOL active = 0;
  int timeout = 0;
  SystemParametersInfo(SPI_GETSCREENSAVEACTIVE, 0, &active, 0);
  SystemParametersInfo(SPI_GETSCREENSAVETIMEOUT, 0, &timeout, 0);
  EXPECT_TRUE(active);
  EXPECT_EQ(timeout, 60);
  // Null ends the override, and the checks after it get the display's own sizes.
  SetDesktopMetrics(nullptr);
  // The dummy display.
  EXPECT_GT(GetSystemMetrics(SM_CXSCREEN), 0);
  EXPECT_GT(GetSystemMetrics(SM_CXFULLSCREEN), 0);
}

// The smaller of the two ratios sets the scale, and the space left over is halved. For 1920 by
// 1080 they are 2.4 and 1.8, so the picture is 1440 by 1080 with 240 on either side. For 800 by
// 1000 the width decides at scale 1, which leaves 200 above and below. The expected values are
// edges, not sizes.
TEST(LetterboxTest, ScalesToFitAndCentres) {
  struct Case {
    int w, h;
    RECT expected;
  } cases[] = {
      {800, 600, {0, 0, 800, 600}},
      {1024, 768, {0, 0, 1024, 768}},
      {1920, 1080, {240, 0, 1680, 1080}},
      {800, 1000, {0, 200, 800, 800}},
  };
  for (const Case& c : cases) {
    RECT r = LetterboxRect(c.w, c.h, 800, 600);
    EXPECT_EQ(r.left, c.expected.left) << c.w << "x" << c.h;
    EXPECT_EQ(r.top, c.expected.top) << c.w << "x" << c.h;
    EXPECT_EQ(r.right, c.expected.right) << c.w << "x" << c.h;
    EXPECT_EQ(r.bottom, c.expected.bottom) << c.w << "x" << c.h;
  }
}

}  // namespace
