// Convex polygons walked row by row: each row's span is cut at the edges (top-left rule), its
// texels gathered into a row of display colours (or read in place when the row is a plain run of
// the texture, past its long clear stretches), and the row written by the surface blitters'
// kernels, chosen once a draw for the target's layout.
#include "framework/d3d/quad_raster.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "framework/d3d/quad_bilinear_avx2.h"
#include "framework/display/surface_blit_rows.h"

namespace Frost {

NativeDisplay DisplayOfMasks(uint32_t bitCount, uint32_t red, uint32_t green, uint32_t blue) {
  NativeDisplay d;
  d.bitCount = static_cast<int32_t>(bitCount);
  d.redMask = static_cast<int32_t>(red);
  d.greenMask = static_cast<int32_t>(green);
  d.blueMask = static_cast<int32_t>(blue);
  d.redBits = std::popcount(red);
  d.greenBits = std::popcount(green);
  d.blueBits = std::popcount(blue);
  d.redShift = red == 0 ? 0 : std::countr_zero(red);
  d.greenShift = green == 0 ? 0 : std::countr_zero(green);
  d.blueShift = blue == 0 ? 0 : std::countr_zero(blue);
  return d;
}

namespace {

// The fewest clear texels between two runs of a row: shorter gaps stay inside a run.
constexpr int32_t kShortestGap = 128;

}  // namespace

void FindTexelRuns(const uint32_t* colors, int32_t w, int32_t h, std::vector<uint32_t>* rowRuns,
                   std::vector<TexelRun>* runs, Rect* ink) {
  rowRuns->assign(1, 0);
  runs->clear();
  bool whole = true;
  int32_t left = w, right = 0, top = h, bottom = 0;
  for (int32_t y = 0; y < h; ++y) {
    const uint32_t* row = colors + static_cast<size_t>(y) * static_cast<size_t>(w);
    const size_t first = runs->size();
    for (int32_t x = 0; x < w;) {
      while (x < w && (row[x] >> 24) == 0) ++x;
      if (x == w) break;
      const int32_t start = x;
      while (x < w && (row[x] >> 24) != 0) ++x;
      if (runs->size() > first && start - runs->back().x1 < kShortestGap) {
        runs->back().x1 = x;
      } else {
        runs->push_back(TexelRun{start, x});
      }
    }
    whole = whole && runs->size() == first + 1 && runs->back().x0 == 0 && runs->back().x1 == w;
    if (runs->size() > first) {
      left = std::min(left, (*runs)[first].x0);
      right = std::max(right, runs->back().x1);
      top = std::min(top, y);
      bottom = y + 1;
    }
    rowRuns->push_back(static_cast<uint32_t>(runs->size()));
  }
  *ink = top < bottom ? Rect(left, top, right - left, bottom - top) : Rect();
  if (whole) {
    rowRuns->clear();
    runs->clear();
  }
}

void SingleRunSpans(const std::vector<uint32_t>& rowRuns, const std::vector<TexelRun>& runs,
                    std::vector<DrawnSpan>* spans) {
  spans->clear();
  if (runs.empty()) return;
  for (size_t y = 0; y + 1 < rowRuns.size(); ++y) {
    const uint32_t first = rowRuns[y], end = rowRuns[y + 1];
    if (end - first > 1) {
      spans->clear();
      return;
    }
    spans->push_back(first == end ? DrawnSpan{0, 0} : DrawnSpan{runs[first].x0, runs[first].x1});
  }
}

namespace {

constexpr int32_t kMaxVertices = 64;
// Screen positions beyond this are not drawn here (spans and fixed-point steps stay in range).
constexpr double kMaxCoordinate = 1 << 20;

// Texel coordinates (u times width, v times height) at pixel (x, y): u = ux x + uy y + u0.
struct Affine {
  double ux, uy, u0, vx, vy, v0;
};

// The affine map through the three vertices that span the largest triangle, checked at every
// other vertex. False when the polygon has no area or its texture coordinates are not affine.
bool SolveAffine(const QuadDraw& d, double tw, double th, Affine* a, bool* empty) {
  const d3d::D3DTLVERTEX* p = d.vertices;
  double best = 0;
  int32_t k = 0;
  for (int32_t i = 1; i + 1 < d.count; ++i) {
    const double det = (p[i].x - p[0].x) * (p[i + 1].y - p[0].y) - (p[i + 1].x - p[0].x) * (p[i].y - p[0].y);
    if (std::fabs(det) > std::fabs(best)) {
      best = det;
      k = i;
    }
  }
  if (std::fabs(best) < 1e-6) {
    *empty = true;
    return true;
  }
  const double dx1 = p[k].x - p[0].x, dy1 = p[k].y - p[0].y;
  const double dx2 = p[k + 1].x - p[0].x, dy2 = p[k + 1].y - p[0].y;
  const double du1 = (p[k].u - p[0].u) * tw, du2 = (p[k + 1].u - p[0].u) * tw;
  const double dv1 = (p[k].v - p[0].v) * th, dv2 = (p[k + 1].v - p[0].v) * th;
  a->ux = (du1 * dy2 - du2 * dy1) / best;
  a->uy = (dx1 * du2 - dx2 * du1) / best;
  a->vx = (dv1 * dy2 - dv2 * dy1) / best;
  a->vy = (dx1 * dv2 - dx2 * dv1) / best;
  // Texture coordinates in float are a little off for tiles whose size is not a power of two: a
  // step within a hair of 0 or 1 texel a pixel is taken as exact, so such quads stay plain runs.
  // Below 1.5 the nearest whole number (halves away from 0, a zero keeping the sign, as
  // std::round gives it) is -1, 0 or 1, found without the library call.
  for (double* c : {&a->ux, &a->uy, &a->vx, &a->vy}) {
    if (!(std::fabs(*c) < 1.5)) continue;
    const double whole = *c >= 0.5 ? 1.0 : (*c <= -0.5 ? -1.0 : *c * 0.0);
    if (std::fabs(*c - whole) < 1e-5) *c = whole;
  }
  a->u0 = p[0].u * tw - a->ux * p[0].x - a->uy * p[0].y;
  a->v0 = p[0].v * th - a->vx * p[0].x - a->vy * p[0].y;
  const double slackU = 1e-3 * std::max(1.0, tw), slackV = 1e-3 * std::max(1.0, th);
  for (int32_t i = 0; i < d.count; ++i) {
    const double u = a->ux * p[i].x + a->uy * p[i].y + a->u0;
    const double v = a->vx * p[i].x + a->vy * p[i].y + a->v0;
    if (std::fabs(u - p[i].u * tw) > slackU || std::fabs(v - p[i].v * th) > slackV) return false;
  }
  return true;
}

// Whether the polygon is a rectangle of the axes with its corners in order around it (its edges
// in turn vertical and horizontal, or horizontal and vertical). Such a polygon is convex: its four
// turns all go the same way, or none turns when it has no area.
bool AxisRectangle(const QuadDraw& d) {
  if (d.count != 4) return false;
  const d3d::D3DTLVERTEX* p = d.vertices;
  return (p[0].x == p[1].x && p[1].y == p[2].y && p[2].x == p[3].x && p[3].y == p[0].y) ||
         (p[0].y == p[1].y && p[1].x == p[2].x && p[2].y == p[3].y && p[3].x == p[0].x);
}

// Convex: every turn the same way (straight runs allowed).
bool Convex(const d3d::D3DTLVERTEX* p, int32_t n) {
  int sign = 0;
  for (int32_t i = 0; i < n; ++i) {
    const d3d::D3DTLVERTEX& a = p[i];
    const d3d::D3DTLVERTEX& b = p[(i + 1) % n];
    const d3d::D3DTLVERTEX& c = p[(i + 2) % n];
    const double cross = (static_cast<double>(b.x) - a.x) * (static_cast<double>(c.y) - b.y) -
                         (static_cast<double>(b.y) - a.y) * (static_cast<double>(c.x) - b.x);
    const int s = cross > 0 ? 1 : (cross < 0 ? -1 : 0);
    if (s != 0 && sign != 0 && s != sign) return false;
    if (s != 0) sign = s;
  }
  return true;
}

// Snaps a value within a millionth of an integer onto it.
bool NearInteger(double v) { return std::fabs(v - std::round(v)) < 1e-6; }

int32_t Clamp(int64_t v, int32_t limit) { return static_cast<int32_t>(std::clamp<int64_t>(v, 0, limit - 1)); }

// The bilinear mix of four ARGB texels, fractions in 1/256: each channel mixed across in x (the
// sum's top 8 bits of 16), then the two rows in y alike.
inline uint32_t Bilinear(uint32_t c00, uint32_t c10, uint32_t c01, uint32_t c11, uint32_t fx, uint32_t fy) {
  const uint32_t gx = 256 - fx, gy = 256 - fy;
#if defined(__SSE2__)
  // The same products in 16-bit lanes (each at most 255 * 256, and so each sum).
  const __m128i zero = _mm_setzero_si128();
  const __m128i wx = _mm_set_epi16(static_cast<int16_t>(fx), static_cast<int16_t>(fx), static_cast<int16_t>(fx),
                                   static_cast<int16_t>(fx), static_cast<int16_t>(gx), static_cast<int16_t>(gx),
                                   static_cast<int16_t>(gx), static_cast<int16_t>(gx));
  const __m128i wy = _mm_set_epi16(static_cast<int16_t>(fy), static_cast<int16_t>(fy), static_cast<int16_t>(fy),
                                   static_cast<int16_t>(fy), static_cast<int16_t>(gy), static_cast<int16_t>(gy),
                                   static_cast<int16_t>(gy), static_cast<int16_t>(gy));
  const auto across = [&](uint32_t left, uint32_t right) {
    const __m128i m = _mm_mullo_epi16(
        _mm_unpacklo_epi8(_mm_set_epi32(0, 0, static_cast<int>(right), static_cast<int>(left)), zero), wx);
    return _mm_srli_epi16(_mm_add_epi16(m, _mm_srli_si128(m, 8)), 8);
  };
  const __m128i m = _mm_mullo_epi16(_mm_unpacklo_epi64(across(c00, c10), across(c01, c11)), wy);
  const __m128i sum = _mm_srli_epi16(_mm_add_epi16(m, _mm_srli_si128(m, 8)), 8);
  return static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(sum, zero)));
#else
  const uint32_t topRb = (((c00 & 0xFF00FF) * gx + (c10 & 0xFF00FF) * fx) >> 8) & 0xFF00FF;
  const uint32_t topAg = (((c00 >> 8) & 0xFF00FF) * gx + ((c10 >> 8) & 0xFF00FF) * fx) >> 8 & 0xFF00FF;
  const uint32_t botRb = (((c01 & 0xFF00FF) * gx + (c11 & 0xFF00FF) * fx) >> 8) & 0xFF00FF;
  const uint32_t botAg = (((c01 >> 8) & 0xFF00FF) * gx + ((c11 >> 8) & 0xFF00FF) * fx) >> 8 & 0xFF00FF;
  const uint32_t rb = ((topRb * gy + botRb * fy) >> 8) & 0xFF00FF;
  const uint32_t ag = ((topAg * gy + botAg * fy) >> 8) & 0xFF00FF;
  return rb | (ag << 8);
#endif
}

