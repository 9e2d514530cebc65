// Image blits as textured quads: plain, mirrored, at a float position, stretched, rotated, and
// through any matrix. Every blit clamps its source rectangle to the image first.
#include <cmath>

#include "framework/d3d/d3d_interface.h"
#include "framework/d3d/texture_tile_set.h"
#include "framework/graphics/graphics.h"

namespace Frost {

namespace {

// A blit that can draw: its memory image, the part of the source rectangle inside the image, and
// how far that part's corner moved (so the placement can follow).
struct BlitSource {
  MemoryImage* memory = nullptr;
  Rect source;
  float shiftX = 0;
  float shiftY = 0;
};

// What every blit does first: takes the memory image, begins the frame, clamps the source to the
// image, readies the image's textures and sets the blend for the mode. False when nothing is to be
// drawn.
bool StartBlit(D3DInterface& d3d, Image* image, const Rect& sourceRect, int32_t drawMode, BlitSource* out) {
  out->memory = MemoryImageOf(image);
  if (out->memory == nullptr || !d3d.BeginFrame()) return false;
  out->source = sourceRect.Intersection(Rect(0, 0, out->memory->GetWidth(), out->memory->GetHeight()));
  out->shiftX = static_cast<float>(out->source.x - sourceRect.x);
  out->shiftY = static_cast<float>(out->source.y - sourceRect.y);
  if (out->source.IsEmpty() || !d3d.PrepareImageTextures(out->memory)) return false;
  d3d.SetBlendForDrawMode(drawMode);
  return true;
}

}  // namespace

void D3DInterface::Blt(Image* image, float x, float y, const Rect& sourceRect, const Color& color,
                       int32_t drawMode, bool linear) {
  if (!transformStack.empty()) {
    BltTransformed(image, nullptr, color, drawMode, sourceRect,
                   [&] {
                     Matrix3x3 m;
                     m.Translate(x, y);
                     return m;
                   }(),
                   true);
    return;
  }
  BlitSource b;
  if (!StartBlit(*this, image, sourceRect, drawMode, &b)) return;
  SetLinearFilter(device_, linear);
  b.memory->GetTextureSet()->Draw(this, x + b.shiftX, y + b.shiftY, b.source, color);
}

void D3DInterface::BltTransformed(Image* image, const Rect* clip, const Color& color,
                                  int32_t drawMode, const Rect& sourceRect, const Matrix3x3& matrix,
                                  bool linear) {
  BlitSource b;
  if (!StartBlit(*this, image, sourceRect, drawMode, &b)) return;
  // The clamped rectangle's local coordinates start shifted within the one asked for.
  Matrix3x3 shift;
  shift.Translate(b.shiftX, b.shiftY);
  Matrix3x3 placed = matrix.Multiply(shift);
  if (!transformStack.empty()) {
    SetLinearFilter(device_, true);
    placed = transformStack.back().Multiply(placed);
  } else {
    SetLinearFilter(device_, linear);
  }
  b.memory->GetTextureSet()->DrawTransformed(this, placed, b.source, color, clip);
}

void D3DInterface::BltAtFloat(Image* image, float x, float y, const Rect& sourceRect,
                              const Rect& clip, const Color& color, int32_t drawMode) {
  Matrix3x3 m;
  m.Translate(x, y);
  BltTransformed(image, &clip, color, drawMode, sourceRect, m, true);
}

void D3DInterface::BltMirrored(Image* image, float x, float y, const Rect& sourceRect,
                               const Color& color, int32_t drawMode, bool linear) {
  Matrix3x3 m;
  m.Translate(-static_cast<float>(sourceRect.width), 0.0f);
  m.Scale(-1.0f, 1.0f);
  m.Translate(x, y);
  BltTransformed(image, nullptr, color, drawMode, sourceRect, m, linear);
}

void D3DInterface::StretchBlt(Image* image, const Rect& destRect, const Rect& sourceRect,
                              const Rect& clip, const Color& color, int32_t drawMode,
                              bool fastStretch, bool mirror) {
  if (sourceRect.width == 0 || sourceRect.height == 0) return;
  const float sx = static_cast<float>(destRect.width) / static_cast<float>(sourceRect.width);
  const float sy = static_cast<float>(destRect.height) / static_cast<float>(sourceRect.height);
  Matrix3x3 m;
  if (mirror) {
    m.Translate(-static_cast<float>(sourceRect.width), 0.0f);
    m.Scale(-sx, sy);
  } else {
    m.Scale(sx, sy);
  }
  m.Translate(static_cast<float>(destRect.x), static_cast<float>(destRect.y));
  BltTransformed(image, &clip, color, drawMode, sourceRect, m, !fastStretch);
}

void D3DInterface::BltRotated(Image* image, float x, float y, const Rect& clip, const Color& color,
                              int32_t drawMode, double angle, int32_t centerX, int32_t centerY,
                              const Rect& sourceRect) {
  Matrix3x3 m;
  m.Translate(-static_cast<float>(centerX), -static_cast<float>(centerY));
  m.Rotate(static_cast<float>(-angle));
  m.Scale(ImageDrawScale, ImageDrawScale);
  m.Translate(x + static_cast<float>(centerX), y + static_cast<float>(centerY));
  BltTransformed(image, &clip, color, drawMode, sourceRect, m, true);
}

}  // namespace Frost
