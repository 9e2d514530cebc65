// Text: measuring lines by glyph advances, and drawing glyph coverage blended onto the pixels of a
// context in its pixel format.
#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "platform/gdi/gdi_state.h"

namespace win {
namespace {

// One colour channel of a pixel format.
struct Channel {
  DWORD mask;
  int shift;
  int bits;

  // The mask has to be one unbroken, non-empty run of bits, since the shift and the width alone
  // then describe the channel: 0xF800 gives shift 11 and 5 bits.
  explicit Channel(DWORD m) : mask(m), shift(std::countr_zero(m)), bits(std::popcount(m)) {}

  // The channel of a pixel widened to 8 bits (the top bits repeated into the low ones).
  int Expand(uint32_t pixel) const {
    const uint32_t v = (pixel & mask) >> shift;
    if (bits >= 8) return static_cast<int>(v >> (bits - 8));
    // Repeating the bits maps a full channel to 255 rather than 248. With 5 bits, v = 22 is laid
    // down twice (726, ten bits), and dropping the 2 surplus low bits leaves 181.
    uint32_t wide = 0;
    for (int filled = 0; filled < 8; filled += bits) wide = (wide << bits) | v;
    return static_cast<int>(wide >> (((8 + bits - 1) / bits) * bits - 8));
  }
  // An 8-bit value in the channel's place: its top bits.
  uint32_t Pack(int value) const {
    const uint32_t v = static_cast<uint32_t>(value);
    // Narrowing cuts off the low bits without rounding: 200 in a 5-bit channel becomes 25. A value
    // widened by Expand from 8 bits or fewer therefore packs back to the same bits.
    return ((bits >= 8 ? v << (bits - 8) : v >> (8 - bits)) << shift) & mask;
  }
};

// Writes into a context's pixels inside its clip rectangle.
class Painter {
 public:
  explicit Painter(const DeviceContext& dc)
      : buffer_(dc.pixels), clip_(dc.clip), red_(buffer_.redMask), green_(buffer_.greenMask), blue_(buffer_.blueMask) {
    // Blend computes addresses from coordinates that passed the clip test alone, so the clip must
    // lie within the buffer. Only the painter's copy is cut down; the context keeps its own
    // rectangle.
    clip_.left = std::max(clip_.left, 0);
    clip_.top = std::max(clip_.top, 0);
    clip_.right = std::min<LONG>(clip_.right, buffer_.width);
    clip_.bottom = std::min<LONG>(clip_.bottom, buffer_.height);
  }

  bool CanDraw() const { return buffer_.bits != nullptr && clip_.left < clip_.right && clip_.top < clip_.bottom; }

  // Mixes the colour into the pixel at (x, y) by the coverage (255: the colour itself).
  void Blend(int64_t x, int64_t y, COLORREF color, int coverage) {
    if (coverage <= 0 || x < clip_.left || x >= clip_.right || y < clip_.top || y >= clip_.bottom) return;
    // The pitch counts bytes per row, while x counts pixels and is scaled by the pixel size. Any
    // depth other than 16 is read and written as four bytes.
    uint8_t* p = static_cast<uint8_t*>(buffer_.bits) + y * buffer_.pitch + x * (buffer_.bitsPerPixel / 8);
    uint32_t pixel = 0;
    if (buffer_.bitsPerPixel == 16) {
      uint16_t v;
      std::memcpy(&v, p, 2);
      pixel = v;
    } else {
      std::memcpy(&pixel, p, 4);
    }
    auto mix = [&](const Channel& c, int source) {
      if (coverage >= 255) return c.Pack(source);
      const int dest = c.Expand(pixel);
      // Adding 127 rounds to nearest: source 100 over 0 at coverage 201 gives 20227 / 255 = 79,
      // where plain division would give 78.
      return c.Pack((source * coverage + dest * (255 - coverage) + 127) / 255);
    };
    // The pixel is rebuilt from the three channels alone, so bits outside their masks are written
    // as zero.
    const uint32_t out = mix(red_, GetRValue(color)) | mix(green_, GetGValue(color)) | mix(blue_, GetBValue(color));
    if (buffer_.bitsPerPixel == 16) {
      const uint16_t v = static_cast<uint16_t>(out);
      std::memcpy(p, &v, 2);
    } else {
      std::memcpy(p, &out, 4);
    }
  }

  // Right and bottom are exclusive. Cutting the loops to the clip first keeps a huge rectangle
  // from costing more than its visible pixels.
  void Fill(int64_t left, int64_t top, int64_t right, int64_t bottom, COLORREF color) {
    for (int64_t y = std::max<int64_t>(top, clip_.top); y < std::min<int64_t>(bottom, clip_.bottom); ++y) {
      for (int64_t x = std::max<int64_t>(left, clip_.left); x < std::min<int64_t>(right, clip_.right); ++x) {
        Blend(x, y, color, 255);
      }
    }
  }

