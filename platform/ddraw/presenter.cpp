// The presenter over SDL's renderer.
#include "platform/ddraw/presenter.h"

#include <SDL.h>

#include <algorithm>

#include "platform/ddraw/driver.h"
#include "platform/ddraw/surface.h"
#include "platform/win/fault_hook.h"
#include "platform/win/sdl_window.h"
#include "platform/win/window.h"

namespace dd {
namespace {

SDL_Window* AsWindow(void* p) { return static_cast<SDL_Window*>(p); }
SDL_Renderer* AsRenderer(void* p) { return static_cast<SDL_Renderer*>(p); }
SDL_Texture* AsTexture(void* p) { return static_cast<SDL_Texture*>(p); }

// The SDL format of a surface format; 0 when SDL has none for it.
uint32_t SdlFormatOf(const DDPIXELFORMAT& f) {
  if (f.dwRGBBitCount == 16 && f.dwRBitMask == 0xF800) return SDL_PIXELFORMAT_RGB565;
  if (f.dwRGBBitCount == 16 && f.dwRBitMask == 0x7C00) return SDL_PIXELFORMAT_RGB555;
  if (f.dwRGBBitCount == 32 && f.dwRBitMask == 0xFF0000 && f.dwGBitMask == 0xFF00) {
    return SDL_PIXELFORMAT_RGB888;
  }
  return 0;
}

}  // namespace

Presenter::Presenter(Driver* driver) : driver_(driver) {}

Presenter::~Presenter() { Close(); }

bool Presenter::Open(const std::string& title, int logicalWidth, int logicalHeight) {
  Close();
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    error_ = SDL_GetError();
    return false;
  }
  ownsVideo_ = true;
  win::NoteBuiltInLibraryVersions();
  SDL_Window* window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                        logicalWidth, logicalHeight, SDL_WINDOW_SHOWN);
  if (window == nullptr) {
    error_ = SDL_GetError();
    Close();
    return false;
  }
  window_ = window;
  ownsWindow_ = true;
  return MakeRenderer(logicalWidth, logicalHeight);
}

bool Presenter::Attach(win::HWND window, int logicalWidth, int logicalHeight) {
  Close();
  void* sdlWindow = win::GetSdlWindow(window);
  if (sdlWindow == nullptr) {
    error_ = "the window has no SDL window";
    return false;
  }
  hwnd_ = window;
  window_ = sdlWindow;
  return MakeRenderer(logicalWidth, logicalHeight);
}

void Presenter::OnSdlWindowDestroyed(void* sdlWindow) {
  if (sdlWindow != nullptr && sdlWindow == window_) Close();
}

bool Presenter::MakeRenderer(int logicalWidth, int logicalHeight) {
  SDL_Renderer* renderer = SDL_CreateRenderer(AsWindow(window_), -1, SDL_RENDERER_ACCELERATED);
  if (renderer == nullptr) renderer = SDL_CreateRenderer(AsWindow(window_), -1, SDL_RENDERER_SOFTWARE);
  if (renderer == nullptr) {
    error_ = SDL_GetError();
    Close();
    return false;
  }
  renderer_ = renderer;
  logicalWidth_ = logicalWidth;
  logicalHeight_ = logicalHeight;
  SDL_RenderSetLogicalSize(renderer, logicalWidth, logicalHeight);
  fullScreen_ = (SDL_GetWindowFlags(AsWindow(window_)) & SDL_WINDOW_FULLSCREEN) != 0;
  return true;
}

