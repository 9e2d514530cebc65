// The 3D side as the display device and the surface images call it: the renderer that draws into
// the draw surface in 3D mode, and the capability test that decides whether 3D is used. The 3D
// library implements both; until one is given, a renderer that fails to initialise keeps the
// program in 2D.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "framework/graphics/color.h"
#include "framework/graphics/image.h"
#include "framework/graphics/memory_image.h"
#include "framework/graphics/rect.h"
#include "platform/ddraw/direct_draw.h"

namespace Frost {

class DDInterface;

class D3DRenderer {
 public:
  virtual ~D3DRenderer() = default;
  // Takes the window, size, DirectDraw 7 object, draw surface and windowed flag from the display.
  virtual bool Init(DDInterface* display) = 0;
  virtual void EndFrame() = 0;
  virtual void Cleanup() = 0;
  virtual void RemoveImageTextures(MemoryImage* image) = 0;
  // The text of the last Direct3D failure; not empty means 3D must be switched off.
  virtual const std::string& GetErrorText() const = 0;
  virtual bool IsTransformStackEmpty() const = 0;

  virtual void FillRect(const Rect& rect, const Color& color, int32_t drawMode) = 0;
  virtual void DrawLine(double x1, double y1, double x2, double y2, const Color& color,
                        int32_t drawMode) = 0;
  virtual bool FillPolygon(const Point* points, int32_t count, const Rect* clip, const Color& color,
                           int32_t drawMode, int32_t offsetX, int32_t offsetY) = 0;
  virtual void Blt(Image* image, float x, float y, const Rect& sourceRect, const Color& color,
                   int32_t drawMode, bool linear) = 0;
  virtual void BltMirrored(Image* image, float x, float y, const Rect& sourceRect,
                           const Color& color, int32_t drawMode, bool linear) = 0;
  virtual void BltAtFloat(Image* image, float x, float y, const Rect& sourceRect, const Rect& clip,
                          const Color& color, int32_t drawMode) = 0;
  virtual void StretchBlt(Image* image, const Rect& destRect, const Rect& sourceRect,
                          const Rect& clip, const Color& color, int32_t drawMode, bool fastStretch,
                          bool mirror) = 0;
  virtual void BltRotated(Image* image, float x, float y, const Rect& clip, const Color& color,
                          int32_t drawMode, double angle, int32_t centerX, int32_t centerY,
                          const Rect& sourceRect) = 0;
};

class D3DCapabilityTest {
 public:
  virtual ~D3DCapabilityTest() = default;
  virtual void SetVideoMemoryThresholds(int32_t minimumMB, int32_t recommendedMB) = 0;
  virtual void Run(dd::HWND window, dd::IDirectDraw7* directDraw) = 0;
  virtual bool HasFailureReason() const = 0;
  virtual bool HasWarning() const = 0;
  virtual bool HasNewResults() const = 0;
};

// A renderer with no device: Init fails with the text "No 3D device", everything else does nothing.
class NullD3DRenderer : public D3DRenderer {
 public:
  bool Init(DDInterface* display) override;
  void EndFrame() override {}
  void Cleanup() override {}
  void RemoveImageTextures(MemoryImage*) override {}
  const std::string& GetErrorText() const override { return errorText_; }
  bool IsTransformStackEmpty() const override { return true; }
  void FillRect(const Rect&, const Color&, int32_t) override {}
  void DrawLine(double, double, double, double, const Color&, int32_t) override {}
  bool FillPolygon(const Point*, int32_t, const Rect*, const Color&, int32_t, int32_t,
                   int32_t) override {
    return false;
  }
  void Blt(Image*, float, float, const Rect&, const Color&, int32_t, bool) override {}
  void BltMirrored(Image*, float, float, const Rect&, const Color&, int32_t, bool) override {}
  void BltAtFloat(Image*, float, float, const Rect&, const Rect&, const Color&, int32_t) override {}
  void StretchBlt(Image*, const Rect&, const Rect&, const Rect&, const Color&, int32_t, bool,
                  bool) override {}
  void BltRotated(Image*, float, float, const Rect&, const Color&, int32_t, double, int32_t,
                  int32_t, const Rect&) override {}

 private:
  std::string errorText_;
};

}  // namespace Frost
