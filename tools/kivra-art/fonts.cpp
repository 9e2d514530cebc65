// Font glyph images and descriptors.
#include "tools/kivra-art/fonts.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "tools/kivra-art/quantize.h"

namespace art {

namespace {

// Turns one manifest font entry into a glyph sheet, a text descriptor and, on request, a drawn
// sample. BuildFont picks colours and effect through LookOf, rasterises the glyphs, paints them in
// two rows and measures their ink; the resulting FontBuild is what the other functions work from.
// DescriptorText and DrawFontSample read the same cells and layer plans, so a change to offsets or
// rows must suit both. WriteFont stores the descriptor beside the image it refers to.
struct Look {
  Rgba top, bottom;  // the letters' gradient
  enum Effect { Shadow, Outline, Glow } effect;
  float grow;        // outline or glow width
  Rgba effectColour;
  int effectOffset;  // shadow offset, pixels
  int letterOffset;  // pressed fonts sit a pixel lower and to the right
  // Every glyph's ink, outline included, ends within its advance (glyphs that would reach past it
  // move left): a text placed by its right edge keeps its ink left of that edge.
  bool inkWithinAdvance = false;
};

// Matches the manifest's look by exact name; a name not listed falls through to the label look at
// the end instead of failing.
Look LookOf(const std::string& look) {
  const Rgba white = FromBytes(255, 255, 255), navy = FromBytes(12, 24, 64);
  if (look == "score") return {white, FromBytes(185, 225, 255), Look::Shadow, 1.0f, navy, 2, 0};
  if (look == "small") return {white, white, Look::Shadow, 1.0f, navy, 1, 0};
  // Counts stand on the light stock panel: a full dark outline keeps thin digits readable there.
  // The game places them by their right edge, which their ink keeps to.
  if (look == "count") return {white, FromBytes(225, 240, 255), Look::Outline, 2.0f, navy, 0, 0, true};
  if (look == "menu") return {white, FromBytes(225, 240, 255), Look::Outline, 2.0f, navy, 0, 0};
  if (look == "pressed") return {FromBytes(190, 205, 230), FromBytes(150, 170, 210), Look::Outline, 2.0f, navy, 0, 1};
  if (look == "hover") return {white, FromBytes(160, 215, 255), Look::Glow, 4.0f, FromBytes(110, 190, 255), 0, 0};
  if (look == "caption") return {FromBytes(255, 252, 205), FromBytes(255, 205, 70), Look::Outline, 2.0f, navy, 0, 0};
  if (look == "blue") return {FromBytes(200, 230, 255), FromBytes(90, 160, 255), Look::Shadow, 1.0f, navy, 2, 0};
  if (look == "title") return {FromBytes(255, 248, 170), FromBytes(255, 205, 60), Look::Shadow, 1.0f, navy, 2, 0};
  if (look == "button") return {white, FromBytes(230, 242, 255), Look::Outline, 1.5f, navy, 0, 0};
  return {white, white, Look::Shadow, 0.6f, navy, 1, 0};  // label: white, for the game to colour
}

// Gives three fixed decimals, so 0.8 becomes "0.800". snprintf bounds the write: a number too long
// for the buffer is cut, not overrun.
std::string Real(float v) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.3f", v);
  return buffer;
}

// A glyph as a one-character string of the descriptor language.
std::string Quoted(char c) {
  // The delimiter switches to whichever quote the character is not, so neither quote needs
  // escaping. A backslash is written doubled between single quotes.
  if (c == '\'') return "\"'\"";
  if (c == '"') return "'\"'";
  if (c == '\\') return "'\\\\'";
  return std::string("'") + c + "'";
}

// The title font's tilde: a snowflake ornament that flanks the titles ("~OPTIONS~"), standing on
// the baseline as tall as the capitals, with a little room on either side.
GlyphBitmap Snowflake(int pixels) {
  GlyphBitmap g;
  // Setting the lowest bit makes the size odd, so one pixel's centre falls exactly on the
  // ornament's centre: 28 pixels give 21.84, rounded to 22, then 23, with the centre at 11.5,
  // where pixel 11 is sampled.
  const int size = std::max(7, static_cast<int>(std::lround(pixels * 0.78f))) | 1;
  const float c = size / 2.0f, arm = size / 2.0f - 0.6f, twig = arm * 0.38f;
  // Strokes thicken with the font, about 1.08 at 28 pixels; the floor takes over below roughly 14
  // pixels, where they would otherwise fade away.
  const float thick = std::max(0.55f, pixels / 26.0f);
  std::vector<Sdf> strokes;
  for (int k = 0; k < 6; ++k) {
    // Six arms 60 degrees apart, the first along the vertical axis.
    const float a = static_cast<float>(k) * 3.14159265f / 3 + 3.14159265f / 2;
    const float dx = std::cos(a), dy = std::sin(a);
    strokes.push_back(Capsule(c, c, c + dx * arm, c + dy * arm, thick));
    // A pair of twigs two thirds out along each arm.
    const float bx = c + dx * arm * 0.6f, by = c + dy * arm * 0.6f;
    for (int side = -1; side <= 1; side += 2) {
      // 0.85 radians, about 49 degrees, to either side of the arm's direction.
      const float b = a + side * 0.85f;
      strokes.push_back(Capsule(bx, by, bx + std::cos(b) * twig, by + std::sin(b) * twig, thick * 0.85f));
    }
  }
  g.width = g.height = size;
  g.left = 2;
  g.top = static_cast<int>(std::lround(pixels * 0.36f + size / 2.0f));  // centred on the capitals' middle
  // Two empty columns on each side: with size 23 the advance is 27, of which the left bearing
  // takes 2.
  g.advance = size + 4;
  g.coverage.assign(static_cast<size_t>(size) * size, 0.0f);
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      float d = 1e9f;
      // The smallest distance joins the strokes into one shape, so crossings get no heavier than a
      // single stroke.
      for (const Sdf& stroke : strokes) d = std::min(d, stroke(x + 0.5f, y + 0.5f));
      // Distance becomes antialiased coverage over one pixel: 0.5 inside the edge gives 1, on the
      // edge 0.5, and 0.5 outside gives 0.
      g.coverage[static_cast<size_t>(y) * size + x] = std::clamp(0.5f - d, 0.0f, 1.0f);
    }
  }
  return g;
}

}  // namespace

