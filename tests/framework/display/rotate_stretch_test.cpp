// Rotated and stretched blits on surfaces: spans of the 16.16 walk, bilinear mixing, nearest
// stretches, mirrored stretches and the smooth path.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <random>

#include "display_fixture.h"
#include "framework/display/surface_blit_rows.h"
#include "framework/display/surface_rotate_rows.h"
#include "framework/display/surface_stretch_rows.h"
#include "framework/graphics/blit_rows.h"

namespace Frost {
namespace {

// Which destination pixels changed from `under`.
std::vector<std::pair<int, int>> Changed(dd::IDirectDrawSurface* s, uint32_t under, uint32_t (*at)(dd::IDirectDrawSurface*, int, int)) {
  std::vector<std::pair<int, int>> out;
  for (int y = 0; y < s->Height(); ++y) {
    for (int x = 0; x < s->Width(); ++x) {
      if (at(s, x, y) != under) out.push_back({x, y});
    }
  }
  return out;
}

TEST_F(DisplayTest, RotatedSpansAtAngleZero) {
  Start(32);
  // A 4 by 3 opaque source at an integer position: the first and last columns and the last row
  // are left out.
  std::vector<uint32_t> pixels(12, 0xFFFFFFFF);
  auto source = Source(pixels, 4, 3);
  auto dest = SurfaceImage(10, 8, 0);
  dest->BltAtFloat(source.get(), 2, 3, Rect(0, 0, 4, 3), Rect(0, 0, 10, 8), Color::White, kDrawNormal);
  const auto changed = Changed(dest->PeekSurface(), 0, &DisplayTest::At);
  const std::vector<std::pair<int, int>> expected = {{3, 3}, {4, 3}, {3, 4}, {4, 4}};
  EXPECT_EQ(changed, expected);
  // A source one pixel wide draws nothing.
  auto thin = Source({0xFFFFFFFF, 0xFFFFFFFF}, 1, 2);
  auto clean = SurfaceImage(10, 8, 0);
  clean->BltAtFloat(thin.get(), 2, 2, Rect(0, 0, 1, 2), Rect(0, 0, 10, 8), Color::White, kDrawNormal);
  EXPECT_TRUE(Changed(clean->PeekSurface(), 0, &DisplayTest::At).empty());
}

TEST_F(DisplayTest, FractionalPositionMixesNeighbours) {
  Start(32);
  // Columns black, white, black, white: at x + 0.5 every drawn pixel is half of each.
  std::vector<uint32_t> pixels;
  for (int y = 0; y < 3; ++y) {
    for (int x = 0; x < 4; ++x) pixels.push_back(x % 2 ? 0xFFFFFFFF : 0xFF000000);
  }
  auto source = Source(pixels, 4, 3);
  auto dest = SurfaceImage(20, 30, 0x00FF0000);
  dest->BltAtFloat(source.get(), 10.5f, 20, Rect(0, 0, 4, 3), Rect(0, 0, 20, 30), Color::White, kDrawNormal);
  const auto changed = Changed(dest->PeekSurface(), 0x00FF0000, &DisplayTest::At);
  ASSERT_FALSE(changed.empty());
  for (auto [x, y] : changed) {
    const uint32_t v = At(dest->PeekSurface(), x, y);
    EXPECT_EQ(v & 0xFF, (v >> 8) & 0xFF);
    EXPECT_GE(v & 0xFF, 0x7Eu) << x;
    EXPECT_LE(v & 0xFF, 0x81u) << x;
  }
}

TEST_F(DisplayTest, RotationStaysInsideTheSource) {
  Start(16);
  // A square turned by many angles never reads outside its source (the sanitizer build checks
  // that) and a quarter turn maps interior pixels exactly.
  std::vector<uint32_t> pixels(16 * 16);
  for (int i = 0; i < 256; ++i) pixels[static_cast<size_t>(i)] = 0xFF000000u | static_cast<uint32_t>(i * 0x010101);
  auto source = Source(pixels, 16, 16);
  for (double angle = 0; angle < 6.3; angle += 0.37) {
    auto dest = SurfaceImage(40, 40, 0);
    dest->BltRotated(source.get(), 12, 12, Rect(0, 0, 16, 16), Rect(0, 0, 40, 40), Color::White,
                     kDrawNormal, angle, 8, 8);
    dest->BltRotated(source.get(), 30, -4, Rect(4, 4, 8, 8), Rect(0, 0, 40, 40), Color(255, 0, 0, 128),
                     kDrawAdditive, angle, 4, 4);
  }
  auto red = Source(std::vector<uint32_t>(16 * 16, 0xFFFF0000), 16, 16);
  auto turned = SurfaceImage(40, 40, 0);
  turned->BltRotated(red.get(), 12, 12, Rect(0, 0, 16, 16), Rect(0, 0, 40, 40), Color::White,
                     kDrawNormal, M_PI / 2, 8, 8);
  EXPECT_EQ(At(turned->PeekSurface(), 20, 20), 0xF800u);
}

// The rotated blit's fast walk against its reference walk: angles of every quadrant and near the
// axes, clipped boxes, sources with alpha 0, 255 and between, in palette form, colourised and
// additive, at both depths.
TEST_F(DisplayTest, FastRotationMatchesTheReference) {
  std::mt19937 random(11);
  std::vector<uint32_t> pixels(23 * 17);
  for (size_t i = 0; i < pixels.size(); ++i) {
    const uint32_t pick = random() % 4;
    const uint32_t alpha = pick == 0 ? 0 : pick == 1 ? 255 : random() % 256;
    pixels[i] = alpha << 24 | (random() & 0xFFFFFF);
  }
  const double angles[] = {0.0, 0.001, 0.37, M_PI / 2, 2.5, M_PI, -0.7, -M_PI / 2 + 0.0005, 5.9};
  const Color colors[] = {Color::White, Color(255, 120, 40), Color(90, 200, 255, 128), Color(255, 255, 255, 0)};
  for (int bits : {16, 32}) {
    Start(bits);
    auto source = Source(pixels, 23, 17);
    std::vector<uint32_t> few(pixels.begin(), pixels.begin() + 16 * 8);
    auto palette = Source(few, 16, 8);
    ASSERT_TRUE(palette->ConvertToPalette());
    for (double angle : angles) {
      for (const Color& color : colors) {
        for (int32_t mode : {kDrawNormal, kDrawAdditive}) {
          // The reference walk, then each vector variant.
          std::vector<const char*> variants = RunnableSurfaceRotateVariants();
          variants.insert(variants.begin(), nullptr);
          std::vector<std::vector<uint32_t>> drawn(variants.size());
          for (size_t pass = 0; pass < variants.size(); ++pass) {
            const bool reference = pass == 0;
            UseReferenceSurfaceKernels(reference);
            UseSurfaceRotateVariant(variants[pass]);
            auto dest = SurfaceImage(40, 30, bits == 16 ? 0x5AEB : 0x80336699);
            // Whole, cut by the clip, cut by the surface's edges, and a part of the source.
            dest->BltRotated(source.get(), 8.25f, 6.5f, Rect(0, 0, 23, 17), Rect(0, 0, 40, 30), color, mode,
                             angle, 11, 8);
            dest->BltRotated(source.get(), 25.0f, -6.0f, Rect(0, 0, 23, 17), Rect(2, 0, 30, 25), color, mode,
                             angle, 3, 12);
            dest->BltRotated(source.get(), -9.75f, 18.0f, Rect(2, 3, 15, 11), Rect(0, 0, 40, 30), color, mode,
                             angle, 7, 5);
            dest->BltRotated(palette.get(), 20.5f, 12.0f, Rect(0, 0, 16, 8), Rect(0, 0, 40, 30), color, mode,
                             angle, 8, 4);
            for (int y = 0; y < 30; ++y) {
              for (int x = 0; x < 40; ++x) drawn[pass].push_back(At(dest->PeekSurface(), x, y));
            }
          }
          UseReferenceSurfaceKernels(false);
          UseSurfaceRotateVariant(nullptr);
          for (size_t pass = 1; pass < variants.size(); ++pass) {
            EXPECT_EQ(drawn[0], drawn[pass]) << variants[pass] << ", " << bits << " bits, angle " << angle
                                             << ", mode " << mode << ", colour " << color.ToInt();
          }
        }
      }
    }
  }
}

// A blit at a float position takes its own rows on a surface; it draws what the rotated walk
// draws at angle 0 about the origin: fractional and whole positions, cut by the clip and by the
// surface's edges, palette sources, colourised and additive, at both depths.
TEST_F(DisplayTest, FloatPositionDrawsWhatTheRotatedWalkDraws) {
  std::mt19937 random(5);
  std::vector<uint32_t> pixels(21 * 9);
  for (uint32_t& p : pixels) {
    const uint32_t pick = random() % 4;
    p = (pick == 0 ? 0 : pick == 1 ? 255 : random() % 256) << 24 | (random() & 0xFFFFFF);
  }
  const float positions[][2] = {{4.5f, 3.25f}, {9.0f, 2.0f}, {-6.3f, 11.9f}, {30.75f, -2.6f}, {0.01f, 23.99f}};
  const Color colors[] = {Color::White, Color(255, 120, 40), Color(90, 200, 255, 128)};
  for (int bits : {16, 32}) {
    Start(bits);
    auto source = Source(pixels, 21, 9);
    std::vector<uint32_t> few(pixels.begin(), pixels.begin() + 16 * 8);
    auto palette = Source(few, 16, 8);
    ASSERT_TRUE(palette->ConvertToPalette());
    for (const auto& at : positions) {
      for (const Color& color : colors) {
        for (int32_t mode : {kDrawNormal, kDrawAdditive}) {
          std::vector<uint32_t> drawn[2];
          for (bool shifted : {true, false}) {
            auto dest = SurfaceImage(40, 30, bits == 16 ? 0x5AEB : 0x80336699);
            for (auto* image : {source.get(), palette.get()}) {
              const Rect part(1, 0, image->GetWidth() - 1, image->GetHeight());
              for (const Rect& clip : {Rect(0, 0, 40, 30), Rect(5, 4, 22, 17)}) {
                if (shifted) {
                  dest->BltAtFloat(image, at[0], at[1], part, clip, color, mode);
                } else {
                  dest->BltRotated(image, at[0], at[1], part, clip, color, mode, 0.0, 0, 0);
                }
              }
            }
            for (int y = 0; y < 30; ++y) {
              for (int x = 0; x < 40; ++x) drawn[shifted ? 0 : 1].push_back(At(dest->PeekSurface(), x, y));
            }
          }
          EXPECT_EQ(drawn[0], drawn[1]) << bits << " bits, at " << at[0] << "," << at[1] << ", mode " << mode
                                        << ", colour " << color.ToInt();
        }
      }
    }
  }
}

TEST_F(DisplayTest, NearestAndMirroredStretches) {
  Start(16);
  auto source = Source({0xFFFF0000, 0xFF0000FF}, 2, 1);
  auto dest = SurfaceImage(4, 2, 0);
  dest->StretchBlt(source.get(), Rect(0, 0, 4, 1), Rect(0, 0, 2, 1), Rect(0, 0, 4, 2), Color::White,
                   kDrawNormal, true);
  const uint32_t columns[4] = {0xF800, 0xF800, 0x001F, 0x001F};
  for (int x = 0; x < 4; ++x) EXPECT_EQ(At(dest->PeekSurface(), x, 0), columns[x]) << x;
  dest->StretchBlt(source.get(), Rect(0, 1, 4, 1), Rect(0, 0, 2, 1), Rect(0, 0, 4, 2), Color::White,
                   kDrawAdditive, true);
  for (int x = 0; x < 4; ++x) EXPECT_EQ(At(dest->PeekSurface(), x, 1), columns[x]) << x;
  // A colour of alpha 0 leaves the destination as it is.
  dest->StretchBlt(source.get(), Rect(0, 0, 4, 1), Rect(0, 0, 2, 1), Rect(0, 0, 4, 2),
                   Color(0, 255, 0, 0), kDrawNormal, true);
  for (int x = 0; x < 4; ++x) EXPECT_EQ(At(dest->PeekSurface(), x, 0), columns[x]) << x;
  // Mirrored: last, last, first, first.
  auto mirrored = SurfaceImage(4, 1, 0);
  mirrored->StretchBltMirrored(source.get(), Rect(0, 0, 4, 1), Rect(0, 0, 2, 1), Rect(0, 0, 4, 1),
                               Color::White, kDrawNormal, false);
  for (int x = 0; x < 4; ++x) EXPECT_EQ(At(mirrored->PeekSurface(), x, 0), columns[3 - x]) << x;
  // A surface source takes the hardware stretch.
  auto onSurface = Source({0xFFFF0000, 0xFF0000FF}, 2, 1);
  ASSERT_TRUE(onSurface->CreateSurfaceFromBits());
  auto copied = SurfaceImage(4, 1, 0);
  copied->StretchBlt(onSurface.get(), Rect(0, 0, 4, 1), Rect(0, 0, 2, 1), Rect(0, 0, 4, 1),
                     Color::White, kDrawNormal, true);
  for (int x = 0; x < 4; ++x) EXPECT_EQ(At(copied->PeekSurface(), x, 0), columns[x]) << x;
}

// Draws on a fresh surface of w x h filled with `fill`, once with the reference kernels and passes
// and once with the fast ones, and gives both surfaces' pixels.
class StretchTest : public DisplayTest {
 protected:
  template <typename Draw>
  std::array<std::vector<uint32_t>, 2> DrawnBoth(int w, int h, uint32_t fill, Draw draw) {
    std::array<std::vector<uint32_t>, 2> drawn;
    for (bool reference : {true, false}) {
      UseReferenceSurfaceKernels(reference);
      UseReferenceBlitKernels(reference);
      auto dest = SurfaceImage(w, h, fill);
      draw(dest.get());
      for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) drawn[reference ? 0 : 1].push_back(At(dest->PeekSurface(), x, y));
      }
    }
    UseReferenceSurfaceKernels(false);
    UseReferenceBlitKernels(false);
    return drawn;
  }
};

