// One layer of a bitmap font: its glyph image, the rectangle, offset, kerning, width and draw order
// of each of the 256 characters, its colours and metrics, and the tags and point sizes it is used
// for.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "framework/graphics/color.h"
#include "framework/graphics/image.h"
#include "framework/graphics/rect.h"

namespace Frost {

class FontData;

struct FontLayerChar {
  Rect imageRect;            // in the layer image
  int32_t offsetX = 0;       // added to the draw position
  int32_t offsetY = 0;
  int8_t kerning[256] = {};  // by the following character
  int32_t width = 0;         // the advance
  int32_t order = 0;         // draw order of the glyph
};

struct FontLayer {
  FontData* fontData = nullptr;
  std::vector<std::string> requiredTags;  // upper case; the font must have every one
  std::vector<std::string> excludedTags;  // upper case; the font must have none
  FontLayerChar chars[256];               // by (mapped) character code
  Color colorMult = Color::White;
  Color colorAdd = Color(0, 0, 0, 0);
  Image* image = nullptr;  // owned by the font data's image cache (or the width-file font's owner)
  int32_t drawMode = -1;   // DrawMode, or -1 for the drawing context's
  int32_t offsetX = 0;
  int32_t offsetY = 0;
  int32_t spacing = 0;  // added to every advance
  int32_t minPointSize = -1;  // -1: unbounded
  int32_t maxPointSize = -1;
  int32_t pointSize = 0;  // the size the layer was drawn for; 0: it does not scale
  int32_t ascent = 0;
  int32_t ascentPadding = 0;
  int32_t height = 0;
  int32_t defaultHeight = 0;  // max over the characters of image-rectangle height + offset y
  int32_t lineSpacingOffset = 0;
  int32_t baseOrder = 0;  // added to every character's order
};

}  // namespace Frost
