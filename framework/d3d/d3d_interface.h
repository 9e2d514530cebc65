// The Direct3D renderer: draws into the display's draw surface in 3D mode. It holds the device,
// sets its fixed states once per scene, tests every Direct3D result, draws lines, filled
// rectangles and convex polygons (clipped in software), and draws images as textured quads
// through their texture tiles, placed by a 3x3 matrix.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "framework/d3d/d3d_host.h"
#include "framework/d3d/d3d_state.h"
#include "framework/d3d/d3d_vertex.h"
#include "framework/d3d/matrix3x3.h"
#include "framework/display/d3d_renderer.h"
#include "platform/d3d/device.h"

class TextureTileSet;

namespace Frost {

class D3DInterface : public D3DRenderer {
 public:
  // `host` (may be null) answers the minimised flag and stores the runtime error text; `config`
  // chooses the device (the software one, or a recording one for tests).
  explicit D3DInterface(D3DHost* host = nullptr, d3d::DeviceConfig config = {});
  ~D3DInterface() override;
  D3DInterface(const D3DInterface&) = delete;
  D3DInterface& operator=(const D3DInterface&) = delete;

  bool Init(DDInterface* display) override;
  // Init with the parts of a display given one by one (tests, the capability benchmark).
  bool Init(dd::HWND window, int32_t width, int32_t height, dd::IDirectDraw7* directDraw,
            dd::IDirectDrawSurface7* drawSurface);
  bool InitDevice();
  bool BeginFrame();
  void EndFrame() override;
  void Cleanup() override;
  const std::string& GetErrorText() const override { return Direct3DErrorText; }
  bool IsTransformStackEmpty() const override { return transformStack.empty(); }

  void SetBlendForDrawMode(int32_t drawMode);
  void SetLinearFilter(d3d::IDirect3DDevice7* device, bool linear);
  // True when the result is a failure: the error text becomes "step: NAME".
  bool CheckResult(dd::HRESULT result, const char* step) { return dd::Failed(result) && RecordFailure(result, step); }
  void SetViewportFromWindow();

  void DrawLine(double x1, double y1, double x2, double y2, const Color& color,
                int32_t drawMode) override;
  void FillRect(const Rect& rect, const Color& color, int32_t drawMode) override;
  bool FillPolygon(const Point* points, int32_t count, const Rect* clip, const Color& color,
                   int32_t drawMode, int32_t offsetX, int32_t offsetY) override;

  void Blt(Image* image, float x, float y, const Rect& sourceRect, const Color& color,
           int32_t drawMode, bool linear) override;
  void BltMirrored(Image* image, float x, float y, const Rect& sourceRect, const Color& color,
                   int32_t drawMode, bool linear) override;
  void BltAtFloat(Image* image, float x, float y, const Rect& sourceRect, const Rect& clip,
                  const Color& color, int32_t drawMode) override;
  void StretchBlt(Image* image, const Rect& destRect, const Rect& sourceRect, const Rect& clip,
                  const Color& color, int32_t drawMode, bool fastStretch, bool mirror) override;
  void BltRotated(Image* image, float x, float y, const Rect& clip, const Color& color,
                  int32_t drawMode, double angle, int32_t centerX, int32_t centerY,
                  const Rect& sourceRect) override;
  void BltTransformed(Image* image, const Rect* clip, const Color& color, int32_t drawMode,
                      const Rect& sourceRect, const Matrix3x3& matrix, bool linear);

  // True when the image has usable textures after the call.
  bool PrepareImageTextures(MemoryImage* image);
  // From any thread: on another thread the textures are detached at once and freed on the main
  // thread at the next frame boundary.
  void RemoveImageTextures(MemoryImage* image) override;

  d3d::IDirect3DDevice7* GetDevice() const { return device_; }
  size_t ImagesWithTextures() const;

  // Applied after every transformed draw's own placement while not empty (nothing pushes).
  std::vector<Matrix3x3> transformStack;

 private:
  // Frees the tile sets that other threads removed, when there are any.
  void FreePendingTextures() {
    if (hasPendingFree_.load(std::memory_order_acquire)) FreeTextureSetsOfOtherThreads();
  }
  void FreeTextureSetsOfOtherThreads();
  // A new empty tile set for the image, which joins the set of images with textures.
  TextureTileSet* AddTextureSet(MemoryImage* image);
  // CheckResult's failure: records the text, returns true.
  bool RecordFailure(dd::HRESULT result, const char* step);
  bool OnMainThread() const { return std::this_thread::get_id() == mainThread_; }

  D3DHost* host_;
  d3d::DeviceConfig config_;
  dd::HWND window_ = nullptr;
  int32_t width_ = 640;
  int32_t height_ = 480;
  dd::IDirectDraw7* directDraw_ = nullptr;  // borrowed
  dd::IDirectDrawSurface7* drawSurface_ = nullptr;
  d3d::IDirect3D7* direct3D_ = nullptr;
  d3d::IDirect3DDevice7* device_ = nullptr;
  d3d::D3DVIEWPORT7 viewport_{};
  bool inScene_ = false;
  std::string lastWrittenError_;
  std::thread::id mainThread_;
  mutable std::mutex imagesMutex_;
  std::set<MemoryImage*> images_;
  std::vector<TextureTileSet*> pendingFree_;
  // Whether pendingFree_ may hold a set: every blit asks, and most frames have none to free.
  std::atomic<bool> hasPendingFree_{false};
};

// Clips a polygon against the rectangle (Sutherland-Hodgman, four passes) and draws what is left
// as a triangle fan with the texture already selected.
void DrawClippedPolygon(D3DInterface* renderer, const Rect& clip, const D3DVertexList& polygon);
// One pass: keeps the vertices whose coordinate (0 x, 1 y) is >= bound (Below) or < bound (Above).
void ClipPolygonBelow(const D3DVertexList& in, D3DVertexList* out, int coordinate, float bound);
void ClipPolygonAbove(const D3DVertexList& in, D3DVertexList* out, int coordinate, float bound);
D3DVertex InterpolateVertex(const D3DVertex& a, const D3DVertex& b, float t);
float ClipCoordinate(const D3DVertex& vertex, int coordinate);

}  // namespace Frost
