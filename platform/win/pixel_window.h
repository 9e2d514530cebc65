// A plain top-level window that shows a picture its owner draws and hands back the input it gets:
// for windows drawn by their owner alone, apart from the window layer's message queue (the crash
// reporter's windows). One thread (the one that opened it) uses a window and its events.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace win {

struct PixelWindowEvent {
  enum Kind {
    kNone,
    kClose,       // the window's close button
    kMouseDown,   // x, y, button (0 left, 1 right, 2 middle), clicks
    kMouseUp,     // x, y, button
    kMouseMove,   // x, y
    kMouseLeave,
    kWheel,       // delta: +120 a notch away from the user, -120 towards
    kKeyDown,     // key: the VK_ code
    kKeyUp,       // key
    kText,        // text: CP-1252 characters typed
    kExpose,      // the picture must be shown again
  };
  Kind kind = kNone;
  int x = 0;
  int y = 0;
  int button = 0;
  int clicks = 0;
  int delta = 0;
  int key = 0;
  std::string text;
};

struct PixelRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
};

// Whether windows can be shown at all: a display, and a video driver that shows what it opens.
bool PixelWindowsAvailable();
// The part of the first display that windows may cover (the work area); false when unknown.
bool GetUsableDisplayBounds(PixelRect* bounds);

class PixelWindow {
 public:
  PixelWindow();
  ~PixelWindow();
  PixelWindow(const PixelWindow&) = delete;
  PixelWindow& operator=(const PixelWindow&) = delete;

  // Opens the window (caption in CP-1252) with its client area at (x, y) in desktop coordinates,
  // not resizable, shown and given the keyboard focus; false (with the reason in *error) when it
  // cannot be opened. A window already open is closed first.
  bool Open(const std::string& caption, int x, int y, int width, int height, std::string* error);
  void Close();
  // The frame the desktop draws around the client area (0 each when it draws none or is not yet
  // known).
  void GetFrame(int* left, int* top, int* right, int* bottom) const;
  // Moves and resizes the client area.
  void Place(int x, int y, int width, int height);
  // The window's icon: width x height pixels 0xAARRGGBB.
  void SetIcon(const uint32_t* pixels, int width, int height);
  // Shows width x height pixels, 0xAARRGGBB (alpha ignored), rows of width words.
  void Present(const uint32_t* pixels, int width, int height);
  // The next event of this window, waiting at most timeoutMs (0: none); false when none came.
  bool NextEvent(PixelWindowEvent* event, int timeoutMs);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace win
