// The game's bitmap fonts: glyph images rendered with FreeType and descriptor files that lay out
// their layers (shadow, outline or glow drawn first, then the letters).
#pragma once

#include <string>
#include <vector>

#include "tools/kivra-art/canvas.h"
#include "tools/kivra-art/manifest.h"
#include "tools/kivra-art/png_io.h"
#include "tools/kivra-art/text.h"

namespace art {

struct FontLayerPlan {
  std::string name;
  int row = 0;              // 0 the letters, 1 the grown glyphs
  int offsetX = 0, offsetY = 0;
  Rgba multiply{1, 1, 1, 1}, add{0, 0, 0, 0};
  int drawMode = -1;        // -1 the context's, 1 additive
  int baseOrder = 0;
};

struct GlyphCell {
  int x = 0, width = 0;     // in the image; every row has the same columns
  int offsetX = 0, offsetY = 0;
  int advance = 0;
  // The rows of the cell, in every layer's row, that hold ink: the descriptor maps only these, so
  // that the font's height (and so its descent) is that of its ink.
  int inkTop = 0, inkBottom = 1;
};

struct FontBuild {
  std::string name;         // "fonts/BabyC28"
  int pixels = 0, ascent = 0, rowHeight = 0;
  std::vector<FontLayerPlan> layers;
  GlyphCell cells[128];     // printable ASCII 32..126
  ArgbImage image;          // the glyph image as written (after colour reduction)
};

constexpr char kFirstGlyph = ' ', kLastGlyph = '~';

FontBuild BuildFont(const FontEntry& entry, Typesetter& text);
// The descriptor text for the font, in the font descriptor language.
std::string DescriptorText(const FontBuild& font);
// Draws `line` with every layer of the font, as the game's image fonts do.
void DrawFontSample(Canvas& canvas, const FontBuild& font, int x, int baseline, const std::string& line);
// Writes <name>.txt and <name>.png below `folder`.
bool WriteFont(const FontBuild& font, const std::string& folder);

}  // namespace art
