// The display device as the application object drives it: (re)initialising for a window,
// presenting, the screen image, the 3D flag and the capability test's verdict, the software cursor
// and the display lock. The DirectDraw display device is adapted to it (DDAppDisplay); tests
// script it.
#pragma once

#include <cstdint>
#include <string>

#include "framework/graphics/display_lock.h"
#include "framework/graphics/rect.h"
#include "platform/win/win_defs.h"

namespace Frost {

class Image;
class MemoryImage;

// The display device's initialisation results.
enum AppDisplayResult : int32_t {
  kDisplayOk = 0,
  kDisplayExclusiveFailed = 4,
  kDisplayModeChangeFailed = 5,
  kDisplayInvalidColorDepth = 6,
  kDisplayD3DFailed = 7,
};

class AppDisplay : public DisplayLock {
 public:
  ~AppDisplay() override = default;

  // (Re)creates the surfaces for the window; one of the results above, or another failure code.
  virtual int32_t Init(win::HWND window, bool windowed) = 0;
  // The name of a result code, and the text of the last failure.
  virtual std::string ResultName(int32_t code) = 0;
  virtual std::string LastError() = 0;
  // Presents the frame (null: all of it); false when the display must be initialised again.
  virtual bool Redraw(const Rect* rect) = 0;
  // Shows what other threads changed since the last present (the software cursor); main thread.
  virtual void PresentPending() {}
  // What every frame is drawn into; null before a successful initialisation.
  virtual Image* ScreenImage() = 0;
  virtual void SetDrawToBackBuffer(bool on) = 0;
  // Whether the screen image keeps the frame drawn into it across a present (not the back buffer
  // of a flipping pair), so that an unchanged frame need not be drawn again.
  virtual bool ScreenKeepsPicture() { return false; }
  // The widgets composed a frame onto the screen image that changed only `area`, from the image's
  // change count `changesBefore` on: the present may copy no more than that.
  virtual void NoteScreenDrawn(Image* screen, const Rect& area, uint32_t changesBefore) {
    (void)screen, (void)area, (void)changesBefore;
  }
  // Whether the window lost the picture it showed (exposed, resized, restored) and has not been
  // given a frame since.
  virtual bool PictureLost() { return false; }

  virtual bool Is3D() = 0;
  virtual void Set3D(bool on) = 0;
  // Whether the capability test has run, and what it reported.
  virtual bool HardwareTestRan() = 0;
  virtual bool HardwareTestFailed() = 0;
  virtual bool HardwareTestWarned() = 0;
  // Whether the test that ran during the last Init produced new results; reading clears it.
  virtual bool TakeNewTestResults() = 0;
  // Direct3D could not select its render target during the run; cleared by a failed present.
  virtual bool RenderTargetFailed() { return false; }
  virtual void ClearRenderTargetFailed() {}

  // Refresh rate in Hz and the frame period in ms of the current mode.
  virtual int32_t RefreshRate() = 0;
  virtual int32_t FramePeriodMs() = 0;

  // The software cursor: the image (null: none; true when that changed it), moving the drawn
  // cursor at once, recording a position for the next present, and where it was last drawn.
  virtual bool SetCursorImage(Image* image) = 0;
  virtual void MoveCursorNow(int32_t x, int32_t y) = 0;
  virtual void RecordCursorPos(int32_t x, int32_t y) = 0;
  virtual void DrawnCursorPos(int32_t* x, int32_t* y) = 0;

  // A new image on this device (a surface image); the caller owns it.
  virtual MemoryImage* NewImage() = 0;
  // Counted lock of the surface behind an image of this device; true only when it locked.
  virtual bool LockImageSurface(Image* image) = 0;
  virtual void UnlockImageSurface(Image* image) = 0;
  // Frees the image's Direct3D textures.
  virtual void RemoveImageTextures(MemoryImage* image) = 0;

  // Puts the desktop's display mode back after full screen, and shows the desktop's surface so
  // that a system box can be seen over full screen.
  virtual void RestoreDisplayMode() = 0;
  virtual void FlipToGDISurface() = 0;
};

}  // namespace Frost
