// The wait for messages on a real X server, where it waits on the server's connection (run under
// Xvfb by message_wait_xvfb.sh, skipped elsewhere): the pointer moved over the window by another
// client ends it at once, and the move comes as WM_MOUSEMOVE; so does a wake from another thread.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "platform/win/window.h"
#include "window_test_support.h"

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::seconds;

class MessageWaitOnX : public WindowTest {
 protected:
  void SetUp() override {
    if (std::getenv("KIVRA_X11_WAIT_TEST") == nullptr) GTEST_SKIP() << "runs under Xvfb (message_wait_xvfb.sh)";
    setenv("SDL_VIDEODRIVER", "x11", 1);
    WindowTest::SetUp();
    window_ = Make("PlainWindow");
    ASSERT_NE(window_, nullptr);
    win::ShowWindow(window_, win::SW_SHOW);
    // What showing the window brings comes and goes first.
    for (const auto end = Clock::now() + std::chrono::milliseconds(500); Clock::now() < end;) {
      win::WaitForMessages(50);
      Drain();
    }
  }

  // Waits until a message of `kind` comes (at most 20 s); how long that took, or 20 s.
  Clock::duration WaitFor(win::UINT kind) {
    const auto start = Clock::now();
    const auto end = start + seconds(20);
    while (Clock::now() < end) {
      win::WaitForMessages(
          static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count()));
      for (const win::MSG& msg : Drain()) {
        if (msg.message == kind) return Clock::now() - start;
      }
    }
    return seconds(20);
  }

  win::HWND window_ = nullptr;
};

TEST_F(MessageWaitOnX, APointerMovedByAnotherClientEndsTheWaitAndComesAsAMouseMove) {
  // The pointer goes over the window while the wait runs (the window stands at 64, 64).
  std::thread mover([] {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_EQ(std::system("xdotool mousemove 300 300"), 0);
  });
  const Clock::duration waited = WaitFor(win::WM_MOUSEMOVE);
  mover.join();
  EXPECT_LT(waited, seconds(10));
}

TEST_F(MessageWaitOnX, AWakeFromAnotherThreadEndsTheWait) {
  std::thread waker([this] {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    win::PostMessage(window_, win::WM_USER, 0, 0);
  });
  const Clock::duration waited = WaitFor(win::WM_USER);
  waker.join();
  EXPECT_LT(waited, seconds(10));
}

}  // namespace
