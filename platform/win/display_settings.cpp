// The desktop's display mode over SDL's display modes (or a test's desktop).
#include "platform/win/display_settings.h"

#include <SDL.h>

#include <cstdlib>
#include <optional>

#include "platform/win/window_internal.h"

namespace win {
namespace {

// The size and depth that a change asked for; under SDL the depth of the mode actually chosen can
// differ from it.
struct ModeSize {
  int width;
  int height;
  int bits;
};

// The mode changed to, while there is one (main thread).
std::optional<ModeSize> changed;
// Set and cleared together with changed, except on a test's desktop, where only changed is set and
// this stays as it was.
std::optional<SDL_DisplayMode> changedSdlMode;

int BitsOf(Uint32 format) {
  // An X8R8G8B8 desktop counts as 32 bits.
  const int bits = SDL_BITSPERPIXEL(format);
  // A format of 24 colour bits in 4 bytes gives 32, one of 24 bits in 3 bytes stays 24.
  return bits == 24 && SDL_BYTESPERPIXEL(format) == 4 ? 32 : bits;
}

// Marks all four values as given, so a mode read here and handed to ChangeDisplaySettings asks for
// its own size and depth.
void Fill(DEVMODE* out, const ModeSize& m, int refresh) {
  *out = DEVMODE{DM_BITSPERPEL | DM_PELSWIDTH | DM_PELSHEIGHT | DM_DISPLAYFREQUENCY, static_cast<DWORD>(m.bits),
                 static_cast<DWORD>(m.width), static_cast<DWORD>(m.height), static_cast<DWORD>(refresh)};
}

// The full-screen windows take the mode in force.
void ApplyToFullScreenWindows() {
  for (Window* w : detail::LiveWindows()) {
    if (w->sdlWindow != nullptr && w->fullScreen) detail::EnterFullScreen(w->sdlWindow);
  }
}

}  // namespace

namespace detail {

bool EnterFullScreen(void* sdlWindow) {
  auto* sdl = static_cast<SDL_Window*>(sdlWindow);
  if (sdl == nullptr) return false;
  if (changedSdlMode) {
    SDL_DisplayMode mode = *changedSdlMode;
    // The window's mode goes first, since SDL's real full screen takes it from the window; if
    // either call fails, the desktop's full screen below is used.
    if (SDL_SetWindowDisplayMode(sdl, &mode) == 0 && SDL_SetWindowFullscreen(sdl, SDL_WINDOW_FULLSCREEN) == 0) {
      return true;
    }
  }
  return SDL_SetWindowFullscreen(sdl, SDL_WINDOW_FULLSCREEN_DESKTOP) == 0;
}

}  // namespace detail

BOOL EnumDisplaySettings(const char*, DWORD modeNum, DEVMODE* mode) {
  if (mode == nullptr) return 0;
  if (const DesktopMetrics* desktop = detail::DesktopMetricsOverride()) {
    if (modeNum == ENUM_CURRENT_SETTINGS) {
      Fill(mode, changed.value_or(ModeSize{desktop->screen.cx, desktop->screen.cy, desktop->bitsPerPixel}), 60);
      return 1;
    }
    if (modeNum >= desktop->displayModes.size()) return 0;
    const SIZE size = desktop->displayModes[modeNum];
    Fill(mode, ModeSize{size.cx, size.cy, desktop->bitsPerPixel}, 60);
    return 1;
  }
  if (!detail::EnsureVideo()) return 0;
  SDL_DisplayMode sdlMode;
  // Handled before the number is compared, because ENUM_CURRENT_SETTINGS becomes -1 as an int and
  // would pass the test against the mode count.
  if (modeNum == ENUM_CURRENT_SETTINGS) {
    if (changedSdlMode) {
      sdlMode = *changedSdlMode;
    } else if (SDL_GetDesktopDisplayMode(0, &sdlMode) != 0) {
      return 0;
    }
  } else if (static_cast<int>(modeNum) >= SDL_GetNumDisplayModes(0) ||
             SDL_GetDisplayMode(0, static_cast<int>(modeNum), &sdlMode) != 0) {
    return 0;
  }
  Fill(mode, ModeSize{sdlMode.w, sdlMode.h, BitsOf(sdlMode.format)}, sdlMode.refresh_rate);
  return 1;
}

LONG ChangeDisplaySettings(const DEVMODE* mode, DWORD) {
  if (mode == nullptr) {
    const bool was = changed.has_value();
    changed.reset();
    changedSdlMode.reset();
    // Both modes are reset by now, so EnterFullScreen takes the windows back to the desktop's full
    // screen.
    if (was) ApplyToFullScreenWindows();
    return DISP_CHANGE_SUCCESSFUL;
  }
  DEVMODE current{};
  // Values not given come from the mode in force, which may be an earlier change. On SDL's path
  // this call also starts the video that the mode queries below need.
  if (!EnumDisplaySettings(nullptr, ENUM_CURRENT_SETTINGS, &current)) return DISP_CHANGE_FAILED;
  const int width = static_cast<int>((mode->dmFields & DM_PELSWIDTH) != 0 ? mode->dmPelsWidth : current.dmPelsWidth);
  const int height =
      static_cast<int>((mode->dmFields & DM_PELSHEIGHT) != 0 ? mode->dmPelsHeight : current.dmPelsHeight);
  const int bits = static_cast<int>((mode->dmFields & DM_BITSPERPEL) != 0 ? mode->dmBitsPerPel : current.dmBitsPerPel);

  if (const DesktopMetrics* desktop = detail::DesktopMetricsOverride()) {
    for (const SIZE& size : desktop->displayModes) {
      if (size.cx == width && size.cy == height) {
        changed = ModeSize{width, height, bits};
        return DISP_CHANGE_SUCCESSFUL;
      }
    }
    return DISP_CHANGE_BADMODE;
  }

  // The display's own modes of exactly that size; the one nearest in depth, then the fastest.
  // The surfaces are memory ones in any case, so the depth only chooses between equal sizes.
  std::optional<SDL_DisplayMode> best;
  const int count = SDL_GetNumDisplayModes(0);
  for (int i = 0; i < count; ++i) {
    SDL_DisplayMode candidate;
    if (SDL_GetDisplayMode(0, i, &candidate) != 0 || candidate.w != width || candidate.h != height) continue;
    // Only a strictly nearer depth replaces the best, so among equals the first listed stays, and
    // SDL lists higher refresh rates first. Asked for 16 bits with 32-bit modes at 144 and 60 Hz,
    // both are 16 away and the 144 Hz one is kept.
    if (!best || std::abs(BitsOf(candidate.format) - bits) < std::abs(BitsOf(best->format) - bits)) best = candidate;
  }
  // A refused size leaves any earlier change in force.
  if (!best) return DISP_CHANGE_BADMODE;
  changed = ModeSize{width, height, bits};
  changedSdlMode = best;
  // Must follow the two assignments, since EnterFullScreen reads changedSdlMode.
  ApplyToFullScreenWindows();
  return DISP_CHANGE_SUCCESSFUL;
}

}  // namespace win