// How a row of display colours is written.
struct RowWriter {
  QuadBlend blend;
  bool white;
  SurfaceColor color;

  // A plain copy: white, no blending (the only kernel without an area form).
  bool PlainCopy() const { return white && blend == QuadBlend::kCopy; }

  template <typename Pixel>
  void Write(const SurfaceRowKernels<Pixel>& k, Pixel* dst, const uint32_t* p, int32_t n, const SurfaceAccess& s) const {
    if (PlainCopy()) {
      k.copy(dst, p, n);
    } else if (white) {
      (blend == QuadBlend::kAdd ? k.addRow : k.overRow)(dst, p, n, s);
    } else {
      // A tinted copy reads opaque texels only, which the colourised rule scales by the colour.
      (blend == QuadBlend::kAdd ? k.colorizedAddRow : k.colorizedRow)(dst, p, n, color, s);
    }
  }

  // The rows of an area through the area form of the kernel Write takes (not for a plain copy).
  template <typename Pixel>
  void WriteRows(const SurfaceRowKernels<Pixel>& k, const SurfaceRows<Pixel>& rows, const SurfaceAccess& s) const {
    if (white) {
      (blend == QuadBlend::kAdd ? k.addRows : k.overRows)(rows, s);
    } else {
      (blend == QuadBlend::kAdd ? k.colorizedAddRows : k.colorizedRows)(rows, color, s);
    }
  }