void Presenter::Close() {
  if (texture_ != nullptr) SDL_DestroyTexture(AsTexture(texture_));
  if (renderer_ != nullptr) SDL_DestroyRenderer(AsRenderer(renderer_));
  if (ownsWindow_ && window_ != nullptr) SDL_DestroyWindow(AsWindow(window_));
  if (ownsVideo_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  texture_ = renderer_ = window_ = nullptr;
  hwnd_ = nullptr;
  vsync_ = false;
  vsyncSupported_ = true;
  lastPresentSynced_ = false;
  textureFormat_ = 0;
  ownsWindow_ = ownsVideo_ = false;
}

void Presenter::FollowMode() {
  const bool wanted = driver_->Mode().fullScreen;
  if (wanted == fullScreen_) return;
  const bool switched =
      hwnd_ != nullptr
          ? win::SetWindowFullScreen(hwnd_, wanted) != 0
          : SDL_SetWindowFullscreen(AsWindow(window_), wanted ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0;
  if (switched) fullScreen_ = wanted;
}

bool Presenter::Upload() {
  Surface* primary = driver_->AcquirePrimary();
  if (primary == nullptr) return false;
  const uint32_t format = SdlFormatOf(primary->Format());
  if (format == 0) {
    primary->Release();
    error_ = "the primary's pixel format cannot be shown";
    return false;
  }
  if (texture_ == nullptr || format != textureFormat_) {
    if (texture_ != nullptr) SDL_DestroyTexture(AsTexture(texture_));
    texture_ = SDL_CreateTexture(AsRenderer(renderer_), format, SDL_TEXTUREACCESS_STREAMING,
                                 logicalWidth_, logicalHeight_);
    textureFormat_ = texture_ != nullptr ? format : 0;
    if (texture_ == nullptr) {
      error_ = SDL_GetError();
      primary->Release();
      return false;
    }
  }
  // Windowed, the primary is the screen and the window shows its client area; in full screen
  // the primary is the mode's size and shown whole.
  int x = 0;
  int y = 0;
  if (!driver_->Mode().fullScreen) driver_->ClientOrigin(&x, &y);
  SDL_Rect area{x, y, logicalWidth_, logicalHeight_};
  area.w = std::min(area.w, primary->Width() - x);
  area.h = std::min(area.h, primary->Height() - y);
  if (x >= 0 && y >= 0 && area.w > 0 && area.h > 0) {
    const int bytes = static_cast<int>(primary->Format().dwRGBBitCount / 8);
    SDL_Rect target{0, 0, area.w, area.h};
    std::lock_guard<std::mutex> lock(primary->ContentMutex());
    const uint8_t* first = primary->Bits() + static_cast<size_t>(y) * primary->Pitch() + x * bytes;
    SDL_UpdateTexture(AsTexture(texture_), &target, first, primary->Pitch());
  }
  primary->Release();
  return true;
}

bool Presenter::PresentIfDirty() {
  if (renderer_ == nullptr) return false;
  FollowMode();
  if (!driver_->TakePrimaryDirty()) return false;
  return Present();
}

bool Presenter::Present() {
  if (renderer_ == nullptr) return false;
  SDL_Renderer* renderer = AsRenderer(renderer_);
  // A present that the display asked to wait for the vertical blank is SDL's vsync present; the
  // others (the software cursor between frames) go out at once.
  const bool vsync = driver_->TakeVSyncRequest();
  if (vsync != vsync_) {
    vsyncSupported_ = SDL_RenderSetVSync(renderer, vsync ? 1 : 0) == 0;
    vsync_ = vsync;
  }
  lastPresentSynced_ = vsync && vsyncSupported_;
  if (!Upload()) return false;
  SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
  SDL_RenderClear(renderer);
  SDL_RenderCopy(renderer, AsTexture(texture_), nullptr, nullptr);
  SDL_RenderPresent(renderer);
  ++presents_;
  return true;
}

bool Presenter::ReadFrame(std::vector<uint32_t>* pixels, int* width, int* height) {
  if (renderer_ == nullptr || texture_ == nullptr) return false;
  SDL_Renderer* renderer = AsRenderer(renderer_);
  SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
  SDL_RenderClear(renderer);
  SDL_RenderCopy(renderer, AsTexture(texture_), nullptr, nullptr);
  int w = 0;
  int h = 0;
  if (SDL_GetRendererOutputSize(renderer, &w, &h) != 0 || w <= 0 || h <= 0) return false;
  pixels->assign(static_cast<size_t>(w) * h, 0);
  // Read the whole output, past the logical viewport and its letterbox.
  SDL_RenderSetLogicalSize(renderer, 0, 0);
  SDL_RenderSetViewport(renderer, nullptr);
  const int read = SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, pixels->data(),
                                        w * 4);
  SDL_RenderSetLogicalSize(renderer, logicalWidth_, logicalHeight_);
  if (read != 0) return false;
  *width = w;
  *height = h;
  return true;
}

}  // namespace dd
