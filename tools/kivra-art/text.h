// Glyph rendering with FreeType from the free fonts Debian packages, for fonts and lettered images.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "tools/kivra-art/canvas.h"

namespace art {

enum class Face { Rounded, Sans };  // Comfortaa Bold, DejaVu Sans Bold

struct GlyphBitmap {
  int width = 0, height = 0;
  int left = 0, top = 0;  // bitmap origin relative to the pen on the baseline (top is upwards)
  int advance = 0;        // whole pixels
  std::vector<float> coverage;
};

struct LineMetrics {
  int ascent = 0, descent = 0;  // pixels above and below the baseline
};

class Typesetter {
 public:
  // Opens both faces from `fontFolder` ... or the system's folders; throws nothing, check Ok().
  Typesetter();
  ~Typesetter();
  Typesetter(const Typesetter&) = delete;
  Typesetter& operator=(const Typesetter&) = delete;
  bool Ok() const;
  const std::string& Error() const;

  GlyphBitmap Glyph(Face face, int pixels, char character);
  LineMetrics Metrics(Face face, int pixels);
  int TextWidth(Face face, int pixels, const std::string& text);
  // Draws a line of text with its baseline at y. The shader colours by position.
  void Draw(Canvas& canvas, Face face, int pixels, float x, float y, const std::string& text,
            const std::function<Rgba(float x, float y)>& shader, float grow = 0.0f);
  void DrawCentred(Canvas& canvas, Face face, int pixels, float cx, float y, const std::string& text,
                   const std::function<Rgba(float x, float y)>& shader, float grow = 0.0f);

 private:
  struct State;
  std::unique_ptr<State> state_;
};

// Coverage grown by `radius` pixels (a round max filter), for outlines and glows.
std::vector<float> Dilate(const std::vector<float>& coverage, int width, int height, float radius);

}  // namespace art