  // Calls body(write) with write(dst, colors, n) bound to the kernel Write takes, chosen here.
  template <typename Pixel, typename Body>
  void WithKernel(const SurfaceRowKernels<Pixel>& k, const SurfaceAccess& s, Body body) const {
    if (PlainCopy()) {
      const auto kernel = k.copy;
      body([kernel](Pixel* dst, const uint32_t* p, int32_t n) { kernel(dst, p, n); });
    } else if (white) {
      const auto kernel = blend == QuadBlend::kAdd ? k.addRow : k.overRow;
      body([kernel, &s](Pixel* dst, const uint32_t* p, int32_t n) { kernel(dst, p, n, s); });
    } else {
      const auto kernel = blend == QuadBlend::kAdd ? k.colorizedAddRow : k.colorizedRow;
      const SurfaceColor c = color;
      body([kernel, c, &s](Pixel* dst, const uint32_t* p, int32_t n) { kernel(dst, p, n, c, s); });
    }
  }
};

// Rows y0 .. y1 - 1 of the target from x0 to x1, read in place from the texture from texel
// (tx, ty) on: a plain copy onto a 16-bit target from the texture's own pixels when it has them.
// The kernel is chosen once for all the rows, and the rows are stepped down by the pitch, which
// must be a whole number of pixels when there is more than one row.
template <typename Pixel>
void InPlaceRows(const RowWriter& w, const SurfaceRowKernels<Pixel>& k, const SurfaceAccess& s, const QuadTexture& tex,
                 int32_t x0, int32_t x1, int32_t y0, int32_t y1, int64_t tx, int64_t ty) {
  const int32_t n = x1 - x0;
  const auto width = static_cast<ptrdiff_t>(tex.width);
  const ptrdiff_t step = s.pitch / static_cast<int32_t>(sizeof(Pixel));
  Pixel* const top = s.Row<Pixel>(y0) + x0;
  const ptrdiff_t first = static_cast<ptrdiff_t>(ty) * width + static_cast<ptrdiff_t>(tx);
  if constexpr (sizeof(Pixel) == 2) {
    if (tex.pixels16 != nullptr && w.PlainCopy()) {
      const uint16_t* src = tex.pixels16 + first;
      Pixel* dst = top;
      for (int32_t y = y0; y < y1; ++y, src += width, dst += step) {
        std::memcpy(dst, src, static_cast<size_t>(n) * sizeof(Pixel));
      }
      return;
    }
  }
  // Rows of one run at most, or a texture without runs: the kernels take all of the quad's rows in
  // one call, each row cut to its run's span (a copy has no such form and goes row by row).
  if (!w.PlainCopy() && (tex.runs == nullptr || tex.spans != nullptr)) {
    const SurfaceRows<Pixel> area{top, step, tex.colors + first, width, n, y1 - y0,
                                  tex.spans != nullptr ? tex.spans + ty : nullptr, static_cast<int32_t>(tx)};
    w.WriteRows(k, area, s);
    return;
  }
  // Texels tx .. tx + n - 1 of each texture row from ty on, only the row's runs when the texture
  // has them. The rows' runs follow one another in the list, so one pointer walks them all; a
  // quad across the texture's ink (every run lies inside it) writes them as they are, any other
  // cuts them to its texels.
  w.WithKernel(k, s, [&](const auto& write) {
    const uint32_t* src = tex.colors + first;
    Pixel* dst = top;
    if (tex.runs == nullptr) {
      for (int32_t y = y0; y < y1; ++y, src += width, dst += step) write(dst, src, n);
      return;
    }
    const uint32_t* bounds = tex.rowRuns + ty;
    const uint32_t* const stop = bounds + (y1 - y0);
    const TexelRun* r = tex.runs + *bounds;
    const auto from = static_cast<int32_t>(tx), to = static_cast<int32_t>(tx + n);
    const int32_t inkLeft = tex.ink != nullptr ? tex.ink->x : 0;
    const int32_t inkRight = tex.ink != nullptr ? tex.ink->x + tex.ink->width : tex.width;
    // The fast kernels take kStep pixels a step and a last, shorter group through buffers. A run
    // that ends where the texture's does (not cut by the quad) is padded out to whole steps with
    // the clear texels after it, up to the texture row's end and the target row's (the next run
    // lies further on): every kernel but the copy leaves the target alone under a texel of
    // alpha 0 (display colour 0), so the bytes are the same and the short group is skipped.
    constexpr int32_t kStep = sizeof(Pixel) == 2 ? 16 : 8;
    static_assert(kStep < kShortestGap, "a padded run stops short of the next");
    const bool pad = !w.PlainCopy();
    // Past the last texel a run may be padded to (a copy pads none).
    const int32_t rowEnd = pad ? std::min(tex.width, from + (s.width - x0)) : 0;
    const auto padded = [rowEnd](const TexelRun* run, int32_t a) {
      const int32_t count = run->x1 - a;
      const int32_t whole = (count + kStep - 1) & -kStep;
      return whole <= rowEnd - a ? whole : count;
    };
    if (from <= inkLeft && inkRight <= to) {
      for (; bounds != stop; src += width, dst += step) {
        for (const TexelRun* last = tex.runs + *++bounds; r != last; ++r) {
          write(dst + (r->x0 - from), src + (r->x0 - from), padded(r, r->x0));
        }
      }
      return;
    }
    for (; bounds != stop; src += width, dst += step) {
      for (const TexelRun* last = tex.runs + *++bounds; r != last; ++r) {
        const int32_t a = std::max(r->x0, from);
        if (r->x1 <= to) {
          if (a < r->x1) write(dst + (a - from), src + (a - from), padded(r, a));
        } else if (a < to) {
          write(dst + (a - from), src + (a - from), to - a);
        }
      }
    }
  });
}

