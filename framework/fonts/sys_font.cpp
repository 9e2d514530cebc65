// The system font over the drawing service's fonts and device contexts.
#include "framework/fonts/sys_font.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>

#include "framework/display/dd_image.h"
#include "framework/graphics/graphics.h"
#include "platform/gdi/gdi.h"

namespace Frost {
namespace {

// a x b / c rounded to the nearest integer, halves away from zero; -1 for c = 0 or a result
// outside 32 bits.
int32_t MulDiv(int32_t a, int32_t b, int32_t c) {
  if (c == 0) return -1;
  const double exact = static_cast<double>(a) * b / c;
  const long long rounded = std::llround(exact);
  return rounded > INT32_MAX || rounded < -INT32_MAX ? -1 : static_cast<int32_t>(rounded);
}

// A coordinate truncated toward zero, kept inside 32 bits.
int TruncatedCoordinate(double v) { return static_cast<int>(std::trunc(std::clamp(v, -2147483647.0, 2147483647.0))); }

int TextLength(const std::string& text) { return static_cast<int>(std::min<size_t>(text.size(), INT_MAX)); }

win::BYTE Component(int32_t v) { return static_cast<win::BYTE>(std::clamp(v, 0, 255)); }

// The measuring context. The main window's context and the screen's are the same here (one pixel
// density, no state of their own), so the screen's is used and no window is needed.
class MeasuringContext {
 public:
  explicit MeasuringContext(win::HFONT font) : dc_(win::GetDC(nullptr)), previous_(win::SelectObject(dc_, font)) {}
  ~MeasuringContext() {
    win::SelectObject(dc_, previous_);
    win::ReleaseDC(nullptr, dc_);
  }
  MeasuringContext(const MeasuringContext&) = delete;
  MeasuringContext& operator=(const MeasuringContext&) = delete;
  win::HDC Get() const { return dc_; }

 private:
  win::HDC dc_;
  win::HGDIOBJ previous_;
};

}  // namespace

SysFont::SysFont(FontHost* application, const std::string& faceName, int32_t pointSize, int32_t charset,
                 bool bold, bool italic, bool underline)
    : application_(application) {
  win::HDC dc = win::GetDC(nullptr);
  requestedHeight_ = -MulDiv(pointSize, win::GetDeviceCaps(dc, win::LOGPIXELSY), 72);
  win::ReleaseDC(nullptr, dc);
  font_ = win::CreateFontA(requestedHeight_, 0, 0, 0, bold ? win::FW_BOLD : win::FW_NORMAL, italic, underline, 0,
                           static_cast<win::DWORD>(charset), win::OUT_TT_PRECIS, win::CLIP_DEFAULT_PRECIS,
                           win::ANTIALIASED_QUALITY, win::DEFAULT_PITCH, faceName.c_str());
  ReadMetrics();
}

SysFont::SysFont(const SysFont& other)
    : Font(other), application_(other.application_), requestedHeight_(other.requestedHeight_) {
  win::LOGFONTA request{};
  if (win::GetObjectA(other.font_, sizeof(request), &request) == sizeof(request)) {
    font_ = win::CreateFontIndirectA(&request);
  }
}

SysFont::~SysFont() { win::DeleteObject(font_); }

void SysFont::ReadMetrics() {
  MeasuringContext dc(font_);
  win::TEXTMETRICA metrics{};
  if (win::GetTextMetricsA(dc.Get(), &metrics) == 0) return;
  ascent_ = metrics.tmAscent;
  height_ = metrics.tmHeight;
}

int32_t SysFont::StringWidth(const std::string& text) {
  MeasuringContext dc(font_);
  win::RECT rect{0, 0, 0, 0};
  win::DrawTextExA(dc.Get(), text.data(), TextLength(text), &rect, win::DT_NOPREFIX | win::DT_CALCRECT, nullptr);
  return rect.right;
}

void SysFont::DrawString(Graphics* g, int32_t x, int32_t y, const std::string& text, const Color& color,
                         const Rect& clip) {
  auto* image = g != nullptr ? dynamic_cast<DDImage*>(g->GetDestination()) : nullptr;
  if (image == nullptr) return;
  dd::IDirectDrawSurface* surface = image->GetSurface();
  win::HDC dc = nullptr;
  if (surface == nullptr || dd::Failed(surface->GetDC(&dc))) return;
  win::HGDIOBJ previous = win::SelectObject(dc, font_);
  win::SetBkMode(dc, win::TRANSPARENT);
  const int64_t right = static_cast<int64_t>(clip.x) + clip.width;
  const int64_t bottom = static_cast<int64_t>(clip.y) + clip.height;
  win::IntersectClipRect(dc, clip.x, clip.y, static_cast<int>(std::clamp<int64_t>(right, INT_MIN, INT_MAX)),
                         static_cast<int>(std::clamp<int64_t>(bottom, INT_MIN, INT_MAX)));
  win::SetTextColor(dc, win::RGB(Component(color.red), Component(color.green), Component(color.blue)));
  win::TextOutA(dc, TruncatedCoordinate(x + static_cast<double>(g->GetTranslateX())),
                TruncatedCoordinate(static_cast<double>(y) - ascent_ + 1 + g->GetTranslateY()), text.data(),
                TextLength(text));
  win::SelectObject(dc, previous);
  surface->ReleaseDC(dc);
  // The surface now holds the only current pixels, as after any drawing onto it.
  image->FreeMemoryCopies();
}

Font* SysFont::Duplicate() { return new SysFont(*this); }

}  // namespace Frost
