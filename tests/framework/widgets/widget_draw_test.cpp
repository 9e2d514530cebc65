#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "framework/graphics/font.h"
#include "framework/graphics/graphics.h"
#include "framework/graphics/memory_image.h"
#include "framework/widgets/cursor_widget.h"
#include "spy_widget.h"

namespace widgets_test {
namespace {

using Frost::Graphics;
using Frost::MemoryImage;
using Frost::WidgetManager;

// Every character 6 pixels wide, ascent 8, height 10; logs each string drawn with its position
// after the context's translation and its colour.
class LogFont : public Frost::Font {
 public:
  LogFont() {
    ascent_ = 8;
    height_ = 10;
  }
  int32_t StringWidth(const std::string& text) override { return 6 * static_cast<int32_t>(text.size()); }
  void DrawString(Graphics* g, int32_t x, int32_t y, const std::string& text, const Color& color,
                  const Rect&) override {
    drawn.push_back(text + "@" + std::to_string(x + static_cast<int>(g->GetTranslateX())) + "," +
                    std::to_string(y + static_cast<int>(g->GetTranslateY())) + " " +
                    std::to_string(color.red) + "/" + std::to_string(color.green));
  }
  Font* Duplicate() override { return new LogFont(*this); }

  std::vector<std::string> drawn;
};

uint32_t Pixel(MemoryImage& image, int x, int y) { return image.GetBits()[y * image.GetWidth() + x]; }

MemoryImage* NewImage(int width, int height, uint32_t argb) {
  auto* image = new MemoryImage(nullptr);
  std::vector<uint32_t> pixels(static_cast<size_t>(width * height), argb);
  image->SetBits(pixels.data(), width, height);
  return image;
}

TEST(WidgetTextTest, CenteredTextAndItsShadow) {
  LogFont font;
  Graphics g;
  g.SetFont(&font);
  SpyWidget w("w", nullptr, 0, 0, 101, 20);
  // 40 wide in 101: (101 - 42) / 2 for seven characters of 6.
  EXPECT_EQ(w.DrawCenteredText(&g, 30, "abcdefg"), Rect(29, 22, 42, 10));
  EXPECT_EQ(font.drawn, (std::vector<std::string>{"abcdefg@29,30 0/0"}));

  font.drawn.clear();
  Rect covered = w.DrawCenteredTextShadowed(&g, 30, "ab", Color(200, 1, 1), Color(9, 9, 9), Point{-2, 3});
  EXPECT_EQ(font.drawn, (std::vector<std::string>{"ab@42,33 9/9", "ab@44,30 200/1"}));
  EXPECT_EQ(covered, Rect(42, 22, 14, 13));
  EXPECT_EQ(g.GetColor(), Color(200, 1, 1));

  // A text wider than the widget starts left of it (rounding toward zero).
  SpyWidget narrow("n", nullptr, 0, 0, 5, 5);
  EXPECT_EQ(narrow.DrawCenteredText(&g, 0, "ab").x, -3);
  // Without a font nothing is drawn and nothing is measured.
  Graphics bare;
  EXPECT_EQ(w.DrawCenteredText(&bare, 30, "abc"), Rect(50, 30, 0, 0));
}

TEST(WidgetTextTest, JustifiedAndWrappedTextHonourColourCodesWhateverTheContextSays) {
  LogFont font;
  Graphics g;
  g.SetFont(&font);
  g.SetColorCodes(false);
  SpyWidget w("w", nullptr, 0, 0, 100, 100);
  EXPECT_EQ(w.DrawTextAt(&g, "a^00FF00^b", 10, 20, 100, -1, true, 0, -1), 12);
  EXPECT_EQ(font.drawn, (std::vector<std::string>{"a@10,20 0/0", "b@16,20 0/255"}));
  EXPECT_FALSE(g.GetColorCodes());

  font.drawn.clear();
  g.SetColor(Color(1, 1, 1));
  EXPECT_EQ(w.DrawWrappedText(&g, Rect(0, 0, 100, 50), "x^FF0000^y", -1, -1), 10);
  EXPECT_EQ(font.drawn, (std::vector<std::string>{"x@0,8 1/1", "y@6,8 255/0"}));
  EXPECT_FALSE(g.GetColorCodes());
  EXPECT_EQ(g.GetColor(), Color(1, 1, 1));  // wrapped drawing restores the colour

  // Two lines of 10 and a spacing of 10: 2 + 8 + 10.
  EXPECT_EQ(w.MeasureWrappedHeight(&g, 100, "a\nb", -1), 20);
}

TEST(WidgetTextTest, DigitsFromAStripShowOneCellEach) {
  // Ten cells 3 wide; cell d holds the colour 0xFF0000d0 + d.
  MemoryImage strip(nullptr);
  std::vector<uint32_t> cells(30 * 2);
  for (int i = 0; i < 60; ++i) cells[static_cast<size_t>(i)] = 0xFF0000D0u + static_cast<uint32_t>((i % 30) / 3);
  strip.SetBits(cells.data(), 30, 2);
  SpyWidget w("w", nullptr);

  struct Case {
    int value;
    std::vector<int> digits;
  };
  for (const Case& c : {Case{0, {0}}, Case{907, {9, 0, 7}}, Case{-42, {0}}, Case{2147483647, {2, 1, 4, 7, 4, 8, 3, 6, 4, 7}}}) {
    MemoryImage screen(nullptr);
    std::vector<uint32_t> black(60 * 4, 0xFF000000u);
    screen.SetBits(black.data(), 60, 4);
    Graphics g(&screen);
    w.DrawDigitsFromStrip(&g, c.value, 1, 1, &strip, 2);
    // Digit k fills (1 + 5k .. 3 + 5k, 1..2); the two-pixel gaps stay black.
    int k = 0;
    for (int digit : c.digits) {
      for (int dx = 0; dx < 3; ++dx) {
        EXPECT_EQ(Pixel(screen, 1 + 5 * k + dx, 1), 0xFF0000D0u + static_cast<uint32_t>(digit))
            << c.value << " digit " << k;
        EXPECT_EQ(Pixel(screen, 1 + 5 * k + dx, 2), 0xFF0000D0u + static_cast<uint32_t>(digit));
      }
      EXPECT_EQ(Pixel(screen, 4 + 5 * k, 1), 0xFF000000u);
      ++k;
    }
    EXPECT_EQ(Pixel(screen, 1 + 5 * k, 1), 0xFF000000u) << c.value;
    EXPECT_EQ(Pixel(screen, 0, 1), 0xFF000000u);
    EXPECT_EQ(Pixel(screen, 1, 0), 0xFF000000u);
  }
  Graphics none;
  w.DrawDigitsFromStrip(&none, 5, 0, 0, nullptr, 0);  // no strip: nothing
}

// Each widget fills its bounds (in its own coordinates, 2 pixels beyond them) with its colour.
class DrawTest : public ::testing::Test {
 protected:
  DrawTest() {
    manager.SetScreenSize(40, 30);
    screen.reset(NewImage(40, 30, 0xFF000000u));
    manager.SetScreenImage(screen.get());
  }