// Stretches with the fast kernels and passes against the reference ones: nearest, mirrored and
// smooth, up and down, cut by the clip and by the surface's edges, palette sources, plain,
// colourised and additive, at both depths.
TEST_F(StretchTest, FastStretchesMatchTheReference) {
  std::mt19937 random(5);
  std::vector<uint32_t> pixels(21 * 14);
  for (uint32_t& p : pixels) {
    const uint32_t pick = random() % 4;
    p = (pick == 0 ? 0 : pick == 1 ? 255 : random() % 256) << 24 | (random() & 0xFFFFFF);
  }
  const Rect targets[] = {Rect(2, 1, 37, 26), Rect(-5, 4, 13, 9), Rect(30, 20, 33, 17), Rect(3, 3, 1, 1)};
  const Color colors[] = {Color::White, Color(255, 120, 40), Color(90, 200, 255, 128)};
  for (int bits : {16, 32}) {
    Start(bits);
    auto source = Source(pixels, 21, 14);
    std::vector<uint32_t> few(pixels.begin(), pixels.begin() + 16 * 8);
    auto palette = Source(few, 16, 8);
    ASSERT_TRUE(palette->ConvertToPalette());
    for (int kind = 0; kind < 3; ++kind) {  // nearest, mirrored, smooth
      for (const Color& color : colors) {
        for (int32_t mode : {kDrawNormal, kDrawAdditive}) {
          const auto drawn = DrawnBoth(40, 30, bits == 16 ? 0x5AEB : 0x80336699, [&](DDImage* dest) {
            for (const Rect& target : targets) {
              for (MemoryImage* from : {static_cast<MemoryImage*>(source.get()), static_cast<MemoryImage*>(palette.get())}) {
                const Rect all(0, 0, from->GetWidth(), from->GetHeight());
                if (kind == 1) {
                  dest->StretchBltMirrored(from, target, all, Rect(1, 2, 36, 27), color, mode, true);
                } else {
                  dest->StretchBlt(from, target, Rect(1, 1, all.width - 2, all.height - 1), Rect(1, 2, 36, 27), color,
                                   mode, kind == 0);
                }
              }
            }
          });
          EXPECT_EQ(drawn[0], drawn[1]) << bits << " bits, kind " << kind << ", mode " << mode << ", colour "
                                        << color.ToInt();
        }
      }
    }
  }
}

