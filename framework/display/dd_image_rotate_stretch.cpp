// Rotated (and float-positioned) blits with bilinear 16.16 sampling, and nearest-pixel, hardware
// and smooth stretches on a surface image.
#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "framework/display/dd_image.h"
#include "framework/display/surface_access.h"
#include "framework/display/surface_blit_rows.h"
#include "framework/display/surface_rotate_rows.h"
#include "framework/display/surface_stretch_rows.h"
#include "framework/graphics/blit_rows.h"
#include "framework/graphics/rotated_box.h"
#include "framework/graphics/stretch_map.h"
#include "framework/graphics/stretch_rows.h"

namespace Frost {
namespace {

int64_t Div(int64_t a, int64_t b) { return a / b; }  // truncates toward zero

// The drawable columns of one row, as offsets from its first column (rules of the 16.16 walk:
// every sample keeps its right and lower taps inside the source rectangle).
void RowSpan(int64_t u, int64_t v, int64_t du, int64_t dv, int64_t w, int64_t h, int64_t* first,
             int64_t* last) {
  if (du <= -2) {
    const int64_t t = Div((w << 16) - u - 0x27FFF, du);
    if (t >= 0) *first = t;
    *last = std::min(*last, Div(0x7FFF - u, du));
  } else if (du >= 1) {
    const int64_t t = Div(0x10000 - u, du);
    if (t > 0) *first = t;
    *last = std::min(*last, Div((w << 16) - u - 0x17FFF, du));
  } else if (u < 0 || u >= (w << 16) - 0x10000) {
    *last = -1;
  }
  if (dv <= -1) {
    *first = std::max(*first, Div((h << 16) - v - 0x27FFF, dv));
    *last = std::min(*last, -Div(v, dv));
  } else if (dv >= 1) {
    *first = std::max(*first, Div(0x10000 - v, dv));
    *last = std::min(*last, Div((h << 16) - v - 0x17FFF, dv));
  } else if (v < 0 || v >= (h << 16) - 0x10000) {
    *last = *first - 1;
  }
}

// One row of the rotated blit's box: the source position of its first drawn column (16.16) and
// the columns whose samples stay inside the source rectangle.
struct RotatedRow {
  int64_t u, v, first, last;
};
RotatedRow RotatedRowStart(int32_t x0, int32_t row, int32_t cx, int32_t cy, float x, float y, double c, double sn,
                           int64_t du, int64_t dv, double boxW, const Rect& sr) {
  const double dx = x0 - cx - static_cast<double>(x);
  const double dy = row - cy - static_cast<double>(y);
  RotatedRow r{static_cast<int32_t>((dx * c - dy * sn + cx) * 65536), static_cast<int32_t>((dx * sn + dy * c + cy) * 65536),
               0, static_cast<int64_t>(boxW - 1)};
  RowSpan(r.u, r.v, du, dv, sr.width, sr.height, &r.first, &r.last);
  r.u += r.first * du;
  r.v += r.first * dv;
  return r;
}

// Whether the sample at the 16.16 source position (u, v) is drawn at column dxPos: samples whose
// taps leave the source rectangle are not, and nothing lands outside the surface.
inline bool SampleDrawn(int64_t u, int64_t v, int64_t dxPos, const Rect& sr, int32_t surfaceWidth) {
  const int64_t tx = u >> 16;
  const int64_t ty = v >> 16;
  return u >= 0 && v >= 0 && tx + 1 < sr.width && ty + 1 < sr.height && dxPos >= 0 && dxPos < surfaceWidth;
}

// What both rotated walks start from: the source's pixels (direct colours, or a palette and
// indices), the 16.16 source steps along a destination row, and the colour's factors.
struct RotationSetup {
  const uint32_t* bits;
  const uint32_t* palette;
  const uint8_t* indices;
  int64_t stride;    // source pixels per row
  double c, sn;      // cosine and sine of the angle
  int64_t du, dv;    // 16.16 source step per destination column
  bool white;        // the colour is plain white
  uint32_t ca;       // colour alpha
  uint32_t f[3];     // colour channel x colour alpha / 255
  uint32_t plus[3];  // colour channel + 1
  bool valid() const { return bits != nullptr || (palette != nullptr && indices != nullptr); }
};

RotationSetup SetUpRotation(MemoryImage* src, double angle, const Color& color) {
  RotationSetup r{};
  r.bits = src->IsPalettized() ? nullptr : src->GetBits();
  r.palette = src->GetPalette();
  r.indices = src->GetIndices();
  r.stride = src->GetWidth();
  r.c = std::cos(angle);
  r.sn = std::sin(angle);
  r.du = static_cast<int64_t>(static_cast<int32_t>(r.c * 65536));
  r.dv = static_cast<int64_t>(static_cast<int32_t>(r.sn * 65536));
  r.white = color == Color::White;
  r.ca = static_cast<uint32_t>(color.alpha);
  const uint32_t channels[3] = {static_cast<uint32_t>(color.red), static_cast<uint32_t>(color.green),
                                static_cast<uint32_t>(color.blue)};
  for (int i = 0; i < 3; ++i) {
    r.f[i] = channels[i] * r.ca / 255;
    r.plus[i] = channels[i] + 1;
  }
  return r;
}

// Hands every surface row of the rotated blit's box to rowFn(out, x0, start): the row's pixels,
// the box's first column and where the row's walk starts.
template <typename Pixel, typename RowFn>
void ForEachRotatedRow(const SurfaceAccess& s, const RotationSetup& r, const Rect& sr, double boxX, double boxY,
                       double boxW, double boxH, float x, float y, int32_t cx, int32_t cy, RowFn rowFn) {
  const int32_t x0 = static_cast<int32_t>(boxX);
  for (int32_t i = 0; i < boxH; ++i) {
    const int32_t row = static_cast<int32_t>(boxY) + i;
    if (row < 0 || row >= s.height) continue;
    rowFn(s.Row<Pixel>(row), x0, RotatedRowStart(x0, row, cx, cy, x, y, r.c, r.sn, r.du, r.dv, boxW, sr));
  }
}

// The rotated blit's reference: every sample worked out in full, one channel at a time.
template <typename Pixel>
void RotateRowsReference(const SurfaceAccess& s, MemoryImage* src, const Rect& sr, double boxX, double boxY,
                double boxW, double boxH, float x, float y, double angle, int32_t cx, int32_t cy,
                const Color& color, int32_t drawMode) {
  const RotationSetup r = SetUpRotation(src, angle, color);
  if (!r.valid()) return;
  auto tap = [&](int64_t tx, int64_t ty) {
    const size_t at = static_cast<size_t>((sr.y + ty) * r.stride + sr.x + tx);
    return r.bits != nullptr ? r.bits[at] : r.palette[r.indices[at]];
  };
  const int64_t du = r.du;
  const int64_t dv = r.dv;
  const bool white = r.white;
  const uint32_t ca = r.ca;
  const uint32_t* f = r.f;
  const uint32_t* plus = r.plus;
  const uint32_t channelMask[3] = {0xFF0000u, 0xFF00u, 0xFFu};
  const int32_t top[3] = {32, 24, 16};
  ForEachRotatedRow<Pixel>(s, r, sr, boxX, boxY, boxW, boxH, x, y, cx, cy,
                           [&](Pixel* out, int32_t x0, RotatedRow start) {
    auto [u, v, first, last] = start;
    for (int64_t col = first; col <= last; ++col, u += du, v += dv) {
      const int64_t dxPos = x0 + col;
      if (!SampleDrawn(u, v, dxPos, sr, s.width)) continue;
      const int64_t tx = u >> 16;
      const int64_t ty = v >> 16;
      const uint32_t t[4] = {tap(tx, ty), tap(tx + 1, ty), tap(tx, ty + 1), tap(tx + 1, ty + 1)};
      const uint32_t fx = static_cast<uint32_t>((u & 0xFFFE) + 1);
      const uint32_t fy = static_cast<uint32_t>((v & 0xFFFE) + 1);
      const uint32_t g[4] = {((0x10000 - fx) * (0x10000 - fy)) >> 16, (fx * (0x10000 - fy)) >> 16,
                             ((0x10000 - fx) * fy) >> 16, (fx * fy) >> 16};
      uint32_t weight[4];
      uint32_t total = 0;
      for (int k = 0; k < 4; ++k) {
        const uint32_t a = t[k] >> 24;
        weight[k] = (drawMode == kDrawNormal && !white) ? (g[k] * a * ca) >> 24 : (g[k] * a) >> 16;
        total += weight[k];
      }
      const uint32_t d = out[dxPos];
      uint32_t pixel = 0;
      for (int ch = 0; ch < 3; ++ch) {
        const Channel& chan = s.channel[ch];
        uint32_t sum = 0;
        for (int k = 0; k < 4; ++k) sum += (t[k] & channelMask[ch]) * weight[k];
        if (drawMode == kDrawNormal) {
          uint32_t part;
          if (white) {
            part = (sum >> (top[ch] - chan.bits)) << chan.shift;
          } else {
            part = (((sum >> 8) * plus[ch]) >> (top[ch] - chan.bits)) << chan.shift;
          }
          pixel |= part + ((((d & chan.mask) * (256 - total)) >> 8) & chan.mask);
        } else {
          uint32_t index;
          if (ch == 0) {
            index = (((sum >> (32 - chan.bits)) * f[0]) >> 8);
          } else {
            index = (sum * f[ch]) >> (top[ch] - chan.bits + 8);
          }
          index += (d & chan.mask) >> chan.shift;
          const uint32_t max = (1u << chan.bits) - 1;
          pixel |= static_cast<uint32_t>(chan.saturation[std::min(index, 2 * max)]) << chan.shift;
        }
      }
      out[dxPos] = static_cast<Pixel>(pixel);
    }
  });
}

// What the samples of a rotated blit share: the destination's channels, the colour and the mode's
// constants.
struct RotateConstants {
  const SurfaceAccess* s;
  uint32_t colorMask;   // the destination's three channel masks
  uint32_t ca;          // colour alpha
  uint32_t f[3];        // additive: colour channel x colour alpha / 255
  uint32_t plus[3];     // normal colourised: colour channel + 1
};

// One row's samples from column `first` to `last`, the 16.16 source position (u, v) stepping by
// (du, dv) per column. fetch(i) reads source pixel i. A sample all of whose taps are transparent
// weighs nothing: it leaves the destination's channels as they are (and clears any other bits).
template <typename Pixel, int32_t kMode, bool kWhite, typename Fetch>
void RotateSpan(Pixel* out, int32_t x0, int64_t first, int64_t last, int64_t u, int64_t v, int64_t du,
                int64_t dv, const Rect& sr, int64_t stride, const RotateConstants& k, Fetch fetch) {
  const SurfaceAccess& s = *k.s;
  const Channel& red = s.channel[0];
  const Channel& green = s.channel[1];
  const Channel& blue = s.channel[2];
  const size_t origin = static_cast<size_t>(sr.y * stride + sr.x);
  for (int64_t col = first; col <= last; ++col, u += du, v += dv) {
    const int64_t dxPos = x0 + col;
    if (!SampleDrawn(u, v, dxPos, sr, s.width)) continue;
    const int64_t tx = u >> 16;
    const int64_t ty = v >> 16;
    const size_t at = origin + static_cast<size_t>(ty * stride + tx);
    const uint32_t t0 = fetch(at);
    const uint32_t t1 = fetch(at + 1);
    const uint32_t t2 = fetch(at + static_cast<size_t>(stride));
    const uint32_t t3 = fetch(at + static_cast<size_t>(stride) + 1);
    const uint32_t d = out[dxPos];
    if (((t0 | t1 | t2 | t3) >> 24) == 0) {
      uint32_t kept = d & k.colorMask;
      if constexpr (kMode != kDrawNormal) {
        kept = 0;
        for (const Channel& chan : s.channel) {
          kept |= static_cast<uint32_t>(chan.saturation[(d & chan.mask) >> chan.shift]) << chan.shift;
        }
      }
      out[dxPos] = static_cast<Pixel>(kept);
      continue;
    }
    const uint32_t fx = static_cast<uint32_t>((u & 0xFFFE) + 1);
    const uint32_t fy = static_cast<uint32_t>((v & 0xFFFE) + 1);
    const uint32_t g0 = ((0x10000 - fx) * (0x10000 - fy)) >> 16;
    const uint32_t g1 = (fx * (0x10000 - fy)) >> 16;
    const uint32_t g2 = ((0x10000 - fx) * fy) >> 16;
    const uint32_t g3 = (fx * fy) >> 16;
    uint32_t w0, w1, w2, w3;
    if constexpr (kMode == kDrawNormal && !kWhite) {
      w0 = (g0 * (t0 >> 24) * k.ca) >> 24;
      w1 = (g1 * (t1 >> 24) * k.ca) >> 24;
      w2 = (g2 * (t2 >> 24) * k.ca) >> 24;
      w3 = (g3 * (t3 >> 24) * k.ca) >> 24;
    } else {
      w0 = (g0 * (t0 >> 24)) >> 16;
      w1 = (g1 * (t1 >> 24)) >> 16;
      w2 = (g2 * (t2 >> 24)) >> 16;
      w3 = (g3 * (t3 >> 24)) >> 16;
    }
    const uint32_t total = w0 + w1 + w2 + w3;
    // Each sum is the channel's byte sum placed at its source position (red << 16, green << 8).
    auto sum = [&](uint32_t mask) { return (t0 & mask) * w0 + (t1 & mask) * w1 + (t2 & mask) * w2 + (t3 & mask) * w3; };
    const uint32_t sums[3] = {sum(0xFF0000u), sum(0xFF00u), sum(0xFFu)};
    const int32_t top[3] = {32, 24, 16};
    uint32_t pixel = 0;
    if constexpr (kMode == kDrawNormal) {
      const uint32_t keep = 256 - total;
      for (int ch = 0; ch < 3; ++ch) {
        const Channel& chan = s.channel[ch];
        uint32_t part;
        if constexpr (kWhite) {
          part = (sums[ch] >> (top[ch] - chan.bits)) << chan.shift;
        } else {
          part = (((sums[ch] >> 8) * k.plus[ch]) >> (top[ch] - chan.bits)) << chan.shift;
        }
        pixel |= part + ((((d & chan.mask) * keep) >> 8) & chan.mask);
      }
    } else {
      const uint32_t index[3] = {(((sums[0] >> (32 - red.bits)) * k.f[0]) >> 8),
                                 (sums[1] * k.f[1]) >> (top[1] - green.bits + 8),
                                 (sums[2] * k.f[2]) >> (top[2] - blue.bits + 8)};
      for (int ch = 0; ch < 3; ++ch) {
        const Channel& chan = s.channel[ch];
        const uint32_t max = (1u << chan.bits) - 1;
        const uint32_t i = index[ch] + ((d & chan.mask) >> chan.shift);
        pixel |= static_cast<uint32_t>(chan.saturation[std::min(i, 2 * max)]) << chan.shift;
      }
    }
    out[dxPos] = static_cast<Pixel>(pixel);
  }
}

template <typename Pixel, int32_t kMode, bool kWhite>
void RotateSpanOf(const uint32_t* bits, const uint32_t* palette, const uint8_t* indices, Pixel* out, int32_t x0,
                  int64_t first, int64_t last, int64_t u, int64_t v, int64_t du, int64_t dv, const Rect& sr,
                  int64_t stride, const RotateConstants& k) {
  if (bits != nullptr) {
    RotateSpan<Pixel, kMode, kWhite>(out, x0, first, last, u, v, du, dv, sr, stride, k,
                                     [bits](size_t i) { return bits[i]; });
  } else {
    RotateSpan<Pixel, kMode, kWhite>(out, x0, first, last, u, v, du, dv, sr, stride, k,
                                     [palette, indices](size_t i) { return palette[indices[i]]; });
  }
}

template <typename Pixel>
const SurfaceRotateKernels<Pixel>& FastRotate();
template <>
const SurfaceRotateKernels<uint16_t>& FastRotate<uint16_t>() { return FastSurfaceRotateKernels16(); }
template <>
const SurfaceRotateKernels<uint32_t>& FastRotate<uint32_t>() { return FastSurfaceRotateKernels32(); }

template <typename Pixel>
const SurfaceRowKernels<Pixel>& FastKernels() {
  if constexpr (sizeof(Pixel) == 2) {
    return FastSurfaceKernels16();
  } else {
    return FastSurfaceKernels32();
  }
}

// A normal row at a float position (angle 0: one source column per destination column, one
// fraction for the row): the drawn columns, whose taps stay inside the source rectangle and which
// land on the surface, go to the bilinear row kernel; palette sources are expanded first.
template <typename Pixel>
void ShiftedRow(const SurfaceAccess& s, const RotationSetup& r, const Rect& sr, Pixel* out, int32_t x0,
                RotatedRow start, std::vector<uint32_t>& expanded) {
  // Plain variables, not a structured binding: the lambda below captures them (clang 14 rejects
  // capturing bindings).
  int64_t u = start.u, first = start.first, last = start.last;
  const int64_t v = start.v;
  auto drawn = [&](int64_t col) { return SampleDrawn(u + (col - start.first) * r.du, v, x0 + col, sr, s.width); };
  while (first <= last && !drawn(first)) ++first;
  while (last >= first && !drawn(last)) --last;
  if (first > last) return;
  u += (first - start.first) * r.du;
  const uint32_t fx = static_cast<uint32_t>((u & 0xFFFE) + 1);
  const uint32_t fy = static_cast<uint32_t>((v & 0xFFFE) + 1);
  const SurfaceBilinear k{{((0x10000 - fx) * (0x10000 - fy)) >> 16, (fx * (0x10000 - fy)) >> 16,
                           ((0x10000 - fx) * fy) >> 16, (fx * fy) >> 16},
                          r.white,
                          r.ca,
                          {r.plus[0], r.plus[1], r.plus[2]}};
  const int32_t n = static_cast<int32_t>(last - first + 1);
  const size_t at = static_cast<size_t>((sr.y + (v >> 16)) * r.stride + sr.x + (u >> 16));
  const size_t stride = static_cast<size_t>(r.stride);
  const uint32_t* top;
  const uint32_t* bottom;
  if (r.bits != nullptr) {
    top = r.bits + at;
    bottom = top + stride;
  } else {
    // A palette source has no pixel array to point into: its two rows are expanded.
    const size_t taps = static_cast<size_t>(n) + 1;
    expanded.resize(2 * taps);
    for (size_t i = 0; i < taps; ++i) {
      expanded[i] = r.palette[r.indices[at + i]];
      expanded[taps + i] = r.palette[r.indices[at + stride + i]];
    }
    top = expanded.data();
    bottom = top + taps;
  }
  FastKernels<Pixel>().bilinear(out + x0 + first, top, bottom, n, k, s);
}

template <typename Pixel>
void RotateRows(const SurfaceAccess& s, MemoryImage* src, const Rect& sr, double boxX, double boxY,
                double boxW, double boxH, float x, float y, double angle, int32_t cx, int32_t cy,
                const Color& color, int32_t drawMode, bool shifted) {
  const RotationSetup r = SetUpRotation(src, angle, color);
  if (!r.valid()) return;
  const RotateConstants k{&s,
                          s.channel[0].mask | s.channel[1].mask | s.channel[2].mask,
                          r.ca,
                          {r.f[0], r.f[1], r.f[2]},
                          {r.plus[0], r.plus[1], r.plus[2]}};
  const size_t origin = static_cast<size_t>(sr.y * r.stride + sr.x);
  const SurfaceRotation rotation{r.bits != nullptr ? r.bits + origin : nullptr,
                                 r.palette,
                                 r.bits != nullptr ? nullptr : r.indices + origin,
                                 static_cast<int32_t>(r.stride),
                                 static_cast<int32_t>(r.du),
                                 static_cast<int32_t>(r.dv),
                                 drawMode != kDrawNormal,
                                 r.white,
                                 r.ca,
                                 {r.f[0], r.f[1], r.f[2]},
                                 {r.plus[0], r.plus[1], r.plus[2]},
                                 k.colorMask};
  std::vector<uint32_t> expanded;
  ForEachRotatedRow<Pixel>(s, r, sr, boxX, boxY, boxW, boxH, x, y, cx, cy,
                           [&](Pixel* out, int32_t x0, RotatedRow start) {
    const int64_t u = start.u, v = start.v, first = start.first, last = start.last;
    if (shifted && drawMode == kDrawNormal) {
      ShiftedRow<Pixel>(s, r, sr, out, x0, start, expanded);
      return;
    }
    // The drawn columns of a row are one run (each bound is linear in the column): the vector
    // samples take its whole vectors, the walk the rest.
    auto drawn = [&](int64_t col) { return SampleDrawn(u + (col - first) * r.du, v + (col - first) * r.dv, x0 + col, sr, s.width); };
    int64_t from = first, to = last;
    while (from <= to && !drawn(from)) ++from;
    while (to >= from && !drawn(to)) --to;
    if (from > to) return;
    const int64_t uFrom = u + (from - first) * r.du, vFrom = v + (from - first) * r.dv;
    const int64_t done = FastRotate<Pixel>().span(out + x0 + from, static_cast<int32_t>(to - from + 1),
                                                  static_cast<int32_t>(uFrom), static_cast<int32_t>(vFrom), rotation, s);
    from += done;
    const int64_t uRest = uFrom + done * r.du, vRest = vFrom + done * r.dv;
    if (drawMode == kDrawNormal) {
      r.white ? RotateSpanOf<Pixel, kDrawNormal, true>(r.bits, r.palette, r.indices, out, x0, from, to, uRest,
                                                       vRest, r.du, r.dv, sr, r.stride, k)
              : RotateSpanOf<Pixel, kDrawNormal, false>(r.bits, r.palette, r.indices, out, x0, from, to, uRest,
                                                        vRest, r.du, r.dv, sr, r.stride, k);
    } else {
      RotateSpanOf<Pixel, kDrawAdditive, true>(r.bits, r.palette, r.indices, out, x0, from, to, uRest, vRest, r.du,
                                               r.dv, sr, r.stride, k);
    }
  });
}

// One nearest-pixel sample of the fast stretch.
template <typename Pixel>
void StretchPixel(Pixel* d, uint32_t p, int32_t drawMode, bool white, const uint32_t f[3], uint32_t ca,
                  const SurfaceAccess& s) {
  const uint32_t a = p >> 24;
  const uint32_t dv = *d;
  uint32_t out = 0;
  if (drawMode == kDrawNormal) {
    if (white) {
      if (a == 0) return;
      out = p;
      for (int i = 0; i < 3; ++i) out += (((dv & s.channel[i].mask) * (256 - a)) >> 8) & s.channel[i].mask;
    } else {
      const uint32_t alpha = a * ca / 255;
      if (alpha == 0) return;
      const uint32_t keep = 256 - alpha;
      for (int i = 0; i < 3; ++i) {
        const uint32_t m = s.channel[i].mask;
        out += (((p & m) * f[i] + (dv & m) * keep) >> 8) & m;
      }
    }
  } else {
    if (p == 0) return;
    for (int i = 0; i < 3; ++i) {
      const Channel& c = s.channel[i];
      const uint32_t sourcePart =
          white ? ((p & c.mask) >> c.shift) : ((((p & c.mask) >> c.shift) * f[i]) >> 8);
      out |= static_cast<uint32_t>(c.saturation[((dv & c.mask) >> c.shift) + sourcePart]) << c.shift;
    }
  }
  *d = static_cast<Pixel>(out);
}

template <typename Pixel>
void FastStretch(const SurfaceAccess& s, MemoryImage* src, const NativeDisplay* display, const Rect& dest,
                 const SourceRectF& from, const Color& color, int32_t drawMode, bool mirrored) {
  const uint32_t* colors = src->GetDisplayColors(display);
  if (colors == nullptr) return;
  const uint8_t* indices = src->IsPalettized() ? src->GetIndices() : nullptr;
  const int32_t width = src->GetWidth();
  const int32_t height = src->GetHeight();
  const bool white = color == Color::White;
  const auto ca = static_cast<uint32_t>(color.alpha);
  const uint32_t f[3] = {static_cast<uint32_t>(color.red) * ca / 255,
                         static_cast<uint32_t>(color.green) * ca / 255,
                         static_cast<uint32_t>(color.blue) * ca / 255};
  const auto us = static_cast<int64_t>(from.width * 65536 / dest.width);
  const auto vs = static_cast<int64_t>(from.height * 65536 / dest.height);
  // The drawn columns, and the source column of each, worked out once.
  const int32_t c0 = std::max(dest.x, 0);
  const int32_t c1 = std::min(dest.x + dest.width, s.width);
  if (c0 >= c1) return;
  std::vector<uint32_t> columns;
  for (int32_t column = c0; column < c1; ++column) {
    const int64_t i = mirrored ? dest.x + dest.width - 1 - column : column - dest.x;
    const int64_t u = static_cast<int64_t>(from.x * 65536) + i * us;
    columns.push_back(static_cast<uint32_t>(std::clamp<int32_t>(static_cast<int32_t>(u >> 16), 0, width - 1)));
  }
  // Plain normal samples are the over rule: a row gathers them for the over row kernel, and rows
  // from the same source row keep the gathered samples.
  const bool byRow = drawMode == kDrawNormal && white && !UsingReferenceSurfaceKernels();
  std::vector<uint32_t> samples(byRow ? columns.size() : 0);
  const auto n = static_cast<int32_t>(columns.size());
  int32_t gathered = -1;
  auto v = static_cast<int64_t>(from.y * 65536);
  for (int32_t j = 0; j < dest.height; ++j, v += vs) {
    const int32_t row = dest.y + j;
    if (row < 0 || row >= s.height) continue;
    const int32_t sy = std::clamp<int32_t>(static_cast<int32_t>(v >> 16), 0, height - 1);
    const size_t origin = static_cast<size_t>(sy) * static_cast<size_t>(width);
    Pixel* out = s.Row<Pixel>(row) + c0;
    if (byRow) {
      if (sy != gathered) {
        gathered = sy;
        if (indices != nullptr) {
          const uint8_t* line = indices + origin;
          for (int32_t k = 0; k < n; ++k) samples[static_cast<size_t>(k)] = colors[line[columns[static_cast<size_t>(k)]]];
        } else {
          const uint32_t* line = colors + origin;
          for (int32_t k = 0; k < n; ++k) samples[static_cast<size_t>(k)] = line[columns[static_cast<size_t>(k)]];
        }
      }
      FastKernels<Pixel>().overRow(out, samples.data(), n, s);
      continue;
    }
    for (int32_t k = 0; k < n; ++k) {
      const size_t at = origin + columns[static_cast<size_t>(k)];
      StretchPixel<Pixel>(out + k, indices != nullptr ? colors[indices[at]] : colors[at], drawMode, white, f, ca, s);
    }
  }
}

// The smooth stretch drawn straight onto the surface: what the memory image's smooth stretch makes
// in a transparent image of the clipped destination's size, a band of rows at a time and only
// the part on the surface, turned into display colours and drawn by the row kernels a blit of
// that image takes (each writes what the run walks write).
template <typename Pixel>
void SmoothStretchRows(const SurfaceAccess& s, MemoryImage* src, const NativeDisplay& display, const Rect& dest,
                       const Rect& destRect, const Rect& sourceRect, const Color& color, int32_t drawMode) {
  if (drawMode != kDrawNormal && drawMode != kDrawAdditive) return;
  const Rect within = sourceRect.Intersection(Rect(0, 0, src->GetWidth(), src->GetHeight()));
  Rect d;
  SourceRectF from;
  if (within.IsEmpty() ||
      !StretchMapRects(within, Rect(0, 0, dest.width, dest.height),
                       Rect(destRect.x - dest.x, destRect.y - dest.y, destRect.width, destRect.height), &d, &from) ||
      !src->HasSourcePixels()) {
    return;
  }
  // The part of the image's rectangle that lands on the surface.
  const Rect shown = d.Intersection(Rect(-dest.x, -dest.y, s.width, s.height));
  SmoothStretchTaps plan;
  if (shown.IsEmpty() || !PlanSmoothStretch(from, d.width, d.height, src->GetWidth(), src->GetHeight(), &plan)) {
    return;
  }
  SmoothStretchJob job =
      SmoothStretchJobFrom(plan, src->GetSourceBits(), src->GetPalette(), src->GetIndices(), src->GetWidth());
  job.dstStride = static_cast<size_t>(shown.width);
  job.firstColumn = shown.x - d.x;
  job.endColumn = job.firstColumn + shown.width;
  const bool white = color == Color::White;
  const auto ca = static_cast<uint32_t>(color.alpha);
  const SurfaceColor k{{static_cast<uint32_t>(color.red) * ca / 255, static_cast<uint32_t>(color.green) * ca / 255,
                        static_cast<uint32_t>(color.blue) * ca / 255},
                       ca};
  const SurfaceRowKernels<Pixel>& kernels = FastKernels<Pixel>();
  // Bands small enough to stay in the cache; the reference passes take all rows at once, since
  // each of their runs sums every source row.
  constexpr int32_t kBandPixels = 16384;
  bool fastPasses = &ActiveBlitKernels() != &ReferenceBlitKernels();
  // The fast passes write display colours themselves where the display's channels are narrow.
  job.display = NarrowChannels(display) ? &display : nullptr;
  int32_t bandRows = std::clamp(kBandPixels / shown.width, 1, shown.height);
  // The fast passes that write display colours write every pixel of a band: its buffer is not
  // cleared for them.
  std::unique_ptr<uint32_t[]> band =
      std::make_unique_for_overwrite<uint32_t[]>(static_cast<size_t>(bandRows) * job.dstStride);
  std::vector<uint32_t> colors(static_cast<size_t>(shown.width));
  const int32_t firstRow = shown.y - d.y, endRow = firstRow + shown.height;
  for (int32_t row = firstRow; row < endRow;) {
    job.firstRow = row;
    job.endRow = std::min(endRow, row + bandRows);
    const size_t size = static_cast<size_t>(job.endRow - row) * job.dstStride;
    if (job.display == nullptr) std::fill(band.get(), band.get() + size, 0u);
    job.dst = band.get();
    if (!fastPasses || !SmoothStretchFast(job)) {
      fastPasses = false;
      job.display = nullptr;
      job.endRow = endRow;
      band = std::make_unique<uint32_t[]>(static_cast<size_t>(job.endRow - row) * job.dstStride);
      job.dst = band.get();
      SmoothStretchReference(job);
    }
    for (int32_t i = row; i < job.endRow; ++i) {
      const uint32_t* line = band.get() + static_cast<size_t>(i - row) * job.dstStride;
      if (job.display == nullptr) {
        ToDisplayColors(line, colors.data(), shown.width, display);
        line = colors.data();
      }
      Pixel* out = s.Row<Pixel>(dest.y + d.y + i) + dest.x + shown.x;
      const int32_t n = shown.width;
      if (drawMode == kDrawNormal) {
        white ? kernels.overRow(out, line, n, s) : kernels.colorizedRow(out, line, n, k, s);
      } else {
        white ? kernels.addRow(out, line, n, s) : kernels.colorizedAddRow(out, line, n, k, s);
      }
    }
    row = job.endRow;
  }
}

}  // namespace

void DDImage::BltRotated(Image* source, float x, float y, const Rect& sourceRect, const Rect& clip,
                         const Color& color, int32_t drawMode, double angle, int32_t centerX,
                         int32_t centerY) {
  BltBilinearOnSurface(source, x, y, sourceRect, clip, color, drawMode, angle, centerX, centerY, false);
}

void DDImage::BltBilinearOnSurface(Image* source, float x, float y, const Rect& sourceRect, const Rect& clip,
                                   const Color& color, int32_t drawMode, double angle, int32_t centerX,
                                   int32_t centerY, bool shifted) {
  if (noSoftwareAccess) return;
  UpdateTransparencyFlags();
  if (IsD3DTarget()) {
    display_->GetD3D()->BltRotated(source, x, y, clip, color, drawMode, angle, centerX, centerY,
                                   sourceRect);
    return;
  }
  if (UsesMemoryPath()) {
    if (shifted) {
      MemoryImage::BltAtFloat(source, x, y, sourceRect, clip, color, drawMode);
    } else {
      MemoryImage::BltRotated(source, x, y, sourceRect, clip, color, drawMode, angle, centerX, centerY);
    }
    return;
  }
  // The rotated source rectangle's bounding box, cut to the clip, as the memory blit finds it.
  RotatedBox box;
  if (!RotatedBoundingBox(static_cast<float>(sourceRect.width), static_cast<float>(sourceRect.height), x, y, angle,
                          centerX, centerY, clip, &box)) {
    return;
  }
  const double left = box.left;
  const double top = box.top;
  const double right = box.right;
  const double bottom = box.bottom;
  auto* src = MemoryImageOf(source);
  if (src == nullptr) {
    FreeMemoryCopies();
    return;
  }
  src->UpdateTransparencyFlags();
  // The source rectangle cut to the source image, so that no tap reads outside it.
  const Rect sr = sourceRect.Intersection(Rect(0, 0, src->GetWidth(), src->GetHeight()));
  if (sr.IsEmpty() || sr.x != sourceRect.x || sr.y != sourceRect.y || !LockSurface()) return;
  const SurfaceAccess s = MakeSurfaceAccess(lockDesc_, *display_);
  const bool reference = UsingReferenceSurfaceKernels();
  auto draw = [&](auto pixel) {
    using Pixel = decltype(pixel);
    if (reference) {
      RotateRowsReference<Pixel>(s, src, sr, left, top, right - left, bottom - top, x, y, angle, centerX, centerY,
                                 color, drawMode);
    } else {
      RotateRows<Pixel>(s, src, sr, left, top, right - left, bottom - top, x, y, angle, centerX, centerY, color,
                        drawMode, shifted);
    }
  };
  if (s.bitCount == 16) {
    draw(uint16_t{});
  } else if (s.bitCount == 32) {
    draw(uint32_t{});
  }
  UnlockSurface();
  FreeMemoryCopies();
}

void DDImage::StretchBlt(Image* source, const Rect& destRect, const Rect& sourceRect,
                         const Rect& clip, const Color& color, int32_t drawMode, bool fast) {
  UpdateTransparencyFlags();
  if (IsD3DTarget()) {
    display_->GetD3D()->StretchBlt(source, destRect, sourceRect, clip, color, drawMode, fast, false);
    return;
  }
  if (display_ == nullptr) {
    MemoryImage::StretchBlt(source, destRect, sourceRect, clip, color, drawMode, fast);
    return;
  }
  Rect dest;
  SourceRectF from;
  if (!StretchMapRects(sourceRect, clip, destRect, &dest, &from)) return;
  auto* src = MemoryImageOf(source);
  // An image whose surface cannot be made (one with translucent pixels) is drawn in its own pixels,
  // which it would otherwise lose.
  if (fast && GetSurface() == nullptr) {
    MemoryImage::StretchBlt(source, destRect, sourceRect, clip, color, drawMode, true);
    return;
  }
  if (fast) {
    auto* surfaceSource = dynamic_cast<DDImage*>(source);
    if (surfaceSource != nullptr && color == Color::White && drawMode == kDrawNormal &&
        !surfaceSource->HasTranslucent() && surfaceSource->GetSurface() != nullptr) {
      HardwareCopy(surfaceSource,
                   dd::RECT{static_cast<int32_t>(from.x), static_cast<int32_t>(from.y),
                            static_cast<int32_t>(from.x + from.width),
                            static_cast<int32_t>(from.y + from.height)},
                   dd::RECT{dest.x, dest.y, dest.x + dest.width, dest.y + dest.height});
    } else if (src != nullptr && !noSoftwareAccess && LockSurface()) {
      const SurfaceAccess s = MakeSurfaceAccess(lockDesc_, *display_);
      s.bitCount == 16 ? FastStretch<uint16_t>(s, src, display_, dest, from, color, drawMode, false)
                       : FastStretch<uint32_t>(s, src, display_, dest, from, color, drawMode, false);
      UnlockSurface();
    } else {
      return;
    }
    FreeMemoryCopies();
    return;
  }
  // Transparent pixels send the smooth stretch to memory even when keyed from the top left.
  if (UsesMemoryPath() || hasTransparent_ || GetSurface() == nullptr) {
    MemoryImage::StretchBlt(source, destRect, sourceRect, clip, color, drawMode, false);
    return;
  }
  if (!UsingReferenceSurfaceKernels()) {
    if (src != nullptr && !noSoftwareAccess && LockSurface()) {
      const SurfaceAccess s = MakeSurfaceAccess(lockDesc_, *display_);
      s.bitCount == 16 ? SmoothStretchRows<uint16_t>(s, src, *display_, dest, destRect, sourceRect, color, drawMode)
                       : SmoothStretchRows<uint32_t>(s, src, *display_, dest, destRect, sourceRect, color, drawMode);
      UnlockSurface();
    }
    FreeMemoryCopies();
    return;
  }
  // The reference: resample into a temporary image of the clipped size, then draw it with colour
  // and mode.
  MemoryImage scaled(GetApplication());
  scaled.Create(dest.width, dest.height);
  scaled.StretchBlt(source, Rect(destRect.x - dest.x, destRect.y - dest.y, destRect.width, destRect.height),
                    sourceRect, Rect(0, 0, dest.width, dest.height), Color::White, kDrawNormal, false);
  Blt(&scaled, dest.x, dest.y, Rect(0, 0, dest.width, dest.height), color, drawMode);
  FreeMemoryCopies();
}

void DDImage::StretchBltMirrored(Image* source, const Rect& destRect, const Rect& sourceRect,
                                 const Rect& clip, const Color& color, int32_t drawMode, bool fast) {
  UpdateTransparencyFlags();
  if (IsD3DTarget()) {
    display_->GetD3D()->StretchBlt(source, destRect, sourceRect, clip, color, drawMode, fast, true);
    return;
  }
  Rect dest;
  SourceRectF from;
  auto* src = MemoryImageOf(source);
  if (display_ == nullptr || src == nullptr || noSoftwareAccess ||
      !StretchMapRectsMirrored(sourceRect, clip, destRect, &dest, &from) || !LockSurface()) {
    return;
  }
  const SurfaceAccess s = MakeSurfaceAccess(lockDesc_, *display_);
  s.bitCount == 16 ? FastStretch<uint16_t>(s, src, display_, dest, from, color, drawMode, true)
                   : FastStretch<uint32_t>(s, src, display_, dest, from, color, drawMode, true);
  UnlockSurface();
  FreeMemoryCopies();
}

}  // namespace Frost
