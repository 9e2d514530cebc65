// Rotated and float-positioned blits of memory images: bilinear sampling in 16.16 fixed point,
// with the span of every row worked out before its inner loop.
#include <algorithm>
#include <cmath>

#include "framework/graphics/memory_image.h"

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

uint32_t Channel(uint32_t pixel, int shift) { return (pixel >> shift) & 0xFF; }

// What a row of the rotated blit needs besides its source pixels.
struct RotatedRow {
  uint32_t* dst;                // the destination row's first pixel
  int64_t x0;                   // destination column of span index 0
  int64_t first, last;          // span indices to draw
  int64_t sx, sy;               // 16.16 source position of span index 0, within the rectangle
  int64_t stepX, stepY;         // 16.16 steps per column
  size_t origin;                // index of the source rectangle's top-left pixel
  size_t stride;                // source pixels per row
  bool additive;
  bool colorized;               // additive only: channels scaled by factor / 256
  const uint32_t* factor;       // blue, green, red
  const SaturationTable* table;
};

// One row; fetch(i) gives source pixel i in whichever form the source holds. Each sample sums the
// four taps weighted by their fractions and alphas (sum a, the sample's alpha) and their channels
// weighted alike (S, premultiplied).
template <typename Fetch>
void DrawRotatedRow(const RotatedRow& row, Fetch fetch) {
  // The position steps by (stepX, stepY) per column: 16.16 additions give exactly sx + j * stepX.
  int64_t px = row.sx + row.first * row.stepX - row.stepX;
  int64_t py = row.sy + row.first * row.stepY - row.stepY;
  for (int64_t j = row.first; j <= row.last; ++j) {
    px += row.stepX;
    py += row.stepY;
    size_t base = row.origin + static_cast<size_t>(py >> 16) * row.stride +
                  static_cast<size_t>(px >> 16);
    uint32_t p00 = fetch(base);
    uint32_t p10 = fetch(base + 1);
    uint32_t p01 = fetch(base + row.stride);
    uint32_t p11 = fetch(base + row.stride + 1);
    if (((p00 | p10 | p01 | p11) >> 24) == 0) {
      continue;  // every tap transparent: a = 0
    }
    uint32_t fx = (static_cast<uint32_t>(px) & 0xFFFE) + 1;
    uint32_t fy = (static_cast<uint32_t>(py) & 0xFFFE) + 1;
    uint32_t gx = 0xFFFF - fx;
    uint32_t gy = 0xFFFF - fy;
    uint32_t w00 = (((gx * gy) >> 16) * (p00 >> 24)) >> 16;
    uint32_t w10 = (((fx * gy) >> 16) * (p10 >> 24)) >> 16;
    uint32_t w01 = (((gx * fy) >> 16) * (p01 >> 24)) >> 16;
    uint32_t w11 = (((fx * fy) >> 16) * (p11 >> 24)) >> 16;
    uint32_t a = w00 + w10 + w01 + w11;
    if (a == 0) {
      continue;
    }
    auto sum = [&](int shift) {
      return (Channel(p00, shift) * w00 + Channel(p10, shift) * w10 + Channel(p01, shift) * w01 +
              Channel(p11, shift) * w11) >>
             8;
    };
    uint32_t sums[3] = {sum(0), sum(8), sum(16)};
    uint32_t& dst = row.dst[row.x0 + j];
    uint32_t out = 0;
    if (row.additive) {
      out = dst & 0xFF000000u;
      for (int c = 0; c < 3; ++c) {
        uint32_t part = row.colorized ? sums[c] * row.factor[c] / 256 : sums[c];
        out |= static_cast<uint32_t>((*row.table)[Channel(dst, c * 8) + std::min<uint32_t>(part, 255)])
               << (c * 8);
      }
    } else if (a >= 251) {
      out = 0xFF000000u | std::min<uint32_t>(sums[2], 255) << 16 |
            std::min<uint32_t>(sums[1], 255) << 8 | std::min<uint32_t>(sums[0], 255);
    } else {
      uint32_t d = dst >> 24;
      uint32_t cover = ((256 - d) * (256 - a)) >> 8;
      out = (255 - cover) << 24;
      if (cover == 0) {
        // An opaque destination divides by 256.
        for (int c = 0; c < 3; ++c) {
          uint32_t numerator = ((Channel(dst, c * 8) * d) >> 8) * (256 - a) + sums[c] * 256;
          out |= std::min<uint32_t>(numerator >> 8, 255) << (c * 8);
        }
      } else {
        // Every quotient is at most 255 where it counts (larger ones are clamped), so the correctly
        // rounded single-precision quotient truncates to the integer one.
        float q = static_cast<float>(256 - cover);
        for (int c = 0; c < 3; ++c) {
          uint32_t numerator = ((Channel(dst, c * 8) * d) >> 8) * (256 - a) + sums[c] * 256;
          uint32_t value = static_cast<uint32_t>(static_cast<float>(numerator) / q);
          out |= std::min<uint32_t>(value, 255) << (c * 8);
        }
      }
    }
    dst = out;
  }
}

}  // namespace

