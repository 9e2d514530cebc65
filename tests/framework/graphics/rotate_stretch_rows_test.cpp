// The fast rotated rows and smooth stretch against their references, byte for byte: the row
// kernels on random spans, and whole blits drawn once with each.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <vector>

#include "framework/graphics/blit_rows.h"
#include "framework/graphics/memory_image.h"
#include "framework/graphics/rotate_rows.h"
#include "framework/graphics/stretch_rows.h"
#include "graphics_fixtures.h"

namespace {

// Sprite-like pixels: alpha 0, 255 or between, holding for a few pixels at a time so that whole
// vectors of one kind occur, and random colours.
std::vector<uint32_t> Sprite(std::mt19937& random, size_t count) {
  std::vector<uint32_t> out;
  out.reserve(count);
  uint32_t alpha = 255;
  while (out.size() < count) {
    const uint32_t pick = random() % 4;
    alpha = pick == 0 ? 0 : pick == 1 ? 255 : pick == 2 ? random() % 256 : alpha;
    for (uint32_t run = 1 + random() % 9; run > 0 && out.size() < count; --run) {
      out.push_back(alpha << 24 | (random() & 0xFFFFFFu));
    }
  }
  return out;
}

// Rotated row kernels on random spans: steps of every direction and of scales from 1/4 to 3,
// lengths around the vector widths, direct and palette sources, over and additive (plain,
// colourised, with a table of its own), onto opaque, translucent and mixed destinations.
TEST(RotateRowsTest, FastKernelsMatchTheReference) {
  std::mt19937 random(2026);
  SaturationTable halved{};
  for (size_t i = 0; i < halved.size(); ++i) halved[i] = static_cast<uint8_t>(std::min<size_t>(i / 2, 255));
  for (const Frost::NamedRotateKernels& variant : Frost::RunnableFastRotateKernels()) {
    for (int trial = 0; trial < 1500; ++trial) {
      const int32_t n = trial % 41;
      const double angle = (random() % 6283) / 1000.0;
      const double scale = 0.25 + (random() % 2750) / 1000.0;
      const int32_t stepX = static_cast<int32_t>(std::cos(angle) * scale * 65536);
      const int32_t stepY = trial % 9 == 0 ? 0 : static_cast<int32_t>(std::sin(angle) * scale * 65536);
      // A rectangle that holds every sample's taps, with room to spare.
      const int64_t spanX = std::abs(static_cast<int64_t>(stepX)) * std::max(n - 1, 0);
      const int64_t spanY = std::abs(static_cast<int64_t>(stepY)) * std::max(n - 1, 0);
      const int32_t w = static_cast<int32_t>((spanX >> 16) + 3 + random() % 4);
      const int32_t h = static_cast<int32_t>((spanY >> 16) + 3 + random() % 4);
      const int64_t roomX = (static_cast<int64_t>(w - 1) << 16) - 1 - spanX;
      const int64_t roomY = (static_cast<int64_t>(h - 1) << 16) - 1 - spanY;
      const int64_t lowX = stepX < 0 ? spanX : 0, lowY = stepY < 0 ? spanY : 0;
      const int32_t px = static_cast<int32_t>(lowX + static_cast<int64_t>(random() % (roomX + 1)));
      const int32_t py = static_cast<int32_t>(lowY + static_cast<int64_t>(random() % (roomY + 1)));
      std::vector<uint32_t> pixels = Sprite(random, static_cast<size_t>(w * h));
      std::vector<uint32_t> palette(256);
      std::vector<uint8_t> indices(static_cast<size_t>(w * h));
      for (size_t i = 0; i < indices.size(); ++i) {
        indices[i] = static_cast<uint8_t>(random());
        palette[indices[i]] = pixels[i];
      }
      const bool paletted = trial % 5 == 4;
      std::vector<uint32_t> dst = Sprite(random, static_cast<size_t>(n));
      for (size_t i = 0; i < dst.size(); ++i) {
        if (trial % 3 == 1 || (trial % 3 == 2 && i % 6 != 0)) dst[i] |= 0xFF000000u;
      }
      const Frost::BilinearRow mode{0, 0, 0, 0, trial % 4 >= 2, trial % 4 == 3,
                                    {uint32_t(random() % 256), uint32_t(random() % 256), uint32_t(random() % 256)},
                                    trial % 16 == 15 ? &halved : &kSaturationTable};
      std::vector<uint32_t> expected = dst, actual = dst;
      Frost::RotatedSpan span{expected.data(), n, px, py, stepX, stepY,
                              paletted ? nullptr : pixels.data(), palette.data(), indices.data(), w};
      Frost::ReferenceRotateKernels().row(span, mode);
      span.dst = actual.data();
      variant.kernels->row(span, mode);
      ASSERT_EQ(actual, expected) << variant.name << " trial " << trial << " n=" << n << " step "
                                  << stepX << "," << stepY << " mode " << mode.additive << mode.colorized;
    }
  }
}

// Whole rotated blits with the fast kernels and with the reference: angles of every quadrant and
// the exact quarter turns, sizes around the vector widths, clips that cut the turned box, palette
// sources, over and additive (plain and colourised), onto opaque and translucent destinations.
TEST(RotateRowsTest, RotatedBlitsMatchTheReference) {
  std::mt19937 random(43);
  const double angles[] = {0.0, 0.3, -0.5, 1.5707963, 2.2, 3.14159265, -2.9, 4.0, 5.5};
  const int32_t sizes[][2] = {{3, 3}, {9, 17}, {33, 20}};
  const Rect clips[] = {Rect(0, 0, 72, 56), Rect(9, 5, 31, 40), Rect(-10, -10, 200, 200)};
  struct Draw {
    Color color;
    int32_t mode;
  };
  const Draw draws[] = {{Color::White, kDrawNormal},
                        {Color::White, kDrawAdditive},
                        {Color(250, 120, 30, 170), kDrawAdditive}};
  for (const auto& size : sizes) {
    const int32_t w = size[0], h = size[1];
    const std::vector<uint32_t> pixels = Sprite(random, static_cast<size_t>(w * h));
    std::vector<uint32_t> few = pixels;
    for (uint32_t& p : few) p &= 0xFF000003u;  // few colours: the palette form
    for (bool palette : {false, true}) {
      auto source = graphics_test::ImageOf(palette ? few : pixels, w, h);
      if (palette) {
        ASSERT_TRUE(source->ConvertToPalette());
      }
      for (bool opaque : {true, false}) {
        std::vector<uint32_t> background = Sprite(random, 72 * 56);
        if (opaque) for (uint32_t& p : background) p |= 0xFF000000u;
        for (double angle : angles) {
          for (const Rect& clip : clips) {
            for (const Draw& draw : draws) {
              std::vector<uint32_t> results[2];
              for (int pass = 0; pass < 2; ++pass) {
                Frost::UseReferenceBlitKernels(pass == 0);
                auto dest = graphics_test::ImageOf(background, 72, 56);
                dest->BltRotated(source.get(), 20.3f, 14.7f, Rect(0, 0, w, h), clip, draw.color, draw.mode, angle,
                                 w / 2, h / 3);
                dest->BltRotated(source.get(), -3.0f, 30.0f, Rect(1, 1, w - 1, h - 1), clip, draw.color,
                                 draw.mode, angle, 0, 0);
                const uint32_t* bits = dest->GetBits();
                results[pass].assign(bits, bits + 72 * 56);
              }
              Frost::UseReferenceBlitKernels(false);
              ASSERT_EQ(results[1], results[0]) << "size " << w << "x" << h << " angle " << angle << " mode "
                                                << draw.mode << " palette " << palette << " opaque " << opaque;
            }
          }
        }
      }
    }
  }
}

}  // namespace

