// Window classes, windows and the message queue, in the shapes the framework's window procedure
// and main loop call. A window of a class other than "InvisWindow" is backed by one SDL window;
// an "InvisWindow" window is message-only (no SDL window). All of this is for the main thread,
// except PostMessage, which any thread may call.
//
// Client coordinates are logical: a window keeps the client size it was created with (800x600),
// and in full screen (desktop full screen on the same SDL window) that client area is scaled
// to fit and letterboxed; mouse positions come back in the logical pixels.
// Screen coordinates are the client area's position plus logical client coordinates. A window's
// own position and rectangle (MoveWindow, GetWindowRect, GetWindowPlacement) are its frame's: the
// client area with the decoration the window manager draws around it, as far as SDL knows that
// decoration (none before the window is first shown, and none without a window manager, where the
// frame is the client area). So a position read back and handed to MoveWindow puts the window
// where it was.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/win/win_defs.h"

namespace win {

// ---- Classes --------------------------------------------------------------------------------

struct WNDCLASS {
  UINT style;                 // CS_DBLCLKS: presses in quick succession become double clicks
  WNDPROC lpfnWndProc;
  const char* lpszClassName;  // compared without case
  const char* lpszIconName;   // resource name of the class's icon image (icons.h); null for none
  HCURSOR hCursor;            // class cursor; null leaves the cursor to WM_SETCURSOR
};

// Registers a class; 0 (GetLastError ERROR_CLASS_ALREADY_EXISTS) when the name is taken.
ATOM RegisterClass(const WNDCLASS* windowClass);
BOOL UnregisterClass(const char* className);

// ---- Windows --------------------------------------------------------------------------------

// Creates a window of a registered class and sends it WM_CREATE (lParam: the CREATESTRUCT).
// width and height are the client size. Full screen is asked for by WS_POPUP without WS_CAPTION
// together with WS_EX_TOPMOST; WS_VISIBLE shows the window at once. Null when the class is
// unknown or the SDL window cannot be made (GetLastError tells which). A window is never made
// on a video driver that shows nothing (offscreen, dummy) unless SDL_VIDEODRIVER names it: with
// no display to be seen on, the window cannot be made.
HWND CreateWindowEx(DWORD exStyle, const char* className, const char* title, DWORD style, int x,
                    int y, int width, int height, HWND parent, void* param);
// Why the last window that CreateWindowEx could not make failed, for the player: no display, or
// the video system's own text. Empty when none failed.
std::string GetWindowErrorText();

struct CREATESTRUCT {
  void* lpCreateParams;
  HWND hwndParent;
  int x, y, cx, cy;
  DWORD style;
  const char* lpszName;
  const char* lpszClass;
  DWORD dwExStyle;
};

// Sends WM_DESTROY, then frees the window, its timers and its SDL window. Posted messages still
// waiting for it are dropped.
BOOL DestroyWindow(HWND hwnd);
// True while hwnd names a window that exists.
BOOL IsWindow(HWND hwnd);

// The title (CP-1252); GetWindowText copies at most size - 1 characters, terminated, and returns
// how many it copied.
BOOL SetWindowText(HWND hwnd, const char* text);
int GetWindowText(HWND hwnd, char* buffer, int size);

// The user-data slot (GWLP_USERDATA); other indices read 0 and are not stored.
LONG_PTR SetWindowLongPtr(HWND hwnd, int index, LONG_PTR value);
LONG_PTR GetWindowLongPtr(HWND hwnd, int index);

// Shows, hides, minimises or restores; true when the window was visible before.
BOOL ShowWindow(HWND hwnd, int command);
BOOL IsWindowVisible(HWND hwnd);
BOOL IsIconic(HWND hwnd);
BOOL SetForegroundWindow(HWND hwnd);
// Gives the keyboard focus; returns the window that had it.
HWND SetFocus(HWND hwnd);
HWND GetFocus();

struct WINDOWPLACEMENT {
  UINT length;
  UINT flags;
  UINT showCmd;  // SW_SHOWNORMAL, SW_SHOWMINIMIZED or SW_SHOWMAXIMIZED
  POINT ptMinPosition;
  POINT ptMaxPosition;
  RECT rcNormalPosition;  // screen rectangle of the frame when it is neither minimised nor maximised
};
BOOL GetWindowPlacement(HWND hwnd, WINDOWPLACEMENT* placement);

// Moves the window's frame to (x, y) and resizes the logical client area to width x height.
// WM_MOVE tells the client area's new position.
BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint);
// Screen rectangle of the window's frame, and its client rectangle (0, 0, width, height).
BOOL GetWindowRect(HWND hwnd, RECT* rect);
BOOL GetClientRect(HWND hwnd, RECT* rect);
// The window manager draws the frame, and no one knows its size before a window is shown: this
// leaves the rectangle as it is.
BOOL AdjustWindowRect(RECT* rect, DWORD style, BOOL menu);
BOOL ScreenToClient(HWND hwnd, POINT* point);
BOOL ClientToScreen(HWND hwnd, POINT* point);

