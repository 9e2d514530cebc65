// The system font's stand-in: metrics at 96 pixels per inch, widths of a fixed-cell bitmap font.
#include "framework/fonts/sys_font.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace Frost {
namespace {

// The embedded font's cell: 8 by 16 pixels, baseline under row 12.
constexpr int32_t kCellWidth = 8;
constexpr int32_t kCellHeight = 16;
constexpr int32_t kCellAscent = 12;

// a x b / c rounded to the nearest integer, halves away from zero; -1 for c = 0.
int32_t MulDiv(int32_t a, int32_t b, int32_t c) {
  if (c == 0) return -1;
  return static_cast<int32_t>(std::llround(static_cast<double>(a) * b / c));
}

}  // namespace

// The charset, italic and underline flags change no metric of the embedded font.
SysFont::SysFont(FontHost* application, const std::string& faceName, int32_t pointSize, int32_t /*charset*/,
                 bool bold, bool /*italic*/, bool /*underline*/)
    : application_(application), faceName_(faceName), requestedHeight_(-MulDiv(pointSize, kPixelsPerInch, 72)) {
  const int32_t pixels = std::max(-requestedHeight_, 1);
  height_ = pixels;
  ascent_ = MulDiv(pixels, kCellAscent, kCellHeight);
  // A bold face is one pixel wider per character.
  advance_ = std::max(MulDiv(pixels, kCellWidth, kCellHeight), 1) + (bold ? 1 : 0);
}

int32_t SysFont::StringWidth(const std::string& text) {
  int64_t widest = 0;
  int64_t line = 0;
  for (char c : text) {
    if (c == '\n') {
      widest = std::max(widest, line);
      line = 0;
    } else if (c != '\r') {
      line += advance_;
    }
  }
  return static_cast<int32_t>(std::min<int64_t>(std::max(widest, line), INT32_MAX));
}

void SysFont::DrawString(Graphics*, int32_t, int32_t, const std::string&, const Color&, const Rect&) {}

Font* SysFont::Duplicate() { return new SysFont(*this); }

}  // namespace Frost
