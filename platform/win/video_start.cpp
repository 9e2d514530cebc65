// The video system's start, shared by every window of the layer, and the display check.
#include "platform/win/video_start.h"

#include <SDL.h>
#include <strings.h>

#include <atomic>
#include <cstdlib>
#include <string>

#include "platform/win/fault_hook.h"

namespace win {
namespace {

// Whether this thread is inside the media library's video start (read by the fault hook's filter).
thread_local std::atomic<bool> videoStarting{false};
// Set by ForgoVideo: the video start's error from then on (empty: the video may start).
std::string forgoneVideo;

}  // namespace

bool VideoStartUnderWay() { return videoStarting; }

void ForgoVideo(const char* reason) { forgoneVideo = reason != nullptr && reason[0] != 0 ? reason : "no video"; }

}  // namespace win

namespace win::detail {
namespace {

const char* NonEmpty(const char* value) { return value != nullptr && value[0] != 0 ? value : nullptr; }

// SDL's drivers that open windows no one sees: it falls back to them when no display answers.
bool ShowsNothing(const char* driver) {
  return driver != nullptr && (strcasecmp(driver, "offscreen") == 0 || strcasecmp(driver, "dummy") == 0);
}

// What a player is told when no display can be had.
std::string NoDisplayText() {
  const NamedDisplays named = DisplaysInEnvironment();
  if (!named.Any()) return "there is no display to show it on (neither DISPLAY nor WAYLAND_DISPLAY is set)";
  std::string text = "the display could not be opened (";
  if (named.x != nullptr) text += std::string("DISPLAY=") + named.x;
  if (named.x != nullptr && named.wayland != nullptr) text += ", ";
  if (named.wayland != nullptr) text += std::string("WAYLAND_DISPLAY=") + named.wayland;
  return text + ")";
}

}  // namespace

NamedDisplays DisplaysInEnvironment() {
  return NamedDisplays{NonEmpty(std::getenv("DISPLAY")), NonEmpty(std::getenv("WAYLAND_DISPLAY"))};
}

bool WindowsCanBeSeen() { return DisplaysInEnvironment().Any() && !ShowsNothing(std::getenv("SDL_VIDEODRIVER")); }

bool StartVideo(std::string* error) {
  if (SDL_WasInit(SDL_INIT_VIDEO) != 0) return true;
  if (!forgoneVideo.empty()) {
    if (error != nullptr) *error = forgoneVideo;
    return false;
  }
  // Set before the start, whichever window comes first, so that they hold for every window.
  SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
  // A click that gives a window the focus still presses what it falls on.
  SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
  // A window surface is copied to the window as it is. Otherwise SDL feeds it through an OpenGL
  // texture: with no GPU that loads a software GL stack, and SDL makes the window again as an
  // OpenGL one at the first picture, so the window first shown is gone a moment later.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  videoStarting = true;
  const int started = SDL_InitSubSystem(SDL_INIT_VIDEO);
  videoStarting = false;
  if (started != 0) {
    if (error != nullptr) *error = std::string("the video system could not start: ") + SDL_GetError();
    return false;
  }
  // Such a driver serves only when SDL_VIDEODRIVER asks for it (the tests do).
  const char* asked = SDL_GetHint(SDL_HINT_VIDEODRIVER);
  if ((asked == nullptr || asked[0] == 0) && ShowsNothing(SDL_GetCurrentVideoDriver())) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    if (error != nullptr) *error = NoDisplayText();
    return false;
  }
  NoteBuiltInLibraryVersions();
  // Typed characters arrive as text input.
  SDL_StartTextInput();
  return true;
}

}  // namespace win::detail