  void Paint(SpyWidget& w, uint32_t argb) {
    w.onDraw = [&w, argb](Graphics* g) {
      g->SetColor(Color(argb));
      g->FillRect(-2, -2, w.Width() + 4, w.Height() + 4);
    };
  }

  Log log;
  FakeHost host;
  WidgetManager manager{&host};
  std::unique_ptr<MemoryImage> screen;
};

TEST_F(DrawTest, NothingDirtyDrawsNothing) {
  SpyWidget w("w", &log, 0, 0, 10, 10);
  manager.AddWidget(&w);
  EXPECT_TRUE(manager.DrawDirty());
  Take(log);
  EXPECT_FALSE(manager.DrawDirty());
  EXPECT_TRUE(log.empty());
  // Only a pass that draws locks the surface.
  EXPECT_EQ(host.locks, 1);
  EXPECT_EQ(host.unlocks, 1);
  EXPECT_TRUE(host.backImageSizes.empty());
  // No screen image: nothing to draw into.
  w.Invalidate();
  manager.SetScreenImage(nullptr);
  EXPECT_FALSE(manager.DrawDirty());
  EXPECT_TRUE(w.IsDirty());
}

TEST_F(DrawTest, DirtyWidgetsDrawStraightIntoTheScreenTranslatedAndClipped) {
  SpyWidget back("back", &log, 0, 0, 40, 30);
  SpyWidget clipped("clipped", &log, 10, 10, 5, 5);
  SpyWidget loose("loose", &log, 30, 20, 5, 5);
  SpyWidget hidden("hidden", &log, 0, 0, 5, 5);
  loose.clipped_ = false;
  Paint(back, 0xFF0000FFu);
  Paint(clipped, 0xFFFF0000u);
  Paint(loose, 0xFF00FF00u);
  Paint(hidden, 0xFFFFFFFFu);
  for (SpyWidget* w : {&back, &clipped, &loose, &hidden}) manager.AddWidget(w);
  hidden.SetVisible(false);
  Take(log);

  EXPECT_TRUE(manager.DrawDirty());
  EXPECT_EQ(Take(log), (Log{"back:draw", "clipped:draw", "loose:draw"}));
  EXPECT_EQ(Pixel(*screen, 10, 10), 0xFFFF0000u);
  EXPECT_EQ(Pixel(*screen, 9, 10), 0xFF0000FFu);   // clipped to its bounds
  EXPECT_EQ(Pixel(*screen, 15, 14), 0xFF0000FFu);
  EXPECT_EQ(Pixel(*screen, 28, 18), 0xFF00FF00u);  // not clipped: 2 pixels beyond
  EXPECT_EQ(Pixel(*screen, 0, 0), 0xFF0000FFu);
  EXPECT_TRUE(hidden.IsDirty());
  EXPECT_FALSE(back.IsDirty());

  // Only what is dirty is drawn again.
  clipped.Invalidate();
  EXPECT_TRUE(manager.DrawDirty());
  EXPECT_EQ(Take(log), (Log{"clipped:draw"}));
  EXPECT_TRUE(host.backImageSizes.empty());
}

TEST_F(DrawTest, OverlaysDrawOverACachedBackImage) {
  SpyWidget back("back", &log, 0, 0, 40, 30);
  SpyWidget over("over", &log, 5, 5, 4, 4);
  SpyWidget above("above", &log, 20, 5, 4, 4);  // above the overlay: drawn every time with it
  Paint(back, 0xFF0000FFu);
  Paint(over, 0xFFFF0000u);
  Paint(above, 0xFF00FF00u);
  for (SpyWidget* w : {&back, &over, &above}) manager.AddWidget(w);
  over.SetOverlay(true);
  Take(log);

  EXPECT_TRUE(manager.DrawDirty());
  EXPECT_EQ(Take(log), (Log{"back:draw", "over:draw", "above:draw"}));
  ASSERT_EQ(host.backImageSizes, (std::vector<std::pair<int, int>>{{40, 30}}));
  auto* backImage = static_cast<MemoryImage*>(manager.BackImage());
  ASSERT_NE(backImage, nullptr);
  EXPECT_EQ(Pixel(*backImage, 6, 6), 0xFF0000FFu);  // the background only
  EXPECT_EQ(Pixel(*screen, 6, 6), 0xFFFF0000u);
  EXPECT_EQ(Pixel(*screen, 21, 6), 0xFF00FF00u);

  // Nothing dirty: nothing drawn, not even the overlays.
  EXPECT_FALSE(manager.DrawDirty());
  EXPECT_TRUE(log.empty());

  // A moved overlay: the background is copied again and the overlays drawn over it; the
  // background widget itself is not drawn again.
  over.MoveTo(10, 10);
  EXPECT_TRUE(manager.DrawDirty());
  EXPECT_EQ(Take(log), (Log{"over:draw", "above:draw"}));
  EXPECT_EQ(Pixel(*screen, 6, 6), 0xFF0000FFu);
  EXPECT_EQ(Pixel(*screen, 11, 11), 0xFFFF0000u);
  EXPECT_EQ(host.backImageSizes.size(), 1u);

  // The last overlay gone: everything is drawn once more, straight into the screen.
  over.SetOverlay(false);
  back.dirty_ = above.dirty_ = false;
  EXPECT_TRUE(manager.DrawDirty());
  EXPECT_EQ(Take(log), (Log{"back:draw", "over:draw", "above:draw"}));

  // A new screen size drops the back image.
  manager.SetScreenSize(20, 20);
  EXPECT_EQ(manager.BackImage(), nullptr);
}

// A hidden overlay still ends the first pass, and the second starts at the first visible overlay:
// a widget above a hidden overlay (and no visible one) is not drawn.
TEST_F(DrawTest, AHiddenOverlayEndsTheFirstPass) {
  SpyWidget back("back", &log, 0, 0, 40, 30);
  SpyWidget hiddenOverlay("hidden", &log, 5, 5, 4, 4);
  SpyWidget above("above", &log, 20, 5, 4, 4);
  Paint(back, 0xFF0000FFu);
  Paint(hiddenOverlay, 0xFFFF0000u);
  Paint(above, 0xFF00FF00u);
  for (SpyWidget* w : {&back, &hiddenOverlay, &above}) manager.AddWidget(w);
  hiddenOverlay.SetOverlay(true);
  hiddenOverlay.SetVisible(false);
  Take(log);

  EXPECT_TRUE(manager.DrawDirty());
  EXPECT_EQ(Take(log), (Log{"back:draw"}));
  EXPECT_TRUE(above.IsDirty());
  EXPECT_EQ(Pixel(*screen, 21, 6), 0xFF0000FFu);  // the back image copied, nothing over it

  // Once the overlay shows, the second pass draws it and what lies above it.
  hiddenOverlay.SetVisible(true);
  EXPECT_TRUE(manager.DrawDirty());
  EXPECT_EQ(Take(log), (Log{"hidden:draw", "above:draw"}));
  EXPECT_EQ(Pixel(*screen, 21, 6), 0xFF00FF00u);
}

TEST_F(DrawTest, SurfaceIsUnlockedOnlyWhenItWasLocked) {
  SpyWidget w("w", &log, 0, 0, 10, 10);
  manager.AddWidget(&w);
  host.lockable = false;
  EXPECT_TRUE(manager.DrawDirty());
  EXPECT_EQ(host.locks, 1);
  EXPECT_EQ(host.unlocks, 0);
}

TEST_F(DrawTest, CursorWidgetDrawsItsImageOnTop) {
  SpyWidget back("back", &log, 0, 0, 40, 30);
  Paint(back, 0xFF0000FFu);
  manager.AddWidget(&back);
  std::unique_ptr<MemoryImage> arrow(NewImage(4, 2, 0xFFFFFFFFu));
  Frost::CursorWidget* cursor = manager.GetCursorWidget();
  cursor->SetCursorImage(arrow.get());
  EXPECT_EQ(cursor->GetHotspot().x, 2);
  EXPECT_EQ(cursor->GetHotspot().y, 1);
  manager.SetCursorWidgetInUse(true);
  manager.HandleMouseMove(10, 10);
  EXPECT_TRUE(manager.DrawDirty());
  EXPECT_EQ(Pixel(*screen, 8, 9), 0xFFFFFFFFu);
  EXPECT_EQ(Pixel(*screen, 11, 10), 0xFFFFFFFFu);
  EXPECT_EQ(Pixel(*screen, 12, 10), 0xFF0000FFu);
  EXPECT_EQ(Pixel(*screen, 8, 11), 0xFF0000FFu);
}

}  // namespace
}  // namespace widgets_test
