// The desktop's screen saver as the X server reports it: its time-out, whether it is on, whether
// it runs now, and how long the user has been idle. Only on the x11 video driver; elsewhere it
// reads as off.
#include <SDL.h>

#include <cstring>

#include "platform/win/clock.h"
#include "platform/win/window_internal.h"

#if KIVRA_HAVE_XSS
#include <X11/Xlib.h>
#include <X11/extensions/scrnsaver.h>
#endif

namespace win {
namespace detail {

#if KIVRA_HAVE_XSS
namespace {

// One connection of our own (main thread), opened on first use; null when there is no X server.
Display* SaverDisplay() {
  static bool tried = false;
  static Display* display = nullptr;
  if (!tried) {
    tried = true;
    const char* driver = SDL_WasInit(SDL_INIT_VIDEO) != 0 ? SDL_GetCurrentVideoDriver() : nullptr;
    if (driver != nullptr && std::strcmp(driver, "x11") == 0) display = XOpenDisplay(nullptr);
  }
  return display;
}

}  // namespace

bool QueryDesktopScreenSaver(DesktopSaverState* state) {
  Display* display = SaverDisplay();
  if (display == nullptr) return false;
  int timeout = 0, interval = 0, blanking = 0, exposures = 0;
  XGetScreenSaver(display, &timeout, &interval, &blanking, &exposures);
  *state = DesktopSaverState{timeout > 0, false, timeout, false, 0};
  int event = 0, error = 0;
  if (XScreenSaverQueryExtension(display, &event, &error)) {
    if (XScreenSaverInfo* info = XScreenSaverAllocInfo()) {
      if (XScreenSaverQueryInfo(display, DefaultRootWindow(display), info) != 0) {
        state->active = state->active && info->state != ScreenSaverDisabled;
        state->running = info->state == ScreenSaverOn;
        state->idleKnown = true;
        state->idleMs = static_cast<uint32_t>(info->idle);
      }
      XFree(info);
    }
  }
  return true;
}
#else
bool QueryDesktopScreenSaver(DesktopSaverState*) { return false; }
#endif

}  // namespace detail
}  // namespace win
