// The surface blitters: volatile, run and copy strategies, additive and mirrored blits, and the
// fast row kernels held byte for byte against the reference kernels.
#include <gtest/gtest.h>

#include <random>

#include "display_fixture.h"
#include "framework/display/surface_blit_rows.h"

namespace Frost {
namespace {

struct BlitCase {
  const char* name;
  int bits;
  uint32_t source;  // ARGB of a 1 by 1 source
  bool isVolatile;
  Color color;
  int32_t mode;
  uint32_t under;
  uint32_t expected;
};

TEST_F(DisplayTest, BlitStrategyTable) {
  const BlitCase cases[] = {
      {"volatile alpha 0", 16, 0x00FFFFFF, true, Color::White, kDrawNormal, 0x1234, 0x1234},
      {"volatile white over black 565", 16, 0xFFFFFFFF, true, Color::White, kDrawNormal, 0, 0xF7DE},
      {"volatile white over black 8888", 32, 0xFFFFFFFF, true, Color::White, kDrawNormal, 0, 0x00FDFDFD},
      {"run translucent", 16, 0x80FFFFFF, false, Color::White, kDrawNormal, 0x0000, 0x8410},
      {"run colourised red", 32, 0xFFFFFFFF, false, Color(255, 0, 0), kDrawNormal, 0x00123456, 0x00FE0000},
      {"run colour alpha 0", 32, 0x80FFFFFF, false, Color(255, 255, 255, 0), kDrawNormal, 0x00123456, 0x00123456},
      {"run colourised half", 16, 0xFFFFFFFF, false, Color(255, 255, 255, 128), kDrawNormal, 0x0000, 0x7BEF},
      {"copy opaque", 16, 0xFF00FF00, false, Color::White, kDrawNormal, 0x1234, 0x07E0},
      {"additive white on white", 16, 0xFFFFFFFF, false, Color::White, kDrawAdditive, 0xFFFF, 0xFFFF},
      {"additive black", 16, 0xFF000000, false, Color::White, kDrawAdditive, 0x1234, 0x1234},
      {"additive blue", 32, 0xFF0000FF, false, Color::White, kDrawAdditive, 0x00FF0010, 0x00FF00FF},
      {"additive colourised", 16, 0xFFFFFFFF, false, Color(255, 0, 0), kDrawAdditive, 0x0000, 0xF000},
  };
  for (const BlitCase& c : cases) {
    Start(c.bits);
    auto dest = SurfaceImage(2, 1, c.under);
    auto source = Source({c.source}, 1, 1);
    source->SetVolatile(c.isVolatile);
    dest->Blt(source.get(), 1, 0, Rect(0, 0, 1, 1), c.color, c.mode);
    EXPECT_EQ(At(dest->PeekSurface(), 1, 0), c.expected) << c.name;
    EXPECT_EQ(At(dest->PeekSurface(), 0, 0), c.under) << c.name;
  }
}

TEST_F(DisplayTest, RunsCopiesKeysAndMirrors) {
  Start(16);
  // 300 opaque pixels then a transparent one: two copy runs (255 and 45), one skip.
  std::vector<uint32_t> row(301, 0xFFFF0000);
  row[300] = 0;
  row[10] = 0x80FF0000;  // a translucent pixel makes it the run strategy
  auto source = Source(row, 301, 1);
  auto dest = SurfaceImage(301, 1, 0x001F);
  dest->Blt(source.get(), 0, 0, Rect(0, 0, 301, 1), Color::White, kDrawNormal);
  EXPECT_EQ(At(dest->PeekSurface(), 0, 0), 0xF800u);
  EXPECT_EQ(At(dest->PeekSurface(), 299, 0), 0xF800u);
  EXPECT_EQ(At(dest->PeekSurface(), 300, 0), 0x001Fu);
  EXPECT_NE(At(dest->PeekSurface(), 10, 0), 0xF800u);

  // A keyed source: software copy from memory, hardware copy once it has a surface.
  auto keyed = Source({0xFF00FF00, 0x00000000, 0xFFFFFFFF}, 3, 1);
  for (bool onSurface : {false, true}) {
    if (onSurface) {
      ASSERT_TRUE(keyed->CreateSurfaceFromBits());
    }
    auto target = SurfaceImage(3, 1, 0x001F);
    ASSERT_TRUE(target->LockSurface());  // the hardware copy unlocks around itself
    target->Blt(keyed.get(), 0, 0, Rect(0, 0, 3, 1), Color::White, kDrawNormal);
    EXPECT_TRUE(target->PeekSurface()->IsLocked());
    target->UnlockSurface();
    EXPECT_EQ(At(target->PeekSurface(), 0, 0), 0x07E0u) << onSurface;
    EXPECT_EQ(At(target->PeekSurface(), 1, 0), 0x001Fu) << onSurface;
    EXPECT_EQ(At(target->PeekSurface(), 2, 0), 0xFFFFu) << onSurface;
  }

  // Mirrored: first, middle, last at x = 10 land at 12, 11, 10.
  auto three = Source({0xFFFF0000, 0xFF00FF00, 0xFF0000FF}, 3, 1);
  auto wide = SurfaceImage(16, 1, 0);
  wide->BltMirrored(three.get(), 10, 0, Rect(0, 0, 3, 1), Color::White, kDrawNormal);
  EXPECT_EQ(At(wide->PeekSurface(), 10, 0), 0x001Fu);
  EXPECT_EQ(At(wide->PeekSurface(), 11, 0), 0x07E0u);
  EXPECT_EQ(At(wide->PeekSurface(), 12, 0), 0xF800u);
  wide->BltMirrored(three.get(), 0, 0, Rect(0, 0, 3, 1), Color::White, kDrawAdditive);
  EXPECT_EQ(At(wide->PeekSurface(), 0, 0), 0x001Fu);
  EXPECT_EQ(At(wide->PeekSurface(), 2, 0), 0xF800u);
  // A blit reaching past the surface's edges draws only its part.
  wide->Blt(three.get(), 14, 0, Rect(0, 0, 3, 1), Color(255, 255, 255, 200), kDrawNormal);
  wide->BltMirrored(three.get(), -2, 0, Rect(0, 0, 3, 1), Color::White, kDrawNormal);
  EXPECT_EQ(At(wide->PeekSurface(), 0, 0), 0xF800u);  // the first source pixel, mirrored to the end
}

TEST_F(DisplayTest, PaletteSourcesDrawTheirColours) {
  Start(32);
  auto source = Source({0xFF102030, 0x00000000, 0xFF102030, 0x80FFFFFF}, 4, 1);
  ASSERT_TRUE(source->ConvertToPalette());
  auto dest = SurfaceImage(4, 1, 0);
  dest->Blt(source.get(), 0, 0, Rect(0, 0, 4, 1), Color::White, kDrawNormal);
  EXPECT_EQ(At(dest->PeekSurface(), 0, 0), 0xFF102030u);  // the alpha byte rides along at 32 bits
  EXPECT_EQ(At(dest->PeekSurface(), 1, 0), 0u);
  EXPECT_EQ(At(dest->PeekSurface(), 2, 0), 0xFF102030u);
}

// Random rows through every kernel: the fast kernels write exactly what the reference writes.
TEST(SurfaceKernelsTest, FastKernelsMatchTheReference) {
  const SurfaceRowKernels<uint16_t>& fast = FastSurfaceKernels16();
  const SurfaceRowKernels<uint16_t>& ref = ReferenceSurfaceKernels16();
  std::mt19937 random(7);
  for (bool fiveFiveFive : {false, true}) {
    std::vector<int32_t> t5(63), t6(127);
    for (int i = 0; i < 63; ++i) t5[static_cast<size_t>(i)] = std::min(i, 31);
    for (int i = 0; i < 127; ++i) t6[static_cast<size_t>(i)] = std::min(i, 63);
    SurfaceAccess s;
    s.bitCount = 16;
    if (fiveFiveFive) {
      s.channel[0] = {0x7C00, 10, 5, t5.data()};
      s.channel[1] = {0x03E0, 5, 5, t5.data()};
    } else {
      s.channel[0] = {0xF800, 11, 5, t5.data()};
      s.channel[1] = {0x07E0, 5, 6, t6.data()};
    }
    s.channel[2] = {0x001F, 0, 5, t5.data()};
    const uint32_t colourMask = s.channel[0].mask | s.channel[1].mask | s.channel[2].mask;
    for (int round = 0; round < 200; ++round) {
      const int n = static_cast<int>(random() % 67);
      std::vector<uint32_t> colors(static_cast<size_t>(n));
      std::vector<uint16_t> under(static_cast<size_t>(n));
      for (int i = 0; i < n; ++i) {
        const uint32_t alpha = round % 3 == 0 ? (random() % 2) * 255 : random() % 256;
        colors[static_cast<size_t>(i)] = alpha << 24 | (random() & colourMask);
        under[static_cast<size_t>(i)] = static_cast<uint16_t>(random());
      }
      auto check = [&](auto run, const char* name) {
        std::vector<uint16_t> a = under, b = under;
        run(ref, a.data());
        run(fast, b.data());
        EXPECT_EQ(a, b) << name << " n=" << n;
      };
      check([&](auto& k, uint16_t* d) { k.copy(d, colors.data(), n); }, "copy");
      check([&](auto& k, uint16_t* d) { k.copyKeyed(d, colors.data(), n); }, "copyKeyed");
      check([&](auto& k, uint16_t* d) { k.blend(d, colors.data(), n, s); }, "blend");
      check([&](auto& k, uint16_t* d) { k.add(d, colors.data(), n, s); }, "add");
    }
  }
}

}  // namespace
}  // namespace Frost
