// The smooth stretch's taps, worked out once per blit, and its reference passes: a horizontal
// pass over every source row of the area, then a vertical one over the drawn rows.
#include <algorithm>
#include <cmath>

#include "framework/graphics/stretch_rows.h"

namespace Frost {

namespace {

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

}  // namespace

bool PlanSmoothStretch(const SourceRectF& s, int32_t destWidth, int32_t destHeight, int32_t sourceWidth,
                       int32_t sourceHeight, SmoothStretchTaps* plan) {
  *plan = SmoothStretchTaps{};
  // The integer source area, cut to the image.
  const int32_t ax0 = std::max(0, static_cast<int32_t>(std::floor(s.x)));
  const int32_t ay0 = std::max(0, static_cast<int32_t>(std::floor(s.y)));
  const int32_t ax1 = std::min(sourceWidth, static_cast<int32_t>(std::ceil(s.x + s.width)));
  const int32_t ay1 = std::min(sourceHeight, static_cast<int32_t>(std::ceil(s.y + s.height)));
  if (ax1 <= ax0 || ay1 <= ay0) {
    return false;
  }
  plan->areaX = ax0;
  plan->areaY = ay0;
  plan->areaWidth = ax1 - ax0;
  plan->areaHeight = ay1 - ay0;
  plan->destWidth = destWidth;
  // A sample adds to at most two entries.
  plan->taps.reserve(static_cast<size_t>(std::max(2 * (ax1 - ax0), 2 * destWidth)));
  plan->rowTaps.reserve(static_cast<size_t>(std::max(2 * (ay1 - ay0), 2 * destHeight)));
  // Every source row has the same horizontal taps.
  FilterAxis(ax0, ax1 - ax0, s.x, s.width, destWidth, 257, [&](int32_t column, int32_t entry, uint32_t weight) {
    plan->taps.push_back(StretchTap{column - ax0, entry, weight});
  });
  FilterAxis(ay0, ay1 - ay0, s.y, s.height, destHeight, 256, [&](int32_t sourceRow, int32_t entry, uint32_t weight) {
    plan->rowTaps.push_back(StretchRowTap{entry, sourceRow - ay0, weight});
  });
  // A shrink makes them in order already; a magnification does not.
  auto byEntry = [](const StretchRowTap& a, const StretchRowTap& b) { return a.entry < b.entry; };
  if (!std::is_sorted(plan->rowTaps.begin(), plan->rowTaps.end(), byEntry)) {
    std::stable_sort(plan->rowTaps.begin(), plan->rowTaps.end(), byEntry);
  }
  return true;
}

SmoothStretchJob SmoothStretchJobFrom(const SmoothStretchTaps& plan, const uint32_t* bits, const uint32_t* palette,
                                      const uint8_t* indices, int32_t width) {
  const size_t stride = static_cast<size_t>(width);
  const size_t origin = static_cast<size_t>(plan.areaY) * stride + static_cast<size_t>(plan.areaX);
  SmoothStretchJob job{};
  job.plan = &plan;
  job.bits = bits != nullptr ? bits + origin : nullptr;
  job.palette = palette;
  job.indices = bits != nullptr || indices == nullptr ? nullptr : indices + origin;
  job.sourceStride = stride;
  return job;
}

bool NarrowChannels(const NativeDisplay& display) {
  const int32_t bits[3] = {display.redBits, display.greenBits, display.blueBits};
  const int32_t shifts[3] = {display.redShift, display.greenShift, display.blueShift};
  for (int c = 0; c < 3; ++c) {
    if (bits[c] < 0 || bits[c] > 8 || shifts[c] < 0 || shifts[c] + bits[c] > 32) return false;
  }
  return true;
}

void SmoothStretchReference(const SmoothStretchJob& job) {
  const SmoothStretchTaps& plan = *job.plan;
  const int32_t entries = plan.destWidth + 4;
  const int32_t firstColumn = job.firstColumn, endColumn = job.endColumn;
  auto pixelAt = [&](int32_t column, int32_t row) {
    const size_t at = static_cast<size_t>(row) * job.sourceStride + static_cast<size_t>(column);
    return job.bits != nullptr ? job.bits[at] : job.palette[job.indices[at]];
  };
  // Horizontal pass: each source row of the area onto destWidth columns.
  std::vector<Sums> horizontal(static_cast<size_t>(plan.areaHeight) * static_cast<size_t>(entries));
  std::vector<uint32_t> sourceRow(static_cast<size_t>(plan.areaWidth));
  for (int32_t r = 0; r < plan.areaHeight; ++r) {
    for (int32_t column = 0; column < plan.areaWidth; ++column) {
      sourceRow[static_cast<size_t>(column)] = pixelAt(column, r);
    }
    Sums* row = &horizontal[static_cast<size_t>(r) * static_cast<size_t>(entries)];
    for (const StretchTap& tap : plan.taps) {
      AddWeighted(row[tap.entry], sourceRow[static_cast<size_t>(tap.column)], tap.weight);
    }
  }
  // Vertical pass: rows of the horizontal result onto the drawn rows, one at a time and only its
  // drawn columns.
  std::vector<Sums> line(static_cast<size_t>(entries));
  auto nextTap = plan.rowTaps.begin();
  for (int32_t i = job.firstRow; i < job.endRow; ++i) {
    std::fill(line.begin() + firstColumn + 1, line.begin() + endColumn + 1, Sums{});
    while (nextTap != plan.rowTaps.end() && nextTap->entry < i + 1) ++nextTap;
    for (; nextTap != plan.rowTaps.end() && nextTap->entry == i + 1; ++nextTap) {
      const Sums* from = &horizontal[static_cast<size_t>(nextTap->sourceRow) * static_cast<size_t>(entries)];
      for (int32_t k = firstColumn + 1; k < endColumn + 1; ++k) {
        AddWeighted(line[static_cast<size_t>(k)], from[k], nextTap->weight);
      }
    }
    uint32_t* out = job.dst + static_cast<size_t>(i - job.firstRow) * job.dstStride;
    for (int32_t j = firstColumn; j < endColumn; ++j) {
      uint32_t& pixel = out[j - firstColumn];
      pixel = ComposeStretched(pixel, line[static_cast<size_t>(j + 1)].c);
    }
  }
}

}  // namespace Frost