// The smooth stretch drawn straight onto the surface against the reference (through a temporary
// image of the clipped size): surfaces wide enough that a stretch takes several bands of rows,
// clips past the surface's edges on every side, up and down each way, a source with parts beyond
// its image, a column whose source is below a pixel wide (the reference passes), palette sources,
// every colour and mode, at both depths (5-6-5, 5-5-5 and 8-8-8).
TEST_F(StretchTest, SmoothStretchOnTheSurfaceMatchesTheReference) {
  std::mt19937 random(17);
  std::vector<uint32_t> pixels(150 * 61);
  for (uint32_t& p : pixels) {
    const uint32_t pick = random() % 4;
    p = (pick == 0 ? 0 : pick == 1 ? 255 : random() % 256) << 24 | (random() & 0xFFFFFF);
  }
  struct Case {
    Rect target, from, clip;
  };
  const Case cases[] = {
      {Rect(-30, -7, 700, 70), Rect(0, 0, 150, 61), Rect(-50, -50, 800, 200)},  // up, cut by every edge
      {Rect(-3, 2, 530, 36), Rect(0, 0, 150, 61), Rect(0, 0, 520, 40)},        // up across, down the rows
      {Rect(10, -9, 47, 50), Rect(3, 2, 140, 58), Rect(-9, -9, 700, 90)},      // down both ways
      {Rect(480, 20, 90, 19), Rect(-4, 50, 40, 30), Rect(0, 0, 520, 40)},      // a source past its image
      {Rect(-30, -7, 700, 70), Rect(0, 0, 150, 61), Rect(3, 3, 1, 30)},        // a column from below a pixel
  };
  const Color colors[] = {Color::White, Color(255, 120, 40), Color(90, 200, 255, 128)};
  for (int bits : {16, 15, 32}) {
    Start(bits == 15 ? 16 : bits, bits == 15);
    auto source = Source(pixels, 150, 61);
    std::vector<uint32_t> few(64 * 20);
    for (size_t i = 0; i < few.size(); ++i) few[i] = pixels[i % 200];  // at most 200 colours
    auto palette = Source(few, 64, 20);
    ASSERT_TRUE(palette->ConvertToPalette());
    for (const Color& color : colors) {
      for (int32_t mode : {kDrawNormal, kDrawAdditive}) {
        const auto drawn = DrawnBoth(520, 40, bits < 32 ? 0x5AEB : 0x80336699, [&](DDImage* dest) {
          for (const Case& c : cases) {
            dest->StretchBlt(source.get(), c.target, c.from, c.clip, color, mode, false);
            dest->StretchBlt(palette.get(), c.target, Rect(0, 0, 64, 20), c.clip, color, mode, false);
          }
        });
        EXPECT_EQ(drawn[0], drawn[1]) << bits << " bits, mode " << mode << ", colour " << color.ToInt();
      }
    }
  }
}

