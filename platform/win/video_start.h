// The start of the video system that every window of the layer stands on (the game's windows, the
// message boxes and the pixel windows), and whether the environment names a display to show them
// on. Not for use outside platform/win.
#pragma once

#include <string>

namespace win::detail {

// The displays the environment names: DISPLAY and WAYLAND_DISPLAY, each null when unset or empty.
struct NamedDisplays {
  const char* x = nullptr;
  const char* wayland = nullptr;
  bool Any() const { return x != nullptr || wayland != nullptr; }
};
NamedDisplays DisplaysInEnvironment();

// Whether a window could be seen: a display is named and SDL_VIDEODRIVER asks for no driver that
// shows nothing.
bool WindowsCanBeSeen();

// Brings the video system up once, with text input on; false, with the reason in *error (when
// given), when there is none, or only a driver that shows nothing and SDL_VIDEODRIVER did not ask
// for it.
bool StartVideo(std::string* error);

}  // namespace win::detail
