// A window procedure that records what it receives, and windows of two classes for the tests.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "platform/win/window.h"

struct Received {
  win::HWND hwnd;
  win::UINT message;
  win::WPARAM wParam;
  win::LPARAM lParam;
  bool operator==(const Received& o) const {
    return hwnd == o.hwnd && message == o.message && wParam == o.wParam && lParam == o.lParam;
  }
};

inline std::vector<Received>& ReceivedLog() {
  static std::vector<Received> log;
  return log;
}

// What the recording procedure does beyond recording; default handling when it answers false.
inline std::function<bool(win::HWND, win::UINT, win::WPARAM, win::LPARAM, win::LRESULT*)>& ExtraHandling() {
  static std::function<bool(win::HWND, win::UINT, win::WPARAM, win::LPARAM, win::LRESULT*)> extra;
  return extra;
}

inline win::LRESULT RecordingProc(win::HWND hwnd, win::UINT message, win::WPARAM wParam, win::LPARAM lParam) {
  ReceivedLog().push_back(Received{hwnd, message, wParam, lParam});
  win::LRESULT result = 0;
  if (ExtraHandling() && ExtraHandling()(hwnd, message, wParam, lParam, &result)) return result;
  return win::DefWindowProc(hwnd, message, wParam, lParam);
}

// Registers "MainWindow" (double clicks), "PlainWindow" (none) and the message-only
// "InvisWindow" once, and clears the log and the extra handling for every test.
class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    static bool registered = false;
    if (!registered) {
      win::WNDCLASS main{win::CS_DBLCLKS, RecordingProc, "MainWindow", "IDI_MAIN_ICON", nullptr};
      win::WNDCLASS plain{0, RecordingProc, "PlainWindow", nullptr, nullptr};
      win::WNDCLASS invisible{0, RecordingProc, "InvisWindow", nullptr, nullptr};
      ASSERT_NE(win::RegisterClass(&main), 0);
      ASSERT_NE(win::RegisterClass(&plain), 0);
      ASSERT_NE(win::RegisterClass(&invisible), 0);
      registered = true;
    }
    ReceivedLog().clear();
    ExtraHandling() = nullptr;
  }
  void TearDown() override {
    for (win::HWND w : made_) {
      if (win::IsWindow(w)) win::DestroyWindow(w);
    }
    ExtraHandling() = nullptr;
  }

  win::HWND Make(const char* className, win::DWORD style = win::WS_POPUP | win::WS_CAPTION, int w = 800, int h = 600) {
    win::HWND hwnd = win::CreateWindowEx(0, className, "Kivra", style, 64, 64, w, h, nullptr, nullptr);
    made_.push_back(hwnd);
    return hwnd;
  }

  // Every message waiting now, removed.
  static std::vector<win::MSG> Drain(win::HWND filter = nullptr) {
    std::vector<win::MSG> out;
    win::MSG msg;
    while (win::PeekMessage(&msg, filter, 0, 0, win::PM_REMOVE)) out.push_back(msg);
    return out;
  }

 private:
  std::vector<win::HWND> made_;
};
