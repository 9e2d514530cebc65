// The fast row kernels against the reference, byte for byte, on random pixels.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "framework/graphics/blit_rows.h"
#include "framework/graphics/memory_image.h"
#include "graphics_fixtures.h"

namespace {

using Frost::BlitRowKernels;
using Frost::ColorFactors;

// Pixels in runs of one alpha (0, 255 or translucent; a new run starts with chance 1 in
// runLength), with uniform colours.
std::vector<uint32_t> RandomPixels(std::mt19937& random, size_t count, uint32_t runLength = 3) {
  std::uniform_int_distribution<uint32_t> byte(0, 255);
  std::vector<uint32_t> pixels(count);
  uint32_t alpha = 0;
  for (uint32_t& p : pixels) {
    if (std::uniform_int_distribution<uint32_t>(0, runLength - 1)(random) == 0) {
      uint32_t kind = byte(random) % 3;
      alpha = kind == 0 ? 0 : (kind == 1 ? 255 : byte(random));
    }
    p = alpha << 24 | (byte(random) << 16) | (byte(random) << 8) | byte(random);
  }
  return pixels;
}

ColorFactors RandomFactors(std::mt19937& random, uint32_t limit) {
  std::uniform_int_distribution<uint32_t> value(0, limit);
  return ColorFactors{value(random), value(random), value(random),
                      std::uniform_int_distribution<uint32_t>(0, 255)(random)};
}

TEST(FastBlitTest, EveryKernelMatchesTheReferenceOnRandomRows) {
  const BlitRowKernels& reference = Frost::ReferenceBlitKernels();
  std::mt19937 random(1234);
  for (const Frost::NamedBlitKernels& variant : Frost::RunnableFastBlitKernels()) {
    const BlitRowKernels& fast = *variant.kernels;
    for (int trial = 0; trial < 800; ++trial) {
      int32_t n = trial % 140;
      // Short runs, and runs long enough to fill whole vectors of one class.
      std::vector<uint32_t> src = RandomPixels(random, static_cast<size_t>(n), trial % 2 ? 3 : 40);
      std::vector<uint32_t> dst = RandomPixels(random, static_cast<size_t>(n));
      if (trial % 3 == 0) {
        for (uint32_t& p : dst) {
          p |= 0xFF000000u;  // the opaque destinations that the run walk draws onto
        }
      }
      ColorFactors tint = RandomFactors(random, 255);
      ColorFactors scale = RandomFactors(random, 256);
      if (trial % 5 == 0) {
        scale = ColorFactors{};
      }
      auto check = [&](const char* kernel, auto draw) {
        std::vector<uint32_t> expected = dst;
        std::vector<uint32_t> actual = dst;
        draw(reference, expected.data());
        draw(fast, actual.data());
        ASSERT_EQ(actual, expected) << variant.name << " " << kernel << " n=" << n
                                    << " trial " << trial;
      };
      check("over", [&](const BlitRowKernels& k, uint32_t* d) { k.over(d, src.data(), n); });
      check("overColorized",
            [&](const BlitRowKernels& k, uint32_t* d) { k.overColorized(d, src.data(), n, tint); });
      check("ontoOpaque",
            [&](const BlitRowKernels& k, uint32_t* d) { k.ontoOpaque(d, src.data(), n); });
      for (bool weighted : {false, true}) {
        check("add", [&](const BlitRowKernels& k, uint32_t* d) {
          k.add(d, src.data(), n, scale, weighted, kSaturationTable);
        });
      }
    }
  }
}

TEST(FastBlitTest, OverHoldsForEveryAlphaPair) {
  // All 256 x 256 pairs of source and destination alpha, with changing colours.
  std::vector<uint32_t> src;
  std::vector<uint32_t> dst;
  for (uint32_t a = 0; a < 256; ++a) {
    for (uint32_t d = 0; d < 256; ++d) {
      src.push_back(a << 24 | (a * 7 % 256) << 16 | (d * 13 % 256) << 8 | ((a + d) % 256));
      dst.push_back(d << 24 | (d * 3 % 256) << 16 | (a * 5 % 256) << 8 | (255 - a));
    }
  }
  std::vector<uint32_t> expected = dst;
  Frost::ReferenceBlitKernels().over(expected.data(), src.data(), static_cast<int32_t>(src.size()));
  for (const Frost::NamedBlitKernels& variant : Frost::RunnableFastBlitKernels()) {
    std::vector<uint32_t> actual = dst;
    variant.kernels->over(actual.data(), src.data(), static_cast<int32_t>(src.size()));
    EXPECT_EQ(actual, expected) << variant.name;
  }
}

TEST(FastBlitTest, WholeBlitsMatchTheReference) {
  // Images of several sizes and forms, drawn at offsets, with each path of the plain blit.
  std::mt19937 random(99);
  struct Draw {
    Color color;
    int32_t mode;
    bool opaqueDestination;
  };
  const Draw draws[] = {{Color::White, kDrawNormal, true},
                        {Color::White, kDrawNormal, false},
                        {Color(200, 100, 50, 180), kDrawNormal, false},
                        {Color::White, kDrawAdditive, true},
                        {Color(10, 250, 128, 77), kDrawAdditive, false}};
  for (const Draw& draw : draws) {
    for (int trial = 0; trial < 6; ++trial) {
      int32_t w = 5 + trial * 11;
      int32_t h = 3 + trial * 2;
      std::vector<uint32_t> pixels = RandomPixels(random, static_cast<size_t>(w * h));
      if (trial == 2) {
        for (uint32_t& p : pixels) {
          p = (p & 0xFF000000u) | (p & 0x3);  // few colours: the palette form
        }
      }
      std::vector<uint32_t> background = RandomPixels(random, 80 * 40);
      if (draw.opaqueDestination) {
        for (uint32_t& p : background) {
          p |= 0xFF000000u;
        }
      }
      std::vector<uint32_t> results[2];
      for (int pass = 0; pass < 2; ++pass) {
        Frost::UseReferenceBlitKernels(pass == 0);
        auto source = graphics_test::ImageOf(pixels, w, h);
        if (trial == 2) {
          ASSERT_TRUE(source->ConvertToPalette());
        }
        auto dest = graphics_test::ImageOf(background, 80, 40);
        dest->Blt(source.get(), 80 - w, 40 - h, Rect(0, 0, w, h), draw.color, draw.mode);
        dest->Blt(source.get(), 3, 1, Rect(1, 1, w - 1, h - 1), draw.color, draw.mode);
        const uint32_t* bits = dest->GetBits();
        results[pass].assign(bits, bits + 80 * 40);
      }
      Frost::UseReferenceBlitKernels(false);
      EXPECT_EQ(results[1], results[0]) << "mode " << draw.mode << " trial " << trial;
    }
  }
}

}  // namespace
