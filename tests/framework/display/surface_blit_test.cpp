// The surface blitters: volatile, run and copy strategies, additive and mirrored blits, and the
// fast row kernels held byte for byte against the reference kernels.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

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

// A screen that says an opaque blit replaces what it covers gives the same pixel whatever lay
// beneath (a frame drawn over itself repeats); a volatile source is blended by its alpha even when
// opaque, so it is not said to.
TEST_F(DisplayTest, AnOpaqueBlitReplacesWhatItCoversUnlessTheSourceIsVolatile) {
  for (int bits : {16, 32}) {
    Start(bits);
    for (bool isVolatile : {false, true}) {
      auto source = Source({0xFF818DA8}, 1, 1);
      source->SetVolatile(isVolatile);
      uint32_t drawn[2] = {};
      for (int k = 0; k < 2; ++k) {
        auto dest = SurfaceImage(1, 1, k == 0 ? 0u : 0x00FFFFFFu & (bits == 16 ? 0xFFFFu : ~0u));
        EXPECT_EQ(dest->BltCopiesOpaque(source.get()), !isVolatile) << bits << " " << isVolatile;
        dest->Blt(source.get(), 0, 0, Rect(0, 0, 1, 1), Color::White, kDrawNormal);
        drawn[k] = At(dest->PeekSurface(), 0, 0);
      }
      if (!isVolatile) {
        EXPECT_EQ(drawn[0], drawn[1]) << bits;
      }
    }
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

// The palette row kernel (the blits' fallback when a palette image's colours per pixel find no
// memory) gathers the table's entries, in steps of eight and a rest.
TEST(PaletteRowTest, GathersTheTableEntriesOfTheIndices) {
  std::vector<uint32_t> table(256);
  for (uint32_t i = 0; i < 256; ++i) table[i] = 0x01000193u * (i + 1);
  std::vector<uint8_t> indices(41);
  for (size_t i = 0; i < indices.size(); ++i) indices[i] = static_cast<uint8_t>(255 - 7 * i);
  for (int32_t n = 0; n <= 41; ++n) {
    std::vector<uint32_t> out(n + 1, 0xDEADBEEF);
    ActivePaletteRow()(out.data(), table.data(), indices.data(), n);
    for (int32_t i = 0; i < n; ++i) EXPECT_EQ(out[i], table[indices[i]]) << n << " pixels, pixel " << i;
    EXPECT_EQ(out[n], 0xDEADBEEFu) << n;  // nothing written past the row
  }
}

// A source in palette form draws what the same pixels draw in plain form, in every mode, at both
// depths, from every column (rows read through their indices in steps of eight and a rest).
TEST_F(DisplayTest, PaletteRowsDrawWhatPlainRowsDraw) {
  std::mt19937 random(3);
  const uint32_t colours[] = {0, 0xFF102030, 0x80FFFFFF, 0x00405060, 0xFFFFFFFF, 0x20FF8000};
  std::vector<uint32_t> pixels(37 * 3);
  for (uint32_t& p : pixels) p = colours[random() % std::size(colours)];
  const Color tints[] = {Color::White, Color(255, 120, 40, 200)};
  for (int bits : {16, 32}) {
    Start(bits);
    auto plain = Source(pixels, 37, 3);
    auto palette = Source(pixels, 37, 3);
    ASSERT_TRUE(palette->ConvertToPalette());
    for (const Color& tint : tints) {
      for (int32_t mode : {kDrawNormal, kDrawAdditive}) {
        std::vector<uint32_t> drawn[2];
        for (int form = 0; form < 2; ++form) {
          auto dest = SurfaceImage(40, 3 * 37, bits == 16 ? 0x5AEB : 0x80336699);
          for (int32_t x = 0; x < 37; ++x) {
            dest->Blt(form == 0 ? plain.get() : palette.get(), x, 3 * x, Rect(x, 0, 37 - x, 3), tint, mode);
          }
          for (int y = 0; y < 3 * 37; ++y) {
            for (int x = 0; x < 40; ++x) drawn[form].push_back(At(dest->PeekSurface(), x, y));
          }
        }
        EXPECT_EQ(drawn[0], drawn[1]) << bits << " bits, mode " << mode << ", colour " << tint.ToInt();
      }
    }
  }
}

// Blits skip the transparent ends of each source row, and after the source's bits change they draw
// the new pixels there: what the reference (which walks whole rows) draws, in each mode.
TEST_F(DisplayTest, TransparentRowEndsFollowTheBits) {
  Start(16);
  auto source = Source({0, 0, 0x80FF0000, 0, 0, 0, 0, 0}, 4, 2);
  for (int32_t mode : {kDrawNormal, kDrawAdditive}) {
    std::vector<uint32_t> drawn[2];
    for (bool reference : {true, false}) {
      UseReferenceSurfaceKernels(reference);
      source->SetBits(std::vector<uint32_t>{0, 0, 0x80FF0000, 0, 0, 0, 0, 0}.data(), 4, 2);
      auto dest = SurfaceImage(4, 4, 0x5AEB);
      dest->Blt(source.get(), 0, 0, Rect(0, 0, 4, 2), Color::White, mode);
      source->SetBits(std::vector<uint32_t>(8, 0xC000FF00).data(), 4, 2);
      dest->Blt(source.get(), 0, 2, Rect(0, 0, 4, 2), Color(200, 200, 255), mode);
      for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x) drawn[reference ? 0 : 1].push_back(At(dest->PeekSurface(), x, y));
      }
    }
    UseReferenceSurfaceKernels(false);
    EXPECT_EQ(drawn[0], drawn[1]) << "mode " << mode;
    EXPECT_NE(drawn[1][8], 0x5AEBu) << "mode " << mode;  // the new pixels reach the left end
  }
}

