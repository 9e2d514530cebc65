// Shows the primary surface in one SDL window at a logical size (letterboxed when the window is
// larger, as in desktop full screen). Two ways reach the window:
//   - the window surface: the changed rows of the frame are converted (and scaled when the window
//     is not the logical size) into SDL's window surface and only those rectangles are sent to the
//     window; no graphics library is loaded. Taken when there is no graphics hardware, where the
//     accelerated renderer would be a software rasteriser that costs far more than this copy.
//   - an accelerated SDL renderer with one streaming texture in the primary's format; it can wait
//     for the vertical blank. Taken when the renderer runs on graphics hardware.
// KIVRA_PRESENT=surface or KIVRA_PRESENT=renderer in the environment forces one way.
// Either way a frame identical to the one shown is not presented again. Main thread only: other
// threads write the primary's memory, which marks it dirty, and the main loop presents it.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/ddraw/row_set.h"
#include "platform/win/win_defs.h"

namespace dd {

class Driver;

enum class PresentPath { kWindowSurface, kRenderer };

class Presenter {
 public:
  explicit Presenter(Driver* driver);
  ~Presenter();
  Presenter(const Presenter&) = delete;
  Presenter& operator=(const Presenter&) = delete;

  // Shows the primary in a window of the window layer; full screen then switches that window.
  bool Attach(win::HWND window, int logicalWidth, int logicalHeight);
  void Close();
  bool IsOpen() const { return open_; }
  PresentPath Path() const { return path_; }

  // Follows the display mode (full screen or windowed), then presents the primary when it
  // changed since the last present and differs from the frame shown, or when the window lost its
  // picture (exposed, resized). True when a frame was presented.
  bool PresentIfDirty();
  // Releases the renderer when its SDL window is about to be destroyed (the window layer's
  // destroy hook calls it).
  void OnSdlWindowDestroyed(void* sdlWindow);
  // Uploads and presents the whole primary whether or not it changed.
  bool Present();
  int PresentCount() const { return presents_; }
  // The window lost its picture (exposed, resized) and has not been given a frame since.
  bool PictureLost() const { return exposed_.load(); }
  // Whether the last present was asked to wait for the vertical blank and could (only a renderer
  // can; the window surface never waits).
  bool LastPresentSynced() const { return lastPresentSynced_; }
  // The last presented frame as the window shows it (at the window's pixel size, letterbox
  // included), as 0xAARRGGBB; for tests and screenshots.
  bool ReadFrame(std::vector<uint32_t>* pixels, int* width, int* height);
  const std::string& LastError() const { return error_; }

  // A run of changed rows of the logical frame and the columns changed in them.
  struct Band {
    int top = 0;
    int bottom = 0;  // exclusive
    int left = 0;
    int right = 0;   // exclusive
  };

 private:
  bool Start(int logicalWidth, int logicalHeight);
  bool MakeRenderer();
  void FollowMode();
  // Copies the primary's changed rows among its dirty rows (in the primary's rows) into the shadow
  // frame and lists them as bands (every row when whole); false when the primary cannot be read.
  bool TakeChanges(bool whole, std::vector<Band>* bands, const RowSet& dirty);
  bool PresentBands(const std::vector<Band>& bands, bool whole);
  // Writes a present's failure (error_) to stderr unless it is the one told last.
  void TellFailure();
  bool PresentToRenderer(const std::vector<Band>& bands);
  bool PresentToSurface(const std::vector<Band>& bands, bool whole);
  // Draws bands of the shadow frame (all of it when whole, or when the surface is new) into the
  // window surface, letterboxed and scaled; the window rectangles drawn are appended.
  bool ComposeSurface(void* surface, const std::vector<Band>& bands, bool whole, std::vector<Band>* windowRects);
  friend int WatchPresenterWindow(void* presenter, const void* event);

  Driver* driver_;
  win::HWND hwnd_ = nullptr;
  void* window_ = nullptr;    // SDL_Window
  void* renderer_ = nullptr;  // SDL_Renderer
  void* texture_ = nullptr;   // SDL_Texture
  uint32_t textureFormat_ = 0;
  PresentPath path_ = PresentPath::kWindowSurface;
  bool open_ = false;
  bool watching_ = false;
  bool fullScreen_ = false;
  int logicalWidth_ = 0;
  int logicalHeight_ = 0;
  int presents_ = 0;
  bool vsync_ = false;  // the renderer's vsync setting
  bool vsyncSupported_ = true;
  bool lastPresentSynced_ = false;
  uint32_t windowId_ = 0;
  std::atomic<bool> exposed_{false};

  // The frame last presented, in the primary's format, logical size.
  std::vector<uint8_t> shadow_;
  uint32_t shadowFormat_ = 0;
  int shadowBytes_ = 0;  // per pixel
  int shadowOriginX_ = -1;
  int shadowOriginY_ = -1;
  bool shadowValid_ = false;
  // Window surface path: the shadow in the window surface's format, used when it is scaled, and
  // the source column and row of each window pixel column and row of the letterboxed picture.
  std::vector<uint8_t> converted_;
  uint32_t convertedFormat_ = 0;
  std::vector<int> columnSource_;
  std::vector<int> rowSource_;
  int boxLeft_ = 0;
  int boxTop_ = 0;
  int boxWidth_ = 0;
  int boxHeight_ = 0;
  std::string error_;
  std::string errorTold_;  // the last present failure written to stderr, so that each is told once
};

// The bands of rows in which frame differs from shadow (both width x height pixels of
// bytesPerPixel, rows pitch and shadowPitch bytes apart); the changed rows are copied into shadow.
// Every row counts as changed when whole is set. Bands of adjacent rows merge; past maxBands they
// become one band over all of them.
std::vector<Presenter::Band> CopyChangedRows(const uint8_t* frame, int pitch, uint8_t* shadow, int shadowPitch,
                                             int width, int height, int bytesPerPixel, bool whole,
                                             size_t maxBands = 32);
// For each of count destination pixels, the source pixel that nearest-neighbour scaling from
// sourceCount pixels takes: the one under the destination pixel's centre.
std::vector<int> NearestSources(int count, int sourceCount);

}  // namespace dd