void MemoryImage::BltAtFloat(Image* source, float x, float y, const Rect& sourceRect,
                             const Rect& clip, const Color& color, int32_t drawMode) {
  BltRotated(source, x, y, sourceRect, clip, color, drawMode, 0.0, 0, 0);
}

void MemoryImage::BltRotated(Image* sourceImage, float x, float y, const Rect& sourceRect,
                             const Rect& clip, const Color& color, int32_t drawMode, double angle,
                             int32_t centerX, int32_t centerY) {
  auto* source = dynamic_cast<MemoryImage*>(sourceImage);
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

  // Bounds of the rotated corners, cut to the clip.
  float minX = 0, maxX = 0, minY = 0, maxY = 0;
  const float cornersX[4] = {0, w, 0, w};
  const float cornersY[4] = {0, 0, h, h};
  for (int i = 0; i < 4; ++i) {
    float dx = cornersX[i] - cx;
    float dy = cornersY[i] - cy;
    float X = dx * cosA + dy * sinA + cx + x;
    float Y = -dx * sinA + dy * cosA + cy + y;
    minX = i == 0 ? X : std::min(minX, X);
    maxX = i == 0 ? X : std::max(maxX, X);
    minY = i == 0 ? Y : std::min(minY, Y);
    maxY = i == 0 ? Y : std::max(maxY, Y);
  }
  double left = std::max<double>(minX, clip.x);
  double right = std::min<double>(maxX, static_cast<double>(clip.x) + clip.width);
  double top = std::max<double>(minY, clip.y);
  double bottom = std::min<double>(maxY, static_cast<double>(clip.y) + clip.height);
  double boxWidth = right - left;
  double boxHeight = bottom - top;
  if (!(boxWidth > 0) || !(boxHeight > 0)) {
    return;
  }
  bool colorized = color != Color::White;
  uint32_t* pixels = GetBits();
  if ((drawMode != kDrawNormal && drawMode != kDrawAdditive) ||
      (drawMode == kDrawNormal && colorized) || pixels == nullptr ||
      !source->HasSourcePixels()) {
    OnBitsChanged();
    return;
  }
  // Additive colourising scales each channel sum by colour channel x colour alpha / 255 / 256.
  const uint32_t factor[3] = {
      static_cast<uint32_t>(color.blue * color.alpha / 255),
      static_cast<uint32_t>(color.green * color.alpha / 255),
      static_cast<uint32_t>(color.red * color.alpha / 255),
  };
  const SaturationTable& table = GetSaturationTable();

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
                   stride,
                   drawMode == kDrawAdditive,
                   colorized,
                   factor,
                   &table};
    if (const uint32_t* bits = source->GetSourceBits()) {
      DrawRotatedRow(row, [bits](size_t i) { return bits[i]; });
    } else {
      const uint32_t* palette = source->GetPalette();
      const uint8_t* indices = source->GetIndices();
      DrawRotatedRow(row, [palette, indices](size_t i) { return palette[indices[i]]; });
    }
  }
  OnBitsChanged();
}

}  // namespace Frost
