// Rotated and float-positioned blits of memory images: bilinear sampling in 16.16 fixed point,
// with the span of every row worked out before its inner loop.
#include <algorithm>
#include <cmath>
#include <vector>

#include "framework/graphics/blit_rows.h"
#include "framework/graphics/memory_image.h"
#include "framework/graphics/rotate_rows.h"
#include "framework/graphics/rotated_box.h"

namespace Frost {

namespace {

// The admitted indices [first, last] of a row along one axis: positions p + j * step must stay in
// [low, high]. The divisions truncate toward zero.
struct Span {
  int64_t first;
  int64_t last;
};

Span AxisSpan(int64_t position, int64_t step, int64_t low, int64_t high, int64_t end) {
  if (step > 0) {
    int64_t first = position < low ? (low - position + step - 1) / step : 0;
    return Span{first, std::min(end, (high - position) / step)};
  }
  int64_t down = -step;
  int64_t first = position > high ? (position - high + down - 1) / down : 0;
  return Span{first, std::min(end, (position - low) / down)};
}

// The x axis: a rising position keeps [0x10000, (w << 16) - 0x17FFF], a falling one by two or more
// keeps [0x7FFF, (w << 16) - 0x27FFF]; a step of 0 or -1 draws the whole span or nothing.
Span XSpan(int64_t sx, int64_t step, int64_t w, int64_t end) {
  if (step == 0 || step == -1) {
    return sx >= 0 && sx < (w << 16) - 0x10000 ? Span{0, end} : Span{0, -1};
  }
  if (step > 0) {
    return AxisSpan(sx, step, 0x10000, (w << 16) - 0x17FFF, end);
  }
  return AxisSpan(sx, step, 0x7FFF, (w << 16) - 0x27FFF, end);
}

// The y axis: the same, except that any falling step keeps [0, (h << 16) - 0x27FFF] and only a
// step of 0 takes the constant rule.
Span YSpan(int64_t sy, int64_t step, int64_t h, int64_t end) {
  if (step == 0) {
    return sy >= 0 && sy < (h << 16) - 0x10000 ? Span{0, end} : Span{0, -1};
  }
  if (step > 0) {
    return AxisSpan(sy, step, 0x10000, (h << 16) - 0x17FFF, end);
  }
  return AxisSpan(sy, step, 0, (h << 16) - 0x27FFF, end);
}

// Whether all four taps of a sample at these 16.16 positions lie inside a w by h rectangle.
bool TapsInside(int64_t sx, int64_t sy, int64_t w, int64_t h) {
  if (sx < 0 || sy < 0) {
    return false;
  }
  return (sx >> 16) + 1 < w && (sy >> 16) + 1 < h;
}

// What a row of the rotated blit needs besides its source pixels.
struct RotatedRow {
  uint32_t* dst;                // the destination row's first pixel
  int64_t x0;                   // destination column of span index 0
  int64_t first, last;          // span indices to draw
  int64_t sx, sy;               // 16.16 source position of span index 0, within the rectangle
  int64_t stepX, stepY;         // 16.16 steps per column
  size_t origin;                // index of the source rectangle's top-left pixel
  size_t stride;                // source pixels per row
};

// One row of the rotated blit, by the rotate row kernel.
void DrawRotatedRow(const RotatedRow& row, const BilinearRow& mode, MemoryImage& source,
                    const RotateRowKernels& kernels) {
  if (row.first > row.last) {
    return;
  }
  const bool direct = source.GetSourceBits() != nullptr;
  const RotatedSpan span{row.dst + row.x0 + row.first,
                         static_cast<int32_t>(row.last - row.first + 1),
                         static_cast<int32_t>(row.sx + row.first * row.stepX),
                         static_cast<int32_t>(row.sy + row.first * row.stepY),
                         static_cast<int32_t>(row.stepX),
                         static_cast<int32_t>(row.stepY),
                         direct ? source.GetSourceBits() + row.origin : nullptr,
                         source.GetPalette(),
                         direct ? nullptr : source.GetIndices() + row.origin,
                         static_cast<int32_t>(row.stride)};
  kernels.row(span, mode);
}

// A row of a blit at a float position: the fractions stay the same along the row, so the fast
// row kernel takes it; palette sources are expanded first.
void DrawShiftedRow(const RotatedRow& row, const BilinearRow& weights, MemoryImage& source,
                    const BlitRowKernels& kernels, std::vector<uint32_t>& expanded) {
  if (row.first > row.last) {
    return;
  }
  const uint32_t fx = (static_cast<uint32_t>(row.sx) & 0xFFFE) + 1;
  const int64_t py = row.sy + row.first * row.stepY;
  const uint32_t fy = (static_cast<uint32_t>(py) & 0xFFFE) + 1;
  const uint32_t gx = 0xFFFF - fx;
  const uint32_t gy = 0xFFFF - fy;
  BilinearRow mode = weights;
  mode.g00 = (gx * gy) >> 16;
  mode.g10 = (fx * gy) >> 16;
  mode.g01 = (gx * fy) >> 16;
  mode.g11 = (fx * fy) >> 16;
  const int32_t n = static_cast<int32_t>(row.last - row.first + 1);
  const size_t base = row.origin + static_cast<size_t>(py >> 16) * row.stride +
                      static_cast<size_t>((row.sx + row.first * row.stepX) >> 16);
  const uint32_t* top = nullptr;
  const uint32_t* bottom = nullptr;
  if (const uint32_t* bits = source.GetSourceBits()) {
    top = bits + base;
    bottom = top + row.stride;
  } else {
    const uint32_t* palette = source.GetPalette();
    const uint8_t* indices = source.GetIndices();
    const size_t taps = static_cast<size_t>(n) + 1;
    expanded.resize(2 * taps);
    for (size_t i = 0; i < taps; ++i) {
      expanded[i] = palette[indices[base + i]];
      expanded[taps + i] = palette[indices[base + row.stride + i]];
    }
    top = expanded.data();
    bottom = top + taps;
  }
  kernels.bilinear(row.dst + row.x0 + row.first, top, bottom, n, mode);
}

}  // namespace

void MemoryImage::BltAtFloat(Image* source, float x, float y, const Rect& sourceRect,
                             const Rect& clip, const Color& color, int32_t drawMode) {
  BltBilinear(source, x, y, sourceRect, clip, color, drawMode, 0.0, 0, 0, true);
}

void MemoryImage::BltRotated(Image* source, float x, float y, const Rect& sourceRect,
                             const Rect& clip, const Color& color, int32_t drawMode, double angle,
                             int32_t centerX, int32_t centerY) {
  BltBilinear(source, x, y, sourceRect, clip, color, drawMode, angle, centerX, centerY, false);
}

void MemoryImage::BltBilinear(Image* sourceImage, float x, float y, const Rect& sourceRect,
                              const Rect& clip, const Color& color, int32_t drawMode,
                              double angle, int32_t centerX, int32_t centerY, bool shifted) {
  auto* source = MemoryImageOf(sourceImage);
  if (source == nullptr) {
    return;
  }
  Rect area = sourceRect.Intersection(Rect(0, 0, source->width_, source->height_));
  if (area.IsEmpty()) {
    return;
  }
  const float cosA = static_cast<float>(std::cos(angle));
  const float sinA = static_cast<float>(std::sin(angle));
  const float w = static_cast<float>(area.width);
  const float h = static_cast<float>(area.height);
  const float cx = static_cast<float>(centerX);
  const float cy = static_cast<float>(centerY);

  RotatedBox box;
  if (!RotatedBoundingBox(w, h, x, y, angle, centerX, centerY, clip, &box)) {
    return;
  }
  const double left = box.left;
  const double top = box.top;
  const double boxWidth = box.right - box.left;
  const double boxHeight = box.bottom - box.top;
  bool colorized = color != Color::White;
  uint32_t* pixels = GetBits();
  if ((drawMode != kDrawNormal && drawMode != kDrawAdditive) ||
      (drawMode == kDrawNormal && colorized) || pixels == nullptr ||
      !source->HasSourcePixels()) {
    OnBitsChanged();
    return;
  }
  // Additive colourising scales each channel sum by colour channel x colour alpha / 255 / 256.
  const BilinearRow mode{0,
                         0,
                         0,
                         0,
                         drawMode == kDrawAdditive,
                         colorized,
                         {static_cast<uint32_t>(color.blue * color.alpha / 255),
                          static_cast<uint32_t>(color.green * color.alpha / 255),
                          static_cast<uint32_t>(color.red * color.alpha / 255)},
                         &GetSaturationTable()};
  const BlitRowKernels& kernels = ActiveBlitKernels();
  const RotateRowKernels& rotateKernels = ActiveRotateKernels();
  std::vector<uint32_t> expanded;

  const int64_t stepX = static_cast<int64_t>(cosA * 65536.0f);
  const int64_t stepY = static_cast<int64_t>(sinA * 65536.0f);
  const int64_t rows = static_cast<int64_t>(boxHeight - 1) + 1;
  const int64_t end = static_cast<int64_t>(boxWidth - 1);
  const int64_t x0 = static_cast<int64_t>(left);
  const int64_t y0 = static_cast<int64_t>(top);
  const int64_t sw = area.width;
  const int64_t sh = area.height;
  const size_t stride = static_cast<size_t>(source->width_);

  for (int64_t i = 0; i < rows; ++i) {
    int64_t rowY = y0 + i;
    if (rowY < 0 || rowY >= height_) {
      continue;
    }
    float dx = static_cast<float>(x0) - cx - x;
    float dy = static_cast<float>(rowY) - cy - y;
    int64_t sx = static_cast<int64_t>((dx * cosA - dy * sinA + cx) * 65536.0f);
    int64_t sy = static_cast<int64_t>((dx * sinA + dy * cosA + cy) * 65536.0f);
    Span spanX = XSpan(sx, stepX, sw, end);
    Span spanY = YSpan(sy, stepY, sh, end);
    int64_t first = std::max<int64_t>({0, spanX.first, spanY.first, -x0});
    int64_t last = std::min<int64_t>({end, spanX.last, spanY.last, width_ - 1 - x0});
    // Truncated bounds can admit an end column whose taps leave the rectangle; it is skipped.
    while (first <= last && !TapsInside(sx + first * stepX, sy + first * stepY, sw, sh)) {
      ++first;
    }
    while (last >= first && !TapsInside(sx + last * stepX, sy + last * stepY, sw, sh)) {
      --last;
    }
    RotatedRow row{pixels + static_cast<size_t>(rowY) * static_cast<size_t>(width_),
                   x0,
                   first,
                   last,
                   sx,
                   sy,
                   stepX,
                   stepY,
                   static_cast<size_t>(area.y) * stride + static_cast<size_t>(area.x),
                   stride};
    if (shifted) {
      // No rotation: one whole source pixel per column, one fraction for the whole row.
      DrawShiftedRow(row, mode, *source, kernels, expanded);
    } else {
      DrawRotatedRow(row, mode, *source, rotateKernels);
    }
  }
  OnBitsChanged();
}

}  // namespace Frost
