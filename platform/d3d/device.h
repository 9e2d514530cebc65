// A Direct3D 7 shaped device on one render-target surface: caps, texture formats, viewport,
// clear, scenes, render and texture-stage states, the stage-0 texture and DrawPrimitive of line
// strips, triangle strips and fans. It checks each call and keeps the states; its back end draws
// (the software rasterizer, into the memory of the target surface, unless a test gives another).
// Every call obeys the display driver's failure plan when one is installed (operation names are
// the method names).
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "platform/d3d/d3d_defs.h"
#include "platform/d3d/device_backend.h"
#include "platform/ddraw/direct_draw.h"
#include "platform/ddraw/surface.h"

namespace d3d {

// What the device reports and how it draws. The defaults are the software device's.
struct DeviceConfig {
  // Makes the back end of each device; null makes the software rasterizer.
  using BackendFactory = std::unique_ptr<DeviceBackend> (*)();
  BackendFactory backend = nullptr;
  DWORD minTextureWidth = 1;
  DWORD minTextureHeight = 1;
  DWORD maxTextureWidth = 2048;
  DWORD maxTextureHeight = 2048;
  DWORD maxTextureAspectRatio = 0;  // no limit
  DWORD textureCaps = 0;            // no D3DPTEXTURECAPS_ALPHAPALETTE
  // The texture formats enumerated, in order.
  std::vector<dd::DDPIXELFORMAT> textureFormats = DefaultTextureFormats();

  static std::vector<dd::DDPIXELFORMAT> DefaultTextureFormats();
};

dd::DDPIXELFORMAT Argb8888Format();
dd::DDPIXELFORMAT Argb4444Format();
dd::DDPIXELFORMAT Rgb565TextureFormat();
dd::DDPIXELFORMAT Pal8Format();

class Device {
 public:
  Device(const DeviceConfig& config, dd::Surface* target);
  Device(const Device&) = delete;
  Device& operator=(const Device&) = delete;

  uint32_t Release();

  HRESULT GetCaps(D3DDEVICEDESC7* desc);
  using TextureFormatCallback = HRESULT (*)(dd::DDPIXELFORMAT* format, void* context);
  // Calls back once per format while the callback returns a non-zero value (D3DENUMRET_OK = 1).
  HRESULT EnumTextureFormats(TextureFormatCallback callback, void* context);
  HRESULT SetViewport(D3DVIEWPORT7* viewport);
  HRESULT Clear(DWORD count, D3DRECT* rects, DWORD flags, D3DCOLOR color, D3DVALUE z, DWORD stencil);
  HRESULT SetRenderTarget(dd::Surface* target, DWORD flags);
  HRESULT BeginScene();
  HRESULT EndScene();
  HRESULT SetRenderState(D3DRENDERSTATETYPE state, DWORD value);
  HRESULT SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value);
  // Stage 0 only; the device holds a reference to the selected texture.
  HRESULT SetTexture(DWORD stage, dd::Surface* texture);
  // Vertices of format kTLVertexFormat only.
  HRESULT DrawPrimitive(D3DPRIMITIVETYPE type, DWORD vertexFormat, const void* vertices, DWORD count,
                        DWORD flags);

  // Inspection for tests.
  DWORD RenderState(D3DRENDERSTATETYPE state) const;
  DWORD TextureStageState(D3DTEXTURESTAGESTATETYPE type) const;
  bool InScene() const { return inScene_; }
  DeviceBackend* Backend() const { return backend_.get(); }
  // Textures whose pixels the back end keeps a copy of (the software one releases them at scene
  // ends once nothing else holds them).
  size_t CachedTextureCount() const { return backend_->CachedTextureCount(); }

 private:
  ~Device();
  HRESULT Planned(const char* operation);

  // The states of the codes below these bounds (every code the renderer sets) are kept in arrays,
  // read by every draw without a search; any other code in the maps. An unset state reads 0.
  static constexpr DWORD kRenderStateSlots = 160;
  static constexpr DWORD kStageStateSlots = 32;

  DeviceConfig config_;
  std::atomic<uint32_t> refs_{1};
  dd::Surface* target_;
  dd::Surface* texture_ = nullptr;
  D3DVIEWPORT7 viewport_{};
  bool inScene_ = false;
  std::array<DWORD, kRenderStateSlots> renderStates_{};
  std::array<DWORD, kStageStateSlots> stageStates_{};
  std::map<DWORD, DWORD> otherRenderStates_;
  std::map<DWORD, DWORD> otherStageStates_;
  std::unique_ptr<DeviceBackend> backend_;
};

// The Direct3D object of a DirectDraw object.
class Direct3D {
 public:
  Direct3D(dd::Driver* driver, const DeviceConfig& config) : driver_(driver), config_(config) {}
  Direct3D(const Direct3D&) = delete;
  Direct3D& operator=(const Direct3D&) = delete;
  uint32_t Release();
  // IID_IDirect3DHALDevice on a surface made with DDSCAPS_3DDEVICE.
  HRESULT CreateDevice(const GUID& iid, dd::Surface* target, Device** out);

 private:
  ~Direct3D() = default;
  dd::Driver* driver_;
  DeviceConfig config_;
  std::atomic<uint32_t> refs_{1};
};

// QueryInterface of a DirectDraw object for IID_IDirect3D7 (the failure plan's operation
// "QueryInterface IID_IDirect3D7").
HRESULT QueryDirect3D(dd::DirectDraw* directDraw, const DeviceConfig& config, Direct3D** out);

using IDirect3D7 = Direct3D;
using IDirect3DDevice7 = Device;

}  // namespace d3d
