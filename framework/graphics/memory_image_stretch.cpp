// Stretched blits of memory images: nearest-pixel, and smooth in two separable filter passes.
#include <algorithm>
#include <vector>

#include "framework/graphics/blit_rows.h"
#include "framework/graphics/memory_image.h"
#include "framework/graphics/stretch_map.h"
#include "framework/graphics/stretch_rows.h"

namespace Frost {

// Every path that gets past the mapping ends in OnBitsChanged, even when no pixel is drawn; a null
// source or an empty mapping returns before it.
void MemoryImage::StretchBlt(Image* sourceImage, const Rect& destRect, const Rect& sourceRect,
                             const Rect& clip, const Color& color, int32_t, bool fast) {
  auto* source = MemoryImageOf(sourceImage);
  if (source == nullptr) {
    return;
  }
  // A source rectangle that reaches outside the image is trimmed first, and what remains is
  // stretched over the whole destRect: 20 columns starting at -10 leave 10, which then fill the
  // full width.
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
  // Source rows lie one after another without padding, so the width is also the step from row to
  // row.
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
  // Columns and rows are counted from d, not from cut, because the source steps start at d's
  // corner. With d.x = -3 and cut.x = 0 drawing starts at column 3, which samples s.x + 3 * stepX,
  // so the cut does not shift the picture.
  const int32_t firstColumn = cut.x - d.x, endColumn = firstColumn + cut.width;
  const int32_t firstRow = cut.y - d.y, endRow = firstRow + cut.height;

  if (fast) {
    if (color == Color::White && &ActiveBlitKernels() != &ReferenceBlitKernels()) {
      // The source column of each drawn column worked out once; each row's samples are gathered
      // (and kept for the next row when it takes the same source row) and composed by the "over"
      // row kernel.
      double stepX = s.width / d.width;
      double stepY = s.height / d.height;
      std::vector<uint32_t> columns;
      for (int32_t j = firstColumn; j < endColumn; ++j) {
        // The cast drops the fraction and the clamp keeps the index inside the row, since the
        // kernel path reads without pixelAt. Ten source columns on four drawn ones step by 2.5 and
        // take 0, 2, 5 and 7.
        columns.push_back(static_cast<uint32_t>(
            std::clamp<int64_t>(static_cast<int64_t>(s.x + j * stepX), 0, source->width_ - 1)));
      }
      const auto n = static_cast<int32_t>(columns.size());
      std::vector<uint32_t> samples(columns.size());
      const uint32_t* direct = source->GetSourceBits();
      const uint32_t* palette = source->GetPalette();
      const uint8_t* indices = source->GetIndices();
      // No clamped row is -1, so the first drawn row always gathers its samples.
      int64_t gathered = -1;
      for (int32_t i = firstRow; i < endRow; ++i) {
        const int64_t sy = std::clamp<int64_t>(static_cast<int64_t>(s.y + i * stepY), 0, source->height_ - 1);
        if (sy != gathered) {
          gathered = sy;
          const size_t row = static_cast<size_t>(sy) * stride;
          if (direct != nullptr) {
            for (int32_t k = 0; k < n; ++k) samples[static_cast<size_t>(k)] = direct[row + columns[static_cast<size_t>(k)]];
          } else {
            for (int32_t k = 0; k < n; ++k) {
              samples[static_cast<size_t>(k)] = palette[indices[row + columns[static_cast<size_t>(k)]]];
            }
          }
        }
        ActiveBlitKernels().over(&dstAt(firstColumn, i), samples.data(), n);
      }
    } else if (color == Color::White) {
      double stepX = s.width / d.width;
      double stepY = s.height / d.height;
      for (int32_t i = firstRow; i < endRow; ++i) {
        // Left unclamped here because pixelAt clamps both coordinates.
        int64_t sy = static_cast<int64_t>(s.y + i * stepY);
        for (int32_t j = firstColumn; j < endColumn; ++j) {
          uint32_t sample = pixelAt(static_cast<int64_t>(s.x + j * stepX), sy);
          // A sample of alpha 0 leaves the destination pixel untouched.
          if ((sample >> 24) != 0) {
            dstAt(j, i) = ComposeOver(dstAt(j, i), sample);
          }
        }
      }
    }
    OnBitsChanged();
    return;
  }

  SmoothStretchTaps plan;
  if (!PlanSmoothStretch(s, d.width, d.height, source->width_, source->height_, &plan)) {
    OnBitsChanged();
    return;
  }
  SmoothStretchJob job = SmoothStretchJobFrom(plan, source->GetSourceBits(), source->GetPalette(),
                                              source->GetIndices(), source->width_);
  // The pointer is already at the first drawn pixel, while the ranges below still count from d:
  // the passes subtract firstRow when they address the destination but use the full index to find
  // an entry's taps.
  job.dst = &dstAt(firstColumn, firstRow);
  job.dstStride = static_cast<size_t>(width_);
  job.firstColumn = firstColumn;
  job.endColumn = endColumn;
  job.firstRow = firstRow;
  job.endRow = endRow;
  // SmoothStretchFast refuses taps whose weights are too large before it writes a pixel, so the
  // reference starts on an unchanged destination and nothing is composed twice.
  if (&ActiveBlitKernels() == &ReferenceBlitKernels() || !SmoothStretchFast(job)) {
    SmoothStretchReference(job);
  }
  OnBitsChanged();
}

}  // namespace Frost
