// The window procedure of both window classes: painting, activation, system commands, cursor
// requests and the single-instance notify are answered at once; input and window-state messages
// are queued and applied by the main loop. Also the focus that follows activation and minimising,
// and the choice of the mouse cursor.
#include <cstdint>

#include "framework/app/app_base.h"
#include "framework/app/mouse_messages.h"
#include "framework/audio/dsound_manager.h"
#include "framework/audio/music_interface.h"
#include "framework/util/string_utils.h"
#include "framework/widgets/widget_manager.h"
#include "platform/win/clock.h"
#include "platform/win/cursor.h"
#include "platform/win/module.h"
#include "platform/win/window.h"

namespace Frost {

namespace {

bool IsQueuedMessage(win::UINT message) {
  if (IsQueuedMouseMessage(message)) return true;
  switch (message) {
    case win::WM_MOVE:
    case win::WM_SIZE:
    case win::WM_CLOSE:
    case win::WM_ACTIVATEAPP:
    case win::WM_TIMER:
    case win::WM_KEYDOWN:
    case win::WM_KEYUP:
    case win::WM_CHAR:
    case win::WM_SYSKEYDOWN:
    case win::WM_SYSKEYUP:
    case win::WM_MOUSEWHEEL:
      return true;
    default:
      return false;
  }
}

bool IsKeyMessage(win::UINT message) {
  return message == win::WM_KEYDOWN || message == win::WM_KEYUP || message == win::WM_SYSKEYDOWN ||
         message == win::WM_SYSKEYUP;
}

}  // namespace

win::LRESULT AppBase::WindowProc(win::HWND hwnd, win::UINT message, win::WPARAM wParam, win::LPARAM lParam) {
  auto* app = reinterpret_cast<AppBase*>(win::GetWindowLongPtr(hwnd, win::GWLP_USERDATA));
  if (app == nullptr) return win::DefWindowProc(hwnd, message, wParam, lParam);
  return app->HandleMessage(hwnd, message, wParam, lParam);
}

win::LRESULT AppBase::HandleMessage(win::HWND hwnd, win::UINT message, win::WPARAM wParam, win::LPARAM lParam) {
  if (screenSaverMode) {
    win::LRESULT answer = 0;
    if (HandleScreenSaverMessage(message, wParam, lParam, &answer)) return answer;
  }
  if (notifyMessage != 0 && message == notifyMessage) {
    if (mainWindow != nullptr) {
      if (win::IsIconic(mainWindow)) win::ShowWindow(mainWindow, win::SW_RESTORE);
      win::SetForegroundWindow(mainWindow);
    }
    return 0;
  }

  switch (message) {
    case win::WM_DESTROY:
      win::OutputDebugString(
          FormatString("DESTROYED HWND: %d\r\n", static_cast<int>(reinterpret_cast<intptr_t>(hwnd))).c_str());
      return win::DefWindowProc(hwnd, message, wParam, lParam);
    case win::WM_PAINT:
      if (initialized && !hiddenForExit) {
        win::PAINTSTRUCT paint;
        win::BeginPaint(hwnd, &paint);
        if (inMainLoop) PresentFrame(nullptr);
        win::EndPaint(hwnd, &paint);
        return 0;
      }
      return win::DefWindowProc(hwnd, message, wParam, lParam);
    case win::WM_ERASEBKGND:
      return 1;
    case win::WM_SETCURSOR:
      if (!hiddenForExit) ApplyCursor();
      return 1;
    case win::WM_ENDSESSION:
      Shutdown();
      return win::DefWindowProc(hwnd, message, wParam, lParam);
    case win::WM_NCLBUTTONDOWN: {
      // Moving the window blocks in the default handling; that time is not caught up.
      const win::LRESULT result = win::DefWindowProc(hwnd, message, wParam, lParam);
      ResetUpdateClock(false);
      return result;
    }
    case win::WM_SYSCHAR:
      if (SwallowsSystemKey(static_cast<int>(wParam))) return 0;
      return win::DefWindowProc(hwnd, message, wParam, lParam);
    case win::WM_COMMAND:
      if (AppCommandHook != nullptr) {
        AppCommandHook(static_cast<int>(wParam), lParam);
      }
      return win::DefWindowProc(hwnd, message, wParam, lParam);
    case win::WM_SYSCOMMAND: {
      const win::WPARAM command = wParam & 0xFFF0;
      if (!windowedActual && (command == win::SC_KEYMENU || command == win::SC_MOVE)) return 0;
      if (wParam == win::SC_MONITORPOWER) {
        monitorPowerTick = win::GetTickCount();
        if (allowMonitorPowerOff && loadingHandedOver) return win::DefWindowProc(hwnd, message, wParam, lParam);
        return 0;
      }
      if (wParam == win::SC_SCREENSAVE) {
        if (loadingHandedOver && windowedActual) return win::DefWindowProc(hwnd, message, wParam, lParam);
        return 0;
      }
      return win::DefWindowProc(hwnd, message, wParam, lParam);
    }
    default:
      break;
  }

  if (!IsQueuedMessage(message)) return win::DefWindowProc(hwnd, message, wParam, lParam);

  if (message == win::WM_ACTIVATEAPP && !demoPlayback) {
    if (hwnd == mainWindow) active = wParam != 0;
    // Both windows report each change: the game's hook hears of it once.
    const bool nowActive = wParam != 0;
    if (AppActivationHook != nullptr && nowActive != activationHookState) {
      activationHookState = nowActive;
      AppActivationHook(nowActive ? 1 : 0);
    }
  }
  if (TakeAltEnterMessage(message, wParam, lParam)) return 0;
  if (systemDialogShowing) return win::DefWindowProc(hwnd, message, wParam, lParam);

  // Alt itself is the window's key (its chords and its menu), not the widgets': the press that
  // starts Alt+Enter or Alt+F4 would else count as a key on the screens that any key leaves.
  const bool altKey = IsKeyMessage(message) && wParam == static_cast<win::WPARAM>(win::VK_MENU);
  if (!ClosedQueue() && !altKey) messageQueue.push_back(QueuedMessage{hwnd, message, wParam, lParam});

  if (message == win::WM_SYSKEYDOWN) {
    if (wParam == static_cast<win::WPARAM>(win::VK_F4)) return win::DefWindowProc(hwnd, message, wParam, lParam);
    return 0;
  }
  if (message == win::WM_CLOSE) return 0;
  return win::DefWindowProc(hwnd, message, wParam, lParam);
}

// Alt+Enter switches between a window and full screen and does nothing else: no message of its
// Enter reaches the widgets. The switch waits for Enter's release, so that the new window takes
// the keyboard with Enter up: the platform releases a key held across a change of window without
// the player, and the key's auto-repeat would then look like a new press.
bool AppBase::TakeAltEnterMessage(win::UINT message, win::WPARAM wParam, win::LPARAM lParam) {
  const bool enter = wParam == static_cast<win::WPARAM>(win::VK_RETURN);
  if (!altEnterHeld) {
    // A repeat is Enter held from before Alt: an Enter press, not the chord.
    altEnterHeld = message == win::WM_SYSKEYDOWN && enter && (lParam & win::KF_REPEAT_BIT) == 0 &&
                   !systemDialogShowing;
    return altEnterHeld;
  }
  switch (message) {
    case win::WM_KEYDOWN:
    case win::WM_SYSKEYDOWN:
      return enter;
    case win::WM_CHAR:
      return wParam == '\r';
    case win::WM_KEYUP:
    case win::WM_SYSKEYUP:
      if (!enter) return false;
      altEnterHeld = false;
      // After a queued close the window stays as it is, for the close to find it.
      if (!systemDialogShowing && !ClosedQueue() && !windowedImpossible && !fullScreenFailed) {
        SetWindowedMode(!windowedRequested);
      }
      return true;
    case win::WM_ACTIVATEAPP:
      // A key released while the application is inactive is never reported to it.
      if (wParam == 0) altEnterHeld = false;
      return false;
    default:
      return false;
  }
}

bool AppBase::ClosedQueue() const { return !messageQueue.empty() && messageQueue.back().message == win::WM_CLOSE; }

void AppBase::ApplyQueuedMessages() {
  // Applying can recreate the main window and queue more; take the queue as it stands.
  std::vector<QueuedMessage> queue;
  queue.swap(messageQueue);
  for (const QueuedMessage& record : queue) {
    if (demoRecording) RecordQueuedMessage(record);
    if (demoPlayback && !record.fromDemo && record.message != win::WM_CLOSE) {
      // The played run gets only recorded input; the player's own input controls playback.
      HandleLivePlaybackInput(record);
      continue;
    }
    switch (record.message) {
      case win::WM_MOVE:
        if (record.hwnd == mainWindow && windowedRequested) {
          win::WINDOWPLACEMENT placement{};
          placement.length = sizeof(placement);
          if (win::GetWindowPlacement(mainWindow, &placement) &&
              (placement.showCmd == static_cast<win::UINT>(win::SW_SHOWNORMAL) ||
               placement.showCmd == static_cast<win::UINT>(win::SW_SHOW))) {
            preferredX = placement.rcNormalPosition.left;
            preferredY = placement.rcNormalPosition.top;
          }
        }
        break;
      case win::WM_SIZE:
        if (record.hwnd == mainWindow && !shutDown) {
          const bool nowMinimized = record.wParam == win::SIZE_MINIMIZED;
          if (nowMinimized != minimized) {
            minimized = nowMinimized;
            if (minimized) {
              if (muteWhenInactive) Mute(true);
            } else {
              if (muteWhenInactive) Unmute(true);
              if (widgetManager != nullptr) widgetManager->InvalidateAll();
            }
          }
          SyncFocusState();
        }
        break;
      case win::WM_ACTIVATEAPP:
        if (record.hwnd == mainWindow && !hiddenForExit && !shutDown) {
          SyncFocusState();
          if (active && !windowedActual && widgetManager != nullptr) widgetManager->InvalidateAll();
          if (urlLaunchPending && !active) OnUrlLaunched();
        }
        break;
      case win::WM_KEYDOWN:
      case win::WM_SYSKEYDOWN:
        lastInputTick = lastTimerTick;
        if (widgetManager != nullptr) widgetManager->HandleKeyDown(static_cast<int>(record.wParam));
        break;
      case win::WM_KEYUP:
      case win::WM_SYSKEYUP:
        lastInputTick = lastTimerTick;
        if (widgetManager != nullptr) widgetManager->HandleKeyUp(static_cast<int>(record.wParam));
        break;
      case win::WM_CHAR:
        lastInputTick = lastTimerTick;
        if (widgetManager != nullptr) widgetManager->HandleChar(static_cast<int>(record.wParam));
        break;
      case win::WM_TIMER:
        if (inMainLoop && !hiddenForExit) HandleTimerMessage();
        break;
      case win::WM_MOUSEWHEEL:
        if (widgetManager != nullptr) {
          const int notches = win::GET_WHEEL_DELTA_WPARAM(record.wParam) / win::WHEEL_DELTA;
          widgetManager->HandleMouseWheel(static_cast<int8_t>(notches));
        }
        break;
      case win::WM_CLOSE:
        if (record.hwnd == mainWindow || record.hwnd == hiddenWindow) {
          windowClosed = true;
          Shutdown();
        }
        break;
      default:
        if (!hiddenForExit) ApplyMouseMessage(record);
        break;
    }
  }
}

void AppBase::HandleTimerMessage() {
  const uint32_t t = win::GetTickCount();
  if (t - lastTimerTick > 500) timerRunStart = t;
  lastTimerTick = t;
  if (urlLaunchPending && t - timerRunStart > 5000) {
    const uint32_t d = t - urlLaunchTime;
    if (d > 8000 && !active) {
      OnUrlLaunched();
    } else if (d > 12000 && active) {
      OnUrlLaunchFailed();
    }
  }

  win::POINT cursor{0, 0};
  win::GetCursorPos(&cursor);
  bool inside = false;
  if (mainWindow != nullptr && win::WindowFromPoint(cursor) == mainWindow) {
    win::POINT client = cursor;
    win::ScreenToClient(mainWindow, &client);
    inside = client.x >= 0 && client.y >= 0 && client.x < width && client.y < height;
  }
  if (inside != mouseInside) {
    RecordDemoCommand(inside ? kDemoMouseEntered : kDemoMouseLeft);
    if (!inside && widgetManager != nullptr) {
      win::POINT client = cursor;
      if (mainWindow != nullptr) win::ScreenToClient(mainWindow, &client);
      widgetManager->HandleMouseExit(client.x, client.y);
    }
    mouseInside = inside;
    ApplyCursor();
  }
}

void AppBase::ApplyMouseMessage(const QueuedMessage& record) {
  if (widgetManager == nullptr) return;
  lastInputTick = lastTimerTick;
  const int x = win::GET_X_LPARAM(record.lParam);
  const int y = win::GET_Y_LPARAM(record.lParam);
  widgetManager->HandleMouseMove(x, y);
  if (!mouseInside) {
    mouseInside = true;
    ApplyCursor();
  }
  bool down = false;
  const int code = MouseButtonCode(record.message, &down);
  if (code != 0 && down) {
    win::SetCapture(mainWindow);
    widgetManager->HandleMouseDown(x, y, code);
  } else if (code != 0) {
    widgetManager->HandleMouseUp(x, y, code);
    if (widgetManager->ButtonsDown() == 0) win::ReleaseCapture();
  }
}

void AppBase::SyncFocusState() {
  const bool focus = active && !minimized;
  if (focus == hasFocus) return;
  hasFocus = focus;
  if (focus) {
    if (muteWhenInactive) Unmute(true);
    if (widgetManager != nullptr) widgetManager->AppFocusGained();
    OnFocusGained();
  } else {
    if (muteWhenInactive) Mute(true);
    if (widgetManager != nullptr) widgetManager->AppFocusLost();
    OnFocusLost();
    win::ReleaseCapture();
    if (widgetManager != nullptr) widgetManager->ReleaseHeldButtons();
  }
}

win::HCURSOR AppBase::CursorForNumber(int number) {
  switch (number) {
    case kCursorHand: return builtInCursor1;
    case kCursorBuiltIn2: return builtInCursor2;
    case kCursorText: return win::LoadCursor(nullptr, win::IDC_IBEAM);
    case kCursorNotAllowed: return win::LoadCursor(nullptr, win::IDC_NO);
    case kCursorNone: return nullptr;
    default: return win::LoadCursor(nullptr, win::IDC_ARROW);
  }
}

bool AppBase::ApplyCursor() {
  if (widgetManager == nullptr) return false;
  bool systemCursor = true;
  Image* image = nullptr;
  if (hiddenForExit || !mouseInside) {
    win::SetCursor(win::LoadCursor(nullptr, win::IDC_ARROW));
  } else if (demoPlayback) {
    // Playback ignores the player's mouse but for its dialogs; the cursor says so.
    win::SetCursor(win::LoadCursor(nullptr, demo.dialog != nullptr ? win::IDC_ARROW : win::IDC_NO));
  } else if (cursorNumber >= 0 && cursorNumber < kCursorImageCount && cursorImages[cursorNumber] != nullptr &&
             customCursors) {
    image = cursorImages[cursorNumber];
    win::SetCursor(nullptr);
    systemCursor = false;
  } else {
    win::SetCursor(overrideCursor != nullptr ? overrideCursor : CursorForNumber(cursorNumber));
  }
  if (display != nullptr && display->SetCursorImage(image)) forcePresent = true;
  systemCursorInUse = systemCursor;
  return systemCursor;
}

void AppBase::SetCursorNumber(int number) {
  cursorNumber = number;
  ApplyCursor();
}

void AppBase::SetCustomCursorsEnabled(bool on) {
  customCursors = on;
  ApplyCursor();
}

void AppBase::SetCustomCursorImage(int index, Image* image) {
  if (index < 0 || index >= kCursorImageCount) return;
  cursorImages[index] = image;
  ApplyCursor();
}

void AppBase::HideForExit() {
  // Silences the music; the stored volume stays what the player set.
  if (musicInterface != nullptr) musicInterface->SetOverallVolume(0.0);
  if (auto* manager = dynamic_cast<DSoundManager*>(soundManager)) manager->SetMusicVolume(0.0);
  if (mainWindow != nullptr) win::ShowWindow(mainWindow, win::SW_HIDE);
  hiddenForExit = true;
  ApplyCursor();
}

bool AppBase::SwallowsSystemKey(int character) { return character == 'r' || character == 'R'; }

void AppBase::UpdateDesktopScreenSaver() {
  // The desktop's screen saver may start once loading is over and only in a window, as its
  // requests pass then; it also blanks an idle window (idle blanking). The desktop keeps the
  // monitor's power-off with it, so in full screen both stay off.
  const int allowed = loadingHandedOver && windowedActual && !screenSaverMode ? 1 : 0;
  if (allowed == desktopScreenSaverAllowed) return;
  desktopScreenSaverAllowed = allowed;
  win::EnableScreenSaver(allowed != 0);
}

}  // namespace Frost
