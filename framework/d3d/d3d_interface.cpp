// The renderer's device: start, caps and formats, the frame bracket with its fixed states, blend
// and filter states, result checks, and cleanup.
#include "framework/d3d/d3d_interface.h"

#include <algorithm>

#include "framework/d3d/quad_backend.h"
#include "framework/d3d/texture_tile_set.h"
#include "framework/display/dd_interface.h"
#include "framework/util/directx_error_name.h"
#include "platform/win/window.h"

namespace Frost {

namespace {

// `context` points to the format mask, and each call adds its bits to it, so the mask must be zero
// before the enumeration starts.
dd::HRESULT CollectTextureFormat(dd::DDPIXELFORMAT* format, void* context) {
  *static_cast<uint32_t*>(context) |= ClassifyTexturePixelFormat(*format);
  return 1;  // go on enumerating
}

}  // namespace

D3DInterface::D3DInterface(D3DHost* host, d3d::DeviceConfig config)
    : host_(host), config_(std::move(config)), mainThread_(std::this_thread::get_id()) {
  // The device draws its quads with the framework's kernels unless a test gives it a back end.
  if (config_.backend == nullptr) config_.backend = &MakeQuadBackend;
  TextureLimits = TextureLimitValues{};
}

// Cleanup frees the texture sets and the device while the members they depend on still exist.
D3DInterface::~D3DInterface() {
  Cleanup();
  transformStack.clear();
}

bool D3DInterface::Init(DDInterface* display) {
  return Init(display->GetWindow(), display->GetWidth(), display->GetHeight(),
              display->GetDirectDraw7(), display->GetDrawSurface());
}

bool D3DInterface::Init(dd::HWND window, int32_t width, int32_t height,
                        dd::IDirectDraw7* directDraw, dd::IDirectDrawSurface7* drawSurface) {
  Direct3DErrorText.clear();
  // The thread that calls Init becomes the main thread, on which RemoveImageTextures deletes sets
  // at once instead of queueing them.
  mainThread_ = std::this_thread::get_id();
  window_ = window;
  width_ = width;
  height_ = height;
  directDraw_ = directDraw;
  // Lets go of the surface of an earlier Init before another is taken.
  dd::ReleaseObject(drawSurface_);
  void* queried = nullptr;
  // A null surface becomes an error code, so it is reported through CheckResult like a failed
  // query. CheckResult is true on failure.
  const dd::HRESULT result = drawSurface == nullptr
                                 ? dd::DDERR_INVALIDOBJECT
                                 : drawSurface->QueryInterface(dd::IID_IDirectDrawSurface7, &queried);
  if (CheckResult(result, "Query DrawSurface")) return false;
  // QueryInterface has added a reference; this object owns it and Cleanup releases it.
  drawSurface_ = static_cast<dd::IDirectDrawSurface7*>(queried);
  return InitDevice();
}

bool D3DInterface::InitDevice() {
  if (directDraw_ == nullptr) {
    CheckResult(dd::DDERR_INVALIDOBJECT, "QueryInterface IID_IDirect3D7");
    return false;
  }
  // The device goes before the Direct3D object that created it, as in Cleanup.
  dd::ReleaseObject(device_);
  dd::ReleaseObject(direct3D_);
  if (CheckResult(d3d::QueryDirect3D(directDraw_, config_, &direct3D_),
                  "QueryInterface IID_IDirect3D7")) {
    return false;
  }
  if (CheckResult(direct3D_->CreateDevice(d3d::IID_IDirect3DHALDevice, drawSurface_, &device_),
                  "CreateDevice IID_IDirect3DHALDevice")) {
    return false;
  }
  d3d::D3DDEVICEDESC7 caps{};
  if (CheckResult(device_->GetCaps(&caps), "")) return false;

  TextureLimits.minWidth = static_cast<int32_t>(caps.dwMinTextureWidth);
  TextureLimits.minHeight = static_cast<int32_t>(caps.dwMinTextureHeight);
  TextureLimits.maxWidth = static_cast<int32_t>(caps.dwMaxTextureWidth);
  TextureLimits.maxHeight = static_cast<int32_t>(caps.dwMaxTextureHeight);
  TextureLimits.maxAspectRatio = static_cast<int32_t>(caps.dwMaxTextureAspectRatio);
  CurrentLinearFilter = false;
  // A device that reports no maximum width gets fixed small limits. Otherwise the caps are
  // bounded: a maximum of 4096 becomes 1024, a minimum of 0 becomes 1. A ratio of 0 becomes 65536,
  // which never restricts, since sizes from 1 to 1024 give at most 1024.
  if (TextureLimits.maxWidth == 0) {
    TextureLimits = TextureLimitValues{64, 64, 64, 64, 1};
  } else {
    TextureLimits.maxWidth = std::min(TextureLimits.maxWidth, 1024);
    TextureLimits.maxHeight = std::min(TextureLimits.maxHeight, 1024);
    TextureLimits.minWidth = std::max(TextureLimits.minWidth, 1);
    TextureLimits.minHeight = std::max(TextureLimits.minHeight, 1);
    if (TextureLimits.maxAspectRatio == 0) TextureLimits.maxAspectRatio = 65536;
  }

  // CollectTextureFormat only adds bits, so formats of an earlier device would remain without
  // this.
  SupportedTextureFormats = 0;
  device_->EnumTextureFormats(CollectTextureFormat, &SupportedTextureFormats);
  // Palettised textures are used only if the device honours alpha in the palette.
  if ((caps.dpcTriCaps.dwTextureCaps & d3d::D3DPTEXTURECAPS_ALPHAPALETTE) == 0) {
    SupportedTextureFormats &= ~static_cast<uint32_t>(kTexturePal8);
  }
  SetViewportFromWindow();
  // With no rectangles given, Clear fills the viewport, so the viewport is set first. The colour
  // is opaque black.
  device_->Clear(0, nullptr, d3d::D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
  return true;
}

// The window's present client size is preferred; the size given to Init serves when there is no
// window or the query fails. Negative sizes become 0 before the cast, as -1 would turn into
// 4294967295.
void D3DInterface::SetViewportFromWindow() {
  if (device_ == nullptr) return;
  int32_t width = width_;
  int32_t height = height_;
  if (window_ != nullptr) {
    win::RECT client{};
    if (win::GetClientRect(window_, &client)) {
      width = client.right - client.left;
      height = client.bottom - client.top;
    }
  }
  viewport_ = d3d::D3DVIEWPORT7{0, 0, static_cast<dd::DWORD>(std::max(width, 0)),
                                static_cast<dd::DWORD>(std::max(height, 0)), 0.0f, 1.0f};
  device_->SetViewport(&viewport_);
}

// Each blit calls this: the first opens the scene and sets the fixed states, later ones return at
// once until EndFrame. False means nothing may be drawn.
bool D3DInterface::BeginFrame() {
  if (host_ != nullptr && host_->IsMinimized()) return false;
  if (device_ == nullptr) return false;
  if (inScene_) return true;
  FreePendingTextures();
  // On failure the scene stays closed, so the next blit tries again.
  if (dd::Failed(device_->SetRenderTarget(drawSurface_, 0))) {
    RenderTargetFailed = true;
    return false;
  }
  RenderTargetFailed = false;
  device_->BeginScene();
  device_->SetRenderState(d3d::D3DRENDERSTATE_ALPHABLENDENABLE, 1);
  device_->SetRenderState(d3d::D3DRENDERSTATE_SRCBLEND, d3d::D3DBLEND_SRCALPHA);
  device_->SetRenderState(d3d::D3DRENDERSTATE_DESTBLEND, d3d::D3DBLEND_INVSRCALPHA);
  device_->SetRenderState(d3d::D3DRENDERSTATE_LIGHTING, 0);
  device_->SetTextureStageState(0, d3d::D3DTSS_MINFILTER, d3d::D3DTFG_POINT);
  device_->SetTextureStageState(0, d3d::D3DTSS_MAGFILTER, d3d::D3DTFG_POINT);
  device_->SetTextureStageState(0, d3d::D3DTSS_MIPFILTER, d3d::D3DTFG_POINT);
  device_->SetTextureStageState(0, d3d::D3DTSS_ALPHAOP, d3d::D3DTOP_MODULATE);
  // Clamping keeps filtering at a tile's edge from taking in texels of the opposite edge.
  device_->SetTextureStageState(0, d3d::D3DTSS_ADDRESSU, d3d::D3DTADDRESS_CLAMP);
  device_->SetTextureStageState(0, d3d::D3DTSS_ADDRESSV, d3d::D3DTADDRESS_CLAMP);
  device_->SetRenderState(d3d::D3DRENDERSTATE_DITHERENABLE, 0);
  device_->SetRenderState(d3d::D3DRENDERSTATE_SPECULARENABLE, 0);
  device_->SetRenderState(d3d::D3DRENDERSTATE_ZWRITEENABLE, 0);
  device_->SetRenderState(d3d::D3DRENDERSTATE_ZENABLE, d3d::D3DZB_FALSE);
  // Mirrored blits scale by -1, which reverses the winding of their quads; culling would drop
  // them.
  device_->SetRenderState(d3d::D3DRENDERSTATE_CULLMODE, d3d::D3DCULL_NONE);
  inScene_ = true;
  // Must agree with the point filters set above. Were it left true, SetLinearFilter(true) would
  // return early and the draws would stay unfiltered.
  CurrentLinearFilter = false;
  return true;
}

// May be called with no scene open; queued textures are then still freed. The error text is
// cleared but lastWrittenError_ is kept, so a failure that recurs each frame is not written again.
void D3DInterface::EndFrame() {
  if (inScene_) {
    device_->EndScene();
    inScene_ = false;
    Direct3DErrorText.clear();
  }
  FreePendingTextures();
}

void D3DInterface::Cleanup() {
  EndFrame();
  // The lock is dropped before RemoveImageTextures, which takes the same non-recursive mutex. That
  // call erases the image, which ends the loop in time; it relies on each listed image having a
  // texture set.
  for (;;) {
    MemoryImage* image = nullptr;
    {
      std::lock_guard<std::mutex> lock(imagesMutex_);
      if (images_.empty()) break;
      image = *images_.begin();
    }
    RemoveImageTextures(image);
  }
  FreePendingTextures();
  dd::ReleaseObject(device_);
  dd::ReleaseObject(direct3D_);
  dd::ReleaseObject(drawSurface_);
}

// Mode 0 blends normally, any other mode adds. A source of 200 at half alpha over 100 gives about
// 150 in mode 0 (100 + 50) and 200 when added (100 + 100).
void D3DInterface::SetBlendForDrawMode(int32_t drawMode) {
  device_->SetRenderState(d3d::D3DRENDERSTATE_SRCBLEND, d3d::D3DBLEND_SRCALPHA);
  device_->SetRenderState(d3d::D3DRENDERSTATE_DESTBLEND,
                          drawMode == 0 ? d3d::D3DBLEND_INVSRCALPHA : d3d::D3DBLEND_ONE);
}

void D3DInterface::SetLinearFilter(d3d::IDirect3DDevice7* device, bool linear) {
  // Saves state changes between blits with the same filter. This holds only while the filters are
  // changed nowhere but here and in BeginFrame.
  if (linear == CurrentLinearFilter) return;
  const dd::DWORD filter = linear ? d3d::D3DTFG_LINEAR : d3d::D3DTFG_POINT;
  const char* step = linear ? "SetTextureStageState LINEAR" : "SetTextureStageState Point";
  CheckResult(device->SetTextureStageState(0, d3d::D3DTSS_MINFILTER, filter), step);
  CheckResult(device->SetTextureStageState(0, d3d::D3DTSS_MAGFILTER, filter), step);
  CheckResult(device->SetTextureStageState(0, d3d::D3DTSS_MIPFILTER, filter), step);
  CurrentLinearFilter = linear;
}

// Always returns true, which the callers of CheckResult read as "failed". The text, such as "Query
// DrawSurface: " and the error's name, is kept even without a host.
bool D3DInterface::RecordFailure(dd::HRESULT result, const char* step) {
  Direct3DErrorText = std::string(step) + ": " + DirectXErrorName(result);
  // A broken device fails every draw of a frame; the store is rewritten only when the text is new.
  if (host_ != nullptr && Direct3DErrorText != lastWrittenError_) {
    lastWrittenError_ = Direct3DErrorText;
    host_->WriteRegistryString("Test3D\\RuntimeError", Direct3DErrorText);
  }
  return true;
}

bool D3DInterface::PrepareImageTextures(MemoryImage* image) {
  FreePendingTextures();
  TextureTileSet* set = image->GetTextureSet();
  // The set is made on an image's first blit. Refresh runs on every blit, and a format of 0
  // afterwards makes StartBlit draw nothing.
  if (set == nullptr) set = AddTextureSet(image);
  set->Refresh(image, this, directDraw_);
  return set->Format() != 0;
}

// The image holds the set until RemoveImageTextures takes it away; listing the image lets Cleanup
// find it.
TextureTileSet* D3DInterface::AddTextureSet(MemoryImage* image) {
  auto* set = new TextureTileSet();
  {
    std::lock_guard<std::mutex> lock(imagesMutex_);
    images_.insert(image);
  }
  image->SetTextureSet(set);
  return set;
}

void D3DInterface::RemoveImageTextures(MemoryImage* image) {
  TextureTileSet* set = image->GetTextureSet();
  if (set == nullptr) return;
  // Detached first, so the image no longer refers to a set about to be deleted, and a second call
  // does nothing.
  image->SetTextureSet(nullptr);
  std::lock_guard<std::mutex> lock(imagesMutex_);
  images_.erase(image);
  // Sets are deleted directly only on the main thread; another thread queues them and raises the
  // flag.
  if (OnMainThread()) {
    delete set;
  } else {
    pendingFree_.push_back(set);
    hasPendingFree_.store(true, std::memory_order_release);
  }
}

// Takes the whole queue under the lock and deletes outside it, so other threads are not held up.
// The flag is lowered under the same lock, so a set queued afterwards raises it again.
void D3DInterface::FreeTextureSetsOfOtherThreads() {
  std::vector<TextureTileSet*> sets;
  {
    std::lock_guard<std::mutex> lock(imagesMutex_);
    sets.swap(pendingFree_);
    hasPendingFree_.store(false, std::memory_order_relaxed);
  }
  for (TextureTileSet* set : sets) delete set;
}

// Sets waiting in the queue are not counted, as their images have already left the list.
size_t D3DInterface::ImagesWithTextures() const {
  std::lock_guard<std::mutex> lock(imagesMutex_);
  return images_.size();
}

}  // namespace Frost
