// Fills and lines on the locked surface of a surface image, at 16 and 32 bits per pixel. Both are
// clipped to the surface.
#include <algorithm>
#include <cmath>

#include "framework/display/dd_image.h"
#include "framework/display/surface_access.h"

namespace Frost {
namespace {

// Each DDImage entry point locks the surface, wraps it in a SurfaceAccess, picks a pixel type from
// the bit count, draws and unlocks. Fills work out their colour constants once and pass FillPixels
// a rule that maps an old pixel to a new one. Lines do the same through a LinePixel, which the
// walk applies to each pixel it plots. Channels are worked on in place under their masks, and the
// additive paths of both share AdditiveParts and AddSaturated.
uint32_t Component(const Color& c, int i) { return static_cast<uint32_t>(i == 0 ? c.red : i == 1 ? c.green : c.blue); }

// op gets the old pixel widened to 32 bits, and its result is cut back to P. Clipping happens once
// here, so the loops need no bounds test.
template <typename P, typename Op>
void FillPixels(const SurfaceAccess& s, const Rect& rect, Op op) {
  const Rect r = rect.Intersection(Rect(0, 0, s.width, s.height));
  for (int32_t y = r.y; y < r.y + r.height; ++y) {
    P* row = s.Row<P>(y);
    for (int32_t x = r.x; x < r.x + r.width; ++x) row[x] = static_cast<P>(op(row[x]));
  }
}

template <typename P>
void Fill(const SurfaceAccess& s, const Rect& rect, const Color& color) {
  const uint32_t a = static_cast<uint32_t>(color.alpha);
  if (a == 255) {
    uint32_t v = 0;
    for (int i = 0; i < 3; ++i) {
      const uint32_t m = s.channel[i].mask;
      // Adding 1 makes 255 reach the full mask: 256 * 0xF800 >> 8 is 0xF800, while 128 gives
      // 0x7800, level 15 of 31.
      v |= (((Component(color, i) + 1) * m) >> 8) & m;
    }
    FillPixels<P>(s, rect, [v](uint32_t) { return v; });
    return;
  }
  const bool is16 = sizeof(P) == 2;
  uint32_t src = 0;
  for (int i = 0; i < 3; ++i) {
    const uint32_t m = s.channel[i].mask;
    // The source share is fixed for the whole fill. With alpha 128, red 255 and mask 0xF800 at 16
    // bits it is 0x7800; a full destination channel keeps another 0x7800, and the sum 0xF000 stays
    // inside the mask.
    src += (((((a * Component(color, i) + (is16 ? 128 : 127)) >> 8) + 1) * m) >> 8) & m;
  }
  const uint32_t keep = 256 - a;
  const uint32_t m0 = s.channel[0].mask, m1 = s.channel[1].mask, m2 = s.channel[2].mask;
  FillPixels<P>(s, rect, [=](uint32_t d) {
    if (is16) {
      return src + (((((d & m0) * keep) + m0) >> 8) & m0) + (((((d & m1) * keep) + m1) >> 8) & m1) +
             (((((d & m2) * keep) + m2) >> 8) & m2);
    }
    return src + ((((d & m0) * keep) >> 8) & m0) + ((((d & m1) * keep) >> 8) & m1) +
           ((((d & m2) * keep) >> 8) & m2);
  });
}

// The additive part of a colour per channel: ((a * c) / 255) >> (8 - N).
void AdditiveParts(const SurfaceAccess& s, const Color& color, uint32_t q[3]) {
  const uint32_t a = static_cast<uint32_t>(color.alpha);
  for (int i = 0; i < 3; ++i) q[i] = ((a * Component(color, i)) / 255) >> (8 - s.channel[i].bits);
}

// The sum indexes the table before any clamping, so the table must reach twice the channel
// maximum: 31 + 31 = 62 for 5 bits. Bits outside the three masks come out as zero.
uint32_t AddSaturated(const SurfaceAccess& s, uint32_t d, const uint32_t q[3]) {
  uint32_t out = 0;
  for (int i = 0; i < 3; ++i) {
    const Channel& c = s.channel[i];
    out |= static_cast<uint32_t>(c.saturation[q[i] + ((d & c.mask) >> c.shift)]) << c.shift;
  }
  return out;
}

template <typename P>
void FillAdditive(const SurfaceAccess& s, const Rect& rect, const Color& color) {
  uint32_t q[3];
  AdditiveParts(s, color, q);
  FillPixels<P>(s, rect, [&](uint32_t d) { return AddSaturated(s, d, q); });
}

// The pixel rule of a line.
struct LinePixel {
  enum Kind { kOpaque, kBlend, kAdditive } kind;
  uint32_t value = 0;      // opaque pixel, or the premultiplied source of a blend
  uint32_t keep = 0;       // 256 - a
  uint32_t q[3] = {0, 0, 0};

