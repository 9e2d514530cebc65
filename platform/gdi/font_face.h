// One font file rasterised at one size: the cell metrics the text metrics report and the glyphs of
// the 256 CP-1252 characters as coverage bitmaps, made on first use and kept. The caller holds the
// drawing service's lock around every call.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/gdi/gdi_defs.h"

namespace win::detail {

struct Glyph {
  int advance = 0;  // pixels the pen moves
  int left = 0;     // pixels from the pen to the bitmap's left edge
  int top = 0;      // pixels from the baseline up to the bitmap's top row
  int width = 0;
  int height = 0;
  std::vector<uint8_t> coverage;  // width x height, 0 (none) to 255 (full)
};

struct FaceMetrics {
  int ascent = 0;
  int descent = 0;
  int emHeight = 0;  // the character height the size was set to
  int externalLeading = 0;
  int maxCharWidth = 0;
  int underlineOffset = 0;  // rows from the baseline down to the line's top row
  int underlineThickness = 0;
  int strikeOutOffset = 0;  // rows from the baseline up to the line's top row
  int strikeOutThickness = 0;
  bool fixedPitch = false;
};

// Heights beyond this many pixels are drawn at it (keeps every glyph bitmap small).
inline constexpr int kMaxEmPixels = 400;

class FontFace {
 public:
  // The file at the request's height, weight, italic and quality; `makeBold` and `makeItalic`
  // make the style from the outline when the file lacks it. Null when the file cannot be read
  // as a scalable font.
  static std::unique_ptr<FontFace> Open(const std::string& path, const LOGFONTA& request,
                                        bool makeBold, bool makeItalic);
  ~FontFace();
  FontFace(const FontFace&) = delete;
  FontFace& operator=(const FontFace&) = delete;

  const FaceMetrics& Metrics() const { return metrics_; }
  const std::string& Path() const { return path_; }
  const Glyph& GlyphOf(unsigned char byte);

 private:
  struct Impl;
  FontFace(std::unique_ptr<Impl> impl, std::string path);

  std::unique_ptr<Impl> impl_;
  std::string path_;
  FaceMetrics metrics_;
  std::array<std::unique_ptr<Glyph>, 256> glyphs_;
};

}  // namespace win::detail
