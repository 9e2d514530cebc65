// The device's state, its checks and failure plan, and the hand-over to its back end.
#include "platform/d3d/device.h"

#include "platform/d3d/software_rasterizer.h"
#include "platform/ddraw/direct_draw.h"
#include "platform/ddraw/driver.h"
#include "platform/ddraw/pixel_format.h"

namespace d3d {

dd::DDPIXELFORMAT Argb8888Format() {
  return dd::MakeRgbFormat(32, 0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000);
}
dd::DDPIXELFORMAT Argb4444Format() { return dd::MakeRgbFormat(16, 0x0F00, 0x00F0, 0x000F, 0xF000); }
dd::DDPIXELFORMAT Rgb565TextureFormat() { return dd::MakeRgbFormat(16, 0xF800, 0x07E0, 0x001F); }
// An indexed format has no channel masks, so it is filled in by hand. DefaultTextureFormats leaves
// it out, in keeping with the default caps, which lack the alpha-palette bit.
dd::DDPIXELFORMAT Pal8Format() {
  dd::DDPIXELFORMAT format{};
  format.dwSize = sizeof(format);
  format.dwFlags = dd::DDPF_RGB | dd::DDPF_PALETTEINDEXED8;
  format.dwRGBBitCount = 8;
  return format;
}

std::vector<dd::DDPIXELFORMAT> DeviceConfig::DefaultTextureFormats() {
  return {Argb8888Format(), Argb4444Format(), Rgb565TextureFormat()};
}

// The device holds its own reference to the target until SetRenderTarget replaces it or the
// destructor runs. The viewport starts as the whole surface.
Device::Device(const DeviceConfig& config, dd::Surface* target) : config_(config), target_(target) {
  target_->AddRef();
  viewport_ = D3DVIEWPORT7{0, 0, static_cast<DWORD>(target->Width()),
                           static_cast<DWORD>(target->Height()), 0.0f, 1.0f};
  static_assert(D3DRENDERSTATE_LIGHTING < kRenderStateSlots && D3DTSS_MIPFILTER < kStageStateSlots);
  // These states must not start at the arrays' zero: source ONE with destination ZERO replaces the
  // pixel, and MODULATE makes DrawPrimitive set modulateAlpha.
  renderStates_[D3DRENDERSTATE_SRCBLEND] = D3DBLEND_ONE;
  renderStates_[D3DRENDERSTATE_DESTBLEND] = D3DBLEND_ZERO;
  stageStates_[D3DTSS_ALPHAOP] = D3DTOP_MODULATE;
  if (config_.backend != nullptr) backend_ = config_.backend();
  // Covers both a missing factory and one that returns null, so the other methods can use backend_
  // without a check.
  if (backend_ == nullptr) backend_ = std::make_unique<Rasterizer>();
}

Device::~Device() {
  // The back end goes first, while the surfaces it was handed are still held by the device's
  // references.
  backend_.reset();
  if (texture_ != nullptr) texture_->Release();
  target_->Release();
}

uint32_t Device::Release() {
  // The result is kept in a local because refs_ must not be read after the delete.
  const uint32_t left = --refs_;
  if (left == 0) delete this;
  return left;
}

// Asks the driver that owns the current target. Callers return a failing result before they change
// state or call the back end, so a planned failure leaves the device as it was.
HRESULT Device::Planned(const char* operation) {
  return target_->OwnerDriver()->Planned(operation);
}

HRESULT Device::GetCaps(D3DDEVICEDESC7* desc) {
  if (desc == nullptr) return dd::DDERR_INVALIDPARAMS;
  if (HRESULT planned = Planned("GetCaps"); dd::Failed(planned)) return planned;
  *desc = D3DDEVICEDESC7{};
  // Lines and triangles report the same caps. Fields not set here, such as dwDevCaps, read 0 from
  // the reset above.
  desc->dpcTriCaps.dwTextureCaps = config_.textureCaps;
  desc->dpcLineCaps.dwTextureCaps = config_.textureCaps;
  desc->dwMinTextureWidth = config_.minTextureWidth;
  desc->dwMinTextureHeight = config_.minTextureHeight;
  desc->dwMaxTextureWidth = config_.maxTextureWidth;
  desc->dwMaxTextureHeight = config_.maxTextureHeight;
  desc->dwMaxTextureAspectRatio = config_.maxTextureAspectRatio;
  return dd::DD_OK;
}

HRESULT Device::EnumTextureFormats(TextureFormatCallback callback, void* context) {
  if (callback == nullptr) return dd::DDERR_INVALIDPARAMS;
  if (HRESULT planned = Planned("EnumTextureFormats"); dd::Failed(planned)) return planned;
  // Each format is a copy, so a callback that writes to it cannot change the configuration.
  for (dd::DDPIXELFORMAT format : config_.textureFormats) {
    if (callback(&format, context) == 0) break;
  }
  return dd::DD_OK;
}

HRESULT Device::SetViewport(D3DVIEWPORT7* viewport) {
  if (viewport == nullptr) return dd::DDERR_INVALIDPARAMS;
  if (HRESULT planned = Planned("SetViewport"); dd::Failed(planned)) return planned;
  viewport_ = *viewport;
  backend_->SetViewport(viewport_);
  return dd::DD_OK;
}

// The rectangle list, depth and stencil are ignored; the back end gets the stored viewport as the
// area.
HRESULT Device::Clear(DWORD, D3DRECT*, DWORD flags, D3DCOLOR color, D3DVALUE, DWORD) {
  if (HRESULT planned = Planned("Clear"); dd::Failed(planned)) return planned;
  backend_->Clear(target_, viewport_, flags, color);
  return dd::DD_OK;
}

HRESULT Device::SetRenderTarget(dd::Surface* target, DWORD) {
  if (target == nullptr) return dd::DDERR_INVALIDPARAMS;
  if (HRESULT planned = Planned("SetRenderTarget"); dd::Failed(planned)) return planned;
  if ((target->Caps() & dd::DDSCAPS_3DDEVICE) == 0) return dd::DDERR_INVALIDCAPS;
  // Taking the new reference before dropping the old one keeps the surface alive when the same
  // target is set again. The viewport is not adjusted to the new target.
  target->AddRef();
  target_->Release();
  target_ = target;
  backend_->SetRenderTarget(target);
  return dd::DD_OK;
}

HRESULT Device::BeginScene() {
  if (HRESULT planned = Planned("BeginScene"); dd::Failed(planned)) return planned;
  // Scenes do not nest: a second begin fails and leaves the first one open.
  if (inScene_) return dd::DDERR_GENERIC;
  inScene_ = true;
  backend_->BeginScene();
  return dd::DD_OK;
}

HRESULT Device::EndScene() {
  if (HRESULT planned = Planned("EndScene"); dd::Failed(planned)) return planned;
  if (!inScene_) return dd::DDERR_GENERIC;
  inScene_ = false;
  backend_->EndScene();
  return dd::DD_OK;
}

HRESULT Device::SetRenderState(D3DRENDERSTATETYPE state, DWORD value) {
  if (HRESULT planned = Planned("SetRenderState"); dd::Failed(planned)) return planned;
  // With 160 slots, D3DRENDERSTATE_LIGHTING (137) goes in the array, while a code of 200 would go
  // in the map. RenderState makes the same split when reading.
  if (state < kRenderStateSlots) {
    renderStates_[state] = value;
  } else {
    otherRenderStates_[state] = value;
  }
  backend_->SetRenderState(state, value);
  return dd::DD_OK;
}

HRESULT Device::SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value) {
  if (HRESULT planned = Planned("SetTextureStageState"); dd::Failed(planned)) return planned;
  if (stage != 0) return dd::DDERR_INVALIDPARAMS;
  if (type < kStageStateSlots) {
    stageStates_[type] = value;
  } else {
    otherStageStates_[type] = value;
  }
  backend_->SetTextureStageState(type, value);
  return dd::DD_OK;
}