struct Span {
  int32_t y, x0, x1;
};

// a / b rounded down, for b > 0.
inline int64_t FloorDiv(int64_t a, int64_t b) { return a / b - (a % b != 0 && a < 0 ? 1 : 0); }

// Narrows [*lo, *hi) to the samples i where c + i step >= bound: since that holds on a prefix or
// a suffix of them (or all, or none), the first or last sample that keeps it is a division.
inline void KeepAtLeast(int64_t c, int64_t step, int64_t bound, int32_t* lo, int32_t* hi) {
  if (*lo >= *hi) return;
  if (step == 0) {
    if (c < bound) *hi = *lo;
  } else if (step > 0) {
    const int64_t first = -FloorDiv(c - bound, step);  // ceil((bound - c) / step)
    if (first > *lo) *lo = static_cast<int32_t>(std::min<int64_t>(first, *hi));
  } else {
    const int64_t end = FloorDiv(c - bound, -step) + 1;
    if (end < *hi) *hi = static_cast<int32_t>(std::max<int64_t>(end, *lo));
  }
}

// The samples [*lo, *hi) of a bilinear row (sample i at fu + i du, fv + i dv, in 1/65536 texel,
// less half a texel) whose clamped taps can reach the texture's ink; the others are 0.
void InkedSamples(const QuadTexture& t, int64_t fu, int64_t fv, int64_t du, int64_t dv, int32_t* lo, int32_t* hi) {
  const Rect& ink = *t.ink;
  if (ink.IsEmpty()) {
    *hi = *lo;
    return;
  }
  constexpr int64_t kOne = 65536;
  // The taps x and x + 1, clamped, reach columns left .. right - 1 when x + 1 >= left and
  // x < right, x being the coordinate's whole part (a bound at the texture's edge holds for every
  // x, clamped onto it); x < right is -coordinate >= 1 - right texels.
  if (ink.x > 0) KeepAtLeast(fu, du, (int64_t{ink.x} - 1) * kOne, lo, hi);
  if (ink.x + ink.width < t.width) KeepAtLeast(-fu, -du, 1 - (int64_t{ink.x} + ink.width) * kOne, lo, hi);
  if (ink.y > 0) KeepAtLeast(fv, dv, (int64_t{ink.y} - 1) * kOne, lo, hi);
  if (ink.y + ink.height < t.height) KeepAtLeast(-fv, -dv, 1 - (int64_t{ink.y} + ink.height) * kOne, lo, hi);
}

