// The quads' shortcuts held against their general walks, byte for byte: rows read in place that
// write only a texture's runs (and a 16-bit copy from the texture's own pixels) against whole
// rows, and the bilinear walk of eight samples a step (AVX2) and of rows cut to the texture's ink
// against the one-sample walk over whole rows; and which polygons are drawn at all.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "framework/d3d/quad_raster.h"
#include "framework/display/surface_blit_rows.h"

namespace Frost {
namespace {

using d3d::D3DTLVERTEX;

// A 16- or 32-bit target in memory, filled with the same mixed colours on every Reset.
class Canvas {
 public:
  Canvas(int32_t bits, int32_t w, int32_t h) : bits_(bits), w_(w), h_(h), pixels_(static_cast<size_t>(w * h * bits / 8)) {
    const bool narrow = bits == 16;
    const uint32_t masks[3] = {narrow ? 0xF800u : 0xFF0000u, narrow ? 0x07E0u : 0xFF00u, narrow ? 0x001Fu : 0xFFu};
    const int32_t shifts[3] = {narrow ? 11 : 16, narrow ? 5 : 8, 0};
    const int32_t widths[3] = {narrow ? 5 : 8, narrow ? 6 : 8, narrow ? 5 : 8};
    for (int c = 0; c < 3; ++c) {
      const int32_t max = (1 << widths[c]) - 1;
      for (int32_t i = 0; i <= 2 * max; ++i) saturation_[c].push_back(std::min(i, max));
      target_.access.channel[c] = Channel{masks[c], shifts[c], widths[c], saturation_[c].data()};
    }
    target_.access.first = pixels_.data();
    target_.access.pitch = w * bits / 8;
    target_.access.bitCount = bits;
    target_.access.width = w;
    target_.access.height = h;
    target_.display = DisplayOfMasks(static_cast<uint32_t>(bits), masks[0], masks[1], masks[2]);
    target_.scratch = &scratch_;
    Reset();
  }

  void Reset() {
    uint32_t seed = 12345;
    for (uint8_t& b : pixels_) {
      seed = seed * 1103515245u + 12345u;
      b = static_cast<uint8_t>(seed >> 16);
    }
  }

  const QuadTarget& target() const { return target_; }
  const std::vector<uint8_t>& pixels() const { return pixels_; }
  bool narrow() const { return bits_ == 16; }
  int32_t width() const { return w_; }
  int32_t height() const { return h_; }

 private:
  int32_t bits_, w_, h_;
  std::vector<uint8_t> pixels_;
  std::vector<int32_t> saturation_[3];
  std::vector<uint32_t> scratch_;
  QuadTarget target_;
};

// A texture of ARGB texels with its display colours for one target depth, its runs and (opaque, at
// 16 bits) its own pixels: `Fast` gives them all, `Plain` none.
class Texels {
 public:
  Texels(int32_t w, int32_t h, bool narrow, uint32_t (*texel)(int32_t, int32_t)) {
    bool opaque = true;
    for (int32_t y = 0; y < h; ++y) {
      for (int32_t x = 0; x < w; ++x) {
        const uint32_t argb = texel(x, y);
        opaque = opaque && (argb >> 24) == 255;
        argb_.push_back(argb);
        colors_.push_back(QuadDisplayColor(argb, narrow));
      }
    }
    FindTexelRuns(colors_.data(), w, h, &rowRuns_, &runs_, &ink_);
    SingleRunSpans(rowRuns_, runs_, &spans_);
    if (opaque && narrow) {
      for (uint32_t c : colors_) pixels16_.push_back(static_cast<uint16_t>(c));
    }
    plain_ = QuadTexture{colors_.data(), argb_.data(), w, h, opaque};
    fast_ = plain_;
    fast_.rowRuns = rowRuns_.empty() ? nullptr : rowRuns_.data();
    fast_.runs = runs_.empty() ? nullptr : runs_.data();
    fast_.spans = spans_.empty() ? nullptr : spans_.data();
    fast_.pixels16 = pixels16_.empty() ? nullptr : pixels16_.data();
    fast_.ink = &ink_;
  }