HRESULT Device::SetTexture(DWORD stage, dd::Surface* texture) {
  if (HRESULT planned = Planned("SetTexture"); dd::Failed(planned)) return planned;
  if (stage != 0) return dd::DDERR_INVALIDPARAMS;
  if (texture != nullptr && (texture->Caps() & dd::DDSCAPS_TEXTURE) == 0) {
    return dd::DDERR_INVALIDCAPS;
  }
  // Selecting the current texture again leaves the reference count alone, though the back end is
  // still told. Null drops the held texture.
  if (texture != texture_) {
    if (texture != nullptr) texture->AddRef();
    if (texture_ != nullptr) texture_->Release();
    texture_ = texture;
  }
  backend_->SetTexture(stage, texture);
  return dd::DD_OK;
}

HRESULT Device::DrawPrimitive(D3DPRIMITIVETYPE type, DWORD vertexFormat, const void* vertices,
                              DWORD count, DWORD) {
  if (HRESULT planned = Planned("DrawPrimitive"); dd::Failed(planned)) return planned;
  if (vertexFormat != kTLVertexFormat || vertices == nullptr) return dd::DDERR_INVALIDPARAMS;
  if (type != D3DPT_LINESTRIP && type != D3DPT_TRIANGLESTRIP && type != D3DPT_TRIANGLEFAN) {
    return dd::DDERR_INVALIDPARAMS;
  }
  // Checked after the arguments, so a bad call outside a scene reports invalid parameters, not the
  // scene error.
  if (!inScene_) return dd::DDERR_GENERIC;
  // The back end gets a fresh snapshot for each draw, so a later state change cannot alter this
  // one. Other stored states are not part of it.
  DrawState state;
  state.alphaBlend = renderStates_[D3DRENDERSTATE_ALPHABLENDENABLE] != 0;
  state.sourceBlend = renderStates_[D3DRENDERSTATE_SRCBLEND];
  state.destBlend = renderStates_[D3DRENDERSTATE_DESTBLEND];
  state.modulateAlpha = stageStates_[D3DTSS_ALPHAOP] == D3DTOP_MODULATE;
  // The magnification filter alone decides this; the minification filter is not consulted.
  state.linear = stageStates_[D3DTSS_MAGFILTER] == D3DTFG_LINEAR;
  state.texture = texture_;
  state.viewport = viewport_;
  backend_->Draw(target_, state, type, static_cast<const D3DTLVERTEX*>(vertices), count);
  return dd::DD_OK;
}

