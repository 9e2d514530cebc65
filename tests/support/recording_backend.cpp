// The log of a device that draws nothing.
#include "support/recording_backend.h"

namespace d3d {

// Each override appends one entry to log_, so the log keeps the order in which the device made its
// calls. The two number fields change meaning with the operation, and one that takes no numbers
// leaves them 0. Surfaces are noted as bare pointers, good for comparing but not kept alive by the
// log.
void RecordingBackend::SetViewport(const D3DVIEWPORT7& viewport) {
  log_.push_back({"SetViewport", viewport.dwWidth, viewport.dwHeight, nullptr, {}});
}

void RecordingBackend::Clear(dd::Surface*, const D3DVIEWPORT7&, DWORD flags, D3DCOLOR color) {
  log_.push_back({"Clear", flags, color, nullptr, {}});
}

void RecordingBackend::SetRenderTarget(dd::Surface* target) {
  log_.push_back({"SetRenderTarget", 0, 0, target, {}});
}

void RecordingBackend::BeginScene() { log_.push_back({"BeginScene", 0, 0, nullptr, {}}); }

void RecordingBackend::EndScene() { log_.push_back({"EndScene", 0, 0, nullptr, {}}); }

void RecordingBackend::SetRenderState(D3DRENDERSTATETYPE state, DWORD value) {
  log_.push_back({"SetRenderState", static_cast<DWORD>(state), value, nullptr, {}});
}

void RecordingBackend::SetTextureStageState(D3DTEXTURESTAGESTATETYPE type, DWORD value) {
  log_.push_back({"SetTextureStageState", static_cast<DWORD>(type), value, nullptr, {}});
}

void RecordingBackend::SetTexture(DWORD stage, dd::Surface* texture) {
  log_.push_back({"SetTexture", stage, 0, texture, {}});
}

void RecordingBackend::Draw(dd::Surface*, const DrawState& state, DWORD type, const D3DTLVERTEX* vertices,
                            DWORD count) {
  // The vertices are copied, so a test can still read them after the caller has reused its buffer.
  log_.push_back({"DrawPrimitive", type, count, state.texture,
                  std::vector<D3DTLVERTEX>(vertices, vertices + count)});
}

// The cast checks the real type, so a device with another back end gives null.
RecordingBackend* Recording(Device* device) { return dynamic_cast<RecordingBackend*>(device->Backend()); }

}  // namespace d3d