// Whether a row's n coordinates from c by step lie within 2^30 of 0 (the AVX2 walk's lanes).
bool Near(int64_t c, int64_t step, int32_t n) {
  constexpr int64_t kNear = int64_t{1} << 30;
  const int64_t last = c + step * (n - 1);
  return c > -kNear && c < kNear && last > -kNear && last < kNear;
}

// Whole parts without a library call (the hot loops run once a row).
inline int64_t FloorOf(double v) {
  const auto i = static_cast<int64_t>(v);
  return i - (v < static_cast<double>(i) ? 1 : 0);
}
inline int64_t CeilOf(double v) { return -FloorOf(-v); }

// A non-horizontal edge from its upper end: x = x0 + (y - y0) * slope for y in [y0, y1).
struct Edge {
  double y0, y1, x0, slope;
};

// Calls `row` for every row span of the polygon inside the clip: rows whose centre y lies in
// [top, bottom), pixels whose centre x lies in [left, right) of the row. Each edge's crossing is
// worked out from its upper end, so two polygons sharing an edge cut it alike.
template <typename RowFn>
void WalkSpans(const QuadDraw& d, RowFn row) {
  const d3d::D3DTLVERTEX* p = d.vertices;
  Edge edges[kMaxVertices];
  int32_t count = 0;
  double top = p[0].y, bottom = p[0].y;
  for (int32_t i = 0; i < d.count; ++i) {
    const d3d::D3DTLVERTEX* a = &p[i];
    const d3d::D3DTLVERTEX* b = &p[(i + 1) % d.count];
    top = std::min<double>(top, a->y);
    bottom = std::max<double>(bottom, a->y);
    if (a->y == b->y) continue;
    if (a->y > b->y) std::swap(a, b);
    edges[count++] = Edge{a->y, b->y, a->x, (static_cast<double>(b->x) - a->x) / (static_cast<double>(b->y) - a->y)};
  }
  const auto y0 = static_cast<int32_t>(std::max<int64_t>(CeilOf(top), d.clip.y));
  const auto y1 = static_cast<int32_t>(std::min<int64_t>(CeilOf(bottom), int64_t{d.clip.y} + d.clip.height));
  for (int32_t y = y0; y < y1; ++y) {
    double left = 0, right = 0;
    int hits = 0;
    for (int32_t i = 0; i < count; ++i) {
      const Edge& e = edges[i];
      if (y < e.y0 || y >= e.y1) continue;
      const double x = e.x0 + (y - e.y0) * e.slope;
      if (hits == 0) {
        left = right = x;
      } else {
        left = std::min(left, x);
        right = std::max(right, x);
      }
      ++hits;
    }
    if (hits < 2) continue;
    const auto x0 = static_cast<int32_t>(std::max<int64_t>(CeilOf(left), d.clip.x));
    const auto x1 = static_cast<int32_t>(std::min<int64_t>(CeilOf(right), int64_t{d.clip.x} + d.clip.width));
    if (x0 < x1) row(Span{y, x0, x1});
  }
}

