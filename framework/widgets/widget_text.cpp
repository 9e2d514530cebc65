// The widget's drawing helpers: centred, shadowed, justified and wrapped text, and numbers drawn
// from a strip of digit cells.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "framework/widgets/widget.h"

namespace Frost {
namespace {

struct TextMetrics {
  int width = 0;
  int ascent = 0;
  int height = 0;
};

// Without a font nothing is drawn and the text measures 0 by 0.
TextMetrics Measure(Graphics* g, const std::string& text) {
  Font* font = g->GetFont();
  if (font == nullptr) return {};
  return {font->StringWidth(text), font->GetAscent(), font->GetHeight()};
}

// Sets the context's colour-codes flag to the widget default for one scope.
class ColorCodesScope {
 public:
  explicit ColorCodesScope(Graphics* g) : g_(g), saved_(g->GetColorCodes()) {
    g_->SetColorCodes(Widget::ColorCodesDefault);
  }
  ~ColorCodesScope() { g_->SetColorCodes(saved_); }
  ColorCodesScope(const ColorCodesScope&) = delete;
  ColorCodesScope& operator=(const ColorCodesScope&) = delete;

 private:
  Graphics* g_;
  bool saved_;
};

}  // namespace

Rect Widget::DrawCenteredText(Graphics* g, int y, const std::string& text) {
  TextMetrics m = Measure(g, text);
  int x = (width_ - m.width) / 2;
  g->DrawString(text, x, y);
  return Rect(x, y - m.ascent, m.width, m.height);
}

Rect Widget::DrawCenteredTextShadowed(Graphics* g, int y, const std::string& text, const Color& mainColor,
                                      const Color& shadowColor, const Point& offset) {
  TextMetrics m = Measure(g, text);
  int x = (width_ - m.width) / 2;
  g->SetColor(shadowColor);
  g->DrawString(text, x + offset.x, y + offset.y);
  g->SetColor(mainColor);
  g->DrawString(text, x, y);
  return Rect(x + std::min(offset.x, 0), y + std::min(offset.y, 0) - m.ascent, m.width + std::abs(offset.x),
              m.height + std::abs(offset.y));
}

int Widget::DrawTextAt(Graphics* g, const std::string& text, int x, int y, int width, int justification,
                       bool draw, int offset, int length) {
  ColorCodesScope codes(g);
  return g->DrawStringJustified(text, x, y, width, justification, draw, offset, length);
}

int Widget::DrawWrappedText(Graphics* g, const Rect& rect, const std::string& text, int lineSpacing,
                            int justification) {
  ColorCodesScope codes(g);
  return g->DrawStringWrapped(rect, text, lineSpacing, justification, nullptr);
}

int Widget::MeasureWrappedHeight(Graphics* g, int width, const std::string& text, int lineSpacing) {
  return g->MeasureWrappedHeight(width, text, lineSpacing, nullptr);
}

int Widget::CountDigits(int n) {
  // Powers in 64 bits: 10^10 does not fit in 32 and would wrap below large n.
  int count = 1;
  for (int64_t power = 10; power <= n; power *= 10) ++count;
  return count;
}

void Widget::DrawDigitsFromStrip(Graphics* g, int value, int x, int y, Image* strip, int spacing) {
  if (strip == nullptr) return;
  value = std::max(value, 0);
  int cellWidth = strip->GetWidth() / 10;
  int digits = CountDigits(value);
  int64_t divisor = 1;
  for (int k = 1; k < digits; ++k) divisor *= 10;
  for (int k = 0; k < digits; ++k, divisor /= 10) {
    int digit = static_cast<int>(value / divisor % 10);
    int slot = x + k * (cellWidth + spacing);
    // Only the digit's cell shows through the slot.
    std::unique_ptr<Graphics> cell(g->Clone());
    cell->ClipToRect(slot, y, cellWidth, strip->GetHeight());
    cell->DrawImage(strip, slot - digit * cellWidth, y);
  }
}

}  // namespace Frost
