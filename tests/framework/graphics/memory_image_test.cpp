/*
 * Checks the in-memory image: its guard word, the transparency flags, the run and display colour
 * caches, and the switch between direct pixels and palette indices. Tests load pixels through
 * SetBits, Create or AdoptBits, then read back what the image derives from them. PeekBits shows
 * the current pixel array as it stands, while GetBits makes one where the size allows, expanding a
 * palette form if needed; so a test that checks the stored form must peek first. Outside the
 * registration test, images are built with a null registry.
 */
#include "framework/graphics/memory_image.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "graphics_fixtures.h"

namespace {

using Frost::MemoryImage;
using graphics_test::Argb;
using graphics_test::FakeImageRegistry;

// Copies the runs into a vector so that they compare whole against a literal. The count must not
// exceed the image's pixels, as the pointer carries no length.
std::vector<uint8_t> RunsOf(const uint8_t* runs, size_t count) {
  return std::vector<uint8_t>(runs, runs + count);
}

TEST(MemoryImageTest, RegistersWhileItLives) {
  FakeImageRegistry registry;
  {
    MemoryImage image(&registry);
    EXPECT_EQ(registry.images.count(&image), 1u);
    image.DeleteTextures();
    // The explicit call drops the textures once; the image's end drops them again, which makes the
    // 2 below. The registry is declared first so that it outlives the image.
    EXPECT_EQ(registry.texturesDropped, 1);
  }
  EXPECT_TRUE(registry.images.empty());
  EXPECT_EQ(registry.texturesDropped, 2);
}

TEST(MemoryImageTest, CreateThenGetBitsGivesZeroPixelsAndTheGuard) {
  MemoryImage image(nullptr);
  image.Create(4, 4);
  // Before a scan both flags answer true, the cautious reading: a caller may blend needlessly but
  // never skips blending that is needed.
  EXPECT_TRUE(image.HasTransparent());
  EXPECT_TRUE(image.HasTranslucent());
  EXPECT_EQ(image.PeekBits(), nullptr);
  const uint32_t* bits = image.GetBits();
  ASSERT_NE(bits, nullptr);
  for (int i = 0; i < 16; ++i) {
    EXPECT_EQ(bits[i], 0u);
  }
  EXPECT_EQ(bits[16], MemoryImage::kGuardWord);
  EXPECT_TRUE(image.HasTranslucent());  // no scan has run yet
  // The scan finds alpha 0 in all 16 pixels. That is transparent but not translucent, which needs
  // an alpha between 1 and 254.
  image.UpdateTransparencyFlags();
  EXPECT_TRUE(image.HasTransparent());
  EXPECT_FALSE(image.HasTranslucent());
}

TEST(MemoryImageTest, FlagsFromSetBitsAndForcedFlags) {
  MemoryImage image(nullptr);
  std::vector<uint32_t> pixels = {0x00000000, 0xFF123456, 0xFF000000, 0x00FFFFFF};
  image.SetBits(pixels.data(), 2, 2);
  EXPECT_TRUE(image.HasTransparent());
  EXPECT_FALSE(image.HasTranslucent());
  EXPECT_EQ(image.GetBits()[4], MemoryImage::kGuardWord);

  // Forced flags outlast new pixels: the 0x80 alpha loaded next would otherwise turn the
  // translucent flag on.
  image.SetTransparencyFlags(false, false);
  pixels[1] = 0x80123456;
  image.SetBits(pixels.data(), 2, 2);
  EXPECT_FALSE(image.HasTransparent());
  EXPECT_FALSE(image.HasTranslucent());
}

TEST(MemoryImageTest, AdoptedPixelsAreTakenWithoutACopy) {
  MemoryImage image(nullptr);
  // Five words for a 2 by 2 image: an adopted array must have room for the guard after its last
  // pixel.
  std::unique_ptr<uint32_t[]> pixels(new uint32_t[5]{0x00000000, 0x80123456, 0xFF000000, 0xFFFFFFFF, 0});
  const uint32_t* given = pixels.get();
  image.AdoptBits(std::move(pixels), 2, 2);
  EXPECT_EQ(image.PeekBits(), given);
  EXPECT_EQ(image.GetBits()[4], MemoryImage::kGuardWord);  // written into the spare word
  EXPECT_TRUE(image.HasTransparent());
  EXPECT_TRUE(image.HasTranslucent());
  EXPECT_EQ(image.GetWidth(), 2);

  // A refused size keeps no pixels (the array is freed).
  image.AdoptBits(std::unique_ptr<uint32_t[]>(new uint32_t[3]()), MemoryImage::kMaxSide + 1, 2);
  EXPECT_EQ(image.PeekBits(), nullptr);
  EXPECT_EQ(image.GetBits(), nullptr);
}

TEST(MemoryImageTest, TallCelStripsGetPixelsWithinThePixelLimit) {
  MemoryImage strip(nullptr);
  // 104 by 35360 is 3,677,440 pixels, so a very long side passes while the product stays moderate.
  // 8193 by 8193 is 67,125,249 and is refused.
  strip.Create(104, 340 * 104);  // the pentomino pictures: one column of 340 cels
  EXPECT_NE(strip.GetBits(), nullptr);
  EXPECT_FALSE(MemoryImage::IsAllowedSize(8193, 8193));  // each side allowed, too many pixels
  EXPECT_FALSE(MemoryImage::IsAllowedSize(1, MemoryImage::kMaxSide + 1));
}

TEST(MemoryImageTest, RefusedSizesHaveNoPixels) {
  MemoryImage image(nullptr);
  image.Create(MemoryImage::kMaxSide + 1, 2);
  EXPECT_EQ(image.GetBits(), nullptr);
  EXPECT_EQ(image.GetOpacityRuns(), nullptr);
  EXPECT_FALSE(image.ConvertToPalette());
  image.Clear();
  // The negative width has to be refused before the null source is read.
  image.SetBits(nullptr, -3, 4);
  EXPECT_EQ(image.GetBits(), nullptr);
  // Unlike a refused size, an empty image is valid: it has no pixels, so the guard is word 0.
  image.Create(0, 0);
  ASSERT_NE(image.GetBits(), nullptr);
  EXPECT_EQ(image.GetBits()[0], MemoryImage::kGuardWord);
}

TEST(MemoryImageTest, OpacityRunsCountToTheEndOfEachRun) {
  MemoryImage image(nullptr);
  std::vector<uint32_t> pixels = {0x00000000, 0x00FF0000, 0xFF000000, 0x80000000, 0x80FFFFFF,
                                  0x01000000,
                                  // second row: one run across the row start
                                  0xFF000000, 0xFF000000, 0x00000000, 0x00000000, 0x7F000000,
                                  0xFE000000};
  image.SetBits(pixels.data(), 6, 2);
  // Each byte counts the pixels left in its run, itself included. Alphas fall into three kinds: 0,
  // 255 and between. The first row holds two of alpha 0 (2, 1), one opaque (1) and three between
  // (3, 2, 1); 0x80 and 0x01 share a run.
  EXPECT_EQ(RunsOf(image.GetOpacityRuns(), 12),
            (std::vector<uint8_t>{2, 1, 1, 3, 2, 1, 2, 1, 2, 1, 2, 1}));

  std::vector<uint32_t> wide(300, 0xFF000000);
  image.SetBits(wide.data(), 300, 1);
  // A count is capped at 255. Pixel 0 has 300 left and pixel 45 has 255, so 46 entries read 255;
  // pixel 46 starts the fall from 254 to 1.
  std::vector<uint8_t> expected(46, 255);
  for (int n = 254; n >= 1; --n) {
    expected.push_back(static_cast<uint8_t>(n));
  }
  EXPECT_EQ(RunsOf(image.GetOpacityRuns(), 300), expected);

  // The same opaque pixels one to a row: runs stop at the row's end, so none is longer than 1.
  image.SetBits(wide.data(), 1, 3);
  EXPECT_EQ(RunsOf(image.GetOpacityRuns(), 3), (std::vector<uint8_t>{1, 1, 1}));
}

TEST(MemoryImageTest, DisplayColorsArePremultipliedAndKeepAlpha) {
  Frost::NativeDisplay d565 = graphics_test::Display565();
  Frost::NativeDisplay d8888 = graphics_test::Display8888();
  // Red 255 at alpha 128 becomes 128, which is 16 in five bits; shifted to the red field that is
  // 0x8000. The alpha stays in the top byte.
  EXPECT_EQ(Frost::ToDisplayColor(0x80FF0000, d565), 0x80008000u);
  EXPECT_EQ(Frost::ToDisplayColor(0xFFFFFFFF, d565), 0xFF00FFFFu);
  EXPECT_EQ(Frost::ToDisplayColor(0x00FFFFFF, d565), 0x00000000u);
  EXPECT_EQ(Frost::ToDisplayColor(0xFF804020, d8888), 0xFF804020u);
  EXPECT_EQ(Frost::ToDisplayColor(0x80804020, d8888), 0x80402010u);
}

TEST(MemoryImageTest, NonBlackRunsFollowTheDisplayColors) {
  Frost::NativeDisplay d565 = graphics_test::Display565();
  MemoryImage image(nullptr);
  // 0x02000000 | dark red premultiplies to black on 5-6-5.
  std::vector<uint32_t> pixels = {0xFF000000, 0x02FF0000, 0xFFFF0000, 0x80FFFFFF, 0x00FFFFFF};
  image.SetBits(pixels.data(), 5, 1);
  // Black is judged after conversion, so the first two pixels form one run. The last pixel is
  // white with alpha 0, which premultiplies to black.
  EXPECT_EQ(RunsOf(image.GetNonBlackRuns(&d565), 5), (std::vector<uint8_t>{2, 1, 2, 1, 1}));
  ASSERT_TRUE(image.ConvertToPalette());
  // Conversion keeps the run caches, so they are dropped here to make the next call build the runs
  // from the palette form.
  image.DeleteDisplayCaches();
  EXPECT_EQ(RunsOf(image.GetNonBlackRuns(&d565), 5), (std::vector<uint8_t>{2, 1, 2, 1, 1}));
  EXPECT_EQ(image.GetDisplayColors(&d565)[2], 0xFF00F800u);  // palette entry 2, pixel 2
}

TEST(MemoryImageTest, OnBitsChangedCountsAndFreesTheCaches) {
  Frost::NativeDisplay d565 = graphics_test::Display565();
  MemoryImage image(nullptr);
  std::vector<uint32_t> pixels = {0xFF000000, 0xFFFFFFFF};
  image.SetBits(pixels.data(), 2, 1);
  // Taken before the write through GetBits, so the exact +1 below also shows that neither GetBits
  // nor building the caches counts as a change.
  int32_t count = image.GetChangeCount();
  image.GetBits()[0] = 0x80FFFFFF;
  uint32_t* colors = image.GetDisplayColors(&d565);
  ASSERT_NE(colors, nullptr);
  ASSERT_NE(image.GetOpacityRuns(), nullptr);
  image.OnBitsChanged();
  EXPECT_EQ(image.GetChangeCount(), count + 1);
  EXPECT_TRUE(image.ScanPending());
  // Pixel 0 is now translucent beside an opaque one, hence two runs of 1; as loaded, both were
  // opaque and would give 2, 1.
  EXPECT_EQ(RunsOf(image.GetOpacityRuns(), 2), (std::vector<uint8_t>{1, 1}));
  EXPECT_TRUE(image.HasTranslucent());
  EXPECT_EQ(image.GetDisplayColors(&d565)[0], Frost::ToDisplayColor(0x80FFFFFF, d565));
}

TEST(MemoryImageTest, PaletteConversionUpTo256ColoursAndBack) {
  MemoryImage image(nullptr);
  std::vector<uint32_t> pixels;
  for (uint32_t i = 0; i < 256; ++i) {
    // Red falls as green rises, so all 256 colours differ and fill the palette exactly.
    pixels.push_back(Argb(255, 255 - i, i, 7));
  }
  pixels.push_back(pixels[3]);  // repeats take the first index
  image.SetBits(pixels.data(), 257, 1);
  const Frost::NativeDisplay d565 = graphics_test::Display565();
  // The cache pointers are kept so that the later comparisons prove the same arrays survive, not
  // merely equal contents.
  const uint8_t* opacityRuns = image.GetOpacityRuns();
  const uint8_t* nonBlackRuns = image.GetNonBlackRuns(&d565);
  const int32_t changes = image.GetChangeCount();
  ASSERT_TRUE(image.ConvertToPalette());
  // The pixel values stay: so do the change count (nothing drawn from the image is made again),
  // the flags and the run caches.
  EXPECT_EQ(image.GetChangeCount(), changes);
  EXPECT_FALSE(image.HasTransparent());
  EXPECT_FALSE(image.HasTranslucent());
  EXPECT_EQ(image.GetOpacityRuns(), opacityRuns);
  EXPECT_EQ(image.GetNonBlackRuns(&d565), nonBlackRuns);
  EXPECT_TRUE(image.IsPalettized());
  EXPECT_EQ(image.PeekBits(), nullptr);
  EXPECT_EQ(image.GetIndices()[0], 0);
  EXPECT_EQ(image.GetIndices()[255], 255);
  EXPECT_EQ(image.GetIndices()[256], 3);
  EXPECT_TRUE(image.ConvertToPalette());  // already in palette form
  // GetBits leaves the palette form: it rebuilds the pixels and writes the guard again.
  const uint32_t* back = image.GetBits();
  EXPECT_EQ(std::vector<uint32_t>(back, back + 257), pixels);
  EXPECT_EQ(back[257], MemoryImage::kGuardWord);
  EXPECT_FALSE(image.IsPalettized());

  // Overwrites the repeated last pixel, so 257 distinct colours no longer fit byte indices. A
  // failed conversion must leave the direct pixels in place.
  pixels.back() = 0x12345678;  // a 257th colour
  image.SetBits(pixels.data(), 257, 1);
  EXPECT_FALSE(image.ConvertToPalette());
  EXPECT_FALSE(image.IsPalettized());
  EXPECT_EQ(image.PeekBits()[256], 0x12345678u);

  // The smallest images: size 0 has no colours at all and still converts.
  for (int32_t size : {0, 1}) {
    MemoryImage small(nullptr);
    uint32_t one = 0x80000000;
    small.SetBits(&one, size, size);
    EXPECT_TRUE(small.ConvertToPalette()) << size;
  }
}

TEST(MemoryImageTest, NewPixelsReplaceAPaletteForm) {
  std::vector<uint32_t> two = {0xFF000000, 0xFF00FF00};
  MemoryImage image(nullptr);
  image.SetBits(two.data(), 2, 1);
  ASSERT_TRUE(image.ConvertToPalette());
  // A larger image must not expand the old two indices over its pixels.
  image.Create(8, 8);
  EXPECT_FALSE(image.IsPalettized());
  const uint32_t* bits = image.GetBits();
  EXPECT_EQ(std::vector<uint32_t>(bits, bits + 64), std::vector<uint32_t>(64, 0u));

  image.SetBits(two.data(), 2, 1);
  ASSERT_TRUE(image.ConvertToPalette());
  std::vector<uint32_t> three = {0xFF0000FF, 0xFF0000FF, 0x800000FF};
  image.SetBits(three.data(), 3, 1);
  EXPECT_FALSE(image.IsPalettized());
  EXPECT_TRUE(image.HasTranslucent());
  ASSERT_TRUE(image.ConvertToPalette());  // converts the new pixels
  // The first two pixels share index 0, so the half-transparent blue gets index 1. A leftover
  // palette form would have held only two indices.
  EXPECT_EQ(image.GetIndices()[2], 1);
}

TEST(MemoryImageTest, PaletteScanSeesOnlyTheFoundColours) {
  MemoryImage image(nullptr);
  std::vector<uint32_t> pixels = {0xFF000000, 0xFF00FF00};
  image.SetBits(pixels.data(), 2, 1);
  ASSERT_TRUE(image.ConvertToPalette());
  // Marks the pixels changed while in palette form, so the scan below has to work from the
  // palette. Any zero entry past the two found colours would wrongly read as transparent if it
  // were scanned.
  image.OnBitsChanged();
  image.UpdateTransparencyFlags();
  EXPECT_FALSE(image.HasTransparent());
  EXPECT_FALSE(image.HasTranslucent());
}

}  // namespace