// The pixels of an axis-aligned rectangle (AxisRectangle) inside the clip: the same span on
// every row.
void RectangleSpans(const QuadDraw& d, int32_t* x0, int32_t* x1, int32_t* y0, int32_t* y1) {
  const d3d::D3DTLVERTEX* p = d.vertices;
  const double left = std::min({p[0].x, p[1].x, p[2].x}), right = std::max({p[0].x, p[1].x, p[2].x});
  const double top = std::min({p[0].y, p[1].y, p[2].y}), bottom = std::max({p[0].y, p[1].y, p[2].y});
  *x0 = static_cast<int32_t>(std::max<int64_t>(CeilOf(left), d.clip.x));
  *x1 = static_cast<int32_t>(std::min<int64_t>(CeilOf(right), int64_t{d.clip.x} + d.clip.width));
  *y0 = static_cast<int32_t>(std::max<int64_t>(CeilOf(top), d.clip.y));
  *y1 = static_cast<int32_t>(std::min<int64_t>(CeilOf(bottom), int64_t{d.clip.y} + d.clip.height));
}

template <typename Pixel>
void DrawRows(const QuadTarget& t, const QuadDraw& d, const Affine& a, bool rectangle, const RowWriter& w,
              const SurfaceRowKernels<Pixel>& kernels) {
  const SurfaceAccess& s = t.access;
  std::vector<uint32_t>& buffer = *t.scratch;
  const QuadTexture* tex = d.texture;
  if (tex == nullptr) {
    uint32_t diffuse = d.diffuse;
    if (d.blend == QuadBlend::kCopy) diffuse |= 0xFF000000u;
    const uint32_t color = QuadDisplayColor(diffuse, s.bitCount == 16);
    WalkSpans(d, [&](const Span& r) {
      const auto n = static_cast<size_t>(r.x1 - r.x0);
      if (buffer.size() < n) buffer.resize(n);
      std::fill(buffer.begin(), buffer.begin() + static_cast<ptrdiff_t>(n), color);
      w.Write(kernels, s.Row<Pixel>(r.y) + r.x0, buffer.data(), r.x1 - r.x0, s);
    });
    return;
  }
  const int32_t tw = tex->width, th = tex->height;
  // Unrotated and unscaled, with texel centres on pixel centres: rows are runs of the texture
  // (bilinear sampling gives the texels themselves there).
  const bool plain = a.ux == 1.0 && a.uy == 0.0 && a.vx == 0.0 && a.vy == 1.0 &&
                     (!d.linear || (NearInteger(a.u0 - 0.5) && NearInteger(a.v0 - 0.5)));
  const bool linear = d.linear && !plain;
  int32_t x0, x1, y0, y1;
  if (plain && rectangle) {
    RectangleSpans(d, &x0, &x1, &y0, &y1);
    // Rows of the texture one under the other: read in place when all of them lie inside it.
    if (x0 >= x1 || y0 >= y1) return;
    const int64_t tx = FloorOf(a.ux * x0 + a.u0 + 1e-6);
    const int64_t ty = FloorOf(a.vy * y0 + a.v0 + 1e-6);
    if (tx >= 0 && tx + (x1 - x0) <= tw && ty >= 0 && ty + (y1 - y0) <= th &&
        s.pitch % static_cast<int32_t>(sizeof(Pixel)) == 0) {
      InPlaceRows(w, kernels, s, *tex, x0, x1, y0, y1, tx, ty);
      return;
    }
  }
  const bool narrow = s.bitCount == 16;
  constexpr double kOne = 65536.0;
  const auto du = static_cast<int64_t>(std::llround(a.ux * kOne));
  const auto dv = static_cast<int64_t>(std::llround(a.vx * kOne));
  // Bilinear rows eight samples a step where the processor has AVX2 (the same bytes).
  const bool avx2Walk = linear && SurfaceKernelsUseAvx2() && !UsingReferenceSurfaceKernels();
  WalkSpans(d, [&](const Span& r) {
    int32_t n = r.x1 - r.x0;
    Pixel* dst = s.Row<Pixel>(r.y) + r.x0;
    double u = a.ux * r.x0 + a.uy * r.y + a.u0;
    double v = a.vx * r.x0 + a.vy * r.y + a.v0;
    if (plain) {
      const int64_t tx = FloorOf(u + 1e-6);
      const int64_t ty = FloorOf(v + 1e-6);
      if (tx >= 0 && tx + n <= tw && ty >= 0 && ty < th) {
        InPlaceRows(w, kernels, s, *tex, r.x0, r.x1, r.y, r.y + 1, tx, ty);
        return;
      }
    }
    // Room for the AVX2 walk's last group of eight.
    const auto room = static_cast<size_t>(n) + (avx2Walk ? 7 : 0);
    if (buffer.size() < room) buffer.resize(room);
    uint32_t* out = buffer.data();
    if (linear) {
      int64_t fu = FloorOf((u - 0.5) * kOne);
      int64_t fv = FloorOf((v - 0.5) * kOne);
      if (tex->ink != nullptr) {
        int32_t lo = 0, hi = n;
        InkedSamples(*tex, fu, fv, du, dv, &lo, &hi);
        if (lo >= hi) return;
        fu += lo * du;
        fv += lo * dv;
        dst += lo;
        n = hi - lo;
      }
      int32_t i = 0;
      if (avx2Walk && Near(fu, du, n) && Near(fv, dv, n)) {
        quad_avx2::BilinearRow(out, tex->argb, tw, th, fu, fv, du, dv, n, narrow);
        i = n;
      }
      for (; i < n; ++i, fu += du, fv += dv) {
        const int64_t ix = fu >> 16, iy = fv >> 16;
        const auto fx = static_cast<uint32_t>((fu >> 8) & 0xFF), fy = static_cast<uint32_t>((fv >> 8) & 0xFF);
        uint32_t c00, c10, c01, c11;
        if (ix >= 0 && ix + 1 < tw && iy >= 0 && iy + 1 < th) {
          const uint32_t* r0 = tex->argb + static_cast<size_t>(iy) * static_cast<size_t>(tw) + static_cast<size_t>(ix);
          c00 = r0[0];
          c10 = r0[1];
          c01 = r0[tw];
          c11 = r0[tw + 1];
        } else {
          const int32_t x0 = Clamp(ix, tw), x1 = Clamp(ix + 1, tw);
          const uint32_t* r0 = tex->argb + static_cast<size_t>(Clamp(iy, th)) * static_cast<size_t>(tw);
          const uint32_t* r1 = tex->argb + static_cast<size_t>(Clamp(iy + 1, th)) * static_cast<size_t>(tw);
          c00 = r0[x0];
          c10 = r0[x1];
          c01 = r1[x0];
          c11 = r1[x1];
        }
        // Four transparent taps mix to nothing; four equal ones to themselves.
        if (((c00 | c10 | c01 | c11) >> 24) == 0) {
          out[i] = 0;
        } else if (c00 == c10 && c00 == c01 && c00 == c11) {
          out[i] = QuadDisplayColor(c00, narrow);
        } else {
          out[i] = QuadDisplayColor(Bilinear(c00, c10, c01, c11, fx, fy), narrow);
        }
      }
    } else {
      // A hair of slack puts a centre that lands on a texel edge in the texel right of it.
      int64_t fu = FloorOf((u + 1e-6) * kOne);
      int64_t fv = FloorOf((v + 1e-6) * kOne);
      for (int32_t i = 0; i < n; ++i, fu += du, fv += dv) {
        out[i] = tex->colors[static_cast<size_t>(Clamp(fv >> 16, th)) * static_cast<size_t>(tw) +
                             static_cast<size_t>(Clamp(fu >> 16, tw))];
      }
    }
    w.Write(kernels, dst, out, n, s);
  });
}

}  // namespace