// Display colours of rows, four at a time, against one at a time: every alpha with random
// colours, row lengths around the vector width, in 5-6-5, 5-5-5, 8-8-8 and a blue-first order.
TEST(ToDisplayColorsTest, RowsMatchOneAtATime) {
  struct Format {
    int32_t masks[3], bits[3], shifts[3];
  };
  const Format formats[] = {{{0xF800, 0x7E0, 0x1F}, {5, 6, 5}, {11, 5, 0}},
                            {{0x7C00, 0x3E0, 0x1F}, {5, 5, 5}, {10, 5, 0}},
                            {{0xFF0000, 0xFF00, 0xFF}, {8, 8, 8}, {16, 8, 0}},
                            {{0xFF, 0xFF00, 0xFF0000}, {8, 8, 8}, {0, 8, 16}}};
  std::mt19937 random(23);
  for (const Format& f : formats) {
    NativeDisplay display;
    display.redMask = f.masks[0], display.greenMask = f.masks[1], display.blueMask = f.masks[2];
    display.redBits = f.bits[0], display.greenBits = f.bits[1], display.blueBits = f.bits[2];
    display.redShift = f.shifts[0], display.greenShift = f.shifts[1], display.blueShift = f.shifts[2];
    for (int32_t n : {0, 3, 4, 7, 256, 259}) {
      std::vector<uint32_t> argb(static_cast<size_t>(n));
      for (size_t i = 0; i < argb.size(); ++i) argb[i] = static_cast<uint32_t>(i % 256) << 24 | (random() & 0xFFFFFF);
      std::vector<uint32_t> rows(argb.size()), single(argb.size());
      ToDisplayColors(argb.data(), rows.data(), n, display);
      for (size_t i = 0; i < argb.size(); ++i) single[i] = ToDisplayColor(argb[i], display);
      EXPECT_EQ(rows, single) << "masks " << f.masks[0] << " n " << n;
    }
  }
}