FontBuild BuildFont(const FontEntry& entry, Typesetter& text) {
  FontBuild font;
  font.name = entry.name;
  font.pixels = entry.pixels;
  const Face face = entry.face == "sans" ? Face::Sans : Face::Rounded;
  const Look look = LookOf(entry.look);
  const LineMetrics metrics = text.Metrics(face, entry.pixels);
  // Room around each glyph for its grown layer. The 2 extra pixels match the reach of the glow's
  // blur: a growth of 4 gives a pad of 6.
  const int pad = static_cast<int>(std::ceil(look.grow)) + 2;
  font.ascent = metrics.ascent;
  font.rowHeight = metrics.ascent + metrics.descent + 2 * pad;
  std::vector<GlyphBitmap> glyphs;
  int x = 0;
  // The loop ends because '~' is 126 and a char can still hold 127; with a last glyph of 127, a
  // signed char could never pass it.
  for (char c = kFirstGlyph; c <= kLastGlyph; ++c) {
    GlyphBitmap g = entry.look == "title" && c == '~' ? Snowflake(entry.pixels) : text.Glyph(face, entry.pixels, c);
    // Cells are indexed by character code, whereas the glyphs vector starts at kFirstGlyph; the
    // two indices differ by 32.
    GlyphCell& cell = font.cells[static_cast<int>(c)];
    cell.x = x;
    cell.width = std::max(1, g.width + 2 * pad);
    // Tracking widens the advance, half of it before the glyph and half after.
    cell.offsetX = (g.width > 0 ? g.left : 0) - pad + look.letterOffset + entry.tracking / 2;
    cell.offsetY = -pad + look.letterOffset;
    cell.advance = g.advance + entry.tracking;
    // One column stays empty between neighbouring cells.
    x += cell.width + 1;
    glyphs.push_back(std::move(g));
  }
  // Two rows: the letters, and under them the grown glyphs of the shadow, outline or glow layer.
  const int width = x, height = font.rowHeight * 2;
  Canvas canvas(width, height);
  for (char c = kFirstGlyph; c <= kLastGlyph; ++c) {
    const GlyphBitmap& g = glyphs[static_cast<size_t>(c - kFirstGlyph)];
    const GlyphCell& cell = font.cells[static_cast<int>(c)];
    // The baseline lies pad + ascent rows down the cell. With pad 4, ascent 20 and a glyph top of
    // 15, the bitmap starts at row 9 and the baseline is at row 24.
    const int ox = cell.x + pad, oy = pad + metrics.ascent - g.top;
    std::vector<float> cover(static_cast<size_t>(cell.width) * font.rowHeight, 0.0f);
    for (int gy = 0; gy < g.height; ++gy) {
      for (int gx = 0; gx < g.width; ++gx) {
        const int tx = ox - cell.x + gx, ty = oy + gy;
        // Pixels outside the cell are dropped, so a glyph taller than the font's metrics is
        // clipped instead of spilling into the other row.
        if (tx < 0 || ty < 0 || tx >= cell.width || ty >= font.rowHeight) continue;
        cover[static_cast<size_t>(ty) * cell.width + tx] = g.coverage[static_cast<size_t>(gy) * g.width + gx];
      }
    }
    for (int ty = 0; ty < font.rowHeight; ++ty) {
      // The gradient spans the ascent only; descenders keep the bottom colour and the padding
      // above keeps the top one.
      const float v = std::clamp((ty - pad) / static_cast<float>(metrics.ascent), 0.0f, 1.0f);
      const Rgba colour = Mix(look.top, look.bottom, v);
      for (int tx = 0; tx < cell.width; ++tx) canvas.Blend(cell.x + tx, ty, colour, cover[static_cast<size_t>(ty) * cell.width + tx]);
    }
    {
      std::vector<float> grown = Dilate(cover, cell.width, font.rowHeight, look.grow);
      if (look.effect == Look::Glow) {
        // Soften the grown shape into a halo.
        std::vector<float> soft(grown.size(), 0.0f);
        for (int ty = 0; ty < font.rowHeight; ++ty) {
          for (int tx = 0; tx < cell.width; ++tx) {
            float sum = 0;
            int count = 0;
            for (int dy = -2; dy <= 2; ++dy) {
              for (int dx = -2; dx <= 2; ++dx) {
                const int sx = tx + dx, sy = ty + dy;
                if (sx < 0 || sy < 0 || sx >= cell.width || sy >= font.rowHeight) continue;
                sum += grown[static_cast<size_t>(sy) * cell.width + sx];
                ++count;
              }
            }
            // Dividing by the samples actually inside the cell keeps the borders from darkening: a
            // corner averages 9 instead of 25. A fully covered neighbourhood ends at 0.8.
            soft[static_cast<size_t>(ty) * cell.width + tx] = sum / std::max(1, count) * 0.8f;
          }
        }
        grown = std::move(soft);
      }
      for (int ty = 0; ty < font.rowHeight; ++ty) {
        for (int tx = 0; tx < cell.width; ++tx) {
          // The grown row is painted white, so the layer's multiply colour alone decides its tint.
          canvas.Blend(cell.x + tx, font.rowHeight + ty, FromBytes(255, 255, 255), grown[static_cast<size_t>(ty) * cell.width + tx]);
        }
      }
    }
  }
  FontLayerPlan effect;
  // Sorts below the letters' layer, which keeps the default order 0.
  effect.baseOrder = -1;
  if (look.effect == Look::Shadow) {
    // The letters grown a little, dark and offset down to the right.
    effect.name = "Shadow";
    effect.row = 1;
    effect.offsetX = effect.offsetY = look.effectOffset;
    effect.multiply = WithAlpha(look.effectColour, 0.8f);
  } else {
    effect.name = look.effect == Look::Glow ? "Glow" : "Outline";
    effect.row = 1;
    effect.multiply = look.effectColour;
    if (look.effect == Look::Glow) effect.drawMode = 1;
  }
  FontLayerPlan letters;
  letters.name = "Main";
  font.layers = {effect, letters};
  PalettizedImage reduced = Quantize(canvas.ToArgb());
  // The reduced colours replace the canvas here, before the ink is measured, so the bounds below
  // describe the pixels that the font keeps.
  font.image = {width, height, Expand(reduced)};
  for (char c = kFirstGlyph; c <= kLastGlyph; ++c) {
    GlyphCell& cell = font.cells[static_cast<int>(c)];
    // Both rows are folded together by the modulo, giving one range that fits every layer. With a
    // row height of 40, letters in rows 10 to 29 and an outline in sheet rows 48 to 71 give top 8
    // and bottom 32, the bottom being exclusive. The inverted start values reveal a cell without
    // ink.
    int top = font.rowHeight, bottom = 0;
    for (int y = 0; y < height; ++y) {
      for (int x = cell.x; x < cell.x + cell.width; ++x) {
        if ((font.image.pixels[static_cast<size_t>(y) * width + x] >> 24) == 0) continue;
        top = std::min(top, y % font.rowHeight);
        bottom = std::max(bottom, y % font.rowHeight + 1);
      }
    }
    if (bottom <= top) top = 0, bottom = 1;  // the blank
    cell.inkTop = top;
    cell.inkBottom = bottom;
    if (look.inkWithinAdvance) {
      int right = 0;  // past the last column with ink, from the cell's left edge
      for (int y = 0; y < height; ++y) {
        for (int x = cell.x; x < cell.x + cell.width; ++x) {
          if ((font.image.pixels[static_cast<size_t>(y) * width + x] >> 24) != 0) right = std::max(right, x - cell.x + 1);
        }
      }
      // Only the overshoot is taken off, and the advance stays as it was: offset -3, ink ending at
      // 18 and advance 13 overshoot by 2, so the offset becomes -5.
      cell.offsetX -= std::max(0, cell.offsetX + right - cell.advance);
    }
  }
  return font;
}

