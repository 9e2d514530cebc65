// Text layout of the drawing context: colour codes, justified lines and word wrapping.
#include <algorithm>
#include <climits>

#include "framework/graphics/graphics.h"

namespace Frost {

namespace {

// Length of a colour code: the caret, six hexadecimal digits and one further character.
constexpr int32_t kColorCodeLength = 8;

int32_t HexDigit(char c) {
  if (c >= '0' && c <= '9') {
    return c - '0';
  }
  if (c >= 'a' && c <= 'f') {
    return c - 'a' + 10;
  }
  if (c >= 'A' && c <= 'F') {
    return c - 'A' + 10;
  }
  return 0;  // any other character counts as 0
}

// The RGB value of the code whose caret is at text[p]; the code lies wholly inside the text.
Color CodeColor(const std::string& text, size_t p, int32_t alpha) {
  auto channel = [&](size_t at) { return HexDigit(text[at]) * 16 + HexDigit(text[at + 1]); };
  return Color(channel(p + 1), channel(p + 3), channel(p + 5), alpha);
}

// A position or width summed in 64 bits, kept within int32: a font's advances may reach the int32
// end (glyphs of a refused rescale), and their sums must not wrap.
int32_t Saturated(int64_t value) {
  return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

}  // namespace

int32_t Graphics::DrawStringJustified(const std::string& text, int32_t x, int32_t y, int32_t width,
                                      int32_t justification, bool draw, int32_t offset,
                                      int32_t length) {
  if (font_ == nullptr) {
    return 0;
  }
  if (draw && (justification == kJustifyCenter || justification == kJustifyRight)) {
    const int64_t measured = DrawStringJustified(text, x, y, width, kJustifyLeft, false, offset, length);
    x = Saturated(x + (justification == kJustifyCenter ? (width - measured) / 2 : width - measured));
  }
  int64_t size = static_cast<int64_t>(text.size());
  int64_t start = std::clamp<int64_t>(offset, 0, size);
  int64_t end = length < 0 || start + length > size ? size : start + length;

  std::string segment;
  int64_t widths = 0;
  int64_t p = start;
  while (p < end) {
    char c = text[static_cast<size_t>(p)];
    if (colorCodes_ && c == '^') {
      if (p > end - kColorCodeLength) {
        break;
      }
      if (text[static_cast<size_t>(p) + 1] == '^') {
        segment += '^';
        p += 2;
        continue;
      }
      if (draw) {
        DrawString(segment, Saturated(x + widths), y);
        color_ = CodeColor(text, static_cast<size_t>(p), color_.alpha);
      }
      widths += font_->StringWidth(segment);
      segment.clear();
      p += kColorCodeLength;
      continue;
    }
    segment += c;
    ++p;
  }
  if (draw) {
    DrawString(segment, Saturated(x + widths), y);
  }
  return Saturated(widths + font_->StringWidth(segment));
}

int32_t Graphics::DrawStringWrapped(const Rect& rect, const std::string& text, int32_t lineSpacing,
                                    int32_t justification, int32_t* widest) {
  if (font_ == nullptr) {
    return 0;
  }
  Color saved = color_;
  int64_t lineY = int64_t{font_->GetAscent()} - font_->GetAscentPadding();
  if (lineSpacing == -1) {
    lineSpacing = font_->GetLineSpacing();
  }
  const size_t n = text.size();
  int32_t widestWidth = 0;
  auto emit = [&](size_t from, size_t to) {
    int32_t drawn = DrawStringJustified(text, rect.x, Saturated(rect.y + lineY), rect.width, justification,
                                        true, static_cast<int32_t>(from),
                                        static_cast<int32_t>(to - from));
    widestWidth = std::max(widestWidth, drawn);
    lineY += lineSpacing;
  };

  size_t p = 0;
  size_t lineStart = 0;
  size_t breakAt = 0;
  bool haveBreak = false;
  int64_t lineWidth = 0;
  char previous = 0;
  while (p < n) {
    if (colorCodes_ && text[p] == '^' && p + 1 < n) {
      if (text[p + 1] != '^') {
        // A colour code takes no room; a short one at the end stops at the end of the text.
        p = std::min(n, p + kColorCodeLength);
        continue;
      }
      ++p;  // "^^" is measured once, as the second caret
    }
    char c = text[p];
    if (c == ' ') {
      breakAt = p;
      haveBreak = true;
    } else if (c == '\n') {
      breakAt = p;
      haveBreak = true;
      lineWidth = int64_t{rect.width} + 1;
    }
    lineWidth += font_->CharWidthKerned(c, previous);
    previous = c;
    if (lineWidth <= rect.width) {
      ++p;
      continue;
    }
    if (!haveBreak) {
      if (p == lineStart) {
        ++p;  // a line holds at least one character
      }
      emit(lineStart, p);
      lineStart = p;
    } else {
      emit(lineStart, breakAt);
      lineStart = breakAt + 1;
      if (text[breakAt] != '\n') {
        while (lineStart < n && text[lineStart] == ' ') {
          ++lineStart;
        }
      }
      p = lineStart;
    }
    lineWidth = 0;
    previous = 0;
    haveBreak = false;
  }
  if (lineStart < n) {
    emit(lineStart, n);
  }
  color_ = saved;
  if (widest != nullptr) {
    *widest = widestWidth;
  }
  return Saturated(font_->GetDescent() + lineY - lineSpacing);
}

int32_t Graphics::MeasureWrappedHeight(int32_t width, const std::string& text, int32_t lineSpacing,
                                       int32_t* widest) {
  Graphics measure;
  measure.SetFont(font_);
  return measure.DrawStringWrapped(Rect(0, 0, width, 0), text, lineSpacing, kJustifyLeft, widest);
}

}  // namespace Frost
