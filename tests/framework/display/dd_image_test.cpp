// Surface images: colour keys, locking, read-back, the fill table and the path each draw takes.
#include <gtest/gtest.h>

#include "display_fixture.h"

namespace Frost {
namespace {

// Draws on DDImage objects over a fresh test driver and compares raw surface values, or memory
// pixels, with values worked out by hand. A test first calls Start for a colour depth, then makes
// its image with Source (ARGB pixels in memory) or SurfaceImage (pixels on a surface only). At
// reads the surface without locking or converting, so expectations are in the surface's own
// format, while PeekBits looks at the memory copy without causing a read-back as GetBits does.
// Images point at the display that Start replaces, so loops create them inside the pass and drop
// them before the next Start.
struct KeyCase {
  int bits;
  std::vector<uint32_t> pixels;
  int w, h;
  uint32_t key;
  std::vector<uint32_t> surface;  // expected surface values of the first pixels
};

// Expected values follow the depth: at 16 bits 0x123456 becomes red 2, green 13, blue 10, which
// packs to 0x11AA. In the last case 0xFF000008 has blue 8 >> 3 = 1, so opaque pixels hold 0 and 1
// and the search must go on to 2.
TEST_F(DisplayTest, ColourKeySearch) {
  const KeyCase cases[] = {
      // Transparent black collides with opaque black: the lowest free value becomes the key.
      {16, {0x00000000, 0xFF000000}, 2, 1, 1, {1, 0}},
      {32, {0x00000000, 0xFF000000}, 2, 1, 1, {1, 0}},
      // No collision: the first transparent pixel's colour is the key.
      {16, {0xFF123456, 0x00FF00FF}, 2, 1, 0xF81F, {0x11AA, 0xF81F}},
      {32, {0xFF123456, 0x00FF00FF}, 2, 1, 0xFF00FF, {0x123456, 0xFF00FF}},
      // Values 0 and 1 in use: 2.
      {16, {0x00000000, 0xFF000000, 0xFF000008}, 3, 1, 2, {2, 0, 1}},
  };
  for (const KeyCase& c : cases) {
    Start(c.bits);
    auto image = Source(c.pixels, c.w, c.h);
    ASSERT_TRUE(image->CreateSurfaceFromBits());
    dd::DDCOLORKEY key{};
    ASSERT_EQ(image->PeekSurface()->GetColorKey(dd::DDCKEY_SRCBLT, &key), dd::DD_OK);
    EXPECT_EQ(key.dwColorSpaceLowValue, c.key);
    // Low and high are equal because the key is one colour, not a range.
    EXPECT_EQ(key.dwColorSpaceHighValue, c.key);
    for (size_t i = 0; i < c.surface.size(); ++i) {
      EXPECT_EQ(At(image->PeekSurface(), static_cast<int>(i), 0), c.surface[i]) << c.bits << " " << i;
    }
  }
  // An opaque image gets no key.
  auto opaque = Source({0xFF000000, 0xFFFFFFFF}, 2, 1);
  ASSERT_TRUE(opaque->CreateSurfaceFromBits());
  dd::DDCOLORKEY none{};
  EXPECT_EQ(opaque->PeekSurface()->GetColorKey(dd::DDCKEY_SRCBLT, &none), dd::DDERR_NOCOLORKEY);
}

TEST_F(DisplayTest, EveryValueVisibleGivesNoSurface) {
  Start(16);
  // All 65,536 16-bit values are shown by opaque pixels, and one pixel is transparent.
  std::vector<uint32_t> pixels;
  for (uint32_t v = 0; v < 65536; ++v) {
    // Widens the 5-6-5 fields of v to 8 bits with zero low bits, so converting back yields v
    // again: 0x11AA gives 16, 52, 80 and packs to 0x11AA.
    const uint32_t r = (v >> 11) << 3, g = ((v >> 5) & 63) << 2, b = (v & 31) << 3;
    pixels.push_back(0xFF000000u | r << 16 | g << 8 | b);
  }
  pixels.push_back(0);
  // Pads to a full rectangle with opaque black, whose value 0 is already taken. The transparent
  // pixel stays at index 65536, the start of row 256.
  pixels.resize(256 * 257, 0xFF000000u);
  auto image = Source(pixels, 256, 257);
  EXPECT_FALSE(image->CreateSurfaceFromBits());
  EXPECT_EQ(image->PeekSurface(), nullptr);
  // Drawing onto it keeps to memory, and its pixels stay.
  auto dot = Source({0xFFFFFFFF}, 1, 1);
  image->Blt(dot.get(), 0, 0, Rect(0, 0, 1, 1), Color::White, kDrawNormal);
  ASSERT_NE(image->PeekBits(), nullptr);
  EXPECT_NE(image->PeekBits()[0], 0xFF000000u);
  EXPECT_EQ(image->PeekBits()[65536], 0u);
}

TEST_F(DisplayTest, TranslucentImagesStayInMemory) {
  Start(16);
  // Alpha 0x80 is neither clear nor opaque, and a surface with a colour key can't express it.
  auto image = Source({0x80FFFFFF, 0xFF000000}, 2, 1);
  EXPECT_FALSE(image->CreateSurfaceFromBits());
  image->FillRect(Rect(1, 0, 1, 1), Color(255, 0, 0), kDrawNormal);
  auto dot = Source({0xFF00FF00}, 1, 1);
  image->Blt(dot.get(), 0, 0, Rect(0, 0, 1, 1), Color::White, kDrawNormal);
  // Neither drawing call may create a surface as a side effect.
  EXPECT_EQ(image->PeekSurface(), nullptr);
  EXPECT_EQ(image->PeekBits()[1], 0xFFFF0000u);
}

TEST_F(DisplayTest, CountedLockAndReadBack) {
  Start(16);
  auto image = SurfaceImage(2, 1, 0xFFFF);
  ASSERT_TRUE(image->LockSurface());
  ASSERT_TRUE(image->LockSurface());
  // Two locks need two unlocks: the first only lowers the count, the second releases the surface,
  // and a third has nothing to release and fails.
  ASSERT_TRUE(image->UnlockSurface());
  EXPECT_TRUE(image->PeekSurface()->IsLocked());
  ASSERT_TRUE(image->UnlockSurface());
  EXPECT_FALSE(image->PeekSurface()->IsLocked());
  EXPECT_FALSE(image->UnlockSurface());
  ASSERT_NE(image->GetBits(), nullptr);
  // The surface is the only copy, so GetBits converts from it. 0xFFFF holds 31, 63, 31, which
  // shift up to F8, FC, F8 with the low bits left zero.
  EXPECT_EQ(image->GetBits()[0], 0xFFF8FCF8u);
  // Index 2 is width times height, one past the last pixel, where the guard word sits.
  EXPECT_EQ(image->GetBits()[2], MemoryImage::kGuardWord);
  // Drawing on the surface frees the memory copies again.
  image->FillRect(Rect(0, 0, 1, 1), Color(0, 0, 0), kDrawNormal);
  EXPECT_EQ(image->PeekBits(), nullptr);
  EXPECT_EQ(At(image->PeekSurface(), 0, 0), 0u);
}

struct FillCase {
  int bits;
  Color color;
  int32_t mode;
  uint32_t under;
  uint32_t expected;
};

TEST_F(DisplayTest, FillTable) {
  const FillCase cases[] = {
      {16, Color(255, 255, 255), kDrawNormal, 0x0000, 0xFFFF},
      {32, Color(255, 255, 255), kDrawNormal, 0xFF123456, 0x00FFFFFF},
      {16, Color(255, 255, 255, 128), kDrawNormal, 0x0000, 0x7BEF},
      {16, Color(255, 255, 255, 128), kDrawNormal, 0xFFFF, 0xF7DE},
      {32, Color(255, 255, 255, 128), kDrawNormal, 0x000000, 0x7F7F7F},
      {32, Color(255, 255, 255, 128), kDrawNormal, 0xFFFFFF, 0xFEFEFE},
      {16, Color(255, 255, 255), kDrawAdditive, 0xFFFF, 0xFFFF},
      {16, Color(0, 0, 255), kDrawAdditive, 0xF800, 0xF81F},
      {16, Color(255, 0, 0, 128), kDrawAdditive, 0x0000, 0x8000},
      {32, Color(255, 255, 255), kDrawAdditive, 0x00808080, 0x00FFFFFF},
      {32, Color(16, 32, 0), kDrawAdditive, 0x00100000, 0x00202000},
  };
  for (const FillCase& c : cases) {
    Start(c.bits);
    auto image = SurfaceImage(3, 2, c.under);
    image->FillRect(Rect(1, 0, 1, 2), c.color, c.mode);
    // Row 1 is read so that a fill stepping by width instead of by the padded pitch would show.
    // Half-alpha white over white gives 0xF7DE, channels 30, 62, 30: each rounds down to one below
    // full.
    EXPECT_EQ(At(image->PeekSurface(), 1, 1), c.expected) << c.bits << " " << c.color.alpha;
    EXPECT_EQ(At(image->PeekSurface(), 0, 0), c.under);
  }
}

TEST_F(DisplayTest, LinesBecomeFillsAndAreClipped) {
  Start(16);
  auto image = SurfaceImage(12, 8, 0);
  image->DrawLine(3.7, 5, 10.2, 5, Color(255, 255, 255), kDrawNormal);  // fills (3, 5, 8, 1)
  for (int x = 0; x < 12; ++x) EXPECT_EQ(At(image->PeekSurface(), x, 5), x >= 3 && x <= 10 ? 0xFFFFu : 0u) << x;
  // Lines reaching past the surface draw only their part on it.
  image->DrawLine(-5, 2, 30, 2, Color(255, 0, 0), kDrawNormal);
  image->DrawLine(6, -20, 6, 40, Color(255, 0, 0), kDrawNormal);
  image->DrawLine(-10, -10, 40, 40, Color(0, 0, 255), kDrawNormal);
  EXPECT_EQ(At(image->PeekSurface(), 0, 2), 0xF800u);
  EXPECT_EQ(At(image->PeekSurface(), 11, 2), 0xF800u);
  // The diagonal is drawn last but passes through (6, 6) and (7, 7), so this pixel keeps the
  // vertical line's red. That red is a full 31, as straight lines are fills; the sloped blue below
  // reaches only 30.
  EXPECT_EQ(At(image->PeekSurface(), 6, 7), 0xF800u);
  EXPECT_EQ(At(image->PeekSurface(), 7, 7), 0x001Eu);  // (255 * 31 + 15) >> 8
}

TEST_F(DisplayTest, SlopedLinesWalkTheErrorTerm) {
  for (int bits : {16, 32}) {
    Start(bits);
    // The same line from both ends must cover the same pixels, so the rounding may not depend on
    // direction.
    for (auto [x1, y1, x2, y2] : {std::tuple{0.0, 0.0, 4.0, 2.0}, {4.0, 2.0, 0.0, 0.0}}) {
      auto image = SurfaceImage(6, 4, 0);
      image->DrawLine(x1, y1, x2, y2, Color(255, 255, 255), kDrawNormal);
      // With slope 1/2 the exact rows are 0, 0.5, 1, 1.5, 2; the halves go to the smaller y.
      const std::vector<std::pair<int, int>> drawn = {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 2}};
      int count = 0;
      for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 6; ++x) {
          const bool on = At(image->PeekSurface(), x, y) != 0;
          count += on;
          const bool want = std::find(drawn.begin(), drawn.end(), std::pair{x, y}) != drawn.end();
          EXPECT_EQ(on, want) << bits << ": " << x << "," << y;
        }
      }
      EXPECT_EQ(count, 5);
    }
    // A steep additive line: one pixel per row.
    auto image = SurfaceImage(6, 6, 0);
    // Here y is the longer axis (5 against 2), so the walk steps by row, and both end rows are
    // included.
    image->DrawLine(1, 0, 3, 5, Color(255, 255, 255), kDrawAdditive);
    for (int y = 0; y < 6; ++y) {
      int row = 0;
      for (int x = 0; x < 6; ++x) row += At(image->PeekSurface(), x, y) != 0;
      EXPECT_EQ(row, 1) << y;
    }
  }
}

}  // namespace
}  // namespace Frost
