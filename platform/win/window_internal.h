// Shared state of the window layer's own .cpp files (windows, queue, input translation, instance
// channel). Not for use outside platform/win.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "platform/win/icons.h"
#include "platform/win/window.h"

namespace win {

struct WindowClassRecord {
  UINT style = 0;
  WNDPROC proc = nullptr;
  std::string name;
  HCURSOR cursor = nullptr;
  std::string iconName;  // resource name of the class's icon (icons.h); empty for none
};

// What a window handle points at.
struct Window {
  WindowClassRecord windowClass;
  std::string title;
  DWORD style = 0;
  DWORD exStyle = 0;
  LONG_PTR userData = 0;
  void* sdlWindow = nullptr;  // SDL_Window*; null for a message-only window
  uint32_t sdlId = 0;
  int x = 0, y = 0;                  // screen position of the client area
  int width = 0, height = 0;         // logical client size
  int normalX = 0, normalY = 0;      // client area's position while neither minimised nor full screen
  bool visible = false;
  bool minimised = false;
  bool maximised = false;
  bool fullScreen = false;
  bool needsPaint = false;
  bool mouseOver = false;
  bool alive = true;
  IconImage icon;  // the icon handed to the window system (empty: none)
  // A move the desktop made, waiting for the window's answer to its WM_SYSCOMMAND SC_MOVE: the
  // default handling takes it, a refusal puts the window back.
  bool moveWaiting = false;
};

namespace detail {

// Counts a sleep or wait of the calling thread (clock.cpp; GetThreadWaitCount).
void NoteThreadWait();

// Brings SDL video up once (video_start.h); false when there is none, with the reason for
// GetWindowErrorText.
bool EnsureVideo();

// Guards the message queue, the set of live windows and the timers (PostMessage may come from any
// thread); never held while a window procedure runs.
std::mutex& StateLock();

// A live window, checked under StateLock; null otherwise.
Window* LiveWindowLocked(HWND hwnd);
// Appends a message to the queue (StateLock taken inside).
void Enqueue(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// The live window behind an SDL window id (main thread).
Window* WindowBySdlId(uint32_t sdlId);
// A snapshot of the live windows in creation order (StateLock taken inside).
std::vector<Window*> LiveWindows();

// Gives the SDL window the icon image of its class's icon name, when one is stored (icons.cpp).
void ApplyClassIcon(Window* window);

// Drops the queued messages, timers and paint of a destroyed window (message_queue.cpp).
void ForgetWindow(HWND hwnd);
// Bracket every call of a window procedure, so that destroyed windows are freed only when none
// runs any more (window.cpp).
void EnterProcedure();
void LeaveProcedure();

// Input translation (input_translate.cpp): pumps SDL and queues the messages its events become.
// SDL reads the window system at most once a millisecond (the read that ended an event wait,
// NoteSdlRead, counts) unless `always`; the events SDL already holds are translated every time.
void PumpSdlEvents(bool always = false);
// Notes that SDL has just read the window system's events (its event wait does); or that events
// have come that SDL has not read yet, so that the next PumpSdlEvents reads them.
void NoteSdlRead();
void NoteSdlReadDue();
// Whether a source of input last read at *last (steady microseconds) is due to be read again
// (a millisecond later); when it is, *last becomes now.
bool InputReadDue(std::atomic<int64_t>* last);
// Logical client coordinates of a point in the pixels of the SDL window.
POINT ClientFromWindowPixels(const Window& window, int x, int y);
// Drops the input messages waiting in the queue (message_queue.cpp).
void DropQueuedInput();
// Records key or mouse input now (for GetLastInputInfo).
void NoteInput();
// Updates the cursor position published for GetCursorPos.
void PublishCursor(LONG screenX, LONG screenY);

// Alt was pressed and released with no other key between (the window-menu key); reading clears it.
bool TakeLoneAltRelease();
// The end of the desktop's move of a window: taken (WM_MOVE follows) or put back (window.cpp).
void FinishDesktopMove(HWND hwnd, bool taken, int x, int y);

// The desktop's screen saver (desktop_saver.cpp); false when it cannot be asked.
struct DesktopSaverState {
  bool active;          // it starts after the time-out
  bool running;         // it runs now
  int timeoutSeconds;
  bool idleKnown;       // the user's idle time below is the desktop's
  uint32_t idleMs;
};
bool QueryDesktopScreenSaver(DesktopSaverState* state);

// The desktop set with SetDesktopMetrics, or null (window.cpp).
const DesktopMetrics* DesktopMetricsOverride();
// Puts an SDL window (SDL_Window*) into full screen: the changed display mode's when there is one,
// else the desktop's; false when the video system refused (display_settings.cpp).
bool EnterFullScreen(void* sdlWindow);

// The id of a message registered under exactly `name` (case included), or 0; registers nothing.
UINT RegisteredMessageExactly(const std::string& name);

// Single-instance channel (instance.cpp): reads notifies from later instances and posts them;
// sends a registered message's name to the running first instance, false when a holder that
// this process found could not be sent to.
void PollInstanceChannel();
bool NotifyRunningInstances(const char* messageName);

}  // namespace detail
}  // namespace win
