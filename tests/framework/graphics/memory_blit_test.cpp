/*
 * Pins down the exact 0xAARRGGBB pixels that memory images hold after blits, fills, rotations and
 * stretches. A typical test builds small images from pixel lists, runs an operation, reads the
 * result through GetBits and compares it with values worked out in the same integer arithmetic.
 * Those values include its truncation: 255 x 255 >> 8 is 254, not 255. Bounds are tested with
 * rectangles that overhang an image and with the guard word behind the last pixel, which must
 * survive. The choice of blit kernels is a global switch, so a test that sets it has to put it
 * back.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "framework/graphics/blit_rows.h"
#include "framework/graphics/graphics.h"
#include "framework/graphics/memory_image.h"
#include "framework/graphics/stretch_map.h"
#include "graphics_fixtures.h"

namespace {

using Frost::MemoryImage;
using graphics_test::ImageOf;

// Copies width x height pixels in row order, leaving out the guard word behind them. The image is
// not const because GetBits may have to produce the pixels first.
std::vector<uint32_t> PixelsOf(MemoryImage& image) {
  const uint32_t* bits = image.GetBits();
  return std::vector<uint32_t>(bits, bits + image.GetWidth() * image.GetHeight());
}

// One blit of a 1 x 1 source onto a 1 x 1 destination.
struct PixelCase {
  const char* name;
  uint32_t dst;
  uint32_t src;
  Color color;
  int32_t mode;
  uint32_t expected;
};

TEST(MemoryBlitTest, SinglePixelTable) {
  // For "onto translucent", 0x80 over 0x80 gives alpha 191 and the source a share of 255 x 128 /
  // 191 = 170 in 256: red is 255 x 170 >> 8 = 0xA9, blue 255 x 86 >> 8 = 0x55. Colourising
  // multiplies before it blends and truncates both times, so 255 tinted by 128 becomes 127, then
  // 126 = 0x7E. Additive mode keeps the destination's alpha and stops a channel at 255, as for 100
  // + 200.
  const PixelCase cases[] = {
      {"opaque copies", 0xFF123456, 0xFFABCDEF, Color::White, kDrawNormal, 0xFFABCDEF},
      {"half over opaque red", 0xFFFF0000, 0x80FFFFFF, Color::White, kDrawNormal, 0xFFFF7F7F},
      {"transparent source", 0xFF123456, 0x00FFFFFF, Color::White, kDrawNormal, 0xFF123456},
      {"onto transparent black", 0x00000000, 0x80FF8040, Color::White, kDrawNormal, 0x80FE7F3F},
      {"onto transparent colour", 0x00102030, 0x80FF8040, Color::White, kDrawNormal, 0x80FE7F3F},
      {"onto translucent", 0x800000FF, 0x80FF0000, Color::White, kDrawNormal, 0xBFA90055},
      {"opaque onto transparent", 0x00000000, 0xFFFFFFFF, Color::White, kDrawNormal, 0xFFFEFEFE},
      {"colourised", 0xFF000000, 0xFFFFFFFF, Color(128, 255, 0), kDrawNormal, 0xFF7EFD00},
      {"colourised half alpha", 0xFF000000, 0xFFFFFFFF, Color(128, 255, 0, 128), kDrawNormal,
       0xFF3F7F00},
      {"colourised to alpha 0", 0xFF000000, 0x01FFFFFF, Color(255, 255, 255, 128), kDrawNormal,
       0xFF000000},
      {"additive saturates", 0x80640000, 0xFFC8C8C8, Color::White, kDrawAdditive, 0x80FFC8C8},
      {"additive transparent adds", 0xFF101010, 0x00404040, Color::White, kDrawAdditive,
       0xFF505050},
      {"additive translucent", 0x80640000, 0x80C8C8C8, Color::White, kDrawAdditive, 0x80C86464},
      {"additive colourised", 0xFF0A141E, 0xFFC8C8C8, Color(255, 0, 0, 128), kDrawAdditive,
       0xFF6E141E},
      {"mode 2 draws nothing", 0xFF123456, 0xFFFFFFFF, Color::White, 2, 0xFF123456},
  };
  // Both kernel sets run the same table, so a change to one that shifts a channel by a single
  // level shows here.
  for (bool reference : {true, false}) {
    Frost::UseReferenceBlitKernels(reference);
    for (const PixelCase& c : cases) {
      MemoryImage dst(nullptr);
      MemoryImage src(nullptr);
      dst.SetBits(&c.dst, 1, 1);
      src.SetBits(&c.src, 1, 1);
      int32_t changes = dst.GetChangeCount();
      dst.Blt(&src, 0, 0, Rect(0, 0, 1, 1), c.color, c.mode);
      EXPECT_EQ(dst.GetBits()[0], c.expected) << c.name << (reference ? " (reference)" : "");
      // The count rises by one even where no pixel changes, as with a transparent source or mode
      // 2; it counts draws, not differences.
      EXPECT_EQ(dst.GetChangeCount(), changes + 1) << c.name;
    }
  }
  // The switch outlives this test, and left at true it would choose the kernels for the tests that
  // run later.
  Frost::UseReferenceBlitKernels(false);
}

TEST(MemoryBlitTest, OpaqueDestinationWalksRunsAndPaletteSourcesMatch) {
  // Transparent pixels at both ends, opaque ones and two partial alphas lie side by side, so a
  // walk that handles pixels in runs has to start, switch and stop at the right places.
  std::vector<uint32_t> row = {0x00FFFFFF, 0x00FFFFFF, 0xFF010203, 0x80FFFFFF, 0x40FFFFFF,
                               0xFF0000FF, 0x00000000};
  auto src = ImageOf(row, 7, 1);
  std::vector<uint32_t> red(7, 0xFFFF0000);
  auto plain = ImageOf(red, 7, 1);
  plain->Blt(src.get(), 0, 0, Rect(0, 0, 7, 1), Color::White, kDrawNormal);
  // White at alpha 0x40 over red gives green and blue 255 x 64 >> 8 = 0x3F, and at 0x80 it gives
  // 0x7F; red stays at 255.
  EXPECT_EQ(PixelsOf(*plain), (std::vector<uint32_t>{0xFFFF0000, 0xFFFF0000, 0xFF010203, 0xFFFF7F7F,
                                                    0xFFFF3F3F, 0xFF0000FF, 0xFFFF0000}));

  auto palettized = ImageOf(row, 7, 1);
  ASSERT_TRUE(palettized->ConvertToPalette());
  auto viaPalette = ImageOf(red, 7, 1);
  viaPalette->Blt(palettized.get(), 0, 0, Rect(0, 0, 7, 1), Color::White, kDrawNormal);
  // Looking colours up in a palette must not alter the blend, so the direct blit serves as the
  // expected result.
  EXPECT_EQ(PixelsOf(*viaPalette), PixelsOf(*plain));
  EXPECT_TRUE(palettized->IsPalettized());  // drawing from it keeps its form
}

TEST(MemoryBlitTest, BlitsStayInsideBothImages) {
  auto src = ImageOf(std::vector<uint32_t>(9, 0xFFFFFFFF), 3, 3);
  auto owned = ImageOf(std::vector<uint32_t>(4, 0xFF000000), 2, 2);
  MemoryImage& dst = *owned;
  // A source rectangle past the source and a position past the destination are cut to both.
  dst.Blt(src.get(), 1, 1, Rect(2, 2, 5, 5), Color::White, kDrawNormal);
  // One pixel of the 5 x 5 source rectangle lies inside the 3 x 3 image, and it lands on the last
  // destination pixel.
  EXPECT_EQ(PixelsOf(dst), (std::vector<uint32_t>{0xFF000000, 0xFF000000, 0xFF000000, 0xFFFFFFFF}));
  // The first column falls off the left edge, so two of the three pixels land, both in the top
  // row.
  dst.Blt(src.get(), -1, 0, Rect(0, 0, 3, 1), Color::White, kDrawNormal);
  EXPECT_EQ(PixelsOf(dst), (std::vector<uint32_t>{0xFFFFFFFF, 0xFFFFFFFF, 0xFF000000, 0xFFFFFFFF}));
  // Index 4 is one past the 2 x 2 pixels, where a write running over the end would have replaced
  // the guard word.
  EXPECT_EQ(dst.GetBits()[4], MemoryImage::kGuardWord);
}

// An image whose pixels appear only when GetBits reads them back, as a surface image's do.
class ReadBackImage : public MemoryImage {
 public:
  // The size is known while bits_ is still null, so a blit that used bits_ without calling GetBits
  // would find no pixels.
  ReadBackImage() : MemoryImage(nullptr) {
    width_ = 4;
    height_ = 4;
  }
  uint32_t* GetBits() override {
    // The pixels are made on the first call and kept, so later calls return the same block and do
    // not fill it again.
    if (!bits_) {
      bits_ = AllocatePixels();
      std::fill(bits_.get(), bits_.get() + 16, 0xFF00FF00u);
    }
    return bits_.get();
  }
};

TEST(MemoryBlitTest, SourcesGiveTheirPixelsThroughGetBits) {
  // The three forms go through the plain, the float-positioned and the nearest-stretch blit. A
  // fresh source each time ensures that its pixels have not been read back yet.
  for (int form = 0; form < 3; ++form) {
    ReadBackImage source;
    auto dest = ImageOf(std::vector<uint32_t>(16, 0xFF000000), 4, 4);
    if (form == 0) {
      dest->Blt(&source, 0, 0, Rect(0, 0, 4, 4), Color::White, kDrawNormal);
    } else if (form == 1) {
      dest->BltAtFloat(&source, 0, 0, Rect(0, 0, 4, 4), Rect(0, 0, 4, 4), Color::White,
                       kDrawNormal);
    } else {
      dest->StretchBlt(&source, Rect(0, 0, 4, 4), Rect(0, 0, 4, 4), Rect(0, 0, 4, 4),
                       Color::White, kDrawNormal, true);
    }
    // Pixel 5 is (1, 1), inside the float filter's span. There the taps weigh 254 of 256, and 255
    // x 254 >> 8 = 0xFD is the lowest green accepted.
    EXPECT_GE(dest->GetBits()[5] >> 8 & 0xFF, 0xFDu) << form;  // green arrived
  }
}

TEST(MemoryBlitTest, FillAndClear) {
  std::vector<uint32_t> pixels(4, 0xFF0000FF);
  MemoryImage image(nullptr);
  image.SetBits(pixels.data(), 2, 2);
  image.FillRect(Rect(0, 0, 1, 2), Color(0, 255, 0), kDrawNormal);
  // Red at alpha 128 over blue leaves 0x7F of each: the expected pixel is a blend, also with the
  // additive mode given.
  image.FillRect(Rect(1, 0, 5, 1), Color(255, 0, 0, 128), kDrawAdditive);  // cut to the image
  // Clearing zeroes the alpha along with the colour, so the pixel becomes transparent and not
  // opaque black.
  image.ClearRect(Rect(1, 1, 1, 1));
  EXPECT_EQ(PixelsOf(image), (std::vector<uint32_t>{0xFF00FF00, 0xFF7F007F, 0xFF00FF00, 0}));
  // A fill with alpha 0 must leave the pixels as they were.
  image.FillRect(Rect(0, 0, 2, 2), Color(255, 255, 255, 0), kDrawNormal);
  EXPECT_EQ(image.GetBits()[0], 0xFF00FF00u);
}

// A source whose row y holds, at column x, red 40 x + 10 y and green 255 - 10 x.
MemoryImage* Gradient(int32_t width, int32_t height) {
  // The caller owns the returned image and the tests hold it in a unique_ptr. Red changes by
  // different steps along x and y, so swapped axes show in the result.
  auto* image = new MemoryImage(nullptr);
  std::vector<uint32_t> pixels;
  for (int32_t y = 0; y < height; ++y) {
    for (int32_t x = 0; x < width; ++x) {
      pixels.push_back(graphics_test::Argb(255, 40 * x + 10 * y, 255 - 10 * x, 7));
    }
  }
  image->SetBits(pixels.data(), width, height);
  return image;
}

TEST(MemoryBlitTest, BltAtFloatHalfPixelBlendsNeighbouringColumns) {
  std::unique_ptr<MemoryImage> src(Gradient(6, 3));
  std::vector<uint32_t> black(20 * 4, 0xFF000000);
  MemoryImage dst(nullptr);
  dst.SetBits(black.data(), 20, 4);
  // Destination column 12 lies 12 - 10.5 = 1.5 into the source, half-way between two columns,
  // which is what gives both taps the same weight.
  dst.BltAtFloat(src.get(), 10.5f, 0.0f, Rect(0, 0, 6, 3), Rect(0, 0, 20, 4), Color::White,
                 kDrawNormal);
  const uint32_t* out = dst.GetBits();
  // Each tap of the half-way sample weighs 127 of 256: column 12 mixes source columns 1 and 2.
  EXPECT_EQ(out[12], graphics_test::Argb(255, (40 * 127 + 80 * 127) >> 8,
                                         (245 * 127 + 235 * 127) >> 8, (7 * 254) >> 8));
  // Column 15 samples at 4.5, between the last two source columns, and is the last one drawn.
  EXPECT_EQ(out[15], graphics_test::Argb(255, (160 * 127 + 200 * 127) >> 8,
                                         (215 * 127 + 205 * 127) >> 8, (7 * 254) >> 8));
  // Columns 10 and 16 would sample at -0.5 and 5.5, where one tap falls outside the source. Column
  // 11, at 0.5, stays black as well.
  for (int32_t x : {10, 11, 16}) {
    EXPECT_EQ(out[x], 0xFF000000u) << x;  // outside the filter's span
  }
  EXPECT_EQ(out[20 + 12] >> 16 & 0xFF, (50u * 127 + 90 * 127) >> 8);  // row 1 samples source row 1
  // Row 2 would show the last source row, which is also outside the span.
  EXPECT_EQ(out[40 + 12], 0xFF000000u);
}

TEST(MemoryBlitTest, QuarterTurnMapsAnAsymmetricImage) {
  std::unique_ptr<MemoryImage> src(Gradient(4, 4));
  std::vector<uint32_t> black(16, 0xFF000000);
  MemoryImage dst(nullptr);
  dst.SetBits(black.data(), 4, 4);
  Frost::Graphics g(&dst);
  // acos(0.0) is a quarter turn in radians. No centre is given, so the turn is about (2, 2), half
  // the image's size.
  g.DrawImageRotated(src.get(), 0.0f, 0.0f, std::acos(0.0));
  // Even at a whole position the filter passes 254 of 256, so a source pixel arrives slightly
  // dimmed: red 90 becomes 90 x 254 >> 8 = 89.
  auto scaled = [&](int32_t sx, int32_t sy) {
    uint32_t p = src->GetBits()[sy * 4 + sx];
    return graphics_test::Argb(255, ((p >> 16 & 0xFF) * 254) >> 8, ((p >> 8 & 0xFF) * 254) >> 8,
                               ((p & 0xFF) * 254) >> 8);
  };
  // Destination (x, y) shows source (4 - y, x) inside the filter's span, nothing elsewhere.
  std::vector<uint32_t> expected(16, 0xFF000000);
  // Indices are y x 4 + x: destination (1, 2) takes source (4 - 2, 1) = (2, 1). A turn the other
  // way or a transposed image would put other values here.
  expected[2 * 4 + 1] = scaled(2, 1);
  expected[2 * 4 + 2] = scaled(2, 2);
  expected[3 * 4 + 1] = scaled(1, 1);
  expected[3 * 4 + 2] = scaled(1, 2);
  EXPECT_EQ(PixelsOf(dst), expected);
}

TEST(MemoryBlitTest, RotatedBlitModes) {
  std::unique_ptr<MemoryImage> src(Gradient(4, 4));
  std::vector<uint32_t> grey(16, 0xFF101010);
  MemoryImage dst(nullptr);
  dst.SetBits(grey.data(), 4, 4);
  int32_t changes = dst.GetChangeCount();
  // A colourised normal rotation draws nothing but still counts as a draw.
  dst.BltRotated(src.get(), 0, 0, Rect(0, 0, 4, 4), Rect(0, 0, 4, 4), Color(255, 0, 0), kDrawNormal,
                 0.3, 2, 2);
  EXPECT_EQ(PixelsOf(dst), grey);
  EXPECT_EQ(dst.GetChangeCount(), changes + 1);
  // Additive at angle 0: the sample at (1, 1) adds 254/256 of source (1, 1) to the grey.
  dst.BltRotated(src.get(), 0, 0, Rect(0, 0, 4, 4), Rect(0, 0, 4, 4), Color::White, kDrawAdditive,
                 0.0, 0, 0);
  // Source (1, 1) is red 50, green 245: green saturates.
  EXPECT_EQ(dst.GetBits()[5], graphics_test::Argb(255, 16 + (50 * 254 >> 8), 255, 16 + (7 * 254 >> 8)));
  // A translucent sample onto a translucent pixel: a = 127, out alpha 255 - 96, channels over 160.
  auto halfRed = ImageOf(std::vector<uint32_t>(16, 0x80FF0000), 4, 4);
  auto blueish = ImageOf(std::vector<uint32_t>(16, 0x400000FF), 4, 4);
  blueish->BltAtFloat(halfRed.get(), 0, 0, Rect(0, 0, 4, 4), Rect(0, 0, 4, 4), Color::White,
                      kDrawNormal);
  EXPECT_EQ(blueish->GetBits()[5], 0x9FC90032u);
  // The corner pixel lies outside the filter's span and keeps its old value, alpha included.
  EXPECT_EQ(blueish->GetBits()[0], 0x400000FFu);
  // A rectangle outside the image and an empty rotated area draw nothing and count nothing.
  changes = dst.GetChangeCount();
  // The source rectangle starts at x = 4, one past the last column of a 4 wide image.
  dst.BltRotated(src.get(), 0, 0, Rect(4, 0, 2, 2), Rect(0, 0, 4, 4), Color::White, kDrawNormal,
                 0.0, 0, 0);
  // Placed at (10, 10), the image misses the 4 x 4 clip. Both calls return before the change is
  // counted, unlike the colourised rotation above.
  dst.BltRotated(src.get(), 10, 10, Rect(0, 0, 4, 4), Rect(0, 0, 4, 4), Color::White, kDrawNormal,
                 0.0, 0, 0);
  EXPECT_EQ(dst.GetChangeCount(), changes);
}

TEST(MemoryBlitTest, RotationsAtEveryAngleReadOnlyInsideTheSource) {
  // Sources at the image's last row and column; under the sanitizers a stray tap is an error.
  std::unique_ptr<MemoryImage> src(Gradient(9, 7));
  std::vector<uint32_t> black(40 * 40, 0xFF000000);
  MemoryImage dst(nullptr);
  dst.SetBits(black.data(), 40, 40);
  for (int step = 0; step < 64; ++step) {
    // Step 8 gives 0.7856, next to 45 degrees at 0.7854, and step 63 gives 6.19, just short of a
    // full turn.
    double angle = step * 0.0982;  // near 45 degrees too, where the steps pass 0x8000
    // These rectangles end at column 9 and row 7, the source's own edges, so a filter tap one
    // pixel further would read outside its pixels.
    for (const Rect& source : {Rect(0, 0, 9, 7), Rect(6, 4, 3, 3), Rect(5, 0, 4, 7)}) {
      // The fractional position keeps the samples off whole pixels, and alternating the mode by
      // step takes both drawing paths through the turn.
      dst.BltRotated(src.get(), 12.25f, 11.5f, source, Rect(0, 0, 40, 40), Color::White,
                     step % 2 == 0 ? kDrawNormal : kDrawAdditive, angle, source.width / 2,
                     source.height / 2);
    }
  }
  // Index 1600 holds the guard word, so this covers writes past the destination as well as the
  // reads.
  EXPECT_EQ(dst.GetBits()[40 * 40], MemoryImage::kGuardWord);
}

TEST(MemoryBlitTest, StretchMappingTable) {
  struct Case {
    Rect source, clip, dest;
    bool mirrored;
    Rect clipped;
    double x, width;
  };
  // Ten source columns over 100 pixels make 0.1 a pixel, so a clip from 50 starts at source 5.
  // Mirrored, the right half of the destination shows the left half of the source and starts at 0.
  // In the third row the left half shows the right half of a source that begins at 2, hence 2 + 5
  // = 7.
  const Case cases[] = {
      {Rect(0, 0, 10, 10), Rect(50, 0, 50, 100), Rect(0, 0, 100, 100), false,
       Rect(50, 0, 50, 100), 5, 5},
      {Rect(0, 0, 10, 10), Rect(50, 0, 50, 100), Rect(0, 0, 100, 100), true, Rect(50, 0, 50, 100),
       0, 5},
      {Rect(2, 0, 10, 10), Rect(0, 0, 50, 100), Rect(0, 0, 100, 100), true, Rect(0, 0, 50, 100), 7,
       5},
      {Rect(0, 0, 10, 10), Rect(0, 0, 100, 100), Rect(0, 0, 100, 100), false,
       Rect(0, 0, 100, 100), 0, 10},
  };
  for (const Case& c : cases) {
    Rect clipped;
    SourceRectF source;
    bool draws = c.mirrored ? StretchMapRectsMirrored(c.source, c.clip, c.dest, &clipped, &source)
                            : StretchMapRects(c.source, c.clip, c.dest, &clipped, &source);
    EXPECT_TRUE(draws);
    EXPECT_EQ(clipped, c.clipped);
    EXPECT_DOUBLE_EQ(source.x, c.x);
    EXPECT_DOUBLE_EQ(source.width, c.width);
    EXPECT_DOUBLE_EQ(source.height, 10);
  }
  Rect clipped;
  SourceRectF source;
  // The clip and the destination do not meet, so the function returns false and also resets the
  // clipped rectangle, leaving no old values in it.
  EXPECT_FALSE(StretchMapRects(Rect(0, 0, 10, 10), Rect(200, 0, 5, 5), Rect(0, 0, 100, 100),
                               &clipped, &source));
  EXPECT_EQ(clipped, Rect());
  // A destination of width 0 gives no scale to map with and is refused as well.
  EXPECT_FALSE(
      StretchMapRects(Rect(0, 0, 10, 10), Rect(0, 0, 5, 5), Rect(0, 0, 0, 10), &clipped, &source));
}

TEST(MemoryBlitTest, NearestStretchSamplesColumns) {
  std::vector<uint32_t> two = {0xFF0000FF, 0x8000FF00};
  MemoryImage src(nullptr);
  src.SetBits(two.data(), 2, 1);
  std::vector<uint32_t> black(4, 0xFF000000);
  MemoryImage dst(nullptr);
  dst.SetBits(black.data(), 4, 1);
  // The last argument selects nearest sampling: four destination columns over two source columns
  // show each source pixel twice. The half-transparent green gives 255 x 128 >> 8 = 0x7F.
  dst.StretchBlt(&src, Rect(0, 0, 4, 1), Rect(0, 0, 2, 1), Rect(0, 0, 4, 1), Color::White,
                 kDrawAdditive, true);
  // Composed "over" the opaque black: 255 becomes 255 x 255 / 256.
  EXPECT_EQ(PixelsOf(dst), (std::vector<uint32_t>{0xFF0000FE, 0xFF0000FE, 0xFF007F00, 0xFF007F00}));
  // The destination goes back to black first, so a pixel drawn by the second stretch could not
  // hide behind the first one's result.
  dst.SetBits(black.data(), 4, 1);
  dst.StretchBlt(&src, Rect(0, 0, 4, 1), Rect(0, 0, 2, 1), Rect(0, 0, 4, 1), Color(1, 2, 3),
                 kDrawNormal, true);
  EXPECT_EQ(PixelsOf(dst), black);  // a colourised nearest stretch draws nothing
}

TEST(MemoryBlitTest, SmoothStretchKeepsAConstantColour) {
  std::vector<uint32_t> flat(5 * 4, 0xFFC08040);
  MemoryImage src(nullptr);
  src.SetBits(flat.data(), 5, 4);
  // Onto a transparent image, as glyphs and the surface's stretch do: the filter's weights sum to
  // exactly 255 everywhere, so every pixel is the same, alpha exactly 255.
  const uint32_t expected = graphics_test::Argb(255, 0xC0 * 255 >> 8, 0x80 * 255 >> 8, 0x40 * 255 >> 8);
  // The sizes enlarge both axes, shrink both, or keep one axis at the source's size while the
  // other changes.
  for (const Rect& dest : {Rect(0, 0, 13, 9), Rect(0, 0, 3, 2), Rect(0, 0, 5, 1), Rect(0, 0, 7, 4),
                           Rect(0, 0, 5, 8)}) {
    MemoryImage dst(nullptr);
    dst.Create(dest.width, dest.height);
    // The destination rectangle is passed as the clip too, so nothing is cut and the whole image
    // is compared.
    dst.StretchBlt(&src, dest, Rect(0, 0, 5, 4), dest, Color::White, kDrawNormal, false);
    EXPECT_EQ(PixelsOf(dst), std::vector<uint32_t>(dest.width * dest.height, expected))
        << dest.width << "x" << dest.height;
  }
  // Shrinking five columns to one truncates each weight to 51 of 257: the sums reach 255 x 256
  // instead of 257 x 256, one level short.
  MemoryImage one(nullptr);
  one.Create(1, 1);
  one.StretchBlt(&src, Rect(0, 0, 1, 1), Rect(0, 0, 5, 4), Rect(0, 0, 1, 1), Color::White,
                 kDrawNormal, false);
  // One level short means 191, 127 and 63 in place of 0xC0, 0x80 and 0x40, and alpha 254 in place
  // of 255; the blend's own x 255 >> 8 then follows for the colours.
  EXPECT_EQ(one.GetBits()[0], graphics_test::Argb(254, 191 * 255 >> 8, 127 * 255 >> 8, 63 * 255 >> 8));
}

// The smooth stretch weighs the source against the destination by A x 255 / (d + A), not by the
// "over" weight of the other blits (which would give 0xFF0000FE onto an opaque green).
TEST(MemoryBlitTest, SmoothStretchWeighsByItsOwnRule) {
  struct Case {
    uint32_t under;
    uint32_t expected;
  };
  // Over opaque green the weight is 255 x 255 / 510 = 127, so blue is 255 x 127 >> 8 = 0x7E and
  // green 255 x 129 >> 8 = 0x80. With d = 128 the weight is 169 and blue 0xA8. With d = 0 it is
  // 255, and the green beneath leaves no trace.
  const Case cases[] = {{0xFF00FF00, 0xFF00807E}, {0x8000FF00, 0xFF0056A8}, {0x0000FF00, 0xFF0000FE}};
  for (const Case& c : cases) {
    MemoryImage src(nullptr);
    const uint32_t blue = 0xFF0000FF;
    src.SetBits(&blue, 1, 1);
    MemoryImage dst(nullptr);
    dst.SetBits(&c.under, 1, 1);
    dst.StretchBlt(&src, Rect(0, 0, 1, 1), Rect(0, 0, 1, 1), Rect(0, 0, 1, 1), Color::White, kDrawNormal, false);
    EXPECT_EQ(dst.GetBits()[0], c.expected) << std::hex << c.under;
  }
}

TEST(MemoryBlitTest, SmoothStretchEndsOnTheSourceEnds) {
  std::unique_ptr<MemoryImage> src(Gradient(4, 1));
  MemoryImage dst(nullptr);
  dst.Create(10, 1);
  // Ten columns are spread so that the first falls on source column 0 and the last on column 3,
  // whose red of 120 arrives as 120 x 255 >> 8 = 119.
  dst.StretchBlt(src.get(), Rect(0, 0, 10, 1), Rect(0, 0, 4, 1), Rect(0, 0, 10, 1), Color::White,
                 kDrawNormal, false);
  const uint32_t* out = dst.GetBits();
  EXPECT_EQ(out[0] >> 16 & 0xFF, 0u);
  EXPECT_EQ(out[9] >> 16 & 0xFF, 120u * 255 >> 8);
  // Full alpha in the last column shows that the filter lost no weight to a neighbour beyond the
  // source's end.
  EXPECT_EQ(out[9] >> 24, 255u);
  // A source at the image's last row and column, magnified and clipped, stays inside the pixels.
  std::unique_ptr<MemoryImage> big(Gradient(6, 5));
  MemoryImage wide(nullptr);
  wide.Create(30, 30);
  // The destination overhangs the 30 x 30 clip on all four sides, while the source is the bottom
  // right 2 x 2 of a 6 x 5 image.
  wide.StretchBlt(big.get(), Rect(-3, -2, 40, 37), Rect(4, 3, 2, 2), Rect(0, 0, 30, 30),
                  Color::White, kDrawNormal, false);
  // Here the source rectangle itself overhangs the image: it starts at x = -2 and ends at x = 7
  // and y = 12.
  wide.StretchBlt(big.get(), Rect(0, 0, 30, 30), Rect(-2, 3, 9, 9), Rect(0, 0, 30, 30),
                  Color::White, kDrawNormal, false);
  // Index 900 is 30 x 30, the guard word behind the last pixel, so a row or column too many would
  // show.
  EXPECT_EQ(wide.GetBits()[900], MemoryImage::kGuardWord);
}

}  // namespace