// Switches the window between desktop full screen and a normal window without recreating it.
BOOL SetWindowFullScreen(HWND hwnd, bool fullScreen);
bool IsWindowFullScreen(HWND hwnd);
// The rectangle, in the pixels of the SDL window of width x height, where a logical client area of
// logicalWidth x logicalHeight is shown: scaled by the largest factor that fits, centred.
RECT LetterboxRect(int width, int height, int logicalWidth, int logicalHeight);

// SM_CXSCREEN, SM_CYSCREEN, SM_CXFULLSCREEN, SM_CYFULLSCREEN; 0 for anything else.
int GetSystemMetrics(int index);
// SPI_GETWORKAREA (RECT*), SPI_GETSCREENSAVETIMEOUT (int* seconds), SPI_GETSCREENSAVEACTIVE and
// SPI_GETSCREENSAVERRUNNING (BOOL*). The screen saver is the X server's (its time-out, and with
// its screen-saver extension whether it runs); where that cannot be asked (another video driver)
// it reads as inactive, and a desktop set with SetDesktopMetrics says what it is.
BOOL SystemParametersInfo(UINT action, UINT param, void* out, UINT winIni);

// A desktop that overrides the display's: screen size, work area, full-screen client size and the
// screen saver. Null restores what the display reports.
// The display's modes (display_settings.h) are the listed sizes at the desktop's depth; the
// current mode is the screen size unless one of them was changed to.
struct DesktopMetrics {
  SIZE screen;
  RECT workArea;
  SIZE fullScreenClient;
  bool screenSaverActive;
  bool screenSaverRunning;
  int screenSaveTimeoutSeconds;
  int bitsPerPixel = 32;
  std::vector<SIZE> displayModes = {};
};
void SetDesktopMetrics(const DesktopMetrics* metrics);

// ---- Messages -------------------------------------------------------------------------------