bool DrawQuad(const QuadTarget& target, const QuadDraw& draw) {
  if (draw.count < 3 || draw.count > kMaxVertices || draw.vertices == nullptr) return false;
  if (draw.texture != nullptr && (draw.texture->colors == nullptr || (draw.linear && draw.texture->argb == nullptr) ||
                                  draw.texture->width <= 0 || draw.texture->height <= 0)) {
    return false;
  }
  for (int32_t i = 0; i < draw.count; ++i) {
    const d3d::D3DTLVERTEX& p = draw.vertices[i];
    if (!(std::fabs(p.x) < kMaxCoordinate && std::fabs(p.y) < kMaxCoordinate)) return false;
  }
  const bool rectangle = AxisRectangle(draw);
  if (!rectangle && !Convex(draw.vertices, draw.count)) return false;
  const double tw = draw.texture != nullptr ? draw.texture->width : 1.0;
  const double th = draw.texture != nullptr ? draw.texture->height : 1.0;
  Affine affine{};
  bool empty = false;
  if (!SolveAffine(draw, tw, th, &affine, &empty)) return false;
  const Rect clip = draw.clip.Intersection(Rect(0, 0, target.access.width, target.access.height));
  if (empty || clip.IsEmpty()) return true;
  QuadDraw d = draw;
  d.clip = clip;

  RowWriter writer{draw.blend, true, {}};
  if (draw.texture != nullptr) {
    const uint32_t alpha = draw.modulateAlpha && draw.blend != QuadBlend::kCopy ? draw.diffuse >> 24 : 255;
    const uint32_t rgb = draw.diffuse & 0xFFFFFF;
    writer.white = rgb == 0xFFFFFF && alpha == 255;
    writer.color.alpha = alpha;
    for (int i = 0; i < 3; ++i) writer.color.f[i] = ((rgb >> (16 - 8 * i)) & 0xFF) * alpha / 255;
    // Opaque texels over anything are a copy (a background, a plane's tiles).
    if (draw.texture->opaque && writer.white && draw.blend == QuadBlend::kOver) writer.blend = QuadBlend::kCopy;
  }
  if (target.access.bitCount == 16) {
    DrawRows(target, d, affine, rectangle, writer, SurfaceKernelsFor16(target.access));
  } else {
    DrawRows(target, d, affine, rectangle, writer, SurfaceKernelsFor32(target.access));
  }
  return true;
}

}  // namespace Frost
