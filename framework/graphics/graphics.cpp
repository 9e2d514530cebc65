#include "framework/graphics/graphics.h"

#include <algorithm>
#include <climits>
#include <cmath>

float ImageDrawScale = 1.0f;
bool ImageDrawScaleEnabled = false;

namespace Frost {

namespace {

// The destination of contexts made without one: 0 by 0, never written.
Image* SharedEmptyImage() {
  static Image empty;
  return &empty;
}

// Truncated toward zero like a plain conversion, but a value past the int32 range (a position near
// its ends rounds to 2^31 as a float) gives the nearest end instead of undefined behaviour.
int32_t ToInt32Saturated(float value) {
  if (!(value > -2147483648.0f)) return value != value ? 0 : INT32_MIN;
  if (value >= 2147483648.0f) return INT32_MAX;
  return static_cast<int32_t>(value);
}

// The source rectangle cut to the image; empty when nothing of it lies inside.
Rect WithinImage(const Image* image, const Rect& sourceRect) {
  return sourceRect.Intersection(Rect(0, 0, image->GetWidth(), image->GetHeight()));
}

}  // namespace

Graphics::Graphics(Image* destination)
    : destination_(destination != nullptr ? destination : SharedEmptyImage()),
      clip_(0, 0, destination_->GetWidth(), destination_->GetHeight()) {}

int32_t Graphics::TranslatedX(int32_t x) const { return ToInt32Saturated(static_cast<float>(x) + translateX_); }

int32_t Graphics::TranslatedY(int32_t y) const { return ToInt32Saturated(static_cast<float>(y) + translateY_); }

void Graphics::Translate(int32_t dx, int32_t dy) {
  translateX_ += static_cast<float>(dx);
  translateY_ += static_cast<float>(dy);
}

void Graphics::ClipToRect(int32_t x, int32_t y, int32_t width, int32_t height) {
  clip_ = Rect(TranslatedX(x), TranslatedY(y), width, height).Intersection(clip_);
}

void Graphics::FillRect(int32_t x, int32_t y, int32_t width, int32_t height) {
  if (color_.alpha == 0) {
    return;
  }
  Rect rect = Rect(TranslatedX(x), TranslatedY(y), width, height).Intersection(clip_);
  destination_->FillRect(rect, color_, drawMode_);
}

void Graphics::DrawString(const std::string& text, int32_t x, int32_t y) {
  if (font_ != nullptr) {
    font_->DrawString(this, x, y, text, color_, clip_);
  }
}

void Graphics::DrawImage(Image* image, int32_t x, int32_t y) {
  if (image == nullptr) {
    return;
  }
  DrawImage(image, x, y, Rect(0, 0, image->GetWidth(), image->GetHeight()));
}

void Graphics::DrawImage(Image* image, int32_t x, int32_t y, const Rect& sourceRect) {
  if (image == nullptr || sourceRect.x < 0 || sourceRect.y < 0 ||
      sourceRect.x + sourceRect.width > image->GetWidth() ||
      sourceRect.y + sourceRect.height > image->GetHeight()) {
    return;
  }
  int32_t dx = TranslatedX(x);
  int32_t dy = TranslatedY(y);
  Rect drawn = Rect(dx, dy, sourceRect.width, sourceRect.height).Intersection(clip_);
  if (drawn.width < 1 || drawn.height < 1) {
    return;
  }
  Rect source(sourceRect.x + drawn.x - dx, sourceRect.y + drawn.y - dy, drawn.width, drawn.height);
  destination_->Blt(image, drawn.x, drawn.y, source, ImageColor(), drawMode_);
}

void Graphics::DrawImageStretched(Image* image, const Rect& destRect, const Rect& sourceRect) {
  if (image == nullptr) {
    return;
  }
  Rect source = WithinImage(image, sourceRect);
  if (source.IsEmpty()) {
    return;
  }
  Rect dest(TranslatedX(destRect.x), TranslatedY(destRect.y), destRect.width, destRect.height);
  destination_->StretchBlt(image, dest, source, clip_, ImageColor(), drawMode_, fastStretch_);
}

void Graphics::DrawImageAtFloat(Image* image, float x, float y, const Rect& sourceRect) {
  if (image == nullptr) {
    return;
  }
  Rect source = WithinImage(image, sourceRect);
  if (source.IsEmpty()) {
    return;
  }
  destination_->BltAtFloat(image, x + translateX_, y + translateY_, source, clip_, ImageColor(),
                           drawMode_);
}

void Graphics::DrawImageRotated(Image* image, float x, float y, double angle,
                                const Rect* sourceRect) {
  if (image == nullptr) {
    return;
  }
  int32_t width = sourceRect != nullptr ? sourceRect->width : image->GetWidth();
  int32_t height = sourceRect != nullptr ? sourceRect->height : image->GetHeight();
  DrawImageRotated(image, x, y, angle, width / 2, height / 2, sourceRect);
}

void Graphics::DrawImageRotated(Image* image, float x, float y, double angle, int32_t centerX,
                                int32_t centerY, const Rect* sourceRect) {
  if (image == nullptr) {
    return;
  }
  Rect whole(0, 0, image->GetWidth(), image->GetHeight());
  Rect source = WithinImage(image, sourceRect != nullptr ? *sourceRect : whole);
  if (source.IsEmpty()) {
    return;
  }
  destination_->BltRotated(image, x + translateX_, y + translateY_, source, clip_, ImageColor(),
                           drawMode_, angle, centerX, centerY);
}

Graphics::Cel Graphics::CelOfIndex(const Image* image, int32_t cel) const {
  if (image == nullptr) {
    return Cel{-1, -1};
  }
  return image->GetCelRows() < 2 ? Cel{cel, 0} : Cel{0, cel};
}

bool Graphics::CelRect(const Image* image, int32_t column, int32_t row, Rect* rect) const {
  if (image == nullptr || column < 0 || row < 0 || row >= image->GetCelRows() ||
      column >= image->GetCelColumns()) {
    return false;
  }
  int32_t celWidth = image->GetCelWidth();
  int32_t celHeight = image->GetCelHeight();
  *rect = Rect(column * celWidth, row * celHeight, celWidth, celHeight);
  return true;
}

void Graphics::DrawImageCel(Image* image, int32_t x, int32_t y, int32_t cel) {
  Cel c = CelOfIndex(image, cel);
  DrawImageCel(image, x, y, c.column, c.row);
}

void Graphics::DrawImageCel(Image* image, int32_t x, int32_t y, int32_t column, int32_t row) {
  Rect cel;
  if (!CelRect(image, column, row, &cel)) {
    return;
  }
  if (ImageDrawScaleEnabled && std::fabs(ImageDrawScale - 1.0f) > 0.01f) {
    Rect dest(x, y, static_cast<int32_t>(static_cast<float>(cel.width) * ImageDrawScale + 0.5f),
              static_cast<int32_t>(static_cast<float>(cel.height) * ImageDrawScale + 0.5f));
    DrawImageStretched(image, dest, cel);
    return;
  }
  DrawImage(image, x, y, cel);
}

void Graphics::DrawImageCelMaxHeight(Image* image, int32_t x, int32_t y, int32_t cel,
                                     int32_t maxHeight) {
  Cel c = CelOfIndex(image, cel);
  DrawImageCelMaxHeight(image, x, y, c.column, c.row, maxHeight);
}

void Graphics::DrawImageCelMaxHeight(Image* image, int32_t x, int32_t y, int32_t column,
                                     int32_t row, int32_t maxHeight) {
  DrawCelCut(image, x, y, column, row, INT32_MAX, maxHeight);
}

void Graphics::DrawImageCelMaxWidth(Image* image, int32_t x, int32_t y, int32_t cel,
                                    int32_t maxWidth) {
  Cel c = CelOfIndex(image, cel);
  DrawCelCut(image, x, y, c.column, c.row, maxWidth, INT32_MAX);
}

void Graphics::DrawImageCelMaxWidth(Image* image, int32_t x, int32_t y, int32_t column,
                                    int32_t row, int32_t maxWidth) {
  DrawCelCut(image, x, y, column, row, maxWidth, INT32_MAX);
}

void Graphics::DrawCelCut(Image* image, int32_t x, int32_t y, int32_t column, int32_t row,
                          int32_t maxWidth, int32_t maxHeight) {
  Rect cel;
  if (maxWidth <= 0 || maxHeight <= 0 || !CelRect(image, column, row, &cel)) {
    return;
  }
  cel.width = std::min(cel.width, maxWidth);
  cel.height = std::min(cel.height, maxHeight);
  DrawImage(image, x, y, cel);
}

void Graphics::DrawImageCelAtFloat(Image* image, float x, float y, int32_t cel) {
  Cel c = CelOfIndex(image, cel);
  DrawImageCelAtFloat(image, x, y, c.column, c.row);
}

void Graphics::DrawImageCelAtFloat(Image* image, float x, float y, int32_t column, int32_t row) {
  Rect cel;
  if (CelRect(image, column, row, &cel)) {
    DrawImageAtFloat(image, x, y, cel);
  }
}

}  // namespace Frost
