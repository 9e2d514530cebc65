// The 3D device's software back end: SDL's software renderer on the memory of the render target,
// with a copy of every texture it has drawn, refreshed when the texture's pixels changed.
// Textures are held by reference and let go at scene ends once nothing else holds them, so a
// texture released on another thread is freed here, on the drawing thread.
#pragma once

#include <cstddef>
#include <memory>

#include "platform/d3d/d3d_defs.h"
#include "platform/d3d/device_backend.h"
#include "platform/ddraw/surface.h"

namespace d3d {

class Rasterizer final : public DeviceBackend {
 public:
  Rasterizer();
  ~Rasterizer() override;
  Rasterizer(const Rasterizer&) = delete;
  Rasterizer& operator=(const Rasterizer&) = delete;

  void Clear(dd::Surface* target, const D3DVIEWPORT7& viewport, DWORD flags, D3DCOLOR color) override;
  // Strips and fans as triangles, line strips as lines; every vertex moves by +0.5 because
  // Direct3D puts pixel centres on integers and SDL at half pixels.
  void Draw(dd::Surface* target, const DrawState& state, DWORD type, const D3DTLVERTEX* vertices,
            DWORD count) override;
  // Finishes drawing and frees the copies of textures that nothing else holds.
  void EndScene() override;
  size_t CachedTextureCount() const override;
  // Whether the rasterizer holds a copy of this texture (and a reference to it).
  bool Holds(dd::Surface* texture) const;
  // Finishes whatever the renderer has queued, so that others may write the target after it.
  void Flush();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace d3d
