// The abstract font through which the drawing context, the widgets and the game measure and draw
// text. The image font and the system font implement it.
#pragma once

#include <algorithm>
#include <climits>
#include <cstdint>
#include <string>

#include "framework/graphics/color.h"
#include "framework/graphics/rect.h"

namespace Frost {

class Graphics;

class Font {
 public:
  Font() = default;
  Font(const Font&) = default;
  Font& operator=(const Font&) = delete;
  virtual ~Font() = default;

  virtual int32_t GetAscent() { return ascent_; }
  virtual int32_t GetAscentPadding() { return ascentPadding_; }
  virtual int32_t GetDescent() { return height_ - ascent_; }
  virtual int32_t GetHeight() { return height_; }
  virtual int32_t GetLineSpacingOffset() { return lineSpacingOffset_; }
  // Summed in 64 bits and kept within int32: a font drawn far beyond its layers' sizes has metrics
  // near the int32 end.
  virtual int32_t GetLineSpacing() {
    return static_cast<int32_t>(std::clamp<int64_t>(int64_t{height_} + lineSpacingOffset_, INT32_MIN, INT32_MAX));
  }
  virtual int32_t StringWidth(const std::string& text);
  // StringWidth of the one-character string.
  virtual int32_t CharWidth(char c);
  // The advance of c after `previous`; the base ignores the previous character.
  virtual int32_t CharWidthKerned(char c, char previous);
  // Draws with its baseline at y; the glyphs go back through the context, which adds its
  // translation.
  virtual void DrawString(Graphics* g, int32_t x, int32_t y, const std::string& text,
                          const Color& color, const Rect& clip);
  // Whether DrawString draws only through the context it is given (so that a recording context
  // records its glyphs); a font that writes into the destination by itself says no.
  virtual bool DrawsThroughContext() const { return false; }
  // A heap copy of the concrete font; the caller owns it.
  virtual Font* Duplicate() = 0;

 protected:
  int32_t ascent_ = 0;         // pixels from the top of a line to the baseline
  int32_t ascentPadding_ = 0;  // top part of the ascent that lines may overlap
  int32_t height_ = 0;         // pixels of one line of glyphs
  int32_t lineSpacingOffset_ = 0;  // added to the height to give the line spacing
};

}  // namespace Frost