std::string DescriptorText(const FontBuild& font) {
  // Without a slash rfind returns npos, and adding 1 wraps to 0, which keeps the whole name.
  const std::string base = font.name.substr(font.name.rfind('/') + 1);
  std::ostringstream out;
  out << "# Font \"" << base << "\" of the Kivra data set, made by kivra-art: " << font.pixels
      << " pixel glyphs, letters drawn over a first layer of shadow, outline or glow.\n";
  out << "SetDefaultPointSize " << font.pixels << ";\n\n";
  // Every list walks the same characters in the same order, because entries of Chars, Widths,
  // Offsets and Rects correspond by position. Lines break after twelve entries.
  auto list = [&](const std::string& name, auto item) {
    out << "Define " << name << " (";
    int n = 0;
    for (char c = kFirstGlyph; c <= kLastGlyph; ++c, ++n) {
      if (n > 0) out << (n % 12 == 0 ? ",\n    " : ", ");
      out << item(c);
    }
    out << ");\n";
  };
  list("Chars", [](char c) { return Quoted(c); });
  list("Widths", [&](char c) { return std::to_string(font.cells[static_cast<int>(c)].advance); });
  list("Offsets", [&](char c) {
    const GlyphCell& g = font.cells[static_cast<int>(c)];
    // The rectangles start at inkTop instead of the cell's top, so the offset moves down equally:
    // offsetY -4 with inkTop 8 gives 4.
    return "(" + std::to_string(g.offsetX) + ", " + std::to_string(g.offsetY + g.inkTop) + ")";
  });
  // Expects a font filled by BuildFont, since a default FontBuild has a row height of zero.
  const int rows = font.image.height / font.rowHeight;
  for (int row = 0; row < rows; ++row) {
    list("Rects" + std::to_string(row), [&](char c) {
      const GlyphCell& g = font.cells[static_cast<int>(c)];
      return "(" + std::to_string(g.x) + ", " + std::to_string(row * font.rowHeight + g.inkTop) + ", " + std::to_string(g.width) +
             ", " + std::to_string(g.inkBottom - g.inkTop) + ")";
    });
  }
  for (const FontLayerPlan& layer : font.layers) {
    const std::string& L = layer.name;
    out << "\nCreateLayer " << L << ";\n";
    out << "LayerSetImage " << L << " '" << base << ".png';\n";
    out << "LayerSetAscent " << L << " " << font.ascent << ";\n";
    out << "LayerSetImageMap " << L << " Chars Rects" << layer.row << ";\n";
    out << "LayerSetCharOffsets " << L << " Chars Offsets;\n";
    out << "LayerSetCharWidths " << L << " Chars Widths;\n";
    // From here on, settings are written only where they differ from the defaults of
    // FontLayerPlan.
    if (layer.offsetX != 0 || layer.offsetY != 0) {
      out << "LayerSetOffset " << L << " (" << layer.offsetX << ", " << layer.offsetY << ");\n";
    }
    const Rgba& m = layer.multiply;
    if (m.r != 1 || m.g != 1 || m.b != 1 || m.a != 1) {
      out << "LayerSetColorMult " << L << " (" << Real(m.r) << ", " << Real(m.g) << ", " << Real(m.b) << ", " << Real(m.a) << ");\n";
    }
    const Rgba& a = layer.add;
    if (a.r != 0 || a.g != 0 || a.b != 0 || a.a != 0) {
      out << "LayerSetColorAdd " << L << " (" << Real(a.r) << ", " << Real(a.g) << ", " << Real(a.b) << ", " << Real(a.a) << ");\n";
    }
    if (layer.drawMode >= 0) out << "LayerSetDrawMode " << L << " " << layer.drawMode << ";\n";
    if (layer.baseOrder != 0) out << "LayerSetBaseOrder " << L << " " << layer.baseOrder << ";\n";
  }
  return out.str();
}

