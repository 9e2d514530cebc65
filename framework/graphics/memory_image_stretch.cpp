// Stretched blits of memory images: nearest-pixel, and smooth in two separable filter passes.
#include <algorithm>
#include <cmath>
#include <vector>

#include "framework/graphics/blit_rows.h"
#include "framework/graphics/memory_image.h"
#include "framework/graphics/stretch_map.h"
#include "framework/graphics/stretch_rows.h"

namespace Frost {

namespace {

// Channel sums of one accumulator entry, in the order blue, green, red, alpha.
struct Sums {
  uint32_t c[4] = {0, 0, 0, 0};
};

void AddWeighted(Sums& sums, uint32_t argb, uint32_t weight) {
  for (int i = 0; i < 4; ++i) {
    sums.c[i] += ((argb >> (i * 8)) & 0xFF) * weight;
  }
}

void AddWeighted(Sums& sums, const Sums& from, uint32_t weight) {
  for (int i = 0; i < 4; ++i) {
    sums.c[i] += from.c[i] * weight;
  }
}

// One filter pass along an axis: `count` source samples from `first` (absolute positions), their
// fractional start `start` and extent `extent`, onto `outputs` entries (plus the margin entry in
// front and spare ones behind). add(sample, entry, weight) accumulates; full is 257 or 256.
template <typename Add>
void FilterAxis(int32_t first, int32_t count, double start, double extent, int32_t outputs,
                uint32_t full, Add add) {
  const int32_t entries = outputs + 4;
  auto addAt = [&](int32_t sample, int64_t column, uint32_t weight) {
    int64_t entry = column + 1;  // the margin entry takes column -1
    if (entry >= 0 && entry < entries && weight != 0) {
      add(sample, static_cast<int32_t>(entry), weight);
    }
  };
  const int32_t last = first + count - 1;
  if (outputs > extent && outputs > 1) {
    // Magnification: the first and last outputs fall exactly on the first and last samples.
    double step = (extent - 1) / (outputs - 1);
    for (int32_t k = 0; k < outputs; ++k) {
      double p = start + k * step;
      int32_t i = static_cast<int32_t>(p);
      uint32_t weight = static_cast<uint32_t>((1 - (p - i)) * full);
      int32_t near = std::clamp(i, first, last);
      int32_t next = std::clamp(i + 1, first, last);  // weight 0 at the far end
      addAt(near, k, weight);
      addAt(next, k, full - weight);
    }
    return;
  }
  // Minification: each sample covers an interval of s outputs.
  double s = outputs / extent;
  for (int32_t c = first; c <= last; ++c) {
    double from = (c - start) * s;
    double to = from + s;
    double column = std::floor(from);
    if (to <= column + 1) {
      addAt(c, static_cast<int64_t>(column), static_cast<uint32_t>(s * full));
    } else {
      addAt(c, static_cast<int64_t>(column), static_cast<uint32_t>((column + 1 - from) * full));
      addAt(c, static_cast<int64_t>(column) + 1, static_cast<uint32_t>((to - (column + 1)) * full));
    }
  }
}

}  // namespace

void MemoryImage::StretchBlt(Image* sourceImage, const Rect& destRect, const Rect& sourceRect,
                             const Rect& clip, const Color& color, int32_t, bool fast) {
  auto* source = dynamic_cast<MemoryImage*>(sourceImage);
  if (source == nullptr) {
    return;
  }
  Rect within = sourceRect.Intersection(Rect(0, 0, source->width_, source->height_));
  Rect d;
  SourceRectF s;
  if (within.IsEmpty() || !StretchMapRects(within, clip, destRect, &d, &s)) {
    return;
  }
  // Keep a faulty clip inside the pixels: cut the destination to the image, the source alike.
  Rect cut = d.Intersection(Rect(0, 0, width_, height_));
  uint32_t* pixels = GetBits();
  if (pixels == nullptr || cut.IsEmpty() ||
      !source->HasSourcePixels()) {
    OnBitsChanged();
    return;
  }
  const size_t stride = static_cast<size_t>(source->width_);
  auto pixelAt = [&](int64_t sx, int64_t sy) {
    sx = std::clamp<int64_t>(sx, 0, source->width_ - 1);
    sy = std::clamp<int64_t>(sy, 0, source->height_ - 1);
    return source->PixelAt(static_cast<size_t>(sy) * stride + static_cast<size_t>(sx));
  };
  auto dstAt = [&](int32_t column, int32_t row) -> uint32_t& {
    return pixels[static_cast<size_t>(d.y + row) * static_cast<size_t>(width_) +
                  static_cast<size_t>(d.x + column)];
  };
  const int32_t firstColumn = cut.x - d.x, endColumn = firstColumn + cut.width;
  const int32_t firstRow = cut.y - d.y, endRow = firstRow + cut.height;

  if (fast) {
    if (color == Color::White && &ActiveBlitKernels() != &ReferenceBlitKernels()) {
      // The source column of each drawn column worked out once; each row's samples are gathered
      // and composed by the "over" row kernel.
      double stepX = s.width / d.width;
      double stepY = s.height / d.height;
      std::vector<int64_t> columns;
      for (int32_t j = firstColumn; j < endColumn; ++j) {
        columns.push_back(std::clamp<int64_t>(static_cast<int64_t>(s.x + j * stepX), 0, source->width_ - 1));
      }
      std::vector<uint32_t> samples(columns.size());
      const uint32_t* direct = source->GetSourceBits();
      for (int32_t i = firstRow; i < endRow; ++i) {
        const int64_t sy = std::clamp<int64_t>(static_cast<int64_t>(s.y + i * stepY), 0, source->height_ - 1);
        const size_t row = static_cast<size_t>(sy) * stride;
        for (size_t k = 0; k < columns.size(); ++k) {
          const size_t at = row + static_cast<size_t>(columns[k]);
          samples[k] = direct != nullptr ? direct[at] : source->PixelAt(at);
        }
        ActiveBlitKernels().over(&dstAt(firstColumn, i), samples.data(), static_cast<int32_t>(samples.size()));
      }
    } else if (color == Color::White) {
      double stepX = s.width / d.width;
      double stepY = s.height / d.height;
      for (int32_t i = firstRow; i < endRow; ++i) {
        int64_t sy = static_cast<int64_t>(s.y + i * stepY);
        for (int32_t j = firstColumn; j < endColumn; ++j) {
          uint32_t sample = pixelAt(static_cast<int64_t>(s.x + j * stepX), sy);
          if ((sample >> 24) != 0) {
            dstAt(j, i) = ComposeOver(dstAt(j, i), sample);
          }
        }
      }
    }
    OnBitsChanged();
    return;
  }

  // The integer source area, cut to the image.
  int32_t ax0 = std::max(0, static_cast<int32_t>(std::floor(s.x)));
  int32_t ay0 = std::max(0, static_cast<int32_t>(std::floor(s.y)));
  int32_t ax1 = std::min(source->width_, static_cast<int32_t>(std::ceil(s.x + s.width)));
  int32_t ay1 = std::min(source->height_, static_cast<int32_t>(std::ceil(s.y + s.height)));
  if (ax1 <= ax0 || ay1 <= ay0) {
    OnBitsChanged();
    return;
  }
  const int32_t areaRows = ay1 - ay0;
  const int32_t entries = d.width + 4;
  // The taps of both passes, worked out once: every source row has the same horizontal taps.
  std::vector<StretchTap> taps;
  FilterAxis(ax0, ax1 - ax0, s.x, s.width, d.width, 257,
             [&](int32_t column, int32_t entry, uint32_t weight) {
               taps.push_back(StretchTap{column - ax0, entry, weight});
             });
  std::vector<StretchRowTap> rowTaps;
  FilterAxis(ay0, areaRows, s.y, s.height, d.height, 256,
             [&](int32_t sourceRow, int32_t entry, uint32_t weight) {
               rowTaps.push_back(StretchRowTap{entry, sourceRow - ay0, weight});
             });
  std::stable_sort(rowTaps.begin(), rowTaps.end(),
                   [](const StretchRowTap& a, const StretchRowTap& b) { return a.entry < b.entry; });
  if (&ActiveBlitKernels() != &ReferenceBlitKernels()) {
    const size_t origin = static_cast<size_t>(ay0) * stride + static_cast<size_t>(ax0);
    const uint32_t* bits = source->GetSourceBits();
    const SmoothStretchJob job{&taps,
                               &rowTaps,
                               bits != nullptr ? bits + origin : nullptr,
                               source->GetPalette(),
                               bits != nullptr ? nullptr : source->GetIndices() + origin,
                               stride,
                               ax1 - ax0,
                               &dstAt(firstColumn, firstRow),
                               static_cast<size_t>(width_),
                               firstColumn,
                               endColumn,
                               firstRow,
                               endRow};
    if (SmoothStretchFast(job)) {
      OnBitsChanged();
      return;
    }
  }
  // Horizontal pass: each source row of the area onto d.width columns.
  std::vector<Sums> horizontal(static_cast<size_t>(areaRows) * static_cast<size_t>(entries));
  std::vector<uint32_t> sourceRow(static_cast<size_t>(ax1 - ax0));
  for (int32_t r = 0; r < areaRows; ++r) {
    for (int32_t column = ax0; column < ax1; ++column) {
      sourceRow[static_cast<size_t>(column - ax0)] = pixelAt(column, ay0 + r);
    }
    Sums* row = &horizontal[static_cast<size_t>(r) * static_cast<size_t>(entries)];
    for (const StretchTap& tap : taps) {
      AddWeighted(row[tap.entry], sourceRow[static_cast<size_t>(tap.column)], tap.weight);
    }
  }
  // Vertical pass: rows of the horizontal result onto d.height rows, one drawn row at a time and
  // only its drawn columns.
  std::vector<Sums> line(static_cast<size_t>(entries));
  auto nextTap = rowTaps.begin();
  for (int32_t i = firstRow; i < endRow; ++i) {
    std::fill(line.begin() + firstColumn + 1, line.begin() + endColumn + 1, Sums{});
    while (nextTap != rowTaps.end() && nextTap->entry < i + 1) ++nextTap;
    for (; nextTap != rowTaps.end() && nextTap->entry == i + 1; ++nextTap) {
      const Sums* from = &horizontal[static_cast<size_t>(nextTap->sourceRow) * static_cast<size_t>(entries)];
      for (int32_t k = firstColumn + 1; k < endColumn + 1; ++k) {
        AddWeighted(line[static_cast<size_t>(k)], from[k], nextTap->weight);
      }
    }
    const Sums* row = line.data();
    for (int32_t j = firstColumn; j < endColumn; ++j) {
      const Sums& sums = row[j + 1];
      dstAt(j, i) = ComposeStretched(dstAt(j, i), sums.c);
    }
  }
  OnBitsChanged();
}

}  // namespace Frost
