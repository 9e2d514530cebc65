// A frame whose recording equals the last one is neither drawn nor reported as drawn; every kind
// of change still reaches the screen, with the pixels of drawing the frame whole.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdint>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "framework/graphics/font.h"
#include "framework/graphics/graphics.h"
#include "framework/graphics/memory_image.h"
#include "spy_widget.h"
#include "support/largest_allocation.h"

namespace widgets_test {
namespace {

using Frost::Graphics;
using Frost::MemoryImage;
using Frost::WidgetManager;

constexpr int kWidth = 64;
constexpr int kHeight = 48;

std::unique_ptr<MemoryImage> Filled(int width, int height, uint32_t argb) {
  auto image = std::make_unique<MemoryImage>(nullptr);
  std::vector<uint32_t> pixels(static_cast<size_t>(width * height), argb);
  image->SetBits(pixels.data(), width, height);
  return image;
}

// A font that writes its text itself (as the system font does): a recording cannot describe it.
class SelfDrawingFont : public Frost::Font {
 public:
  void DrawString(Graphics* g, int32_t x, int32_t y, const std::string& text, const Color& color,
                  const Rect&) override {
    auto* image = static_cast<MemoryImage*>(g->GetDestination());
    const int px = x + static_cast<int>(g->GetTranslateX());
    const int py = y + static_cast<int>(g->GetTranslateY());
    for (size_t i = 0; i < text.size(); ++i) image->GetBits()[py * image->GetWidth() + px + static_cast<int>(i)] = color.ToInt();
  }
  Font* Duplicate() override { return new SelfDrawingFont(*this); }
};

// Everything the scene draws; each field is one kind of change.
struct Scene {
  uint32_t background = 0xFF102030u;
  int spriteX = 10;            // a moved cursor or sprite
  int barWidth = 20;           // a pulsing bar
  uint32_t barColor = 0xFFFF8000u;
  int drawMode = kDrawNormal;
  bool hovered = false;        // a hover drawn over an item
  double angle = 0.0;          // a turning piece
  float floatX = 30.0f;        // a piece sliding by fractions of a pixel
  int clipWidth = kWidth;      // a clip
  bool dialog = false;         // a dialog opening over it
};

// Draws a Scene; `sprite` and `piece` are the images it draws.
void DrawScene(Graphics* g, const Scene& s, MemoryImage* sprite, MemoryImage* piece) {
  g->SetColor(Color(s.background));
  g->FillRect(0, 0, kWidth, kHeight);
  g->ClipToRect(0, 0, s.clipWidth, kHeight);
  g->DrawImage(sprite, s.spriteX, 4);
  g->SetColor(Color(s.barColor));
  g->SetDrawMode(s.drawMode);
  g->FillRect(2, 30, s.barWidth, 4);
  g->SetDrawMode(kDrawNormal);
  if (s.hovered) {
    g->SetColor(Color(255, 255, 255, 128));
    g->FillRect(2, 36, 30, 8);
  }
  g->DrawImageRotated(piece, 44.0f, 20.0f, s.angle);
  g->DrawImageAtFloat(piece, s.floatX, 36.0f, Rect(0, 0, piece->GetWidth(), piece->GetHeight()));
  if (s.dialog) {
    g->SetColor(Color(0, 0, 0, 200));
    g->FillRect(8, 8, 40, 30);
  }
}

class UnchangedFrameTest : public ::testing::Test {
 protected:
  UnchangedFrameTest() {
    host.keepsPicture = true;
    manager.SetScreenSize(kWidth, kHeight);
    screen = Filled(kWidth, kHeight, 0xFF000000u);
    manager.SetScreenImage(screen.get());
    board.onUpdate = [this] { board.Invalidate(); };  // drawn on every update, as the game's board
    board.onDraw = [this](Graphics* g) { DrawScene(g, scene, sprite.get(), piece.get()); };
    manager.AddWidget(&board);
  }

  // One update and one draw pass: whether it drew.
  bool Frame() {
    manager.UpdateAll();
    return manager.DrawDirty();
  }

  // The scene drawn whole into a fresh image over what the screen showed before.
  std::vector<uint32_t> Expected(const std::vector<uint32_t>& before) {
    auto fresh = std::make_unique<MemoryImage>(nullptr);
    fresh->SetBits(before.data(), kWidth, kHeight);
    Graphics g(fresh.get());
    DrawScene(&g, scene, sprite.get(), piece.get());
    return Pixels(*fresh);
  }
  // The first pixel that differs, as "x,y: got/wanted", or "" when none.
  static std::string FirstDifference(const std::vector<uint32_t>& got, const std::vector<uint32_t>& wanted) {
    for (size_t i = 0; i < got.size() && i < wanted.size(); ++i) {
      if (got[i] != wanted[i]) {
        char text[64];
        std::snprintf(text, sizeof text, "%d,%d: %08X/%08X", static_cast<int>(i % kWidth), static_cast<int>(i / kWidth),
                      got[i], wanted[i]);
        return text;
      }
    }
    return got.size() == wanted.size() ? "" : "sizes differ";
  }
  static std::vector<uint32_t> Pixels(MemoryImage& image) {
    const uint32_t* bits = image.GetBits();
    return std::vector<uint32_t>(bits, bits + static_cast<size_t>(image.GetWidth()) * image.GetHeight());
  }