  const QuadTexture& Fast() const { return fast_; }
  const QuadTexture& Plain() const { return plain_; }

 private:
  std::vector<uint32_t> argb_, colors_, rowRuns_;
  std::vector<TexelRun> runs_;
  std::vector<DrawnSpan> spans_;
  std::vector<uint16_t> pixels16_;
  Rect ink_;
  QuadTexture plain_, fast_;
};

// Rows of clear stretches of a length that grows down the texture (1 to 45 texels, between
// stretches of twice that of opaque and translucent texels), a clear row and an opaque one.
uint32_t Holed(int32_t x, int32_t y) {
  if (y == 3) return 0x00FFFFFF;
  if (y == 5) return 0xFF000000u | (static_cast<uint32_t>(x * 0x030507) & 0xFFFFFFu);
  const int32_t stretch = 1 + (y * 11) % 45;
  if ((x / stretch + y) % 3 == 0) return 0x0080FF40;  // clear, with colour left in it
  const uint32_t alpha = x % 4 == 0 ? 255u : static_cast<uint32_t>(1 + (x * 37 + y * 11) % 254);
  return alpha << 24 | static_cast<uint32_t>((x * 0x0B0D07 + y * 0x110503) & 0xFFFFFF);
}

// The holed texels inside a clear frame of 6 texels at the left, 4 at the top and 3 at the right,
// none at the bottom.
uint32_t Framed(int32_t x, int32_t y) {
  if (x < 6 || x >= 42 || y < 4) return 0x00FFFFFF;
  return Holed(x, y) | (x == 6 || x == 41 || y == 4 ? 0xFF000000u : 0);
}

// Stretches of opaque, translucent and clear texels side by side, 3 to 44 texels long down the
// texture (shorter and longer than a vector of the kernels).
uint32_t Patched(int32_t x, int32_t y) {
  const int32_t stretch = 3 + (y * 5) % 42;
  const uint32_t rgb = static_cast<uint32_t>((x * 0x0B0D07 + y * 0x110503) & 0xFFFFFF);
  switch ((x / stretch + y) % 3) {
    case 0: return 0xFF000000u | rgb;
    case 1: return static_cast<uint32_t>(1 + (x * 37 + y * 11) % 254) << 24 | rgb;
    default: return x % 5 == 0 ? 0xFF000000u | rgb : rgb;  // clear, an opaque texel here and there
  }
}

// Two stretches of the holed texels (none clear) 150 texels across, a clear gap of 120 to 136
// texels between them, either side of the longest gap a run keeps inside it: rows of one run and
// rows of two, all inside a clear frame of 2 to 6 texels at the left.
uint32_t Spaced(int32_t x, int32_t y) {
  const int32_t start = 2 + y % 5, gap = 120 + (y * 3) % 17;
  if (x < start || (x >= start + 6 && x < start + 6 + gap)) return 0x00FFFFFF;
  return Holed(x, y) | 0x01000000u;
}

// The holed texels at alpha 1 (the clear ones still clear): their mixes are faint, not nothing.
uint32_t Faint(int32_t x, int32_t y) {
  const uint32_t texel = Holed(x, y);
  return (texel & 0xFFFFFF) | (texel >> 24 != 0 ? 0x01000000u : 0);
}

uint32_t Opaque(int32_t x, int32_t y) { return 0xFF000000u | static_cast<uint32_t>((x * 0x070B03 + y * 0x050311) & 0xFFFFFF); }

// A quad as the renderer sends it (corners half a pixel before the pixel edges), in order around:
// texels tx.. tx + w of rows ty.. ty + h of a tw by th texture on pixels x.. x + w, y.. y + h.
void PlainQuad(D3DTLVERTEX out[4], float x, float y, float w, float h, float tx, float ty, float tw, float th,
               uint32_t color) {
  const float u0 = tx / tw, v0 = ty / th, u1 = (tx + w) / tw, v1 = (ty + h) / th;
  out[0] = {x - 0.5f, y - 0.5f, 0, 1, color, 0, u0, v0};
  out[1] = {x - 0.5f, y - 0.5f + h, 0, 1, color, 0, u0, v1};
  out[2] = {x - 0.5f + w, y - 0.5f + h, 0, 1, color, 0, u1, v1};
  out[3] = {x - 0.5f + w, y - 0.5f, 0, 1, color, 0, u1, v0};
}

// The first byte where two canvases differ, as "x,y", or "" when they are alike.
std::string FirstDifference(const Canvas& a, const Canvas& b) {
  const int32_t bytes = a.narrow() ? 2 : 4;
  for (size_t i = 0; i < a.pixels().size(); ++i) {
    if (a.pixels()[i] != b.pixels()[i]) {
      const auto pixel = static_cast<int32_t>(i) / bytes;
      return std::to_string(pixel % a.width()) + "," + std::to_string(pixel / a.width());
    }
  }
  return "";
}

TEST(TexelRunsTest, RunsSkipLongClearStretchesOnly) {
  // '.' a clear texel, 'o' an opaque one, 't' a translucent one; rows 160 texels wide.
  struct Row {
    std::string texels;
    std::vector<TexelRun> runs;
  };
  const std::string gap127(127, '.'), gap128(128, '.');
  const std::vector<Row> rows = {
      {"oo" + gap127 + "t" + std::string(30, '.'), {{0, 130}}},                // a short gap stays inside
      {"oo" + gap128 + "tt" + std::string(28, '.'), {{0, 2}, {130, 132}}},     // a long one splits
      {std::string(160, '.'), {}},                                             // a clear row has none
      {std::string(80, '.') + std::string(80, 'o'), {{80, 160}}},              // clear at the left
      {std::string(159, 'o') + ".", {{0, 159}}},                               // one clear at the right
  };
  std::vector<uint32_t> colors;
  for (const Row& row : rows) {
    ASSERT_EQ(row.texels.size(), 160u);
    for (char c : row.texels) colors.push_back(c == '.' ? 0 : (c == 'o' ? 0xFF123456u : 0x40010203u));
  }
  std::vector<uint32_t> rowRuns;
  std::vector<TexelRun> runs;
  Rect ink;
  FindTexelRuns(colors.data(), 160, static_cast<int32_t>(rows.size()), &rowRuns, &runs, &ink);
  EXPECT_EQ(ink.x, 0);
  EXPECT_EQ(ink.y, 0);
  EXPECT_EQ(ink.width, 160);
  EXPECT_EQ(ink.height, 5);
  ASSERT_EQ(rowRuns.size(), rows.size() + 1);
  for (size_t y = 0; y < rows.size(); ++y) {
    ASSERT_EQ(rowRuns[y + 1] - rowRuns[y], rows[y].runs.size()) << "row " << y;
    for (size_t i = 0; i < rows[y].runs.size(); ++i) {
      EXPECT_EQ(runs[rowRuns[y] + i].x0, rows[y].runs[i].x0) << "row " << y;
      EXPECT_EQ(runs[rowRuns[y] + i].x1, rows[y].runs[i].x1) << "row " << y;
    }
  }

  // Rows that are each one run of their width need no list.
  const std::vector<uint32_t> full(3 * 8, 0x80FFFFFFu);
  FindTexelRuns(full.data(), 8, 3, &rowRuns, &runs, &ink);
  EXPECT_TRUE(rowRuns.empty());
  EXPECT_TRUE(runs.empty());
  EXPECT_EQ(ink.width, 8);
  EXPECT_EQ(ink.height, 3);

  // The ink of a texture with clear rows and columns around it, and of one with none.
  std::vector<uint32_t> framed(6 * 9, 0);
  framed[2 * 9 + 3] = framed[4 * 9 + 6] = 0x01000000u;
  FindTexelRuns(framed.data(), 9, 6, &rowRuns, &runs, &ink);
  EXPECT_EQ(ink.x, 3);
  EXPECT_EQ(ink.y, 2);
  EXPECT_EQ(ink.width, 4);
  EXPECT_EQ(ink.height, 3);
  const std::vector<uint32_t> clear(4 * 4, 0x00FFFFFFu);
  FindTexelRuns(clear.data(), 4, 4, &rowRuns, &runs, &ink);
  EXPECT_TRUE(ink.IsEmpty());
}

TEST(QuadRasterTest, RowsReadInPlaceDrawWhatWholeRowsDraw) {
  struct Case {
    const char* name;
    QuadBlend blend;
    uint32_t diffuse;
    int32_t texture;      // 0 the holed texture, 1 the opaque one, 2 the patched one, 3 the spaced one,
                          // 4 the framed one
    float x, y, w, h;     // on the target
    float tx, ty;         // first texel
    Rect clip;
    int32_t count = 4;    // 3: the quad's lower left half, walked row by row
  };
  const Rect all(0, 0, 160, 40);
  const std::vector<Case> cases = {
      {"over", QuadBlend::kOver, 0xFFFFFFFF, 0, 3, 2, 100, 24, 0, 0, all},
      {"over from inside the texture", QuadBlend::kOver, 0xFFFFFFFF, 0, 10, 1, 57, 12, 37, 6, all},
      {"over clipped", QuadBlend::kOver, 0xFFFFFFFF, 0, 3, 2, 100, 24, 0, 0, Rect(40, 5, 45, 9)},
      {"over past the target", QuadBlend::kOver, 0xFFFFFFFF, 0, 120, 30, 100, 24, 0, 0, all},
      {"over, half the quad", QuadBlend::kOver, 0xFFFFFFFF, 0, 5, 3, 100, 24, 0, 0, all, 3},
      {"additive", QuadBlend::kAdd, 0xFFFFFFFF, 0, 3, 2, 100, 24, 0, 0, all},
      {"tinted", QuadBlend::kOver, 0xFFA060C0, 0, 7, 4, 100, 24, 0, 0, all},
      {"translucent", QuadBlend::kOver, 0x80FFFFFF, 0, 7, 4, 90, 20, 10, 4, Rect(20, 0, 100, 40)},
      {"tinted additive", QuadBlend::kAdd, 0xC0FF8040, 0, 7, 4, 100, 24, 0, 0, all},
      {"tinted, half the quad", QuadBlend::kOver, 0xFF80FF80, 0, 5, 3, 100, 24, 0, 0, all, 3},
      {"over opaque and translucent runs", QuadBlend::kOver, 0xFFFFFFFF, 2, 3, 2, 100, 24, 0, 0, all},
      {"over them clipped", QuadBlend::kOver, 0xFFFFFFFF, 2, 3, 2, 100, 24, 0, 0, Rect(17, 3, 29, 15)},
      {"over them from inside", QuadBlend::kOver, 0xFFFFFFFF, 2, 10, 1, 61, 12, 33, 7, all},
      {"over them, half the quad", QuadBlend::kOver, 0xFFFFFFFF, 2, 5, 3, 100, 24, 0, 0, all, 3},
      {"over the opaque texture", QuadBlend::kOver, 0xFFFFFFFF, 1, 9, 5, 60, 20, 3, 2, Rect(13, 0, 150, 40)},
      {"copy", QuadBlend::kCopy, 0xFFFFFFFF, 1, 9, 5, 60, 20, 3, 2, all},
      {"copy clipped", QuadBlend::kCopy, 0xFFFFFFFF, 1, 9, 5, 60, 20, 3, 2, Rect(20, 8, 7, 30)},
      {"copy, half the quad", QuadBlend::kCopy, 0xFFFFFFFF, 1, 9, 5, 60, 20, 3, 2, all, 3},
      {"tinted copy", QuadBlend::kCopy, 0xFF6080A0, 1, 9, 5, 60, 20, 3, 2, all},
      // Rows of two runs, written whole, cut by the clip and from inside the texture.
      {"over two runs a row", QuadBlend::kOver, 0xFFFFFFFF, 3, 4, 2, 150, 24, 0, 0, all},
      {"over two runs clipped", QuadBlend::kOver, 0xFFFFFFFF, 3, 4, 2, 150, 24, 0, 0, Rect(10, 5, 120, 12)},
      {"tinted, two runs from inside", QuadBlend::kOver, 0xFFC08060, 3, 1, 3, 141, 14, 5, 3, all},
      {"additive two runs, half the quad", QuadBlend::kAdd, 0xFFFFFFFF, 3, 4, 2, 150, 24, 0, 0, all, 3},
      // Runs that end a few pixels before the target's right edge, down to its last row, where a
      // run padded out to the kernels' whole steps would reach past the target.
      {"two runs at the target's corner", QuadBlend::kOver, 0xFFFFFFFF, 3, 150, 17, 150, 23, 0, 0, all},
      // A quad across the ink of a texture with clear edges but not across the texture: its runs
      // are written whole, from their place in the texture; one texel in from the ink's left
      // they are cut again.
      {"over the ink alone", QuadBlend::kOver, 0xFFFFFFFF, 4, 20, 6, 36, 20, 6, 4, all},
      {"over the ink and a texel more", QuadBlend::kOver, 0xFFFFFFFF, 4, 20, 6, 38, 20, 5, 3, all},
      {"over the ink less a texel", QuadBlend::kOver, 0xFFFFFFFF, 4, 20, 6, 35, 20, 7, 4, all},
  };
  for (int32_t bits : {16, 32}) {
    Canvas fast(bits, 160, 40), plain(bits, 160, 40);
    const Texels holed(100, 24, fast.narrow(), Holed);
    const Texels opaque(64, 24, fast.narrow(), Opaque);
    const Texels patched(100, 24, fast.narrow(), Patched);
    const Texels spaced(150, 24, fast.narrow(), Spaced);
    const Texels framed(45, 37, fast.narrow(), Framed);
    const Texels* const textures[] = {&holed, &opaque, &patched, &spaced, &framed};
    ASSERT_TRUE(holed.Fast().runs != nullptr);
    ASSERT_EQ(framed.Fast().ink->x, 6);
    int32_t mostRuns = 0;
    for (int32_t y = 0; y < 24; ++y) mostRuns = std::max<int32_t>(mostRuns, spaced.Fast().rowRuns[y + 1] - spaced.Fast().rowRuns[y]);
    ASSERT_EQ(mostRuns, 2);
    ASSERT_EQ(opaque.Fast().pixels16 != nullptr, bits == 16);
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(bits) + " bits");
      const Texels& texels = *textures[c.texture];
      D3DTLVERTEX quad[4];
      PlainQuad(quad, c.x, c.y, c.w, c.h, c.tx, c.ty, static_cast<float>(texels.Plain().width),
                static_cast<float>(texels.Plain().height), c.diffuse);
      QuadDraw draw;
      draw.vertices = quad;
      draw.count = c.count;
      draw.diffuse = c.diffuse;
      draw.blend = c.blend;
      draw.clip = c.clip;
      // Every family of kernels: the reference, SSE2 alone and the fastest the processor has.
      for (int kernels = 0; kernels < 3; ++kernels) {
        SCOPED_TRACE("kernels " + std::to_string(kernels));
        UseReferenceSurfaceKernels(kernels == 0);
        UseSse2SurfaceKernelsOnly(kernels == 1);
        fast.Reset();
        plain.Reset();
        draw.texture = &texels.Fast();
        ASSERT_TRUE(DrawQuad(fast.target(), draw));
        draw.texture = &texels.Plain();
        ASSERT_TRUE(DrawQuad(plain.target(), draw));
        UseReferenceSurfaceKernels(false);
        UseSse2SurfaceKernelsOnly(false);
        EXPECT_EQ(FirstDifference(fast, plain), "");
      }
      // The draw wrote something, so that a shortcut that drew nothing could not pass.
      Canvas untouched(bits, 160, 40);
      EXPECT_NE(FirstDifference(fast, untouched), "");
    }
  }
}