 private:
  // Must stay declared before the channels: members are initialised in declaration order, and the
  // channels read their masks from here.
  PixelBuffer buffer_;
  RECT clip_;
  Channel red_;
  Channel green_;
  Channel blue_;
};

int64_t LineWidth(detail::FontFace* face, const std::string& line) {
  if (face == nullptr) return 0;
  int64_t width = 0;
  // The cast keeps bytes from 128 up from turning into negative glyph codes where char is signed.
  for (char c : line) width += face->GlyphOf(static_cast<unsigned char>(c)).advance;
  return width;
}

// With the state locked: draws one line with the top of its cell at (x, y).
void DrawLine(DeviceContext& dc, int64_t x, int64_t y, const std::string& text) {
  detail::FontFace* face = dc.font->face.get();
  Painter painter(dc);
  if (face == nullptr || !painter.CanDraw()) return;
  const detail::FaceMetrics& m = face->Metrics();
  const int64_t width = LineWidth(face, text);
  // The background covers the whole cell and has to come before the glyphs, which blend with the
  // pixels already there.
  if (dc.bkMode == OPAQUE) painter.Fill(x, y, x + width, y + m.ascent + m.descent, dc.bkColor);
  const int64_t baseline = y + m.ascent;
  int64_t pen = x;
  for (char c : text) {
    const detail::Glyph& g = face->GlyphOf(static_cast<unsigned char>(c));
    for (int row = 0; row < g.height; ++row) {
      const uint8_t* coverage = g.coverage.data() + static_cast<size_t>(row) * static_cast<size_t>(g.width);
      for (int col = 0; col < g.width; ++col) {
        // A glyph's top is counted upwards from the baseline: with the baseline at 20 and a top of
        // 12, row 0 lands on y = 8.
        painter.Blend(pen + g.left + col, baseline - g.top + row, dc.textColor, coverage[col]);
      }
    }
    pen += g.advance;
  }
  const LOGFONTA& request = dc.font->logFont;
  if (request.lfUnderline != 0) {
    const int64_t top = baseline + m.underlineOffset;
    painter.Fill(x, top, x + width, top + m.underlineThickness, dc.textColor);
  }
  if (request.lfStrikeOut != 0) {
    const int64_t top = baseline - m.strikeOutOffset;
    painter.Fill(x, top, x + width, top + m.strikeOutThickness, dc.textColor);
  }
}

// The text's lines (one unless lines break), with "&" prefixes resolved unless `noPrefix`.
std::vector<std::string> SplitLines(const char* text, size_t count, bool singleLine, bool noPrefix) {
  // Starting with one empty line keeps lines.back() valid. A break at the very end adds an empty
  // line, which counts towards the height.
  std::vector<std::string> lines(1);
  for (size_t i = 0; i < count; ++i) {
    const char c = text[i];
    if (!singleLine && (c == '\n' || c == '\r')) {
      if (c == '\r' && i + 1 < count && text[i + 1] == '\n') ++i;
      lines.emplace_back();
      continue;
    }
    // A single "&" is dropped and the character after it kept without an underline; a doubled one
    // yields one: "A && &B" becomes "A & B".
    if (!noPrefix && c == '&') {
      if (i + 1 < count && text[i + 1] == '&') {
        lines.back() += '&';
        ++i;
      }
      continue;
    }
    lines.back() += c;
  }
  return lines;
}

}  // namespace

BOOL TextOutA(HDC dc, int x, int y, const char* text, int count) {
  if (count < 0 || (text == nullptr && count > 0)) return 0;
  detail::GdiState& state = detail::State();
  std::lock_guard<std::mutex> lock(state.mutex);
  DeviceContext* live = detail::LiveContext(state, dc);
  if (live == nullptr) return 0;
  // The text goes out as a single line, with line breaks and "&" passed on as ordinary characters.
  if (count > 0) DrawLine(*live, x, y, std::string(text, static_cast<size_t>(count)));
  return 1;
}

int DrawTextExA(HDC dc, const char* text, int count, RECT* rect, UINT format, DRAWTEXTPARAMS* params) {
  // A count of -1 means null-terminated text, so a null pointer is accepted only with a count of 0
  // and never reaches strlen.
  if (rect == nullptr || count < -1 || (text == nullptr && count != 0)) return 0;
  const size_t length = count == -1 ? std::strlen(text) : static_cast<size_t>(count);
  detail::GdiState& state = detail::State();
  std::lock_guard<std::mutex> lock(state.mutex);
  DeviceContext* live = detail::LiveContext(state, dc);
  if (live == nullptr) return 0;
  if (params != nullptr) params->uiLengthDrawn = static_cast<UINT>(length);
  if (length == 0) {
    if ((format & DT_CALCRECT) != 0) {
      rect->right = rect->left;
      rect->bottom = rect->top;
    }
    return 0;
  }
  detail::FontFace* face = live->font->face.get();
  // Without a face the line height is 0, so the call returns 0 and a calculated rectangle
  // collapses to its left top corner.
  const int64_t lineHeight = face != nullptr ? face->Metrics().ascent + face->Metrics().descent : 0;
  const std::vector<std::string> lines =
      SplitLines(text, length, (format & DT_SINGLELINE) != 0, (format & DT_NOPREFIX) != 0);
  const int64_t height = lineHeight * static_cast<int64_t>(lines.size());
  if ((format & DT_CALCRECT) != 0) {
    int64_t widest = 0;
    for (const std::string& line : lines) widest = std::max(widest, LineWidth(face, line));
    rect->right = static_cast<LONG>(std::min<int64_t>(rect->left + widest, INT32_MAX));
    rect->bottom = static_cast<LONG>(std::min<int64_t>(rect->top + height, INT32_MAX));
  } else {
    // DrawLine takes its clip from the context, so the rectangle is applied by narrowing the
    // context's clip for these lines and putting it back afterwards. The lock is held throughout.
    const RECT savedClip = live->clip;
    if ((format & DT_NOCLIP) == 0) {
      RECT& c = live->clip;
      c = RECT{std::max(c.left, rect->left), std::max(c.top, rect->top), std::min(c.right, rect->right),
               std::min(c.bottom, rect->bottom)};
    }
    for (size_t i = 0; i < lines.size(); ++i) {
      DrawLine(*live, rect->left, rect->top + lineHeight * static_cast<int64_t>(i), lines[i]);
    }
    live->clip = savedClip;
  }
  // The full height of the lines is returned in both modes, even where the clip hid some of them.
  return static_cast<int>(std::min<int64_t>(height, INT32_MAX));
}

}  // namespace win
