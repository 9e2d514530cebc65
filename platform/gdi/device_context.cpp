// Device contexts: of windows (measuring) and of pixel buffers (drawing), with their font, colours,
// background mode and clip rectangle.
#include <algorithm>
#include <bit>
#include <cstdint>
#include <utility>

#include "platform/gdi/gdi_state.h"
#include "platform/win/window.h"

namespace win {
namespace {

// Pixels per inch of every context.
constexpr int kPixelsPerInch = 96;

// Accepts a non-empty mask that fits the pixel and whose set bits are contiguous. For 0xF800 at 16
// bits the shift by 11 gives run 0x1F, and 0x1F & 0x20 is 0, so it passes; 0xF0F0 gives 0xF0F, and
// 0xF0F & 0xF10 leaves 0xF00, so it fails.
bool ValidMask(DWORD mask, int bitsPerPixel) {
  if (mask == 0) return false;
  // The depth test comes first because shifting a 32-bit value by 32 is undefined.
  if (bitsPerPixel < 32 && (mask >> bitsPerPixel) != 0) return false;
  const DWORD run = mask >> std::countr_zero(mask);
  return (run & (run + 1)) == 0;  // one run of set bits
}

bool ValidBuffer(const PixelBuffer& b) {
  if (b.bits == nullptr || b.width <= 0 || b.height <= 0) return false;
  if (b.bitsPerPixel != 16 && b.bitsPerPixel != 32) return false;
  // Widened to 64 bits so a huge width cannot overflow the product. As the width is positive, this
  // also rejects a zero or negative pitch.
  if (static_cast<int64_t>(b.pitch) < static_cast<int64_t>(b.width) * (b.bitsPerPixel / 8)) return false;
  if (!ValidMask(b.redMask, b.bitsPerPixel) || !ValidMask(b.greenMask, b.bitsPerPixel) ||
      !ValidMask(b.blueMask, b.bitsPerPixel)) {
    return false;
  }
  return (b.redMask & b.greenMask) == 0 && (b.redMask & b.blueMask) == 0 && (b.greenMask & b.blueMask) == 0;
}

// Runs `use` on the live context behind `dc` under the state's lock; `otherwise` when the handle
// is not one.
template <typename T, typename Use>
T WithContext(HDC dc, T otherwise, Use use) {
  // The lock is held while `use` runs, so a callback must not call a public function of this
  // service: the mutex is not recursive and would be locked twice.
  detail::GdiState& state = detail::State();
  std::lock_guard<std::mutex> lock(state.mutex);
  DeviceContext* live = detail::LiveContext(state, dc);
  return live != nullptr ? static_cast<T>(use(state, *live)) : otherwise;
}

}  // namespace

HDC GetDC(HWND hwnd) {
  if (hwnd != nullptr && IsWindow(hwnd) == 0) return nullptr;
  detail::GdiState& state = detail::State();
  std::lock_guard<std::mutex> lock(state.mutex);
  DeviceContext* dc = detail::NewContext(state);
  dc->window = hwnd;
  // Records which call must end the context: ReleaseDC takes only marked ones, DeletePixelDC only
  // unmarked ones.
  dc->fromWindow = true;
  return dc;
}

int ReleaseDC(HWND hwnd, HDC dc) {
  detail::GdiState& state = detail::State();
  std::lock_guard<std::mutex> lock(state.mutex);
  DeviceContext* live = detail::LiveContext(state, dc);
  // The window must be the one given to GetDC, so a screen context is released with a null window.
  if (live == nullptr || !live->fromWindow || live->window != hwnd) return 0;
  detail::DeleteContext(state, live);
  return 1;
}

// Only the description of the buffer is taken, no pixels are copied: the caller keeps `bits` valid
// until DeletePixelDC.
HDC CreatePixelDC(const PixelBuffer& buffer) {
  if (!ValidBuffer(buffer)) return nullptr;
  detail::GdiState& state = detail::State();
  std::lock_guard<std::mutex> lock(state.mutex);
  DeviceContext* dc = detail::NewContext(state);
  dc->pixels = buffer;
  // The clip starts as the whole buffer and IntersectClipRect can only shrink it, so it never
  // reaches outside the pixels.
  dc->clip = RECT{0, 0, buffer.width, buffer.height};
  return dc;
}

BOOL DeletePixelDC(HDC dc) {
  detail::GdiState& state = detail::State();
  std::lock_guard<std::mutex> lock(state.mutex);
  DeviceContext* live = detail::LiveContext(state, dc);
  if (live == nullptr || live->fromWindow) return 0;
  detail::DeleteContext(state, live);
  return 1;
}

int GetDeviceCaps(HDC dc, int index) {
  return WithContext(dc, 0, [&](detail::GdiState&, DeviceContext&) {
    return index == LOGPIXELSX || index == LOGPIXELSY ? kPixelsPerInch : 0;
  });
}

HGDIOBJ SelectObject(HDC dc, HGDIOBJ object) {
  return WithContext(dc, HGDI_ERROR, [&](detail::GdiState& state, DeviceContext& live) -> HGDIOBJ {
    GdiFont* font = detail::LiveFont(state, object);
    if (font == nullptr) return nullptr;
    // Moves one selection from the old font to the new one, which is the count DeleteObject
    // checks. Selecting the same font again nets to zero, and an object that is no live font
    // returns above with the selection unchanged.
    --live.font->selections;
    ++font->selections;
    return std::exchange(live.font, font);
  });
}

int SetBkMode(HDC dc, int mode) {
  if (mode != TRANSPARENT && mode != OPAQUE) return 0;
  return WithContext(dc, 0, [&](detail::GdiState&, DeviceContext& live) { return std::exchange(live.bkMode, mode); });
}

COLORREF SetBkColor(HDC dc, COLORREF color) {
  return WithContext(dc, CLR_INVALID, [&](detail::GdiState&, DeviceContext& live) {
    // Dropping the top byte means a stored colour can never equal CLR_INVALID when it is handed
    // back as the previous one.
    return std::exchange(live.bkColor, color & 0x00FFFFFFu);
  });
}

COLORREF SetTextColor(HDC dc, COLORREF color) {
  return WithContext(dc, CLR_INVALID, [&](detail::GdiState&, DeviceContext& live) {
    return std::exchange(live.textColor, color & 0x00FFFFFFu);
  });
}

int IntersectClipRect(HDC dc, int left, int top, int right, int bottom) {
  return WithContext(dc, REGION_ERROR, [&](detail::GdiState&, DeviceContext& live) {
    RECT& c = live.clip;
    // Clip (0, 0, 100, 50) cut with (20, 10, 200, 40) becomes (20, 10, 100, 40).
    c = RECT{std::max(c.left, left), std::max(c.top, top), std::min(c.right, right), std::min(c.bottom, bottom)};
    if (c.right <= c.left || c.bottom <= c.top) {
      // An empty result is stored as all zeros, and it stays empty under later cuts: left is then
      // at least 0 and right at most 0. A clip can therefore not be widened again through this
      // call.
      c = RECT{0, 0, 0, 0};
      return NULLREGION;
    }
    return SIMPLEREGION;
  });
}

BOOL GetTextMetricsA(HDC dc, TEXTMETRICA* metrics) {
  if (metrics == nullptr) return 0;
  detail::GdiState& state = detail::State();
  std::lock_guard<std::mutex> lock(state.mutex);
  DeviceContext* live = detail::LiveContext(state, dc);
  if (live == nullptr) return 0;
  // The style fields below echo the request, not the file found, so a bold request reports its
  // weight even when the bold is made from a regular outline.
  const LOGFONTA& request = live->font->logFont;
  TEXTMETRICA tm{};
  // A font without a readable file skips this block, leaving its cell sizes and widths 0 while the
  // call still succeeds.
  if (detail::FontFace* face = live->font->face.get()) {
    const detail::FaceMetrics& m = face->Metrics();
    tm.tmAscent = m.ascent;
    tm.tmDescent = m.descent;
    tm.tmHeight = m.ascent + m.descent;
    tm.tmInternalLeading = std::max(0, tm.tmHeight - m.emHeight);
    tm.tmExternalLeading = m.externalLeading;
    // GlyphOf may render and store the glyph on first use, so even this query needs the lock.
    tm.tmAveCharWidth = face->GlyphOf('x').advance;
    tm.tmMaxCharWidth = m.maxCharWidth;
    // TMPF_FIXED_PITCH is inverted in the Windows API: the bit set means variable pitch.
    tm.tmPitchAndFamily = static_cast<BYTE>(TMPF_VECTOR | TMPF_TRUETYPE | (m.fixedPitch ? 0 : TMPF_FIXED_PITCH));
  }
  tm.tmWeight = request.lfWeight == FW_DONTCARE ? FW_NORMAL : request.lfWeight;
  tm.tmDigitizedAspectX = kPixelsPerInch;
  tm.tmDigitizedAspectY = kPixelsPerInch;
  tm.tmFirstChar = 0x20;
  tm.tmLastChar = 0xFF;
  tm.tmDefaultChar = 0x1F;
  tm.tmBreakChar = 0x20;
  tm.tmItalic = request.lfItalic;
  tm.tmUnderlined = request.lfUnderline;
  tm.tmStruckOut = request.lfStrikeOut;
  tm.tmCharSet = request.lfCharSet;
  *metrics = tm;
  return 1;
}

}  // namespace win