TEST(QuadRasterTest, PolygonsAreDrawnOrHandedOn) {
  // Convex polygons whose texture coordinates are affine are drawn (one without area as nothing);
  // any other is handed on, untouched. The rectangles of the axes skip the test of convexity.
  struct Corner {
    float x, y, u, v;
  };
  struct Case {
    const char* name;
    std::vector<Corner> corners;
    bool drawn, writes;
  };
  const std::vector<Case> cases = {
      {"a rectangle", {{2, 2, 0, 0}, {2, 10, 0, 1}, {12, 10, 1, 1}, {12, 2, 1, 0}}, true, true},
      {"a rectangle from a level edge", {{2, 2, 0, 0}, {12, 2, 1, 0}, {12, 10, 1, 1}, {2, 10, 0, 1}}, true, true},
      {"a rectangle from the far corner", {{12, 10, 1, 1}, {12, 2, 1, 0}, {2, 2, 0, 0}, {2, 10, 0, 1}}, true, true},
      {"a rectangle without area", {{2, 2, 0, 0}, {2, 2, 0, 0}, {12, 2, 1, 0}, {12, 2, 1, 0}}, true, false},
      {"there and back along the axes", {{2, 2, 0, 0}, {2, 10, 0, 1}, {2, 2, 0, 0}, {12, 2, 1, 0}}, false, false},
      {"a bow tie", {{2, 2, 0, 0}, {12, 10, 1, 1}, {2, 10, 0, 1}, {12, 2, 1, 0}}, false, false},
      {"concave", {{2, 2, 0, 0}, {2, 10, 0, 1}, {7, 5, 0.5f, 0.375f}, {12, 10, 1, 1}, {12, 2, 1, 0}}, false, false},
      {"texture not affine", {{2, 2, 0, 0}, {2, 10, 0, 1}, {12, 10, 1, 0.5f}, {12, 2, 1, 0}}, false, false},
  };
  for (int32_t bits : {16, 32}) {
    Canvas canvas(bits, 16, 16), untouched(bits, 16, 16);
    const Texels texels(8, 8, canvas.narrow(), Opaque);
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(bits) + " bits");
      std::vector<D3DTLVERTEX> polygon;
      for (const Corner& k : c.corners) polygon.push_back({k.x - 0.5f, k.y - 0.5f, 0, 1, 0xFFFFFFFF, 0, k.u, k.v});
      QuadDraw draw;
      draw.vertices = polygon.data();
      draw.count = static_cast<int32_t>(polygon.size());
      draw.texture = &texels.Fast();
      draw.clip = Rect(0, 0, 16, 16);
      canvas.Reset();
      EXPECT_EQ(DrawQuad(canvas.target(), draw), c.drawn);
      EXPECT_EQ(FirstDifference(canvas, untouched) != "", c.writes);
    }
  }
}