namespace {

// Whole stretches with the fast passes and with the reference: up, down, up one way and down the
// other, fractional and whole scales, cut by the clip and by the image's edges, from part of the
// source, palette sources, smooth and nearest, onto opaque and translucent destinations. The larger
// source shrinks by up to five, so that entries take many taps and rows many source rows.
TEST(StretchRowsTest, StretchesMatchTheReference) {
  std::mt19937 random(7);
  struct Size {
    int32_t w, h;
    std::vector<Rect> targets, sources;
  };
  const Size sizes[] = {
      {19, 13,
       {Rect(3, 2, 50, 37), Rect(5, 4, 7, 6), Rect(-6, 3, 41, 9), Rect(20, -5, 12, 50), Rect(1, 1, 38, 26),
        Rect(30, 20, 40, 40), Rect(2, 2, 1, 1)},
       {Rect(0, 0, 19, 13), Rect(2, 1, 15, 11), Rect(5, 5, 1, 1)}},
      {83, 71,
       {Rect(-3, 1, 17, 14), Rect(2, 3, 41, 30), Rect(10, -20, 57, 66), Rect(1, 2, 80, 9)},
       {Rect(0, 0, 83, 71), Rect(3, 4, 77, 60)}},
  };
  const Rect clips[] = {Rect(0, 0, 60, 44), Rect(4, 3, 33, 29)};
  for (const Size& size : sizes) {
    const int32_t w = size.w, h = size.h;
    const std::vector<uint32_t> pixels = Sprite(random, static_cast<size_t>(w * h));
    std::vector<uint32_t> few = pixels;
    for (uint32_t& p : few) p = (p >> 24 == 255 ? p : p & 0xF8FFFFFFu) & 0xFF000003u;  // the palette form
    for (bool palette : {false, true}) {
      auto source = graphics_test::ImageOf(palette ? few : pixels, w, h);
      if (palette) {
        ASSERT_TRUE(source->ConvertToPalette());
      }
      for (bool opaque : {true, false}) {
        std::vector<uint32_t> background = Sprite(random, 60 * 44);
        if (opaque) {
          for (uint32_t& p : background) p |= 0xFF000000u;
        }
        for (bool fast : {false, true}) {
          for (const Rect& target : size.targets) {
            for (const Rect& from : size.sources) {
              for (const Rect& clip : clips) {
                std::vector<uint32_t> results[2];
                for (int pass = 0; pass < 2; ++pass) {
                  Frost::UseReferenceBlitKernels(pass == 0);
                  auto dest = graphics_test::ImageOf(background, 60, 44);
                  dest->StretchBlt(source.get(), target, from, clip, Color::White, kDrawNormal, fast);
                  const uint32_t* bits = dest->GetBits();
                  results[pass].assign(bits, bits + 60 * 44);
                }
                Frost::UseReferenceBlitKernels(false);
                ASSERT_EQ(results[1], results[0])
                    << "size " << w << "x" << h << " to " << target.x << "," << target.y << " " << target.width
                    << "x" << target.height << " from " << from.x << "," << from.y << " " << from.width << "x"
                    << from.height << " clip " << clip.x << " fast " << fast << " palette " << palette
                    << " opaque " << opaque;
              }
            }
          }
        }
      }
    }
  }
}

}  // namespace