// Whole blits through the run strategy (plain, colourised, additive and mirrored) with the fast
// kernels and with the reference: clipped at every edge, odd widths, narrow and wide (the widths
// at which a 16-bit plain blit walks its runs), at both depths.
TEST_F(DisplayTest, RunBlitsMatchTheReference) {
  std::mt19937 random(5);
  std::vector<uint32_t> pixels(71 * 9);
  for (size_t i = 0; i < pixels.size(); ++i) {
    // Runs of one class: transparent, opaque and translucent stretches of random length.
    const uint32_t pick = (i / (3 + i % 7)) % 3;
    const uint32_t alpha = pick == 0 ? 0 : pick == 1 ? 255 : 1 + random() % 254;
    pixels[i] = alpha << 24 | (random() & 0xFFFFFF);
  }
  const Color colors[] = {Color::White, Color(255, 120, 40), Color(90, 200, 255, 128)};
  for (int bits : {16, 32}) {
    Start(bits);
    auto source = Source(pixels, 71, 9);
    for (const Color& color : colors) {
      for (int32_t mode : {kDrawNormal, kDrawAdditive}) {
        for (bool mirrored : {false, true}) {
          std::vector<uint32_t> drawn[2];
          for (bool reference : {true, false}) {
            UseReferenceSurfaceKernels(reference);
            auto dest = SurfaceImage(90, 14, bits == 16 ? 0x5AEB : 0x80336699);
            const int32_t places[][3] = {{3, 2, 35}, {-5, -3, 35}, {20, 8, 69}, {0, 0, 69}, {40, 1, 69}};
            for (const auto& at : places) {
              if (mirrored) {
                dest->BltMirrored(source.get(), at[0], at[1], Rect(1, 0, at[2], 9), color, mode);
              } else {
                dest->Blt(source.get(), at[0], at[1], Rect(1, 0, at[2], 9), color, mode);
              }
            }
            for (int y = 0; y < 14; ++y) {
              for (int x = 0; x < 90; ++x) drawn[reference ? 0 : 1].push_back(At(dest->PeekSurface(), x, y));
            }
          }
          UseReferenceSurfaceKernels(false);
          EXPECT_EQ(drawn[0], drawn[1]) << bits << " bits, mode " << mode << ", mirrored " << mirrored
                                        << ", colour " << color.ToInt();
        }
      }
    }
  }
}