TEST(QuadRasterTest, BilinearShortcutsDrawWhatTheOneSampleWalkDraws) {
  // The one-sample walk over every sample is held against the AVX2 walk (where the processor has
  // it) and against rows cut to where their taps reach the texture's ink, alone and together.
  struct Case {
    const char* name;
    float angle, scale;
    float cx, cy;          // centre on the target
    float u0, v0, u1, v1;  // texture coordinates across the quad
  };
  const std::vector<Case> cases = {
      {"rotated", 0.3f, 1.0f, 60.5f, 40.25f, 0, 0, 1, 1},
      {"rotated and scaled up", 2.2f, 1.7f, 70.0f, 45.0f, 0, 0, 1, 1},
      {"scaled down", 0.0f, 0.6f, 50.3f, 30.7f, 0, 0, 1, 1},
      {"at a fraction of a pixel", 0.0f, 1.0f, 40.4f, 30.6f, 0, 0, 1, 1},
      {"a quarter turn", 1.5707964f, 1.2f, 60.0f, 45.5f, 0, 0, 1, 1},
      {"reading past the edges", 4.0f, 1.3f, 80.0f, 40.0f, -0.3f, -0.2f, 1.4f, 1.25f},
      {"mirrored", 0.7f, 1.1f, 75.0f, 42.0f, 1, 1, 0, 0},
      {"mostly off the target", 1.0f, 1.5f, 150.0f, 5.0f, 0, 0, 1, 1},
  };
  struct Blend {
    QuadBlend blend;
    uint32_t diffuse;
  };
  const Blend blends[] = {{QuadBlend::kOver, 0xFFFFFFFF}, {QuadBlend::kAdd, 0xFFFFFFFF}, {QuadBlend::kOver, 0xA0C080FF}};
  const bool avx2 = SurfaceKernelsUseAvx2();
  for (int32_t bits : {16, 32}) {
    Canvas one(bits, 160, 90), other(bits, 160, 90);
    const Texels framed(45, 37, one.narrow(), Framed);
    const Texels holed(45, 37, one.narrow(), Holed);
    const Texels faint(45, 37, one.narrow(), Faint);
    ASSERT_LT(framed.Fast().ink->width, 45);
    for (const Texels* texels : {&framed, &holed, &faint}) {
      for (const Case& c : cases) {
        for (const Blend& b : blends) {
          SCOPED_TRACE(std::string(c.name) + (texels == &framed ? ", framed" : (texels == &holed ? ", holed" : ", faint")) + " at " +
                       std::to_string(bits) + " bits, blend " + std::to_string(static_cast<int>(b.blend)) +
                       ", colour " + std::to_string(b.diffuse));
          const float hw = 45 * c.scale / 2, hh = 37 * c.scale / 2;
          const float cs = std::cos(c.angle), sn = std::sin(c.angle);
          const float corners[4][2] = {{-hw, -hh}, {-hw, hh}, {hw, hh}, {hw, -hh}};
          const float uv[4][2] = {{c.u0, c.v0}, {c.u0, c.v1}, {c.u1, c.v1}, {c.u1, c.v0}};
          D3DTLVERTEX quad[4];
          for (int i = 0; i < 4; ++i) {
            quad[i] = {c.cx + corners[i][0] * cs - corners[i][1] * sn, c.cy + corners[i][0] * sn + corners[i][1] * cs,
                       0, 1, b.diffuse, 0, uv[i][0], uv[i][1]};
          }
          QuadDraw draw;
          draw.vertices = quad;
          draw.count = 4;
          draw.diffuse = b.diffuse;
          draw.blend = b.blend;
          draw.linear = true;
          draw.clip = Rect(0, 0, 160, 90);
          const auto drawOn = [&](Canvas& canvas, const QuadTexture& texture, bool sse2Only) {
            canvas.Reset();
            draw.texture = &texture;
            UseSse2SurfaceKernelsOnly(sse2Only);
            const bool drawn = DrawQuad(canvas.target(), draw);
            UseSse2SurfaceKernelsOnly(false);
            return drawn;
          };
          ASSERT_TRUE(drawOn(one, texels->Plain(), true));
          ASSERT_TRUE(drawOn(other, texels->Fast(), true));
          EXPECT_EQ(FirstDifference(other, one), "") << "cut to the ink";
          if (avx2) {
            ASSERT_TRUE(drawOn(other, texels->Plain(), false));
            EXPECT_EQ(FirstDifference(other, one), "") << "AVX2";
            ASSERT_TRUE(drawOn(other, texels->Fast(), false));
            EXPECT_EQ(FirstDifference(other, one), "") << "AVX2, cut to the ink";
          }
        }
      }
    }
  }
}

}  // namespace
}  // namespace Frost