namespace {

// Uses find because operator[] would insert an entry and cannot be used on a const map.
DWORD Lookup(const std::map<DWORD, DWORD>& states, DWORD code) {
  const auto found = states.find(code);
  return found == states.end() ? 0 : found->second;
}

}  // namespace

DWORD Device::RenderState(D3DRENDERSTATETYPE state) const {
  return state < kRenderStateSlots ? renderStates_[state] : Lookup(otherRenderStates_, state);
}

DWORD Device::TextureStageState(D3DTEXTURESTAGESTATETYPE type) const {
  return type < kStageStateSlots ? stageStates_[type] : Lookup(otherStageStates_, type);
}

uint32_t Direct3D::Release() {
  const uint32_t left = --refs_;
  if (left == 0) delete this;
  return left;
}

// The output is cleared before the remaining checks, so a failure after that point leaves null. On
// success the caller owns the device's single starting reference and gives it up with Release.
HRESULT Direct3D::CreateDevice(const GUID& iid, dd::Surface* target, Device** out) {
  if (out == nullptr) return dd::DDERR_INVALIDPARAMS;
  *out = nullptr;
  if (HRESULT planned = driver_->Planned("CreateDevice"); dd::Failed(planned)) return planned;
  if (!(iid == IID_IDirect3DHALDevice) || target == nullptr) return dd::DDERR_INVALIDPARAMS;
  if ((target->Caps() & dd::DDSCAPS_3DDEVICE) == 0) return dd::DDERR_INVALIDCAPS;
  // Only 16, 24 and 32 bit targets are accepted, so an 8 bit palettised surface is refused even
  // with the 3D capability.
  const DWORD bits = target->Format().dwRGBBitCount;
  if (bits != 16 && bits != 24 && bits != 32) return dd::DDERR_INVALIDPIXELFORMAT;
  *out = new Device(config_, target);
  return dd::DD_OK;
}

// The new object keeps the driver as a plain pointer without a reference, so the driver must
// outlive it: CreateDevice calls it again. The caller owns the one starting reference.
HRESULT QueryDirect3D(dd::DirectDraw* directDraw, const DeviceConfig& config, Direct3D** out) {
  if (directDraw == nullptr || out == nullptr) return dd::DDERR_INVALIDPARAMS;
  *out = nullptr;
  dd::Driver* driver = directDraw->OwnerDriver();
  if (HRESULT planned = driver->Planned("QueryInterface IID_IDirect3D7"); dd::Failed(planned)) {
    return planned;
  }
  *out = new Direct3D(driver, config);
  return dd::DD_OK;
}

}  // namespace d3d