TEST_F(DisplayTest, SmoothStretchPaths) {
  Start(32);
  auto source = Source(std::vector<uint32_t>(4, 0xFF00FF00), 2, 2);
  // Onto a surface: resampled rows drawn straight onto it.
  auto dest = SurfaceImage(8, 8, 0);
  dest->StretchBlt(source.get(), Rect(0, 0, 8, 8), Rect(0, 0, 2, 2), Rect(0, 0, 8, 8), Color::White,
                   kDrawNormal, false);
  EXPECT_EQ(At(dest->PeekSurface(), 4, 4) & 0xFF00FF, 0u);
  EXPECT_GE(At(dest->PeekSurface(), 4, 4) & 0xFF00, 0xFE00u);
  // Onto an image with transparent pixels, keyed from the top left or not: the memory image's
  // stretch, no surface.
  for (bool keyed : {false, true}) {
    SCOPED_TRACE(keyed);
    auto clear = Source(std::vector<uint32_t>(64, 0), 8, 8);
    clear->keyFromTopLeft = keyed;
    clear->StretchBlt(source.get(), Rect(0, 0, 8, 8), Rect(0, 0, 2, 2), Rect(0, 0, 8, 8), Color::White,
                      kDrawNormal, false);
    EXPECT_EQ(clear->PeekSurface(), nullptr);
    ASSERT_NE(clear->PeekBits(), nullptr);
    EXPECT_EQ(clear->PeekBits()[4 * 8 + 4] & 0xFF00FF, 0u);
    EXPECT_GE(clear->PeekBits()[4 * 8 + 4] & 0xFF00, 0xFE00u);
  }
}