// Opaque copies onto 16-bit surfaces read the source's colours in the surface's format: what the
// reference copies from the display colours, cut at every edge, from plain and palette sources, at
// 5-6-5 and 5-5-5; and after the source's bits change, their new colours.
TEST_F(DisplayTest, OpaqueCopiesOnto16BitsMatchTheReferenceAndFollowTheBits) {
  std::mt19937 random(11);
  std::vector<uint32_t> pixels(37 * 5);
  for (uint32_t& p : pixels) p = 0xFF000000u | (random() & 0xFFFFFF);
  std::vector<uint32_t> few = pixels;
  for (uint32_t& p : few) p &= 0xFF000303u;  // few colours: the palette form
  for (bool fiveFiveFive : {false, true}) {
    Start(16, fiveFiveFive);
    for (bool palette : {false, true}) {
      auto source = Source(palette ? few : pixels, 37, 5);
      if (palette) {
        ASSERT_TRUE(source->ConvertToPalette());
      }
      std::vector<uint32_t> drawn[2];
      for (bool reference : {true, false}) {
        UseReferenceSurfaceKernels(reference);
        auto dest = SurfaceImage(50, 8, 0x1234);
        const int32_t places[][2] = {{3, 2}, {-4, -1}, {20, 5}, {0, 0}};
        for (const auto& at : places) dest->Blt(source.get(), at[0], at[1], Rect(1, 1, 35, 4), Color::White, kDrawNormal);
        for (int y = 0; y < 8; ++y) {
          for (int x = 0; x < 50; ++x) drawn[reference ? 0 : 1].push_back(At(dest->PeekSurface(), x, y));
        }
      }
      UseReferenceSurfaceKernels(false);
      EXPECT_EQ(drawn[0], drawn[1]) << "555 " << fiveFiveFive << ", palette " << palette;
    }
    auto source = Source({0xFFFF0000, 0xFF00FF00}, 2, 1);
    auto dest = SurfaceImage(2, 1, 0);
    dest->Blt(source.get(), 0, 0, Rect(0, 0, 2, 1), Color::White, kDrawNormal);
    const uint32_t red = At(dest->PeekSurface(), 0, 0);
    const uint32_t green = At(dest->PeekSurface(), 1, 0);
    source->SetBits(std::vector<uint32_t>{0xFF00FF00, 0xFFFF0000}.data(), 2, 1);
    dest->Blt(source.get(), 0, 0, Rect(0, 0, 2, 1), Color::White, kDrawNormal);
    EXPECT_EQ(At(dest->PeekSurface(), 0, 0), green) << "555 " << fiveFiveFive;
    EXPECT_EQ(At(dest->PeekSurface(), 1, 0), red) << "555 " << fiveFiveFive;
  }
}

// The channel layouts the kernels meet: 5-6-5 and 5-5-5 at 16 bits, X8R8G8B8 and X8B8G8R8 at 32.
struct Layout {
  const char* name;
  int bits;
  uint32_t mask[3];
  int32_t shift[3];
  int32_t width[3];
};

