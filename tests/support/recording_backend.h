// The 3D back end of the tests: it draws nothing and logs every call the device accepted, with the
// vertices of each draw. A DeviceConfig with `.backend = RecordingBackend::Make` gives it.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/d3d/device.h"
#include "platform/d3d/device_backend.h"

namespace d3d {

// One logged call.
struct DeviceCall {
  std::string operation;  // "SetRenderState", "DrawPrimitive", ...
  DWORD first = 0;        // state type, primitive type, stage, clear flags, viewport width
  DWORD second = 0;       // state value, clear colour, vertex count, viewport height
  dd::Surface* texture = nullptr;  // SetTexture's surface; DrawPrimitive: the texture selected
  std::vector<D3DTLVERTEX> vertices;
};

class RecordingBackend final : public DeviceBackend {
 public:
  static std::unique_ptr<DeviceBackend> Make() { return std::make_unique<RecordingBackend>(); }

  const std::vector<DeviceCall>& Log() const { return log_; }
  void ClearLog() { log_.clear(); }

  void SetViewport(const D3DVIEWPORT7& viewport) override;
  void Clear(dd::Surface* target, const D3DVIEWPORT7& viewport, DWORD flags, D3DCOLOR color) override;
  void SetRenderTarget(dd::Surface* target) override;
  void BeginScene() override;
  void EndScene() override;
  void SetRenderState(D3DRENDERSTATETYPE state, DWORD value) override;
  void SetTextureStageState(D3DTEXTURESTAGESTATETYPE type, DWORD value) override;
  void SetTexture(DWORD stage, dd::Surface* texture) override;
  void Draw(dd::Surface* target, const DrawState& state, DWORD type, const D3DTLVERTEX* vertices,
            DWORD count) override;

 private:
  std::vector<DeviceCall> log_;
};

// The recording back end of `device`; null when it draws with another.
RecordingBackend* Recording(Device* device);

}  // namespace d3d
