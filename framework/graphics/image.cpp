/*
 * Gives each image its identity and cel arithmetic, with defaults for the drawing operations. The
 * primitives draw nothing here and the queries answer false, so a subclass overrides what it
 * supports. DrawRect and FillSpans go through the virtual FillRect, so overriding that alone makes
 * both work.
 */
#include "framework/graphics/image.h"

namespace Frost {

namespace {
// Serials of the images made so far; an image made at the address of a deleted one still differs.
std::atomic<uint64_t> imagesMade{0};
}  // namespace

// Adding 1 to the old count makes the first serial 1. Relaxed order is enough, since only the
// number's uniqueness matters.
Image::Image() : serial_(imagesMade.fetch_add(1, std::memory_order_relaxed) + 1) {}

Image::~Image() = default;

bool Image::FillPolygon(const Point*, int32_t, const Rect&, const Color&, int32_t, int32_t,
                        int32_t) {
  return false;
}

void Image::FillRect(const Rect&, const Color&, int32_t) {}

void Image::DrawRect(const Rect& rect, const Color& color, int32_t drawMode) {
  FillRect(Rect(rect.x, rect.y, rect.width + 1, 1), color, drawMode);
  FillRect(Rect(rect.x, rect.y + rect.height, rect.width + 1, 1), color, drawMode);
  // The sides skip the corner rows, so with width and height of at least 1 no pixel is blended
  // twice: (10, 20, 5, 3) fills rows 20 and 23, then columns 10 and 15 in rows 21 and 22.
  FillRect(Rect(rect.x, rect.y + 1, 1, rect.height - 1), color, drawMode);
  FillRect(Rect(rect.x + rect.width, rect.y + 1, 1, rect.height - 1), color, drawMode);
}

void Image::ClearRect(const Rect&) {}

void Image::DrawLine(double, double, double, double, const Color&, int32_t) {}

void Image::FillSpans(const ScanSpan* spans, int32_t count, const Color& color, int32_t drawMode) {
  for (int32_t i = 0; i < count; ++i) {
    FillRect(Rect(spans[i].x, spans[i].y, spans[i].width, 1), color, drawMode);
  }
}

void Image::Blt(Image*, int32_t, int32_t, const Rect&, const Color&, int32_t) {}

void Image::BltAtFloat(Image*, float, float, const Rect&, const Rect&, const Color&, int32_t) {}

void Image::BltRotated(Image*, float, float, const Rect&, const Rect&, const Color&, int32_t, double,
                       int32_t, int32_t) {}

void Image::StretchBlt(Image*, const Rect&, const Rect&, const Rect&, const Color&, int32_t, bool) {}

void Image::BltMirrored(Image*, int32_t, int32_t, const Rect&, const Color&, int32_t) {}

void Image::StretchBltMirrored(Image*, const Rect&, const Rect&, const Rect&, const Color&, int32_t,
                               bool) {}

bool Image::BltCopiesOpaque(Image*) { return false; }

bool Image::ReadPixels(const Rect&, std::vector<uint32_t>*) { return false; }

Rect Image::GetCelRect(int32_t n) const {
  int32_t celWidth = GetCelWidth();
  int32_t celHeight = GetCelHeight();
  // A single column pins x to 0: cel 2 of a 90 by 20 image with three columns and one row is (60,
  // 0, 30, 20).
  int32_t x = celColumns_ == 1 ? 0 : n * celWidth;
  int32_t y = celRows_ == 1 ? 0 : n * celHeight;
  return Rect(x, y, celWidth, celHeight);
}

void Image::CopyAttributes(const Image& other) {
  celRows_ = other.celRows_;
  celColumns_ = other.celColumns_;
  // The old record goes even when the other image has none.
  attachedRecord_.reset();
  if (other.attachedRecord_) {
    attachedRecord_ = std::make_unique<ImageAttachedRecord>(*other.attachedRecord_);
  }
}

}  // namespace Frost
