// Drawing-service fonts over memory images' pixels.
#include "framework/crash/crash_window_font.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "framework/graphics/graphics.h"
#include "framework/graphics/memory_image.h"
#include "platform/gdi/gdi.h"

namespace Frost {
namespace {

// The installed face that draws a fixed-pitch face that is not installed.
constexpr const char* kFixedPitchStandIn = "DejaVu Sans Mono";

// Clamping before the narrowing keeps an out-of-range component at the nearest end: 300 becomes
// 255, where a bare cast would wrap it to 44.
win::BYTE Component(int32_t v) { return static_cast<win::BYTE>(std::clamp(v, 0, 255)); }

// Callers add in 64 bits and clamp afterwards, so a clip reaching past the int range ends at its
// limit instead of overflowing.
int ClampToInt(int64_t v) { return static_cast<int>(std::clamp<int64_t>(v, INT_MIN, INT_MAX)); }

}  // namespace

// A negative height asks GDI for the character height without internal leading: 9 points give 9 *
// 96 / 72 = 12, requested as -12. The metrics are read last, once the final face is settled.
CrashWindowFont::CrashWindowFont(const std::string& faceName, int points, bool bold, bool fixedPitch)
    : requestedHeight_(-static_cast<int32_t>(std::lround(points * 96.0 / 72.0))), bold_(bold), fixedPitch_(fixedPitch) {
  Create(faceName, bold);
  if (fixedPitch) {
    win::HDC dc = win::GetDC(nullptr);
    win::HGDIOBJ previous = win::SelectObject(dc, font_);
    win::TEXTMETRICA metrics{};
    // Despite its name, TMPF_FIXED_PITCH is set for a variable-pitch font, so a set bit means the
    // fixed-pitch request was not met.
    const bool variable = win::GetTextMetricsA(dc, &metrics) != 0 && (metrics.tmPitchAndFamily & win::TMPF_FIXED_PITCH);
    // The old object goes back into the DC before the font may be deleted, since GDI does not
    // delete a font that is still selected.
    win::SelectObject(dc, previous);
    win::ReleaseDC(nullptr, dc);
    if (variable) {
      win::DeleteObject(font_);
      Create(kFixedPitchStandIn, bold);
    }
  }
  ReadMetrics();
}

CrashWindowFont::~CrashWindowFont() { win::DeleteObject(font_); }

void CrashWindowFont::Create(const std::string& faceName, bool bold) {
  faceName_ = faceName;
  font_ = win::CreateFontA(requestedHeight_, 0, 0, 0, bold ? win::FW_BOLD : win::FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0,
                           faceName.c_str());
}

void CrashWindowFont::ReadMetrics() {
  win::HDC dc = win::GetDC(nullptr);
  win::HGDIOBJ previous = win::SelectObject(dc, font_);
  win::TEXTMETRICA metrics{};
  if (win::GetTextMetricsA(dc, &metrics) != 0) {
    ascent_ = metrics.tmAscent;
    height_ = metrics.tmHeight;
  }
  // Every byte value is measured once, so later widths are table lookups. DT_NOPREFIX keeps '&'
  // from being taken as an underline mark, and since the rectangle starts at 0, its right edge is
  // the width.
  for (int c = 0; c < 256; ++c) {
    const char text = static_cast<char>(c);
    win::RECT rect{0, 0, 0, 0};
    win::DrawTextExA(dc, &text, 1, &rect, win::DT_NOPREFIX | win::DT_SINGLELINE | win::DT_CALCRECT, nullptr);
    advances_[static_cast<size_t>(c)] = rect.right;
  }
  win::SelectObject(dc, previous);
  win::ReleaseDC(nullptr, dc);
}

int32_t CrashWindowFont::StringWidth(const std::string& text) {
  return TextWidth(text, 0, text.size(), advances_);
}

void CrashWindowFont::DrawString(Graphics* g, int32_t x, int32_t y, const std::string& text, const Color& color,
                                 const Rect& clip) {
  auto* image = g != nullptr ? dynamic_cast<MemoryImage*>(g->GetDestination()) : nullptr;
  if (image == nullptr || text.empty()) return;
  uint32_t* bits = image->GetBits();
  if (bits == nullptr) return;
  const win::PixelBuffer buffer{bits, image->GetWidth(), image->GetHeight(), image->GetWidth() * 4, 32,
                                0xFF0000,    0xFF00,            0xFF};
  win::HDC dc = win::CreatePixelDC(buffer);
  if (dc == nullptr) return;
  win::HGDIOBJ previous = win::SelectObject(dc, font_);
  win::SetBkMode(dc, win::TRANSPARENT);
  win::IntersectClipRect(dc, clip.x, clip.y, ClampToInt(int64_t{clip.x} + clip.width),
                         ClampToInt(int64_t{clip.y} + clip.height));
  win::SetTextColor(dc, win::RGB(Component(color.red), Component(color.green), Component(color.blue)));
  // TextOutA places the top of the character cell by default, while y is the baseline, so the
  // ascent is taken off: baseline 16 with ascent 12 starts at 4.
  win::TextOutA(dc, ClampToInt(std::llround(x + static_cast<double>(g->GetTranslateX()))),
                ClampToInt(std::llround(static_cast<double>(y) - ascent_ + g->GetTranslateY())), text.data(),
                static_cast<int>(std::min<size_t>(text.size(), INT_MAX)));
  win::SelectObject(dc, previous);
  win::DeletePixelDC(dc);
  image->OnBitsChanged();
}

Font* CrashWindowFont::Duplicate() {
  // The pixel height turns back into points: 8 points were rounded to 11 pixels, and 11 * 72 / 96
  // = 8.25 rounds to 8 again.
  return new CrashWindowFont(faceName_, static_cast<int>(std::lround(-requestedHeight_ * 72.0 / 96.0)), bold_,
                             fixedPitch_);
}

}  // namespace Frost
