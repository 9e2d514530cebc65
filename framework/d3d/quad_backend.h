// The renderer's 3D back end: textured, tinted and blended quads (and the clipper's convex fans)
// onto 16-bit 5-6-5 and 32-bit targets are drawn by the surface blitters' row kernels; whatever
// else the device is asked (lines, clears, other primitives, states or formats it does not know)
// goes to the software rasterizer, which stays the reference the quads are held against.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "framework/d3d/quad_raster.h"
#include "platform/d3d/device_backend.h"
#include "platform/d3d/software_rasterizer.h"

namespace Frost {

class QuadBackend final : public d3d::DeviceBackend {
 public:
  QuadBackend() = default;
  ~QuadBackend() override;
  QuadBackend(const QuadBackend&) = delete;
  QuadBackend& operator=(const QuadBackend&) = delete;

  void Clear(dd::Surface* target, const d3d::D3DVIEWPORT7& viewport, d3d::DWORD flags, d3d::D3DCOLOR color) override;
  void EndScene() override;
  void Draw(dd::Surface* target, const d3d::DrawState& state, d3d::DWORD type, const d3d::D3DTLVERTEX* vertices,
            d3d::DWORD count) override;
  size_t CachedTextureCount() const override;

  // Draws handed to the rasterizer since the back end was made.
  size_t FallbackDraws() const { return fallbackDraws_; }

 private:
  // A texture's texels read for the quads, in the current target's format; the texture is held
  // until a scene ends with nothing else holding it.
  struct Cached {
    uint32_t version = 0;
    uint32_t formatKey = 0;
    bool hasArgb = false;
    std::vector<uint32_t> argb;
    std::vector<uint32_t> colors;
    std::vector<uint32_t> rowRuns;
    std::vector<TexelRun> runs;
    std::vector<DrawnSpan> spans;
    std::vector<uint16_t> pixels16;
    Rect ink;
    QuadTexture texture;
  };

  bool DrawOwn(dd::Surface* target, const d3d::DrawState& state, d3d::DWORD type, const d3d::D3DTLVERTEX* vertices,
               d3d::DWORD count);
  // The texel copies of a texture, read again when it changed since (ReadTexture).
  const QuadTexture* TextureOf(dd::Surface* texture, bool linear);
  // Reads the copies into `cached`, the texture's entry (null: it has none yet, and gets one).
  const QuadTexture* ReadTexture(dd::Surface* texture, bool linear, Cached* cached);
  bool BindTarget(dd::Surface* target);
  // The channels and saturation tables of a new target format.
  void SetTargetFormat(const dd::DDPIXELFORMAT& f, uint32_t key);
  void Fallback(dd::Surface* target, const d3d::DrawState& state, d3d::DWORD type, const d3d::D3DTLVERTEX* vertices,
                d3d::DWORD count);

  d3d::Rasterizer rasterizer_;
  size_t fallbackDraws_ = 0;
  std::unordered_map<dd::Surface*, Cached> textures_;
  // The target's format as the kernels read it.
  uint32_t targetKey_ = 0;
  QuadTarget target_;
  std::vector<int32_t> saturation_[3];
  std::vector<uint32_t> scratch_;
};

// The back end the renderer gives its device.
std::unique_ptr<d3d::DeviceBackend> MakeQuadBackend();

}  // namespace Frost