void DrawFontSample(Canvas& canvas, const FontBuild& font, int x, int baseline, const std::string& line) {
  std::vector<const FontLayerPlan*> order;
  for (const FontLayerPlan& layer : font.layers) order.push_back(&layer);
  // The stable sort keeps layers of equal order in their listed sequence. It sorts pointers,
  // leaving the font itself untouched.
  std::stable_sort(order.begin(), order.end(), [](const FontLayerPlan* a, const FontLayerPlan* b) { return a->baseOrder < b->baseOrder; });
  // Each layer draws the whole line before the next begins; going letter by letter, one glyph's
  // outline would cover the face of its neighbour.
  for (const FontLayerPlan* layer : order) {
    int pen = x;
    for (char c : line) {
      // Skipped characters take no space. The test also keeps negative chars, such as UTF-8 bytes
      // where char is signed, from indexing outside the cells.
      if (c < kFirstGlyph || c > kLastGlyph) continue;
      const GlyphCell& g = font.cells[static_cast<int>(c)];
      // Puts the cell's baseline row on the requested one: baseline 100, ascent 20 and offsetY -4
      // start the cell at 76, whose row 24 lands on 100.
      const int gx = pen + g.offsetX + layer->offsetX, gy = baseline - font.ascent + g.offsetY + layer->offsetY;
      for (int ty = 0; ty < font.rowHeight; ++ty) {
        for (int tx = 0; tx < g.width; ++tx) {
          const uint32_t p = font.image.pixels[static_cast<size_t>(layer->row * font.rowHeight + ty) * font.image.width + g.x + tx];
          if ((p >> 24) == 0) continue;
          const Rgba source = FromBytes((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF, p >> 24);
          const Rgba& m = layer->multiply;
          const Rgba& a = layer->add;
          // Multiply comes before add, and sums are capped at 1.
          const Rgba colour{std::min(1.0f, source.r * m.r + a.r), std::min(1.0f, source.g * m.g + a.g),
                            std::min(1.0f, source.b * m.b + a.b), std::min(1.0f, source.a * m.a + a.a)};
          canvas.Blend(gx + tx, gy + ty, colour, 1.0f, layer->drawMode == 1);
        }
      }
      pen += g.advance;
    }
  }
}

bool WriteFont(const FontBuild& font, const std::string& folder) {
  const std::string base = folder + "/" + font.name;
  if (!MakeParentFolders(base + ".txt")) return false;
  {
    // Binary mode keeps the line endings as plain newlines on Windows too.
    std::ofstream out(base + ".txt", std::ios::binary);
    out << DescriptorText(font);
    // Flushing brings write errors out before the result is tested; a file that failed to open is
    // caught here as well.
    if (!out.flush()) return false;
  }
  // FontBuild holds only expanded pixels, so the indices and palette for the PNG are derived
  // again. If this last write fails, the descriptor is already on disk.
  const PalettizedImage reduced = Quantize(font.image.pixels);
  return WritePngPalette(base + ".png", font.image.width, font.image.height, reduced.indices, reduced.palette);
}

}  // namespace art
