// The mouse messages that the window procedure queues and the main loop applies and records (the
// wheel apart), and the widget layer's codes of their buttons.
#pragma once

#include <cstdint>

#include "platform/win/win_defs.h"

namespace Frost {

// WM_MOUSEMOVE and the button messages: left and right presses, releases and double clicks, middle
// presses and releases (a middle double click is not queued).
inline bool IsQueuedMouseMessage(win::UINT message) {
  switch (message) {
    case win::WM_MOUSEMOVE:
    case win::WM_LBUTTONDOWN:
    case win::WM_LBUTTONUP:
    case win::WM_LBUTTONDBLCLK:
    case win::WM_RBUTTONDOWN:
    case win::WM_RBUTTONUP:
    case win::WM_RBUTTONDBLCLK:
    case win::WM_MBUTTONDOWN:
    case win::WM_MBUTTONUP:
      return true;
    default:
      return false;
  }
}

// The button of a queued mouse message: 1 left, 2 left double click, -1 right, -2 right double
// click, 3 middle; `*down` says whether it is pressed (a double click is a press). 0 for a move.
inline int32_t MouseButtonCode(win::UINT message, bool* down) {
  *down = true;
  switch (message) {
    case win::WM_LBUTTONDOWN: return 1;
    case win::WM_LBUTTONDBLCLK: return 2;
    case win::WM_RBUTTONDOWN: return -1;
    case win::WM_RBUTTONDBLCLK: return -2;
    case win::WM_MBUTTONDOWN: return 3;
    default: break;
  }
  *down = false;
  switch (message) {
    case win::WM_LBUTTONUP: return 1;
    case win::WM_RBUTTONUP: return -1;
    case win::WM_MBUTTONUP: return 3;
    default: return 0;
  }
}

}  // namespace Frost
