// Fills and plain blits of memory images: normal ("over", or by opacity runs onto an opaque
// destination), additive with the saturation table, and colourised.
#include <algorithm>
#include <vector>

#include "framework/graphics/blit_rows.h"
#include "framework/graphics/memory_image.h"

namespace Frost {

namespace {

// The rectangle cut to an image of the given size.
Rect WithinSize(const Rect& rect, int32_t width, int32_t height) {
  // A rectangle 10 wide at x = -3 becomes columns 0 to 6, so row pointers built from the result
  // stay inside the pixel array.
  return rect.Intersection(Rect(0, 0, width, height));
}

}  // namespace

// The draw mode is ignored: a fill either stores the colour or composes it "over". Alpha 0 leaves
// the pixels alone but still ends with OnBitsChanged.
void MemoryImage::FillRect(const Rect& rect, const Color& color, int32_t) {
  uint32_t* pixels = GetBits();
  if (pixels == nullptr) {
    return;
  }
  Rect area = WithinSize(rect, width_, height_);
  uint32_t value = color.ToInt();
  if (!area.IsEmpty() && color.alpha != 0) {
    // A translucent colour is composed "over" as a row of source pixels of that colour.
    std::vector<uint32_t> colorRow;
    // Alpha is the top byte, so any value below 0xFF000000 is not opaque. The row of colour is
    // built once and used for every destination row; for an opaque colour it stays empty, which
    // selects the plain fill below.
    if (value < 0xFF000000u) {
      colorRow.assign(static_cast<size_t>(area.width), value);
    }
    const BlitRowKernels& kernels = ActiveBlitKernels();
    for (int32_t y = area.y; y < area.y + area.height; ++y) {
      uint32_t* row = pixels + static_cast<size_t>(y) * static_cast<size_t>(width_) + area.x;
      if (colorRow.empty()) {
        std::fill(row, row + area.width, value);
      } else {
        kernels.over(row, colorRow.data(), area.width);
      }
    }
  }
  OnBitsChanged();
}

// Stores transparent black directly, without blending, so the old pixels and their alpha are lost
// within the cut rectangle.
void MemoryImage::ClearRect(const Rect& rect) {
  uint32_t* pixels = GetBits();
  if (pixels == nullptr) {
    return;
  }
  Rect area = WithinSize(rect, width_, height_);
  if (!area.IsEmpty()) {
    for (int32_t y = area.y; y < area.y + area.height; ++y) {
      uint32_t* row = pixels + static_cast<size_t>(y) * static_cast<size_t>(width_) + area.x;
      std::fill(row, row + area.width, 0u);
    }
  }
  OnBitsChanged();
}

// Cuts both rectangles, picks one row kernel from the draw mode, the colour and the destination's
// flags, and runs it row by row. A source in palette form is expanded one row at a time and keeps
// its form.
void MemoryImage::Blt(Image* sourceImage, int32_t x, int32_t y, const Rect& sourceRect,
                      const Color& color, int32_t drawMode) {
  auto* source = MemoryImageOf(sourceImage);
  if (source == nullptr) {
    return;
  }
  // Other modes draw nothing but still count as a finished draw.
  if (drawMode != kDrawNormal && drawMode != kDrawAdditive) {
    OnBitsChanged();
    return;
  }
  // The caller clips; cutting again to both images keeps a faulty caller inside the pixels.
  Rect from = WithinSize(sourceRect, source->width_, source->height_);
  // What was cut off the source's left or top moves the destination by the same amount. A source
  // rectangle at x = -4 drawn to x = 10 starts at source column 0 and destination column 14.
  int32_t left = x + (from.x - sourceRect.x);
  int32_t top = y + (from.y - sourceRect.y);
  Rect to = WithinSize(Rect(left, top, from.width, from.height), width_, height_);
  // The cut at the destination is carried back to the source. With left = -3 the destination
  // starts at column 0 and the source 3 columns further in; both now have the same size.
  from = Rect(from.x + (to.x - left), from.y + (to.y - top), to.width, to.height);

  uint32_t* pixels = GetBits();
  bool colorized = color != Color::White;
  const BlitRowKernels& kernels = ActiveBlitKernels();
  // Onto an opaque destination the reference walks the source's opacity runs; the fast kernels
  // classify eight pixels at a time and give the same bytes without them.
  const uint8_t* runs = nullptr;
  // The destination's flags are taken as they stand, with no scan here. Colourised and additive
  // draws never take this path.
  bool ontoOpaque = drawMode == kDrawNormal && !colorized && !hasTransparent_ && !hasTranslucent_;
  if (ontoOpaque && &kernels == &ReferenceBlitKernels()) {
    runs = source->GetOpacityRuns();
  }
  // The source's flags must be current before HasTranslucent is read below.
  source->UpdateTransparencyFlags();
  const uint32_t* sourceBits = source->GetSourceBits();
  if (pixels == nullptr || to.IsEmpty() || (sourceBits == nullptr && !source->IsPalettized())) {
    OnBitsChanged();
    return;
  }

  ColorFactors factors;
  if (drawMode == kDrawNormal && colorized) {
    factors = ColorFactors{static_cast<uint32_t>(color.red), static_cast<uint32_t>(color.green),
                           static_cast<uint32_t>(color.blue), static_cast<uint32_t>(color.alpha)};
  } else if (drawMode == kDrawAdditive && colorized) {
    // The additive case folds the colour's alpha into each channel and passes 255 as the alpha:
    // red 200 with alpha 128 becomes 200 * 128 / 255 = 100. The normal case above hands the four
    // values over unscaled.
    auto scaled = [&](int32_t channel) {
      return static_cast<uint32_t>(channel * color.alpha / 255);
    };
    factors = ColorFactors{scaled(color.red), scaled(color.green), scaled(color.blue), 255};
  }
  bool weightByAlpha = source->HasTranslucent();
  const SaturationTable& table = GetSaturationTable();

  std::vector<uint32_t> expanded;
  // One row buffer is enough, as each row is drawn before the next is expanded. It stays empty
  // when the source has a pixel array.
  if (sourceBits == nullptr) {
    expanded.resize(static_cast<size_t>(from.width));
  }
  for (int32_t row = 0; row < to.height; ++row) {
    size_t sourceStart =
        static_cast<size_t>(from.y + row) * static_cast<size_t>(source->width_) + from.x;
    uint32_t* dst = pixels + static_cast<size_t>(to.y + row) * static_cast<size_t>(width_) + to.x;
    const uint32_t* src = nullptr;
    if (sourceBits != nullptr) {
      src = sourceBits + sourceStart;
    } else {
      const uint32_t* palette = source->GetPalette();
      const uint8_t* indices = source->GetIndices() + sourceStart;
      for (int32_t i = 0; i < from.width; ++i) {
        expanded[static_cast<size_t>(i)] = palette[indices[i]];
      }
      src = expanded.data();
    }
    // Additive is tested first, so a colourised additive draw goes to the add kernel with its
    // factors and not to overColorized.
    if (drawMode == kDrawAdditive) {
      kernels.add(dst, src, to.width, factors, weightByAlpha, table);
    } else if (colorized) {
      kernels.overColorized(dst, src, to.width, factors);
    } else if (!ontoOpaque) {
      kernels.over(dst, src, to.width);
    } else if (runs != nullptr) {
      // The run bytes name how many pixels of one class lie ahead, so each run is handled whole.
      const uint8_t* rowRuns = runs + sourceStart;
      for (int32_t i = 0; i < to.width;) {
        // A run may reach past the cut rectangle, so it is limited to the columns left: a run byte
        // of 40 with 12 columns to go gives 12.
        int32_t count = std::min<int32_t>(rowRuns[i], to.width - i);
        // A count of at least 1 guarantees that the loop advances.
        count = std::max(count, 1);
        // All pixels of a run share one class, so the first one's alpha decides for the run:
        // opaque pixels are copied, translucent ones blended and transparent ones skipped.
        uint32_t alpha = src[i] >> 24;
        if (alpha == 255) {
          std::copy(src + i, src + i + count, dst + i);
        } else if (alpha != 0) {
          kernels.ontoOpaque(dst + i, src + i, count);
        }
        i += count;
      }
    } else {
      kernels.ontoOpaque(dst, src, to.width);
    }
  }
  OnBitsChanged();
}

// This is the same flag test that Blt uses to choose its opaque path; the source plays no part in
// the answer.
bool MemoryImage::BltCopiesOpaque(Image*) { return !hasTransparent_ && !hasTranslucent_; }

bool MemoryImage::ReadPixels(const Rect& area, std::vector<uint32_t>* out) {
  const uint32_t* bits = bits_.get();
  // The area must lie wholly inside the image; it is refused rather than cut, and `out` is then
  // left untouched. An image in palette form has no pixel array and is refused too.
  if (bits == nullptr || area.Intersection(Rect(0, 0, width_, height_)) != area) return false;
  out->resize(static_cast<size_t>(area.width) * static_cast<size_t>(area.height));
  uint32_t* to = out->data();
  // The output is packed: it advances by the area's width, while the source rows are width_ apart.
  for (int32_t y = area.y; y < area.y + area.height; ++y, to += area.width) {
    const uint32_t* row = bits + static_cast<size_t>(y) * static_cast<size_t>(width_) + area.x;
    std::copy(row, row + area.width, to);
  }
  return true;
}

}  // namespace Frost