  // Half a mask is added before the shift, unlike in Fill, so a blended line and a blended fill of
  // one colour can differ by a level.
  uint32_t Apply(const SurfaceAccess& s, uint32_t d) const {
    if (kind == kOpaque) return value;
    if (kind == kAdditive) return AddSaturated(s, d, q);
    uint32_t out = value;
    for (int i = 0; i < 3; ++i) {
      const uint32_t m = s.channel[i].mask;
      out += (((d & m) * keep + (m >> 1)) >> 8) & m;
    }
    return out;
  }
};

// Additive is decided first, so it holds even at alpha 255.
LinePixel MakeLinePixel(const SurfaceAccess& s, const Color& color, bool additive) {
  LinePixel pixel{LinePixel::kOpaque};
  const uint32_t a = static_cast<uint32_t>(color.alpha);
  if (additive) {
    pixel.kind = LinePixel::kAdditive;
    AdditiveParts(s, color, pixel.q);
    return pixel;
  }
  for (int i = 0; i < 3; ++i) {
    const uint32_t m = s.channel[i].mask;
    const uint32_t c = Component(color, i);
    if (a == 255) {
      // Here the mask is scaled by c plus a half, not c + 1 as in Fill: 255 under 0xF800 gives
      // level 30, where Fill gives 31.
      pixel.value |= ((c * m + (m >> 1)) >> 8) & m;
    } else {
      pixel.value += (((((a * c + 128) >> 8) * m) + (m >> 1)) >> 8) & m;
    }
  }
  if (a != 255) {
    pixel.kind = LinePixel::kBlend;
    pixel.keep = 256 - a;
  }
  return pixel;
}

template <typename P>
void Line(const SurfaceAccess& s, double x1, double y1, double x2, double y2, const LinePixel& pixel,
          bool compareAsDoubles) {
  const double minX = std::min(x1, x2), maxX = std::max(x1, x2);
  const double minY = std::min(y1, y2), maxY = std::max(y1, y2);
  auto plot = [&](int32_t x, int32_t y) {
    if (x < 0 || y < 0 || x >= s.width || y >= s.height) return;  // clipped to the surface
    P* p = s.Row<P>(y) + x;
    *p = static_cast<P>(pixel.Apply(s, *p));
  };
  double dx = x2 - x1;
  double dy = y2 - y1;
  // The two tests part when only the fractions differ: lengths 3.7 and 3.2 are x-major as doubles,
  // but truncated they tie at 3, and ties go to y.
  const bool xMajor = compareAsDoubles ? std::fabs(dx) > std::fabs(dy)
                                       : std::fabs(std::trunc(dx)) > std::fabs(std::trunc(dy));
  // Walk the major axis from its smaller end; `a` is the major coordinate, `b` the minor.
  double sa = xMajor ? x1 : y1, sb = xMajor ? y1 : x1;
  double ea = xMajor ? x2 : y2;
  double da = xMajor ? dx : dy, db = xMajor ? dy : dx;
  if (da < 0) {
    sa = xMajor ? x2 : y2;
    sb = xMajor ? y2 : x2;
    ea = xMajor ? x1 : y1;
    da = -da;
    db = -db;
  }
  const int32_t step = db < 0 ? -1 : 1;
  const double lowB = xMajor ? minY : minX, highB = xMajor ? maxY : maxX;
  const int32_t e = static_cast<int32_t>(2 * std::fabs(db));
  const int32_t ne = static_cast<int32_t>(2 * (std::fabs(db) - std::fabs(da)));
  const double frac = sb - std::trunc(sb);
  // Midpoint decision value, shifted by the minor start's fraction. From (0,0) to (4,2), e is 4,
  // ne is -4 and error starts at 0, which plots (0,0), (1,0), (2,1), (3,1), (4,2).
  int32_t error = static_cast<int32_t>(frac * e + std::trunc(2 * std::fabs(db) - std::fabs(da)));
  int32_t a = static_cast<int32_t>(sa);
  int32_t b = static_cast<int32_t>(sb);
  xMajor ? plot(a, b) : plot(b, a);
  // The first pixel is already plotted, so a zero-length line still draws one.
  for (a = a + 1; a <= ea; ++a) {
    if (error > 0) {
      b += step;
      // b is whole but the ends may not be: going from 2.8 down to 1.5, the step to 1 passes the
      // lower end and stops the line early.
      if (b < lowB || b > highB) break;
      error += ne;
    } else {
      error += e;
    }
    xMajor ? plot(a, b) : plot(b, a);
  }
}

}  // namespace

// Without software access this reports success and draws nothing. Other bit depths also draw
// nothing, but the lock is still released and the unlock's result returned.
bool DDImage::FillRectOnSurface(const Rect& rect, const Color& color) {
  if (noSoftwareAccess) return true;
  if (!LockSurface()) return false;
  // Built only after the lock has succeeded, because it reads lockDesc_; display_ must be set by
  // then.
  const SurfaceAccess s = MakeSurfaceAccess(lockDesc_, *display_);
  if (s.bitCount == 16) Fill<uint16_t>(s, rect, color);
  if (s.bitCount == 32) Fill<uint32_t>(s, rect, color);
  return UnlockSurface();
}

bool DDImage::FillRectOnSurfaceAdditive(const Rect& rect, const Color& color) {
  if (noSoftwareAccess) return true;
  if (!LockSurface()) return false;
  const SurfaceAccess s = MakeSurfaceAccess(lockDesc_, *display_);
  if (s.bitCount == 16) FillAdditive<uint16_t>(s, rect, color);
  if (s.bitCount == 32) FillAdditive<uint32_t>(s, rect, color);
  return UnlockSurface();
}

void DDImage::DrawLineOnSurface(double x1, double y1, double x2, double y2, const Color& color) {
  if (noSoftwareAccess || !LockSurface()) return;
  const SurfaceAccess s = MakeSurfaceAccess(lockDesc_, *display_);
  const LinePixel pixel = MakeLinePixel(s, color, false);
  // Only opaque 16-bit lines choose their major axis from the untruncated lengths.
  if (s.bitCount == 16) Line<uint16_t>(s, x1, y1, x2, y2, pixel, color.alpha == 255);
  if (s.bitCount == 32) Line<uint32_t>(s, x1, y1, x2, y2, pixel, false);
  UnlockSurface();
}

void DDImage::DrawLineOnSurfaceAdditive(double x1, double y1, double x2, double y2,
                                        const Color& color) {
  // A failed lock is dropped silently, since lines return nothing.
  if (noSoftwareAccess || !LockSurface()) return;
  const SurfaceAccess s = MakeSurfaceAccess(lockDesc_, *display_);
  const LinePixel pixel = MakeLinePixel(s, color, true);
  if (s.bitCount == 16) Line<uint16_t>(s, x1, y1, x2, y2, pixel, false);
  if (s.bitCount == 32) Line<uint32_t>(s, x1, y1, x2, y2, pixel, false);
  UnlockSurface();
}

}  // namespace Frost
