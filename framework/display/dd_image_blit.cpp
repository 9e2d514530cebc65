// The software blitters on a surface image's locked surface: the volatile, run and copy
// strategies of the normal blit, additive blits and their left-right mirrored forms.
#include <algorithm>
#include <cstring>
#include <vector>

#include "framework/display/dd_image.h"
#include "framework/display/surface_access.h"
#include "framework/display/surface_blit_rows.h"

namespace Frost {
namespace {

// A blit's rectangles cut to the source image and the destination surface, so that no pixel
// outside either is touched. Mirrored, destination column x + w - 1 - i takes source column i.
struct BlitArea {
  int32_t sx, sy, w, h, x, y;
  bool empty() const { return w <= 0 || h <= 0; }
};

// Cuts one axis of a blit to [0, limit) of one side: `at` is that side's start, `other` the other
// side's start, `length` the span. A cut at the near end moves the other side along unless the blit
// is mirrored; a cut at the far end moves it only when mirrored.
void ClipSpan(int32_t& at, int32_t& other, int32_t& length, int32_t limit, bool mirrored) {
  if (at < 0) {
    if (!mirrored) other -= at;
    length += at;
    at = 0;
  }
  if (at + length > limit) {
    const int32_t cut = at + length - limit;
    if (mirrored) other += cut;
    length -= cut;
  }
}

BlitArea ClipArea(const Rect& sourceRect, int32_t x, int32_t y, int32_t sourceWidth,
                  int32_t sourceHeight, int32_t destWidth, int32_t destHeight, bool mirrored) {
  BlitArea a{sourceRect.x, sourceRect.y, sourceRect.width, sourceRect.height, x, y};
  // Source bounds first: the destination follows the source's cut; rows are never mirrored.
  ClipSpan(a.sx, a.x, a.w, sourceWidth, mirrored);
  ClipSpan(a.sy, a.y, a.h, sourceHeight, false);
  ClipSpan(a.x, a.sx, a.w, destWidth, mirrored);
  ClipSpan(a.y, a.sy, a.h, destHeight, false);
  return a;
}

// Source rows of display colours P: the image's display colours of every pixel, or, when memory
// for those is short, the palette entries read through the indices row by row.
class SourceRows {
 public:
  SourceRows(MemoryImage* source, const NativeDisplay* display)
      : colors_(source->GetPixelDisplayColors(display)), width_(source->GetWidth()) {
    if (colors_ != nullptr || !source->IsPalettized()) return;
    colors_ = source->GetDisplayColors(display);
    indices_ = source->GetIndices();
    paletteRow_ = ActivePaletteRow();
  }
  bool valid() const { return colors_ != nullptr; }
  // The display colours of every pixel, row after row, when the image has them (no palette rows).
  const uint32_t* direct() const { return indices_ == nullptr ? colors_ : nullptr; }
  int32_t width() const { return width_; }
  // The n colours of row `sy` from column `sx`.
  const uint32_t* Row(int32_t sx, int32_t sy, int32_t n) {
    const size_t start = static_cast<size_t>(sy) * static_cast<size_t>(width_) + static_cast<size_t>(sx);
    if (indices_ == nullptr) return colors_ + start;
    // One buffer per thread, kept from blit to blit: a row is read before the next is asked for.
    static thread_local std::vector<uint32_t> buffer;
    if (buffer.size() < static_cast<size_t>(n)) buffer.resize(static_cast<size_t>(n));
    paletteRow_(buffer.data(), colors_, indices_ + start, n);
    return buffer.data();
  }
  size_t Index(int32_t sx, int32_t sy) const {
    return static_cast<size_t>(sy) * static_cast<size_t>(width_) + static_cast<size_t>(sx);
  }