// An image with translucent pixels has no surface: a fast stretch, from a surface image or from
// memory, lands in its own pixels and leaves the rest of them as they were.
TEST_F(DisplayTest, FastStretchOntoAnImageWithoutASurfaceKeepsItsPixels) {
  Start(32);
  for (bool surfaceSource : {true, false}) {
    SCOPED_TRACE(surfaceSource);
    auto source = Source({0xFFFF0000, 0xFF0000FF}, 2, 1);
    if (surfaceSource) {
      ASSERT_TRUE(source->CreateSurfaceFromBits());
    }
    auto dest = Source(std::vector<uint32_t>(8, 0x80FFFFFF), 4, 2);
    dest->StretchBlt(source.get(), Rect(0, 0, 4, 1), Rect(0, 0, 2, 1), Rect(0, 0, 4, 2), Color::White,
                     kDrawNormal, true);
    EXPECT_EQ(dest->PeekSurface(), nullptr);
    ASSERT_NE(dest->PeekBits(), nullptr);
    const std::vector<uint32_t> pixels(dest->PeekBits(), dest->PeekBits() + 8);
    const std::vector<uint32_t> expected = {0xFFFF0000, 0xFFFF0000, 0xFF0000FF, 0xFF0000FF,
                                            0x80FFFFFF, 0x80FFFFFF, 0x80FFFFFF, 0x80FFFFFF};
    EXPECT_EQ(pixels, expected);
  }
}

// The rotated bounding box comes from corners turned in floats, as for memory images: a half turn
// of an opaque square whose corners land on whole pixels (in floats; a hair before them in
// doubles) draws a solid square one pixel short of the source on each side, its edge row and
// column included.
TEST_F(DisplayTest, HalfTurnDrawsEveryRowAndColumnOfItsBox) {
  Start(32);
  auto source = Source(std::vector<uint32_t>(24 * 24, 0xFFFFFFFF), 24, 24);
  for (const auto& [x, y] : {std::pair{7.0f, 9.0f}, std::pair{8.0f, 9.25f}, std::pair{7.25f, 9.0f}}) {
    SCOPED_TRACE(testing::Message() << x << ", " << y);
    auto dest = SurfaceImage(50, 50, 0);
    dest->BltRotated(source.get(), x, y, Rect(0, 0, 24, 24), Rect(0, 0, 50, 50), Color::White, kDrawNormal,
                     M_PI, 12, 12);
    const auto drawn = Changed(dest->PeekSurface(), 0, &DisplayTest::At);
    ASSERT_FALSE(drawn.empty());
    const int width = drawn.back().first - drawn.front().first + 1;
    const int height = drawn.back().second - drawn.front().second + 1;
    EXPECT_EQ(width, 22);
    EXPECT_EQ(height, 22);
    EXPECT_EQ(drawn.size(), static_cast<size_t>(width * height));
  }
}

}  // namespace
}  // namespace Frost