namespace {

// The smooth stretch's fast passes at both vector widths against the reference passes, byte for
// byte, on jobs straight: shrinks that take from one to eight source rows and columns a drawn pixel
// (so every count of pairs and rows the kernels unroll, and the general one), a shrink one way and
// a magnification the other, a source past its image (entries whose two taps read one column), a
// magnification both ways, drawn parts cut on every side and ending inside a group of eight; direct and palette sources,
// composed onto translucent pixels or written as display colours of 5-6-5 and 8-8-8 displays.
TEST(StretchRowsTest, FastPassesAtEveryWidthMatchTheReference) {
  std::mt19937 random(11);
  constexpr int32_t kW = 97, kH = 83;
  const std::vector<uint32_t> pixels = Sprite(random, kW * kH);
  std::vector<uint32_t> palette(256);
  std::vector<uint8_t> indices(pixels.size());
  for (size_t i = 0; i < palette.size(); ++i) palette[i] = pixels[i * 13];
  for (size_t i = 0; i < indices.size(); ++i) indices[i] = static_cast<uint8_t>(random());
  struct Case {
    SourceRectF from;
    int32_t width, height;                              // the destination's
    int32_t firstColumn, endColumn, firstRow, endRow;  // its drawn part
  };
  const Case cases[] = {
      {{0, 0, 97, 83}, 48, 41, 0, 48, 0, 41},           // by two
      {{0, 0, 97, 83}, 61, 47, 3, 58, 2, 44},           // between one and two, cut
      {{1.5f, 2.25f, 90, 80}, 31, 27, 0, 31, 5, 27},    // by about three
      {{0, 0, 97, 83}, 19, 17, 1, 18, 0, 17},           // by five
      {{0, 0, 97, 83}, 12, 10, 0, 12, 0, 10},           // by eight
      {{0, 0, 40, 83}, 130, 20, 7, 121, 0, 20},         // across up, down the rows
      {{60, 0, 45, 83}, 70, 30, 0, 70, 0, 30},          // past the image's right edge
      {{2, 3, 30, 20}, 70, 50, 0, 67, 4, 50},           // up both ways
  };
  const Frost::NativeDisplay displays[] = {graphics_test::Display565(), graphics_test::Display8888()};
  for (const Case& c : cases) {
    Frost::SmoothStretchTaps plan;
    ASSERT_TRUE(Frost::PlanSmoothStretch(c.from, c.width, c.height, kW, kH, &plan));
    const size_t stride = static_cast<size_t>(c.endColumn - c.firstColumn);
    const size_t size = stride * static_cast<size_t>(c.endRow - c.firstRow);
    const std::vector<uint32_t> under = Sprite(random, size);
    for (bool fromPalette : {false, true}) {
      Frost::SmoothStretchJob job =
          fromPalette ? Frost::SmoothStretchJobFrom(plan, nullptr, palette.data(), indices.data(), kW)
                      : Frost::SmoothStretchJobFrom(plan, pixels.data(), nullptr, nullptr, kW);
      job.dstStride = stride;
      job.firstColumn = c.firstColumn;
      job.endColumn = c.endColumn;
      job.firstRow = c.firstRow;
      job.endRow = c.endRow;
      for (int32_t output = 0; output < 3; ++output) {  // composed, 5-6-5, 8-8-8
        const Frost::NativeDisplay* display = output == 0 ? nullptr : &displays[output - 1];
        std::vector<uint32_t> expected = display != nullptr ? std::vector<uint32_t>(size, 0) : under;
        job.dst = expected.data();
        job.display = nullptr;
        Frost::SmoothStretchReference(job);
        if (display != nullptr) {
          for (uint32_t& p : expected) p = Frost::ToDisplayColor(p, *display);
        }
        for (bool widest : {false, true}) {
          std::vector<uint32_t> drawn = display != nullptr ? std::vector<uint32_t>(size, 0xDEADBEEFu) : under;
          job.dst = drawn.data();
          job.display = display;
          job.widest = widest;
          ASSERT_TRUE(Frost::SmoothStretchFast(job));
          ASSERT_EQ(drawn, expected) << c.width << "x" << c.height << " from " << c.from.width << "x"
                                     << c.from.height << " palette " << fromPalette << " output " << output
                                     << " widest " << widest;
        }
      }
    }
  }
}

}  // namespace