template <typename Pixel>
void CheckKernelsAgainstReference(const Layout& layout, const SurfaceRowKernels<Pixel>& fast,
                                  const SurfaceRowKernels<Pixel>& ref) {
  std::mt19937 random(7);
  std::vector<int32_t> tables[3];
  SurfaceAccess s;
  s.bitCount = layout.bits;
  for (int c = 0; c < 3; ++c) {
    const int32_t max = (1 << layout.width[c]) - 1;
    for (int32_t i = 0; i < 2 * max + 1; ++i) tables[c].push_back(std::min(i, max));
    s.channel[c] = {layout.mask[c], layout.shift[c], layout.width[c], tables[c].data()};
  }
  const uint32_t colourMask = s.channel[0].mask | s.channel[1].mask | s.channel[2].mask;
  // The kernels a blit onto this layout takes, its row forms chosen once.
  const SurfaceRowKernels<Pixel>* forLayout = nullptr;
  if constexpr (sizeof(Pixel) == 2) {
    forLayout = &SurfaceKernelsFor16(s);
  } else {
    forLayout = &SurfaceKernelsFor32(s);
  }
  // Colours with alpha 0 and 255 among them, opaque and translucent, white and dark.
  const SurfaceColor colours[] = {{{255, 255, 255}, 255}, {{200, 100, 0}, 255}, {{0, 0, 0}, 255},
                                  {{127, 64, 250}, 128},  {{255, 255, 255}, 1},  {{0, 0, 0}, 0}};
  for (int round = 0; round < 240; ++round) {
    // Odd widths around the vector sizes, and empty rows.
    const int n = static_cast<int>(random() % 67);
    std::vector<uint32_t> colors(static_cast<size_t>(n));
    std::vector<Pixel> under(static_cast<size_t>(n));
    // Every fourth row in runs of one class (transparent, opaque, translucent, black) of up to 40
    // pixels, so that whole vectors of one class take their own paths.
    const bool runs = round % 4 == 1;
    uint32_t runClass = 0;
    int runLeft = 0;
    for (int i = 0; i < n; ++i) {
      if (runLeft-- == 0) {
        runClass = random() % 4;
        runLeft = static_cast<int>(random() % 40);
      }
      uint32_t alpha = round % 3 == 0 ? (random() % 2) * 255 : random() % 256;
      uint32_t rgb = random() % 5 == 0 ? 0 : random() & colourMask;  // black ones too
      if (runs) {
        alpha = runClass == 0 ? 0 : runClass == 1 ? 255 : runClass == 2 ? 1 + random() % 254 : alpha;
        rgb = runClass == 3 ? 0 : rgb;
      }
      colors[static_cast<size_t>(i)] = alpha << 24 | rgb;
      under[static_cast<size_t>(i)] = static_cast<Pixel>(random());
    }
    auto check = [&](auto run, const char* name) {
      std::vector<Pixel> a = under, b = under, c = under;
      run(ref, a.data());
      run(fast, b.data());
      run(*forLayout, c.data());
      EXPECT_EQ(a, b) << layout.name << " " << name << " n=" << n;
      EXPECT_EQ(a, c) << layout.name << " " << name << " n=" << n << ", the layout's kernels";
    };
    check([&](auto& k, Pixel* d) { k.copy(d, colors.data(), n); }, "copy");
    check([&](auto& k, Pixel* d) { k.copyKeyed(d, colors.data(), n); }, "copyKeyed");
    check([&](auto& k, Pixel* d) { k.blend(d, colors.data(), n, s); }, "blend");
    check([&](auto& k, Pixel* d) { k.add(d, colors.data(), n, s); }, "add");
    const SurfaceColor& colour = colours[static_cast<size_t>(round) % std::size(colours)];
    for (bool opaqueRun : {false, true}) {
      check([&](auto& k, Pixel* d) { k.colorized(d, colors.data(), n, colour, opaqueRun, s); }, "colorized");
    }
    check([&](auto& k, Pixel* d) { k.colorizedAdd(d, colors.data(), n, colour, s); }, "colorizedAdd");
    check([&](auto& k, Pixel* d) { k.overRow(d, colors.data(), n, s); }, "overRow");
    check([&](auto& k, Pixel* d) { k.colorizedRow(d, colors.data(), n, colour, s); }, "colorizedRow");
    check([&](auto& k, Pixel* d) { k.addRow(d, colors.data(), n, s); }, "addRow");
    check([&](auto& k, Pixel* d) { k.colorizedAddRow(d, colors.data(), n, colour, s); }, "colorizedAddRow");
    // The same colours as the three rows of an area, the destination's a pixel further apart than
    // the colours', each cut to a span of its own (empty, whole or in between).
    const int32_t w = n >= 2 ? (n - 2) / 3 : 0;
    const int32_t column = 5;
    DrawnSpan spans[3];
    for (DrawnSpan& span : spans) {
      const int32_t a = column - 2 + static_cast<int32_t>(random() % static_cast<uint32_t>(w + 5));
      const int32_t b = column - 2 + static_cast<int32_t>(random() % static_cast<uint32_t>(w + 5));
      span = {std::min(a, b), std::max(a, b)};
    }
    auto area = [&](Pixel* d) {
      return SurfaceRows<Pixel>{d, w + 1, colors.data(), w, w, 3, round % 5 == 0 ? nullptr : spans, column};
    };
    check([&](auto& k, Pixel* d) { k.overRows(area(d), s); }, "overRows");
    check([&](auto& k, Pixel* d) { k.colorizedRows(area(d), colour, s); }, "colorizedRows");
    check([&](auto& k, Pixel* d) { k.addRows(area(d), s); }, "addRows");
    check([&](auto& k, Pixel* d) { k.colorizedAddRows(area(d), colour, s); }, "colorizedAddRows");
    // The bilinear row: ARGB taps, fractions at both ends and between, plain and colourised.
    std::vector<uint32_t> taps(2 * static_cast<size_t>(n) + 2);
    for (uint32_t& t : taps) {
      const uint32_t alpha = round % 3 == 0 ? (random() % 2) * 255 : random() % 256;
      t = alpha << 24 | (random() & 0xFFFFFF);
    }
    const uint32_t fractions[] = {1, 0xFFFF, 0x8001, static_cast<uint32_t>(random() & 0xFFFE) + 1};
    const uint32_t fx = fractions[round % 4], fy = fractions[(round / 4) % 4];
    const SurfaceBilinear bilinear{{((0x10000 - fx) * (0x10000 - fy)) >> 16, (fx * (0x10000 - fy)) >> 16,
                                    ((0x10000 - fx) * fy) >> 16, (fx * fy) >> 16},
                                   round % 2 == 0,
                                   colour.alpha,
                                   {colour.f[0] + 1, colour.f[1] + 1, colour.f[2] + 1}};
    check([&](auto& k, Pixel* d) { k.bilinear(d, taps.data(), taps.data() + n + 1, n, bilinear, s); }, "bilinear");
  }
}