// Takes the next message for hwnd (null: any window of this thread) whose id lies in
// [filterMin, filterMax] (0, 0: any). First pumps SDL and translates its events into messages,
// then reads the instance channel (instance.h); queued and posted messages come in arrival
// order, then WM_PAINT for an exposed window, then WM_TIMER for a timer whose period has passed
// on the clock (clock.h). True when a message was returned.
BOOL PeekMessage(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax, UINT removeFlags);
// Waits for the next message (sleeping 1 ms at a time); 0 for WM_QUIT, else nonzero.
BOOL GetMessage(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax);
// Waits until something may have come for the calling thread's queue: input or a window event, a
// posted message, or WakeMessageWait from another thread; at most timeoutMs. Returns at once when
// a message waits already (MessagesWaiting). Timers that come due do not end it: a caller that
// wants them waits until they are due. On the manual clock it advances the clock by timeoutMs
// instead, as Sleep does.
void WaitForMessages(uint32_t timeoutMs);
// Ends the WaitForMessages in progress on another thread, or the next one; on the waiting thread
// itself it does nothing (that thread reads its queue before it waits).
void WakeMessageWait();
// Whether a posted message, a quit or a paint waits in the queue (due timers and input that has
// not been read yet do not count).
bool MessagesWaiting();
// Characters are already made while translating: this does nothing.
BOOL TranslateMessage(const MSG* msg);
// Calls the window procedure of msg->hwnd; 0 when the window no longer exists.
LRESULT DispatchMessage(const MSG* msg);
// Calls the window procedure at once (re-entrant: a procedure may send while it is being sent to).
LRESULT SendMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// Queues a message (any thread). HWND_BROADCAST queues it for every top-level window and, for a
// registered message, tells the running first instance (instance.h). False for an unknown window,
// and for a broadcast that could not reach the first instance.
BOOL PostMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// Makes the next PeekMessage/GetMessage return WM_QUIT once nothing else waits.
void PostQuitMessage(int exitCode);
// Default handling: Alt+F4 (WM_SYSKEYDOWN with VK_F4) becomes WM_SYSCOMMAND SC_CLOSE, SC_CLOSE
// becomes WM_CLOSE, WM_CLOSE destroys the window, SC_MINIMIZE and SC_RESTORE minimise and restore,
// WM_PAINT validates the window, WM_ERASEBKGND answers 1, WM_SETCURSOR over the client area shows
// the class cursor (when the class has one); everything else answers 0.
LRESULT DefWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// An id from 0xC000 up for the name; the same name (compared without case) gives the same id.
// 0 for an empty name.
UINT RegisterWindowMessage(const char* name);
// The name a registered id was made from, or null.
const char* GetRegisteredMessageName(UINT id);

// Drops every input message waiting in SDL's queue and in the message queue (keys, characters,
// mouse), as after a modal box that let the input pile up.
void FlushInputEvents();

// ---- Painting -------------------------------------------------------------------------------

struct PAINTSTRUCT {
  HDC hdc;
  BOOL fErase;
  RECT rcPaint;
};
// Validates the window (its pending WM_PAINT is dropped) and fills the paint record.
HDC BeginPaint(HWND hwnd, PAINTSTRUCT* paint);
BOOL EndPaint(HWND hwnd, const PAINTSTRUCT* paint);

// ---- Timers ---------------------------------------------------------------------------------

// Starts (or restarts) timer id of hwnd with a period in milliseconds (at least 1); WM_TIMER
// with wParam = id comes when a period has passed on the clock and nothing else waits, at most
// one waiting at a time. Returns id, or 0 for an unknown window.
UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT periodMs, void* timerProc);
BOOL KillTimer(HWND hwnd, UINT_PTR id);

// ---- Mouse capture and input state ----------------------------------------------------------

// While captured, mouse messages keep going to hwnd when the pointer leaves it. Returns the
// window that had the capture.
HWND SetCapture(HWND hwnd);
BOOL ReleaseCapture();
HWND GetCapture();

// The cursor position in screen coordinates, as of the last mouse event (any thread may ask).
BOOL GetCursorPos(POINT* point);
// The window whose client area holds the screen point while the pointer is over it, or null.
HWND WindowFromPoint(POINT point);

struct LASTINPUTINFO {
  UINT cbSize;
  DWORD dwTime;  // tick count of the last key or mouse input, the desktop's where it tells
};
BOOL GetLastInputInfo(LASTINPUTINFO* info);

// Lets the desktop's screen saver (and the monitor's power-off) start, or keeps it off; off from
// the start of video. The desktop cannot tell the screen saver from the power-off apart here.
void EnableScreenSaver(bool enable);
bool IsScreenSaverEnabled();

}  // namespace win