 private:
  const uint32_t* colors_;
  int32_t width_;
  const uint8_t* indices_ = nullptr;
  PaletteRowKernel paletteRow_ = nullptr;
};

SurfaceColor Factors(const Color& c) {
  const auto a = static_cast<uint32_t>(c.alpha);
  return {{static_cast<uint32_t>(c.red) * a / 255, static_cast<uint32_t>(c.green) * a / 255,
           static_cast<uint32_t>(c.blue) * a / 255},
          a};
}

// Walks each row by runs (opacity or non-black) and hands every run to `run`(dst, colors, n,
// first index of the run in the row). Mirrored rows are written from the right.
template <typename Pixel, typename RunFn>
void WalkRuns(const SurfaceAccess& s, SourceRows& rows, const uint8_t* runs, const BlitArea& a,
              RunFn run) {
  for (int32_t j = 0; j < a.h; ++j) {
    const uint32_t* colors = rows.Row(a.sx, a.sy + j, a.w);
    const uint8_t* rowRuns = runs + rows.Index(a.sx, a.sy + j);
    Pixel* dst = s.Row<Pixel>(a.y + j) + a.x;
    for (int32_t i = 0; i < a.w;) {
      const int32_t n = std::min<int32_t>(std::max<uint8_t>(rowRuns[i], 1), a.w - i);
      run(dst, colors, i, n);
      i += n;
    }
  }
}

// Hands each row of the area to `row`(dst, colors, n), cut to the source row's drawn span: the
// pixels outside it have display colour 0, which every row kernel leaves alone. Without spans
// (no memory for them) the whole rows.
template <typename Pixel, typename RowFn>
void EachDrawnRow(const SurfaceAccess& s, SourceRows& rows, const MemoryImage::RowSpan* spans, const BlitArea& a,
                  RowFn row) {
  for (int32_t j = 0; j < a.h; ++j) {
    int32_t from = a.sx;
    int32_t to = a.sx + a.w;
    if (spans != nullptr) {
      const MemoryImage::RowSpan& span = spans[a.sy + j];
      from = std::max(from, span.first);
      to = std::min(to, span.end);
      if (from >= to) continue;
    }
    row(s.Row<Pixel>(a.y + j) + a.x + (from - a.sx), rows.Row(from, a.sy + j, to - from), to - from);
  }
}

template <typename Pixel>
const SurfaceRowKernels<Pixel>& Kernels(const SurfaceAccess& s) {
  if constexpr (sizeof(Pixel) == 2) {
    return SurfaceKernelsFor16(s);
  } else {
    return SurfaceKernelsFor32(s);
  }
}

// The drawn rows of the area (EachDrawnRow) through the plain kernels, or for a colour other than
// white the colourised ones. Sources with the display colours of every pixel (all but palette
// images short of memory), onto surfaces whose pitch is whole pixels (all of them in practice),
// go to the kernels as one area, so that the rows are walked, and the kernels' constants made,
// once for the blit; others row by row.
template <typename Pixel, typename Plain, typename Colorized>
void DrawnRows(const SurfaceAccess& s, SourceRows& rows, const MemoryImage::RowSpan* spans, const BlitArea& a,
               bool white, const SurfaceColor& k, void (*plainRows)(const SurfaceRows<Pixel>&, const SurfaceAccess&),
               void (*colorizedRows)(const SurfaceRows<Pixel>&, const SurfaceColor&, const SurfaceAccess&), Plain plain,
               Colorized colorized) {
  const uint32_t* const direct = rows.direct();
  if (direct != nullptr && s.pitch % static_cast<int32_t>(sizeof(Pixel)) == 0) {
    const ptrdiff_t width = rows.width();
    const SurfaceRows<Pixel> area{s.Row<Pixel>(a.y) + a.x,
                                  s.pitch / static_cast<int32_t>(sizeof(Pixel)),
                                  direct + static_cast<ptrdiff_t>(a.sy) * width + a.sx,
                                  width,
                                  a.w,
                                  a.h,
                                  spans != nullptr ? spans + a.sy : nullptr,
                                  a.sx};
    white ? plainRows(area, s) : colorizedRows(area, k, s);
    return;
  }
  if (white) {
    EachDrawnRow<Pixel>(s, rows, spans, a, [&](Pixel* dst, const uint32_t* colors, int32_t n) { plain(dst, colors, n, s); });
  } else {
    EachDrawnRow<Pixel>(s, rows, spans, a,
                        [&](Pixel* dst, const uint32_t* colors, int32_t n) { colorized(dst, colors, n, k, s); });
  }
}

// Rows at least this wide are walked by their runs in a plain 16-bit blit.
constexpr int32_t kWideRunBlit = 64;

template <typename Pixel>
void RunBlit(const SurfaceAccess& s, MemoryImage* src, const NativeDisplay* display, const BlitArea& a,
             const Color& color, bool mirrored) {
  SourceRows rows(src, display);
  const uint8_t* runs = src->GetOpacityRuns();
  if (!rows.valid() || runs == nullptr) return;
  const bool white = color == Color::White;
  const SurfaceColor k = Factors(color);
  const SurfaceRowKernels<Pixel>& kernels = Kernels<Pixel>(s);
  // The fast kernels classify every pixel themselves and write what the runs would; at 16 bits a
  // wide plain blit still walks its runs, whose long opaque stretches are plain copies, unless the
  // kernels take sixteen pixels a vector (AVX2), which outrun the walk at every width.
  const bool wideRuns = sizeof(Pixel) == 2 && white && a.w >= kWideRunBlit && !SurfaceKernelsUseAvx2();
  if (!mirrored && !wideRuns && !UsingReferenceSurfaceKernels()) {
    DrawnRows<Pixel>(s, rows, src->GetDrawnRowSpans(display), a, white, k, kernels.overRows, kernels.colorizedRows,
                     kernels.overRow, kernels.colorizedRow);
    return;
  }
  const int32_t last = a.w - 1;
  WalkRuns<Pixel>(s, rows, runs, a, [&](Pixel* dst, const uint32_t* colors, int32_t i, int32_t n) {
    const uint32_t alpha = colors[i] >> 24;
    if (alpha == 0) return;
    if (!mirrored) {
      if (!white) {
        kernels.colorized(dst + i, colors + i, n, k, alpha == 255, s);
      } else if (alpha == 255) {
        kernels.copy(dst + i, colors + i, n);
      } else {
        kernels.blend(dst + i, colors + i, n, s);
      }
      return;
    }
    for (int32_t t = i; t < i + n; ++t) {
      Pixel* d = mirrored ? dst + (last - t) : dst + t;
      uint32_t v;
      if (white) {
        v = alpha == 255 ? colors[t] : BlendPixel(*d, colors[t], s);
      } else {
        v = ColorizedPixel(*d, colors[t], k, alpha == 255, s);
      }
      *d = static_cast<Pixel>(v);
    }
  });
}

template <typename Pixel>
void AdditiveBlit(const SurfaceAccess& s, MemoryImage* src, const NativeDisplay* display,
                  const BlitArea& a, const Color& color, bool mirrored) {
  SourceRows rows(src, display);
  const uint8_t* runs = src->GetNonBlackRuns(display);
  if (!rows.valid() || runs == nullptr) return;
  const bool white = color == Color::White;
  const SurfaceColor k = Factors(color);
  const SurfaceRowKernels<Pixel>& kernels = Kernels<Pixel>(s);
  if (!mirrored && !UsingReferenceSurfaceKernels()) {
    DrawnRows<Pixel>(s, rows, src->GetDrawnRowSpans(display), a, white, k, kernels.addRows, kernels.colorizedAddRows,
                     kernels.addRow, kernels.colorizedAddRow);
    return;
  }
  const int32_t last = a.w - 1;
  WalkRuns<Pixel>(s, rows, runs, a, [&](Pixel* dst, const uint32_t* colors, int32_t i, int32_t n) {
    if ((colors[i] & 0xFFFFFFu) == 0) return;
    if (!mirrored) {
      if (white) {
        kernels.add(dst + i, colors + i, n, s);
      } else {
        kernels.colorizedAdd(dst + i, colors + i, n, k, s);
      }
      return;
    }
    for (int32_t t = i; t < i + n; ++t) {
      Pixel* d = mirrored ? dst + (last - t) : dst + t;
      *d = static_cast<Pixel>(white ? AddPixel(*d, colors[t], s) : ColorizedAddPixel(*d, colors[t], k, s));
    }
  });
}

// The volatile strategy: blends from the raw pixels (not premultiplied), no caches.
template <typename Pixel>
void VolatileBlit(const SurfaceAccess& s, MemoryImage* src, const BlitArea& a) {
  const uint32_t* bits = src->IsPalettized() ? nullptr : src->GetBits();
  const uint32_t* palette = src->GetPalette();
  const uint8_t* indices = src->GetIndices();
  if (bits == nullptr && (palette == nullptr || indices == nullptr)) return;
  const size_t width = static_cast<size_t>(src->GetWidth());
  for (int32_t j = 0; j < a.h; ++j) {
    Pixel* dst = s.Row<Pixel>(a.y + j) + a.x;
    const size_t start = static_cast<size_t>(a.sy + j) * width + static_cast<size_t>(a.sx);
    for (int32_t i = 0; i < a.w; ++i) {
      const size_t at = start + static_cast<size_t>(i);
      const uint32_t p = bits != nullptr ? bits[at] : palette[indices[at]];
      const uint32_t alpha = p >> 24;
      const uint32_t d = dst[i];
      uint32_t out = 0;
      for (int c = 0; c < 3; ++c) {
        const uint32_t m = s.channel[c].mask;
        const uint32_t v = (p >> (16 - 8 * c)) & 0xFF;
        const uint32_t source = sizeof(Pixel) == 2 ? ((v * alpha * m) >> 8) : ((v * alpha) >> 8) * m;
        out += (((d & m) * (256 - alpha) + (m >> 1) + source) >> 8) & m;
      }
      dst[i] = static_cast<Pixel>(out);
    }
  }
}

template <typename Pixel>
void SoftwareCopy(const SurfaceAccess& s, MemoryImage* src, const NativeDisplay* display,
                  const BlitArea& a) {
  if constexpr (sizeof(Pixel) == 2) {
    // An opaque image onto a 16-bit surface: rows of its colours already in that format (the
    // reference kernels copy from the display colours, as the copy kernel does).
    const uint16_t* colors16 =
        !src->HasTransparent() && !UsingReferenceSurfaceKernels() ? src->GetDisplayColors16(display) : nullptr;
    if (colors16 != nullptr) {
      const size_t width = static_cast<size_t>(src->GetWidth());
      for (int32_t j = 0; j < a.h; ++j) {
        const uint16_t* from = colors16 + static_cast<size_t>(a.sy + j) * width + static_cast<size_t>(a.sx);
        std::memcpy(s.Row<Pixel>(a.y + j) + a.x, from, static_cast<size_t>(a.w) * sizeof(Pixel));
      }
      return;
    }
  }
  SourceRows rows(src, display);
  if (!rows.valid()) return;
  const SurfaceRowKernels<Pixel>& kernels = Kernels<Pixel>(s);
  const bool keyed = src->HasTransparent();
  for (int32_t j = 0; j < a.h; ++j) {
    const uint32_t* colors = rows.Row(a.sx, a.sy + j, a.w);
    Pixel* dst = s.Row<Pixel>(a.y + j) + a.x;
    if (keyed) {
      kernels.copyKeyed(dst, colors, a.w);
    } else {
      kernels.copy(dst, colors, a.w);
    }
  }
}

}  // namespace

void DDImage::BltOnSurface(Image* source, int32_t x, int32_t y, const Rect& sourceRect,
                           const Color& color) {
  auto* src = MemoryImageOf(source);
  if (src == nullptr || display_ == nullptr) return;
  src->UpdateTransparencyFlags();
  const bool white = color == Color::White;
  const bool isVolatile = src->IsVolatile() && !noSoftwareAccess && white;
  const bool runs = !isVolatile && (src->HasTranslucent() || !white);
  if (!isVolatile && !runs) {
    auto* surfaceSource = dynamic_cast<DDImage*>(source);
    if (surfaceSource != nullptr && surfaceSource->surface_ != nullptr &&
        !(surfaceSource->wantsVideoMemory && !wantsVideoMemory)) {
      const BlitArea a = ClipArea(sourceRect, x, y, src->GetWidth(), src->GetHeight(), width_,
                                  height_, false);
      if (a.empty()) return;
      HardwareCopy(surfaceSource, dd::RECT{a.sx, a.sy, a.sx + a.w, a.sy + a.h},
                   dd::RECT{a.x, a.y, a.x + a.w, a.y + a.h});
      return;
    }
  }
  if (noSoftwareAccess || !LockSurface()) return;
  const SurfaceAccess s = MakeSurfaceAccess(lockDesc_, *display_);
  const BlitArea a = ClipArea(sourceRect, x, y, src->GetWidth(), src->GetHeight(), s.width, s.height, false);
  if (!a.empty()) {
    const bool is16 = s.bitCount == 16;
    if (isVolatile) {
      is16 ? VolatileBlit<uint16_t>(s, src, a) : VolatileBlit<uint32_t>(s, src, a);
    } else if (runs) {
      is16 ? RunBlit<uint16_t>(s, src, display_, a, color, false)
           : RunBlit<uint32_t>(s, src, display_, a, color, false);
    } else {
      is16 ? SoftwareCopy<uint16_t>(s, src, display_, a) : SoftwareCopy<uint32_t>(s, src, display_, a);
    }
  }
  UnlockSurface();
}

void DDImage::BltMirroredOnSurface(Image* source, int32_t x, int32_t y, const Rect& sourceRect,
                                   const Color& color) {
  auto* src = MemoryImageOf(source);
  if (src == nullptr || display_ == nullptr || noSoftwareAccess) return;
  src->UpdateTransparencyFlags();
  if (!LockSurface()) return;
  const SurfaceAccess s = MakeSurfaceAccess(lockDesc_, *display_);
  const BlitArea a = ClipArea(sourceRect, x, y, src->GetWidth(), src->GetHeight(), s.width, s.height, true);
  if (!a.empty()) {
    s.bitCount == 16 ? RunBlit<uint16_t>(s, src, display_, a, color, true)
                     : RunBlit<uint32_t>(s, src, display_, a, color, true);
  }
  UnlockSurface();
}

namespace {

// The additive blit onto the image's surface, mirrored or not. The surface stays locked twice over
// while it draws (the lock is counted: only the outermost one locks it).
void AdditiveOnSurface(DDImage* target, Image* source, int32_t x, int32_t y, const Rect& sourceRect,
                       const Color& color, bool mirrored) {
  auto* src = MemoryImageOf(source);
  DDInterface* display = target->GetDisplay();
  if (src == nullptr || display == nullptr || target->noSoftwareAccess || !target->LockSurface()) return;
  src->UpdateTransparencyFlags();
  if (target->LockSurface()) {
    const SurfaceAccess s = MakeSurfaceAccess(target->GetLockDesc(), *display);
    const BlitArea a = ClipArea(sourceRect, x, y, src->GetWidth(), src->GetHeight(), s.width, s.height, mirrored);
    if (!a.empty()) {
      s.bitCount == 16 ? AdditiveBlit<uint16_t>(s, src, display, a, color, mirrored)
                       : AdditiveBlit<uint32_t>(s, src, display, a, color, mirrored);
    }
    target->UnlockSurface();
  }
  target->UnlockSurface();
}

}  // namespace

void DDImage::BltOnSurfaceAdditive(Image* source, int32_t x, int32_t y, const Rect& sourceRect,
                                   const Color& color) {
  AdditiveOnSurface(this, source, x, y, sourceRect, color, false);
}

void DDImage::BltMirroredOnSurfaceAdditive(Image* source, int32_t x, int32_t y,
                                           const Rect& sourceRect, const Color& color) {
  AdditiveOnSurface(this, source, x, y, sourceRect, color, true);
}

}  // namespace Frost
