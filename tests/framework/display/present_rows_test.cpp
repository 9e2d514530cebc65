// The whole-screen present told what the widgets drew: windowed and full screen, frame after frame
// (areas drawn and told, several frames between two presents, frames with nothing drawn, a drawing
// that is not told, the software cursor moved between frames and at the presents), the primary and
// the window show what presenting every frame whole shows.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "display_fixture.h"
#include "framework/graphics/graphics.h"
#include "platform/ddraw/presenter.h"
#include "support/presenter_window.h"

namespace Frost {
namespace {

constexpr int kScreenW = 160;
constexpr int kScreenH = 120;

// A display device with its presenter in a window of its own, as the application has them.
struct Shown {
  explicit Shown(TestHost* host) : driver(TestDriverConfig(16)), display(host, &driver), presenter(&driver) {}
  std::vector<uint32_t> Frame() {
    std::vector<uint32_t> pixels;
    int w = 0;
    int h = 0;
    EXPECT_TRUE(presenter.ReadFrame(&pixels, &w, &h));
    return pixels;
  }
  // The primary's pixels where the window shows them.
  std::vector<uint32_t> Primary() {
    dd::IDirectDrawSurface* p = display.GetPrimary();
    std::vector<uint32_t> pixels;
    for (int y = 0; y < kScreenH; ++y) {
      for (int x = 0; x < kScreenW; ++x) {
        uint16_t v = 0;
        std::memcpy(&v, p->Bits() + y * p->Pitch() + x * 2, 2);
        pixels.push_back(v);
      }
    }
    return pixels;
  }

  dd::Driver driver;
  DDInterface display;
  dd::Presenter presenter;
};

class PresentRowsTest : public ::testing::TestWithParam<bool> {};

TEST_P(PresentRowsTest, EveryPresentShowsWhatAWholeCopyShows) {
  const bool windowed = GetParam();
  TestHost host;
  host.width = kScreenW;
  host.height = kScreenH;
  // Told what is drawn, and never told (each of its frames is copied whole, and presented whole).
  Shown told(&host);
  Shown whole(&host);
  // A 9 by 7 cursor, opaque at its edges.
  std::vector<uint32_t> arrow(9 * 7, 0);
  for (int y = 0; y < 7; ++y) {
    for (int x = 0; x < 9; ++x) {
      if (x == 0 || y == 0 || x == y) arrow[static_cast<size_t>(y * 9 + x)] = 0xFFFFFF00u;
    }
  }
  std::vector<std::unique_ptr<DDImage>> cursors;
  std::vector<std::unique_ptr<test_dd::PresenterWindow>> windows;
  for (Shown* s : {&told, &whole}) {
    windows.push_back(std::make_unique<test_dd::PresenterWindow>(
        s->presenter, s == &told ? "present rows, told" : "present rows, whole", kScreenW, kScreenH));
    if (!windows.back()->ok) GTEST_SKIP() << windows.back()->Error();
    ASSERT_EQ(s->display.Init(nullptr, windowed), RESULT_OK) << s->display.lastError;
    cursors.push_back(std::make_unique<DDImage>(&s->display));
    cursors.back()->SetBits(arrow.data(), 9, 7);
    ASSERT_TRUE(s->display.SetCursorImage(cursors.back().get()));
  }

  // The reference compares and presents every row of the primary every time.
  auto show = [&](Shown* s) {
    if (s == &whole) s->driver.MarkPrimaryDirty();
    s->presenter.PresentIfDirty();
  };
  uint32_t seed = 7;
  auto next = [&seed](int n) {
    seed = seed * 1103515245u + 12345u;
    return static_cast<int>((seed >> 16) % static_cast<uint32_t>(n));
  };
  for (int frame = 0; frame < 80; ++frame) {
    // Up to three frames composed before a present; every fifth present has nothing drawn.
    const int composed = frame % 5 == 4 ? 0 : 1 + next(3);
    for (int c = 0; c < composed; ++c) {
      const Rect area(next(kScreenW - 10), next(kScreenH - 4), 1 + next(60), 1 + next(30));
      const Color color(next(256), next(256), next(256));
      // Frame 33 draws without telling: that present cannot go by the rows told.
      const bool tell = frame != 33;
      for (Shown* s : {&told, &whole}) {
        DDImage* screen = s->display.GetScreenImage();
        const uint32_t before = screen->GetChanges();
        Graphics g(screen);
        g.SetColor(color);
        g.FillRect(area.x, area.y, area.width, area.height);
        if (s == &told && tell) s->display.NoteScreenDrawn(screen, area, before);
      }
    }
    // The cursor thread moves the cursor between frames, or leaves a place for the present.
    const int cx = next(kScreenW + 40) - 20;
    const int cy = next(kScreenH + 40) - 20;
    for (Shown* s : {&told, &whole}) {
      if (frame % 3 == 0) {
        s->display.SetCursorPos(cx, cy);
      } else if (frame % 3 == 1) {
        s->display.cursorX.store(cx);
        s->display.cursorY.store(cy);
      }
      ASSERT_TRUE(s->display.Redraw(nullptr)) << s->display.lastError;
      show(s);
    }
    ASSERT_EQ(told.Primary(), whole.Primary()) << "frame " << frame;
    ASSERT_EQ(told.Frame(), whole.Frame()) << "frame " << frame;
    // A move after the present, shown between frames.
    if (frame % 4 == 2) {
      for (Shown* s : {&told, &whole}) {
        s->display.SetCursorPos(cx / 2, cy / 2);
        show(s);
      }
      ASSERT_EQ(told.Frame(), whole.Frame()) << "frame " << frame << ", cursor moved";
    }
  }
}

INSTANTIATE_TEST_SUITE_P(WindowedAndFullScreen, PresentRowsTest, ::testing::Bool());

}  // namespace
}  // namespace Frost
