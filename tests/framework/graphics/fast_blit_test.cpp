// The fast row kernels against the reference, byte for byte, on random pixels.
#include <gtest/gtest.h>

#include <algorithm>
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

// The bilinear row of a float-position blit: widths around the vector widths, fractions at both
// ends and between, alphas 0, 255 and between in runs, onto opaque, translucent and mixed
// destinations, over and additive (plain, colourised, and with a table of its own).
TEST(FastBlitTest, BilinearRowMatchesTheReference) {
  const BlitRowKernels& reference = Frost::ReferenceBlitKernels();
  std::mt19937 random(4321);
  SaturationTable halved{};
  for (size_t i = 0; i < halved.size(); ++i) {
    halved[i] = static_cast<uint8_t>(std::min<size_t>(i / 2, 255));
  }
  const uint32_t fractions[] = {1, 0x7FFF, 0xFFFF, 0x4001, 0xC001};
  for (const Frost::NamedBlitKernels& variant : Frost::RunnableFastBlitKernels()) {
    for (int trial = 0; trial < 600; ++trial) {
      const int32_t n = trial % 37;
      const uint32_t fx = trial % 7 < 5 ? fractions[trial % 5] : (random() & 0xFFFE) + 1;
      const uint32_t fy = fractions[(trial / 5) % 5];
      const uint32_t gx = 0xFFFF - fx, gy = 0xFFFF - fy;
      Frost::BilinearRow row{(gx * gy) >> 16, (fx * gy) >> 16, (gx * fy) >> 16, (fx * fy) >> 16,
                             trial % 4 == 3, trial % 8 == 7,
                             {uint32_t(random() % 256), uint32_t(random() % 256), uint32_t(random() % 256)},
                             trial % 12 == 11 ? &halved : &kSaturationTable};
      const uint32_t runLength = trial % 2 ? 3 : 40;
      std::vector<uint32_t> top = RandomPixels(random, static_cast<size_t>(n) + 1, runLength);
      std::vector<uint32_t> bottom = RandomPixels(random, static_cast<size_t>(n) + 1, runLength);
      std::vector<uint32_t> dst = RandomPixels(random, static_cast<size_t>(n));
      if (trial % 3 != 0) {
        for (size_t i = 0; i < dst.size(); ++i) {
          if (trial % 3 == 1 || i % 5 != 0) dst[i] |= 0xFF000000u;  // opaque, or nearly so
        }
      }
      std::vector<uint32_t> expected = dst;
      std::vector<uint32_t> actual = dst;
      reference.bilinear(expected.data(), top.data(), bottom.data(), n, row);
      variant.kernels->bilinear(actual.data(), top.data(), bottom.data(), n, row);
      ASSERT_EQ(actual, expected) << variant.name << " n=" << n << " trial " << trial;
    }
  }
}

TEST(FastBlitTest, OverHoldsForEveryAlphaPairAndChannelValue) {
  // All 256 x 256 pairs of source and destination alpha, each with every value of every source
  // and destination channel (each pair's factor and alpha are worked without a division). Laid
  // out with one source alpha per run of 256 pixels (whole vectors of opaque and of transparent
  // sources), and with one destination alpha per run (whole vectors onto an opaque destination).
  std::vector<uint32_t> src(256 * 256);
  std::vector<uint32_t> dst(256 * 256);
  for (bool sourceAlphaPerRun : {true, false}) {
    for (uint32_t v = 0; v < 256; ++v) {
      for (uint32_t a = 0; a < 256; ++a) {
        for (uint32_t d = 0; d < 256; ++d) {
          const uint32_t w = (v + a + d) % 256;
          const size_t at = sourceAlphaPerRun ? a * 256 + d : d * 256 + a;
          src[at] = a << 24 | v << 16 | (255 - v) << 8 | w;
          dst[at] = d << 24 | w << 16 | v << 8 | (255 - v);
        }
      }
      std::vector<uint32_t> expected = dst;
      Frost::ReferenceBlitKernels().over(expected.data(), src.data(),
                                         static_cast<int32_t>(src.size()));
      for (const Frost::NamedBlitKernels& variant : Frost::RunnableFastBlitKernels()) {
        std::vector<uint32_t> actual = dst;
        variant.kernels->over(actual.data(), src.data(), static_cast<int32_t>(src.size()));
        ASSERT_EQ(actual, expected) << variant.name << " channel value " << v
                                    << (sourceAlphaPerRun ? " (source" : " (destination")
                                    << " alpha per run)";
      }
    }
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

// A blit at a float position takes its own rows; it draws what the rotated walk draws at angle
// 0 about the origin: fractional and whole positions, cut by the clip and by the image's edges,
// palette sources, over and additive, onto opaque and translucent destinations.
TEST(FastBlitTest, FloatPositionDrawsWhatTheRotatedWalkDraws) {
  std::mt19937 random(77);
  const int32_t w = 29, h = 13;
  std::vector<uint32_t> pixels = RandomPixels(random, static_cast<size_t>(w * h), 4);
  std::vector<uint32_t> few = pixels;
  for (uint32_t& p : few) p = (p & 0xFF000000u) | (p & 0x3);
  const float positions[][2] = {{5.5f, 3.25f}, {10.0f, 7.0f},  {-4.3f, 2.9f},
                                {50.75f, -3.6f}, {0.01f, 0.99f}, {-0.5f, 30.5f}};
  const Rect clips[] = {Rect(0, 0, 64, 40), Rect(7, 5, 20, 11)};
  const Color colors[] = {Color::White, Color(200, 90, 40, 160)};
  for (bool palette : {false, true}) {
    auto source = graphics_test::ImageOf(palette ? few : pixels, w, h);
    if (palette) {
      ASSERT_TRUE(source->ConvertToPalette());
    }
    for (bool opaque : {true, false}) {
      std::vector<uint32_t> background = RandomPixels(random, 64 * 40);
      for (uint32_t& p : background) p |= opaque ? 0xFF000000u : 0;
      for (const auto& at : positions) {
        for (const Rect& clip : clips) {
          for (int32_t mode : {kDrawNormal, kDrawAdditive}) {
            for (const Color& color : colors) {
              auto shifted = graphics_test::ImageOf(background, 64, 40);
              auto rotated = graphics_test::ImageOf(background, 64, 40);
              shifted->BltAtFloat(source.get(), at[0], at[1], Rect(1, 0, w - 1, h), clip, color, mode);
              rotated->BltRotated(source.get(), at[0], at[1], Rect(1, 0, w - 1, h), clip, color, mode,
                                  0.0, 0, 0);
              const uint32_t* a = shifted->GetBits();
              const uint32_t* b = rotated->GetBits();
              ASSERT_EQ(std::vector<uint32_t>(a, a + 64 * 40), std::vector<uint32_t>(b, b + 64 * 40))
                  << "at " << at[0] << "," << at[1] << " mode " << mode << " palette " << palette
                  << " opaque " << opaque;
            }
          }
        }
      }
    }
  }
}

}  // namespace