  Log log;
  FakeHost host;
  WidgetManager manager{&host};
  std::unique_ptr<MemoryImage> screen;
  std::unique_ptr<MemoryImage> sprite = Filled(6, 5, 0xFF40C040u);
  std::unique_ptr<MemoryImage> piece = Filled(8, 8, 0xC0E0E0F0u);
  Scene scene;
  SpyWidget board{"board", nullptr, 0, 0, kWidth, kHeight};
};

TEST_F(UnchangedFrameTest, EveryKindOfChangeReachesTheScreenAndAnUnchangedFrameIsNotDrawn) {
  struct Case {
    const char* name;
    std::function<void()> change;
  };
  const Case cases[] = {
      {"moved sprite", [this] { scene.spriteX += 3; }},
      {"pulsing bar", [this] { scene.barWidth += 1; }},
      {"colour", [this] { scene.barColor = 0xFF0080FFu; }},
      {"draw mode", [this] { scene.drawMode = kDrawAdditive; }},
      {"hover", [this] { scene.hovered = true; }},
      {"turned piece", [this] { scene.angle = 0.3; }},
      {"piece moved by a fraction", [this] { scene.floatX += 0.25f; }},
      {"clip", [this] { scene.clipWidth = 40; }},
      {"dialog opened", [this] { scene.dialog = true; }},
      {"dialog closed", [this] { scene.dialog = false; }},
      {"image's pixels written and told",
       [this] {
         sprite->GetBits()[3] = 0xFFFFFFFFu;
         sprite->OnBitsChanged();
       }},
      {"image given new pixels",
       [this] {
         std::vector<uint32_t> pixels(30, 0xFF0000FFu);
         sprite->SetBits(pixels.data(), 6, 5);
       }},
      {"image drawn into",
       [this] {
         Graphics g(piece.get());
         g.SetColor(Color(255, 0, 0));
         g.FillRect(2, 2, 2, 2);
       }},
  };
  ASSERT_TRUE(Frame());
  for (const Case& c : cases) {
    // Unchanged: not drawn, the screen untouched.
    const uint32_t changes = screen->GetChanges();
    EXPECT_FALSE(Frame()) << c.name;
    EXPECT_EQ(screen->GetChanges(), changes) << c.name;
    EXPECT_FALSE(board.IsDirty()) << c.name;

    const std::vector<uint32_t> before = Pixels(*screen);
    c.change();
    EXPECT_TRUE(Frame()) << c.name;
    const std::vector<uint32_t> after = Pixels(*screen);
    EXPECT_EQ(FirstDifference(after, Expected(before)), "") << c.name;
    // The host is told where the frame changed the screen, from the change count it started at.
    EXPECT_EQ(host.composedFrom, changes) << c.name;
    const Rect& told = host.composedArea;
    for (int i = 0; i < kWidth * kHeight; ++i) {
      const int x = i % kWidth;
      const int y = i / kWidth;
      const bool inside = x >= told.x && x < told.x + told.width && y >= told.y && y < told.y + told.height;
      if (after[static_cast<size_t>(i)] != before[static_cast<size_t>(i)]) {
        ASSERT_TRUE(inside) << c.name << " at " << x << "," << y;
      }
    }
    if (c.name == std::string("pulsing bar")) {
      EXPECT_LT(host.composedArea.height, kHeight) << "only its rows";
    }
  }
  EXPECT_EQ(manager.FramesUnchanged(), static_cast<int64_t>(std::size(cases)));
  EXPECT_EQ(host.composed, manager.FramesComposed());
}

TEST_F(UnchangedFrameTest, WhatTheRecordingCannotDescribeIsDrawnEveryTime) {
  ASSERT_TRUE(Frame());
  ASSERT_FALSE(Frame());
  // Told by the application (a window restored, exposed) or by the widget layer itself.
  manager.ForceFullDraw();
  EXPECT_TRUE(Frame());
  manager.InvalidateAll();
  EXPECT_TRUE(Frame());
  auto other = Filled(kWidth, kHeight, 0xFF000000u);
  manager.SetScreenImage(other.get());
  EXPECT_TRUE(Frame());
  EXPECT_EQ(Pixels(*other), Pixels(*screen));
  EXPECT_FALSE(Frame());

  // A screen that does not keep its picture (3D, a flipping pair).
  host.keepsPicture = false;
  EXPECT_TRUE(Frame());
  EXPECT_TRUE(Frame());
  host.keepsPicture = true;

  // A font that writes into the destination by itself.
  SelfDrawingFont font;
  board.onDraw = [this, &font](Graphics* g) {
    DrawScene(g, scene, sprite.get(), piece.get());
    g->SetFont(&font);
    g->SetColor(Color(255, 255, 0));
    g->DrawString("ab", 3, 3);
  };
  EXPECT_TRUE(Frame());
  EXPECT_TRUE(Frame());
  EXPECT_EQ(Pixels(*other)[3 * kWidth + 4], 0xFFFFFF00u);
}

TEST_F(UnchangedFrameTest, AChangedFrameIsDrawnOnlyWhereItDiffers) {
  ASSERT_TRUE(Frame());
  ASSERT_FALSE(Frame());
  // A pixel no operation of either frame touches shows what was drawn last, whatever it holds
  // now: a marker there survives a frame that changed elsewhere.
  scene.barWidth = 24;
  screen->GetBits()[2] = 0xFFABCDEFu;
  const std::vector<uint32_t> before = Pixels(*screen);
  ASSERT_TRUE(Frame());
  EXPECT_EQ(screen->GetBits()[2], 0xFFABCDEFu);
  std::vector<uint32_t> expected = Expected(before);
  expected[2] = 0xFFABCDEFu;
  EXPECT_EQ(FirstDifference(Pixels(*screen), expected), "");

  // Two changes with an unchanged operation between them (the bar, between the sprite and the
  // turned piece): the part of it outside both changes is not drawn again.
  constexpr int kMarker = 31 * kWidth + 3;
  scene.spriteX += 3;
  scene.angle = 0.3;
  screen->GetBits()[kMarker] = 0xFFABCDEFu;
  const std::vector<uint32_t> beforeBoth = Pixels(*screen);
  ASSERT_TRUE(Frame());
  EXPECT_EQ(screen->GetBits()[kMarker], 0xFFABCDEFu);
  expected = Expected(beforeBoth);
  expected[2] = 0xFFABCDEFu;
  expected[kMarker] = 0xFFABCDEFu;
  EXPECT_EQ(FirstDifference(Pixels(*screen), expected), "");
}

TEST_F(UnchangedFrameTest, AFrameThatDoesNotStartOpaqueIsDrawnUntilItSettlesThenOnlyWhereItChanges) {
  // Drawn over itself it changes: a translucent background blends with what was there, frame after
  // frame, until the screen holds what blending once more gives. Every frame shows what drawing
  // every frame whole shows.
  scene.background = 0x80102030u;
  auto reference = Filled(kWidth, kHeight, 0xFF000000u);
  int frames = 0;
  const auto frame = [&] {
    const bool drew = Frame();
    Graphics g(reference.get());
    DrawScene(&g, scene, sprite.get(), piece.get());
    EXPECT_EQ(FirstDifference(Pixels(*screen), Pixels(*reference)), "") << "frame " << frames;
    ++frames;
    return drew;
  };
  const auto framesUntilSettled = [&] {
    int drawn = 0;
    while (frame() && drawn < 100) ++drawn;
    return drawn;
  };
  const int settling = framesUntilSettled();
  EXPECT_GT(settling, 2);
  EXPECT_LT(settling, 100);

  // A moved sprite: its old and new places are drawn, then what it uncovered settles, and only there.
  scene.spriteX += 3;
  const Rect moved(10, 4, 9, 5);
  for (int i = 0; frame(); ++i) {
    ASSERT_LT(i, 100);
    const Rect& told = host.composedArea;
    EXPECT_EQ(told.Intersection(moved), told) << "frame " << i << " composed " << told.x << "," << told.y << " "
                                                << told.width << "x" << told.height;
  }
  EXPECT_FALSE(Frame());
}

TEST_F(UnchangedFrameTest, OverlaysOverTheBackImageAreDrawnEveryTime) {
  SpyWidget cursor("cursor", nullptr, 5, 5, 4, 4);
  cursor.SetOverlay(true);
  cursor.onDraw = [](Graphics* g) {
    g->SetColor(Color(255, 255, 255));
    g->FillRect(0, 0, 4, 4);
  };
  manager.AddWidget(&cursor);
  ASSERT_TRUE(Frame());
  // The screen's first operation copies the back image: not told opaque, so drawn again.
  EXPECT_TRUE(Frame());
  cursor.MoveTo(20, 20);
  EXPECT_TRUE(Frame());
  EXPECT_EQ(screen->GetBits()[21 * kWidth + 21], 0xFFFFFFFFu);
  EXPECT_NE(screen->GetBits()[6 * kWidth + 6], 0xFFFFFFFFu);
  scene.barWidth = 30;
  EXPECT_TRUE(Frame());
  EXPECT_EQ(screen->GetBits()[31 * kWidth + 30], 0xFFFF8000u);
}

TEST_F(UnchangedFrameTest, SteadyFramesAllocateNothing) {
  // The first frames size the two recordings; from then on, changed or not, nothing is allocated.
  ASSERT_TRUE(Frame());
  scene.spriteX = 12;
  ASSERT_TRUE(Frame());
  const auto largest = allocation_test::LargestAllocationDuring([this] {
    for (int i = 0; i < 4; ++i) {
      Frame();
      scene.spriteX = 10 + i % 2;
    }
  });
  if (!largest.has_value()) GTEST_SKIP() << "allocations cannot be seen without the address sanitizer";
  EXPECT_EQ(*largest, 0u);
}

}  // namespace
}  // namespace widgets_test
