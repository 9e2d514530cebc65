// The software cursor: after any sequence of moves, presents and restores the primary shows the
// background and one cursor at its last position, also where the window leaves the screen.
#include <gtest/gtest.h>

#include <random>
#include <thread>

#include "display_fixture.h"
#include "framework/graphics/graphics.h"

namespace Frost {
namespace {

constexpr int kW = 160;
constexpr int kH = 120;

class CursorTest : public DisplayTest {
 protected:
  void Open(int desktopW, int desktopH, int originX, int originY) {
    dd::DriverConfig config = TestDriverConfig(16);
    config.desktopWidth = desktopW;
    config.desktopHeight = desktopH;
    config.clientOriginX = originX;
    config.clientOriginY = originY;
    Make(config);
    ASSERT_EQ(display_->Init(nullptr, true), RESULT_OK);
    originX_ = originX;
    originY_ = originY;
    // A frame with a pattern, presented once without a cursor: the background.
    DDImage* screen = display_->GetScreenImage();
    ASSERT_TRUE(screen->LockSurface());
    for (int y = 0; y < kH; ++y) {
      for (int x = 0; x < kW; ++x) Put(screen->PeekSurface(), x, y, (x * 7 + y * 13) & 0xFFFF);
    }
    screen->UnlockSurface();
    ASSERT_TRUE(display_->Redraw(nullptr));
    background_ = Snapshot();
    // A 20 by 14 cursor: an opaque frame and cross, transparent elsewhere.
    std::vector<uint32_t> pixels(20 * 14, 0);
    for (int y = 0; y < 14; ++y) {
      for (int x = 0; x < 20; ++x) {
        if (x == 0 || y == 0 || x == 19 || y == 13) pixels[static_cast<size_t>(y * 20 + x)] = 0xFFFFFFFF;
        if (x == y) pixels[static_cast<size_t>(y * 20 + x)] = 0xFFFF0000;
      }
    }
    cursorPixels_ = pixels;
    cursor_ = Source(pixels, 20, 14);
    ASSERT_TRUE(display_->SetCursorImage(cursor_.get()));
  }
  std::vector<uint32_t> Snapshot() const {
    dd::IDirectDrawSurface* p = display_->GetPrimary();
    std::vector<uint32_t> out;
    for (int y = 0; y < p->Height(); ++y) {
      for (int x = 0; x < p->Width(); ++x) out.push_back(At(p, x, y));
    }
    return out;
  }
  // The background with the cursor centred at client (cx, cy), clipped to the display and screen.
  std::vector<uint32_t> Expected(bool visible, int cx, int cy) const {
    std::vector<uint32_t> out = background_;
    if (!visible) return out;
    const int width = display_->GetPrimary()->Width();
    const int height = display_->GetPrimary()->Height();
    for (int j = 0; j < 14; ++j) {
      for (int i = 0; i < 20; ++i) {
        const uint32_t argb = cursorPixels_[static_cast<size_t>(j * 20 + i)];
        const int x = cx - 10 + i;
        const int y = cy - 7 + j;
        if ((argb >> 24) == 0 || x < 0 || y < 0 || x >= kW || y >= kH) continue;
        const int sx = x + originX_;
        const int sy = y + originY_;
        if (sx >= width || sy >= height) continue;
        out[static_cast<size_t>(sy * width + sx)] = ToDisplayColor(argb, *display_) & 0xFFFF;
      }
    }
    return out;
  }

