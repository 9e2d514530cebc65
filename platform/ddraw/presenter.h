// Shows the primary surface in one SDL window through a renderer and one streaming texture in the
// primary's format, at a logical size (letterboxed in desktop full screen). Main thread only:
// other threads write the primary's memory, which marks it dirty, and the main loop presents it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/win/win_defs.h"

namespace dd {

class Driver;

class Presenter {
 public:
  explicit Presenter(Driver* driver);
  ~Presenter();
  Presenter(const Presenter&) = delete;
  Presenter& operator=(const Presenter&) = delete;

  // Opens a window of its own with a client area of the logical size.
  bool Open(const std::string& title, int logicalWidth, int logicalHeight);
  // Shows the primary in a window of the window layer; full screen then switches that window.
  bool Attach(win::HWND window, int logicalWidth, int logicalHeight);
  void Close();
  bool IsOpen() const { return renderer_ != nullptr; }

  // Follows the display mode (full screen or windowed), then uploads and presents the primary
  // when it changed since the last present. True when a frame was presented.
  bool PresentIfDirty();
  // Releases the renderer when its SDL window is about to be destroyed (the window layer's
  // destroy hook calls it).
  void OnSdlWindowDestroyed(void* sdlWindow);
  // Uploads and presents the primary whether or not it changed.
  bool Present();
  int PresentCount() const { return presents_; }
  // Whether the last present was asked to wait for the vertical blank and the renderer could.
  bool LastPresentSynced() const { return lastPresentSynced_; }
  // The last uploaded frame as the renderer draws it (at the renderer's output size), as
  // 0xAARRGGBB; for tests and screenshots.
  bool ReadFrame(std::vector<uint32_t>* pixels, int* width, int* height);
  const std::string& LastError() const { return error_; }

 private:
  bool MakeRenderer(int logicalWidth, int logicalHeight);
  void FollowMode();
  bool Upload();

  Driver* driver_;
  win::HWND hwnd_ = nullptr;
  void* window_ = nullptr;    // SDL_Window
  void* renderer_ = nullptr;  // SDL_Renderer
  void* texture_ = nullptr;   // SDL_Texture
  uint32_t textureFormat_ = 0;
  bool ownsWindow_ = false;
  bool ownsVideo_ = false;
  bool fullScreen_ = false;
  int logicalWidth_ = 0;
  int logicalHeight_ = 0;
  int presents_ = 0;
  bool vsync_ = false;  // the renderer's vsync setting
  bool vsyncSupported_ = true;
  bool lastPresentSynced_ = false;
  std::string error_;
};

}  // namespace dd
