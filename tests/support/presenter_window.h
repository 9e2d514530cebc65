// A presenter shown in a window of the window layer of its own, for the tests and benchmarks that
// present without the game's window: the window layer starts the video, as for the game.
#pragma once

#include <string>

#include "platform/ddraw/presenter.h"
#include "platform/win/window.h"

namespace test_dd {

inline win::LRESULT PresenterWindowProc(win::HWND hwnd, win::UINT message, win::WPARAM wParam, win::LPARAM lParam) {
  return win::DefWindowProc(hwnd, message, wParam, lParam);
}

// A window of the window layer of a class of its own (named after the title), of `width` x
// `height`, destroyed with its class at the end; hwnd is null when the window could not be made.
struct LayerWindow {
  LayerWindow(const std::string& title, win::DWORD style, int width, int height) : className(title + " class") {
    win::WNDCLASS windowClass{0, PresenterWindowProc, className.c_str(), nullptr, nullptr};
    win::RegisterClass(&windowClass);
    hwnd = win::CreateWindowEx(0, className.c_str(), title.c_str(), style, win::CW_USEDEFAULT, win::CW_USEDEFAULT,
                               width, height, nullptr, nullptr);
  }
  ~LayerWindow() {
    if (hwnd != nullptr) win::DestroyWindow(hwnd);
    win::UnregisterClass(className.c_str());
  }
  LayerWindow(const LayerWindow&) = delete;
  LayerWindow& operator=(const LayerWindow&) = delete;

  std::string className;
  win::HWND hwnd = nullptr;
};

// Shows `presenter` in a shown window titled `title` of the logical size; the presenter is closed
// before the window goes. ok tells whether it opened (else the presenter's LastError, or "no window").
struct PresenterWindow {
  PresenterWindow(dd::Presenter& presenter, const std::string& title, int logicalWidth, int logicalHeight)
      : presenter(presenter), window(title, win::WS_CAPTION | win::WS_VISIBLE, logicalWidth, logicalHeight) {
    ok = window.hwnd != nullptr && presenter.Attach(window.hwnd, logicalWidth, logicalHeight);
  }
  ~PresenterWindow() { presenter.Close(); }
  PresenterWindow(const PresenterWindow&) = delete;
  PresenterWindow& operator=(const PresenterWindow&) = delete;

  // Why it did not open.
  std::string Error() const { return window.hwnd == nullptr ? "no window" : presenter.LastError(); }

  dd::Presenter& presenter;
  LayerWindow window;
  bool ok = false;
};

}  // namespace test_dd