  std::unique_ptr<DDImage> cursor_;
  std::vector<uint32_t> cursorPixels_;
  std::vector<uint32_t> background_;
  int originX_ = 0;
  int originY_ = 0;
};

TEST_F(CursorTest, RandomMovesPresentsAndRestoresLeaveOneCursor) {
  struct Screen {
    int w, h, ox, oy;
  };
  // A window inside the screen, and one whose right and bottom parts lie beyond it.
  for (const Screen& screen : {Screen{320, 240, 20, 10}, Screen{170, 125, 20, 10}}) {
    Open(screen.w, screen.h, screen.ox, screen.oy);
    std::mt19937 random(11);
    bool visible = false;
    int x = 0;
    int y = 0;
    for (int step = 0; step < 400; ++step) {
      const unsigned op = random() % 8;
      if (op < 3) {  // a jump anywhere, also far outside the display
        x = static_cast<int>(random() % 240) - 40;
        y = static_cast<int>(random() % 200) - 40;
        display_->SetCursorPos(x, y);
        visible = true;
      } else if (op < 6) {  // a small move, overlapping the old place
        x += static_cast<int>(random() % 13) - 6;
        y += static_cast<int>(random() % 13) - 6;
        display_->SetCursorPos(x, y);
        visible = true;
      } else if (op == 6) {
        ASSERT_TRUE(display_->Redraw(nullptr));
        visible = true;
      } else {
        display_->RestoreCursorArea(display_->GetPrimary(), true);
        visible = false;
      }
      ASSERT_EQ(Snapshot(), Expected(visible, x, y)) << "screen " << screen.w << " step " << step << " op " << op;
    }
    // The draw surface never keeps a cursor.
    DDImage* frame = display_->GetScreenImage();
    for (int j = 0; j < kH; j += 7) {
      for (int i = 0; i < kW; i += 5) ASSERT_EQ(At(frame->PeekSurface(), i, j), static_cast<uint32_t>((i * 7 + j * 13) & 0xFFFF));
    }
  }
}

// The cursor thread moves the cursor while the main thread presents; once both stop, a last move
// leaves one cursor on the background.
TEST_F(CursorTest, MovesFromAnotherThreadDuringPresents) {
  Open(320, 240, 20, 10);
  std::thread mover([this] {
    std::mt19937 random(3);
    for (int i = 0; i < 300; ++i) {
      display_->SetCursorPos(static_cast<int>(random() % 200) - 20, static_cast<int>(random() % 160) - 20);
    }
  });
  for (int i = 0; i < 60; ++i) ASSERT_TRUE(display_->Redraw(nullptr));
  mover.join();
  display_->SetCursorPos(70, 50);
  EXPECT_EQ(Snapshot(), Expected(true, 70, 50));
}

TEST_F(CursorTest, ImageChangesAndPlacement) {
  Open(320, 240, 0, 0);
  EXPECT_FALSE(display_->SetCursorImage(cursor_.get()));
  // A 32 by 32 cursor has its top-left corner at the centre minus 16.
  auto square = Source(std::vector<uint32_t>(32 * 32, 0xFF0000FF), 32, 32);
  EXPECT_TRUE(display_->SetCursorImage(square.get()));
  display_->cursorX = 50;
  display_->cursorY = 40;
  ASSERT_TRUE(display_->Redraw(nullptr));
  EXPECT_EQ(At(display_->GetPrimary(), 34, 24), 0x001Fu);
  EXPECT_EQ(At(display_->GetPrimary(), 65, 55), 0x001Fu);
  EXPECT_NE(At(display_->GetPrimary(), 33, 24), 0x001Fu);
  EXPECT_NE(At(display_->GetPrimary(), 66, 55), 0x001Fu);
  // A cursor at (2, 3) is cut at the display's corner.
  display_->SetCursorPos(2, 3);
  EXPECT_EQ(At(display_->GetPrimary(), 0, 0), 0x001Fu);
  EXPECT_EQ(At(display_->GetPrimary(), 17, 18), 0x001Fu);
  EXPECT_NE(At(display_->GetPrimary(), 18, 18), 0x001Fu);
  // Without an image nothing is drawn and the cursor counts as not drawn after a present.
  EXPECT_TRUE(display_->SetCursorImage(nullptr));
  ASSERT_TRUE(display_->Redraw(nullptr));
  EXPECT_FALSE(display_->IsCursorDrawn());
  EXPECT_EQ(Snapshot(), background_);
}

}  // namespace
}  // namespace Frost