// Random rows through every kernel: the fast kernels, and those chosen for the layout, write exactly
// what the reference writes.
TEST(SurfaceKernelsTest, FastKernelsMatchTheReference) {
  const Layout layouts16[] = {{"565", 16, {0xF800, 0x07E0, 0x001F}, {11, 5, 0}, {5, 6, 5}},
                              {"555", 16, {0x7C00, 0x03E0, 0x001F}, {10, 5, 0}, {5, 5, 5}}};
  const Layout layouts32[] = {{"x8r8g8b8", 32, {0xFF0000, 0xFF00, 0xFF}, {16, 8, 0}, {8, 8, 8}},
                              {"x8b8g8r8", 32, {0xFF, 0xFF00, 0xFF0000}, {0, 8, 16}, {8, 8, 8}},
                              {"x6r6g6b6", 32, {0x3F000, 0xFC0, 0x3F}, {12, 6, 0}, {6, 6, 6}}};
  for (bool sse2 : {false, true}) {
    UseSse2SurfaceKernelsOnly(sse2);
    for (const Layout& layout : layouts16) {
      CheckKernelsAgainstReference(layout, FastSurfaceKernels16(), ReferenceSurfaceKernels16());
    }
    for (const Layout& layout : layouts32) {
      CheckKernelsAgainstReference(layout, FastSurfaceKernels32(), ReferenceSurfaceKernels32());
    }
  }
  UseSse2SurfaceKernelsOnly(false);
}

}  // namespace
}  // namespace Frost
