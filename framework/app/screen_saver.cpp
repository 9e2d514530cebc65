// Screen-saver mode: the window procedure's first handler, which ends the run on the user's
// input, and the error log that stands in for message boxes in that mode.
#include <cstdio>
#include <ctime>

#include "framework/app/app_base.h"
#include "platform/win/clock.h"
#include "platform/win/user_folders.h"
#include "platform/win/window.h"

namespace Frost {

namespace {

constexpr win::WPARAM kSystemNextWindow = 0xF040;
constexpr win::WPARAM kSystemPrevWindow = 0xF050;

bool IsInput(win::UINT message) {
  return message == win::WM_KEYDOWN || message == win::WM_SYSKEYDOWN || message == win::WM_MOUSEMOVE ||
         (message >= win::WM_LBUTTONDOWN && message <= win::WM_MBUTTONUP);
}

}  // namespace

bool AppBase::HandleScreenSaverMessage(win::UINT message, win::WPARAM wParam, win::LPARAM lParam,
                                       win::LRESULT* result) {
  *result = 0;
  if (message == win::WM_SYSCOMMAND) {
    if (wParam == win::SC_MONITORPOWER) {
      monitorPowerTick = win::GetTickCount();
      return false;
    }
    // The saver stays in front until the user ends it.
    const win::WPARAM command = wParam & 0xFFF0;
    return command == win::SC_SCREENSAVE || command == kSystemNextWindow || command == kSystemPrevWindow ||
           command == win::SC_CLOSE;
  }
  // The monitor waking up from its power-off makes input of its own.
  if (IsInput(message) && monitorPowerTick != 0 && win::GetTickCount() - monitorPowerTick < 1000) return false;
  switch (message) {
    case win::WM_KEYDOWN:
    case win::WM_SYSKEYDOWN:
    case win::WM_CLOSE:
      EndScreenSaver();
      break;
    case win::WM_ACTIVATEAPP:
      if (wParam == 0) EndScreenSaver();
      break;
    case win::WM_MOUSEMOVE: {
      // A mouse that is merely touched moves a little: only the fourth move ends it.
      win::POINT point{win::GET_X_LPARAM(lParam), win::GET_Y_LPARAM(lParam)};
      if (mainWindow != nullptr) win::ClientToScreen(mainWindow, &point);
      if (point.x != screenSaverCursor.x || point.y != screenSaverCursor.y) {
        screenSaverCursor = point;
        if (++screenSaverMoves > 3) EndScreenSaver();
      }
      break;
    }
    default:
      break;
  }
  return false;
}

void AppBase::EndScreenSaver() {
  if (screenSaverEnding) return;
  // The old desktop's password check before ending has no counterpart here: the desktop locks
  // the session itself.
  screenSaverEnding = true;
  if (mainWindow != nullptr) win::PostMessage(mainWindow, win::WM_CLOSE, 0, 0);
}

void AppBase::AppendErrorLog(const std::string& text) {
  // The first entry of a run starts the log afresh.
  win::EnsureUserDataFolder();
  const std::string path = win::UserDataPath("ScrError.txt");
  std::FILE* file = std::fopen(path.c_str(), errorLogStarted ? "a" : "w");
  errorLogStarted = true;
  const std::time_t now = std::time(nullptr);
  char clock[16] = "??:??:??";
  std::tm local{};
  if (localtime_r(&now, &local) != nullptr) std::strftime(clock, sizeof(clock), "%H:%M:%S", &local);
  // Nothing is shown in this mode; the terminal or the launcher's log still hears of it.
  std::fprintf(stderr, "%s %s %u\n", text.c_str(), clock, static_cast<unsigned>(win::GetTickCount()));
  if (file == nullptr) return;
  std::fprintf(file, "%s %s %u\n", text.c_str(), clock, static_cast<unsigned>(win::GetTickCount()));
  std::fclose(file);
}

}  // namespace Frost
