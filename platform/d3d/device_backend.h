// What draws a 3D device's calls. The device keeps the states and checks every call; its back end
// is told each call that it accepted. The game's back end is the software rasterizer; a test may
// give the device another through DeviceConfig (one that draws nothing and logs every call).
#pragma once

#include <cstddef>

#include "platform/d3d/d3d_defs.h"
#include "platform/ddraw/surface.h"

namespace d3d {

// The states a draw is made with.
struct DrawState {
  bool alphaBlend = false;
  DWORD sourceBlend = 0;
  DWORD destBlend = 0;
  bool modulateAlpha = true;
  bool linear = false;
  dd::Surface* texture = nullptr;
  D3DVIEWPORT7 viewport{};
};

class DeviceBackend {
 public:
  virtual ~DeviceBackend() = default;

  virtual void SetViewport(const D3DVIEWPORT7&) {}
  // `flags` as Clear got them; only D3DCLEAR_TARGET clears pixels.
  virtual void Clear(dd::Surface* target, const D3DVIEWPORT7& viewport, DWORD flags, D3DCOLOR color) = 0;
  virtual void SetRenderTarget(dd::Surface*) {}
  virtual void BeginScene() {}
  virtual void EndScene() = 0;
  virtual void SetRenderState(D3DRENDERSTATETYPE, DWORD) {}
  virtual void SetTextureStageState(D3DTEXTURESTAGESTATETYPE, DWORD) {}
  virtual void SetTexture(DWORD, dd::Surface*) {}
  // A line strip, triangle strip or fan of `count` vertices inside a scene.
  virtual void Draw(dd::Surface* target, const DrawState& state, DWORD type, const D3DTLVERTEX* vertices,
                    DWORD count) = 0;
  // Textures whose pixels the back end keeps a copy of.
  virtual size_t CachedTextureCount() const { return 0; }
};

}  // namespace d3d
