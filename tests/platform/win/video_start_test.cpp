// The one start of the video system: the same hints whichever window brings it up first, and the
// display check that decides whether windows are tried at all.
#include <SDL.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/win/dialogs.h"
#include "platform/win/pixel_window.h"
#include "support/scoped_env.h"

namespace {

using namespace win;

void StopVideo() {
  while (SDL_WasInit(SDL_INIT_VIDEO) != 0) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  for (const char* hint : {SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH,
                           SDL_HINT_FRAMEBUFFER_ACCELERATION}) {
    SDL_ResetHint(hint);
  }
}

std::string HintOf(const char* name) {
  const char* value = SDL_GetHint(name);
  return value == nullptr ? "(unset)" : value;
}

// A pixel window opened after the game's windows started video would otherwise have its surface
// fed through an OpenGL texture, and be made again at its first picture.
TEST(VideoStartTest, EveryWindowGetsTheSameHintsWhicheverStartsVideo) {
  struct Starter {
    const char* name;
    std::function<void()> start;
  } starters[] = {
      {"the window layer (clipboard)", [] { GetClipboardText(); }},
      {"the pixel windows", [] {
         PixelRect bounds;
         GetUsableDisplayBounds(&bounds);
       }},
  };
  for (const Starter& starter : starters) {
    StopVideo();
    starter.start();
    ASSERT_NE(SDL_WasInit(SDL_INIT_VIDEO), 0u) << starter.name;
    EXPECT_EQ(HintOf(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE), "0") << starter.name;
    EXPECT_EQ(HintOf(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH), "1") << starter.name;
    EXPECT_EQ(HintOf(SDL_HINT_FRAMEBUFFER_ACCELERATION), "0") << starter.name;
  }
  StopVideo();
}

// No pixel window is tried where none could be seen; SDL names its drivers in any case.
TEST(VideoStartTest, PixelWindowsNeedADisplayAndADriverThatShowsThem) {
  struct Case {
    const char* display;
    const char* wayland;
    const char* driver;
  } cases[] = {
      {"", "", ""},
      {":987654", "", "dummy"},
      {":987654", "", "DUMMY"},
      {"", "wayland-987654", "Offscreen"},
  };
  for (const Case& c : cases) {
    StopVideo();
    ScopedEnv display("DISPLAY", c.display);
    ScopedEnv wayland("WAYLAND_DISPLAY", c.wayland);
    ScopedEnv driver("SDL_VIDEODRIVER", c.driver);
    testing::internal::CaptureStderr();
    EXPECT_FALSE(PixelWindowsAvailable()) << c.display << c.wayland << " " << c.driver;
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u) << "video started for " << c.driver;
  }
}

}  // namespace
