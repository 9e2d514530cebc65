// A test pattern drawn through the drawing context, presented in a real window and captured from
// the X screen. Runs only with a display (DISPLAY set, e.g. under xvfb-run); the capture goes to
// KIVRA_SCREENSHOT_OUT when that names a file:
//   KIVRA_SCREENSHOT_OUT=$PWD/docs/screenshots/display_test_pattern.png xvfb-run -a -s "-screen 0
//   1024x768x24" build/tests/framework/display/test_framework_display --gtest_filter=Screenshot*
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "display_fixture.h"
#include "framework/graphics/graphics.h"
#include "platform/ddraw/presenter.h"
#include "platform/win/clock.h"
#include "support/presenter_window.h"
#include "support/scoped_env.h"

namespace Frost {
namespace {

void DrawTestPattern(DDInterface* display) {
  Graphics g(display->GetScreenImage());
  g.SetColor(Color(24, 28, 40));
  g.FillRect(0, 0, 800, 600);
  // Eight colour bars.
  const Color bars[8] = {Color(255, 255, 255), Color(255, 255, 0), Color(0, 255, 255), Color(0, 255, 0),
                         Color(255, 0, 255), Color(255, 0, 0),     Color(0, 0, 255),   Color(0, 0, 0)};
  for (int i = 0; i < 8; ++i) {
    g.SetColor(bars[i]);
    g.FillRect(40 + i * 90, 40, 90, 160);
  }
  // A grey ramp of translucent white over black.
  g.SetColor(Color(0, 0, 0));
  g.FillRect(40, 220, 720, 40);
  for (int i = 0; i < 16; ++i) {
    g.SetColor(Color(255, 255, 255, i * 17));
    g.FillRect(40 + i * 45, 220, 45, 40);
  }
  // Lines fanning out.
  for (int i = 0; i <= 12; ++i) {
    const double a = i * M_PI / 24;
    display->GetScreenImage()->DrawLine(120, 560, 120 + 260 * std::cos(a), 560 - 260 * std::sin(a),
                                        Color(255, 200, 80), kDrawNormal);
  }
  // A soft sprite drawn plainly, additively three times, rotated and stretched.
  DDImage sprite(display);
  std::vector<uint32_t> pixels(64 * 64);
  for (int y = 0; y < 64; ++y) {
    for (int x = 0; x < 64; ++x) {
      const double d = std::hypot(x - 31.5, y - 31.5) / 32;
      const auto alpha = static_cast<uint32_t>(d >= 1 ? 0 : d < 0.6 ? 255 : 255 * (1 - d) / 0.4);
      const uint32_t r = static_cast<uint32_t>(x * 4), gr = static_cast<uint32_t>(y * 4);
      pixels[static_cast<size_t>(y * 64 + x)] = alpha << 24 | r << 16 | gr << 8 | 200;
    }
  }
  sprite.SetBits(pixels.data(), 64, 64);
  g.DrawImage(&sprite, 440, 300);
  Graphics add(g);
  add.SetDrawMode(kDrawAdditive);
  for (int i = 0; i < 3; ++i) add.DrawImage(&sprite, 540 + i * 30, 300 + i * 20);
  g.DrawImageRotated(&sprite, 460, 420, M_PI / 5);
  g.DrawImageStretched(&sprite, Rect(580, 420, 160, 120), Rect(0, 0, 64, 64));
}

TEST(ScreenshotTest, TestPatternInARealWindow) {
  const char* x11 = std::getenv("DISPLAY");
  if (x11 == nullptr || *x11 == '\0') GTEST_SKIP() << "no display";
  ScopedEnv videoDriver("SDL_VIDEODRIVER", "x11");
  TestHost host;
  host.width = 800;
  host.height = 600;
  dd::DriverConfig config;  // the desktop's own size and depth
  config.refreshHz = 60;
  dd::Driver driver(config);
  dd::Presenter presenter(&driver);
  test_dd::PresenterWindow shown(presenter, "Kivra display test pattern", 800, 600);
  if (!shown.ok) GTEST_SKIP() << shown.Error();
  DDInterface display(&host, &driver);
  ASSERT_EQ(display.Init(nullptr, true), RESULT_OK) << display.lastError;
  DrawTestPattern(&display);
  auto cursor = std::make_unique<DDImage>(&display);
  std::vector<uint32_t> arrow(16 * 16, 0);
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x <= y / 2 + 1 && x < 16; ++x) arrow[static_cast<size_t>(y * 16 + x)] = x == 0 || x == y / 2 + 1 ? 0xFF000000 : 0xFFFFFFFF;
  }
  cursor->SetBits(arrow.data(), 16, 16);
  display.SetCursorImage(cursor.get());
  display.cursorX = 400;
  display.cursorY = 330;
  ASSERT_TRUE(display.Redraw(nullptr));
  for (int i = 0; i < 5; ++i) {  // a few frames, so the server has mapped and drawn the window
    presenter.Present();
    win::Sleep(40);
  }
  std::vector<uint32_t> frame;
  int w = 0;
  int h = 0;
  ASSERT_TRUE(presenter.ReadFrame(&frame, &w, &h));
  ASSERT_EQ(w, 800);
  EXPECT_EQ(frame[100 * w + 45] & 0xFFFFFF, 0xFFFFFFu);  // the white bar
  EXPECT_EQ(frame[100 * w + 45 + 5 * 90] & 0xFFFFFF, 0xFF0000u);  // the red bar
  const char* out = std::getenv("KIVRA_SCREENSHOT_OUT");
  if (out != nullptr && *out != '\0') {
    // The window as the X server shows it.
    const std::string command =
        std::string("import -window \"$(xdotool search --name 'Kivra display test pattern' | head -1)\" ") + out;
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
  }
}

}  // namespace
}  // namespace Frost
