// Window classes and windows over SDL windows; desktop metrics and full screen.
#include "platform/win/window.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <optional>
#include <strings.h>
#include <vector>

#include "platform/win/cp1252.h"
#include "platform/win/last_error.h"
#include "platform/win/sdl_window.h"
#include "platform/win/video_start.h"
#include "platform/win/window_internal.h"

namespace win {
namespace {

// A window of this class gets no SDL window and needs no video, so CreateWindowEx can make one
// where there is no display. Every use of sdlWindow therefore has to allow for null.
constexpr const char* kMessageOnlyClass = "InvisWindow";

std::vector<WindowClassRecord> classes;         // main thread
std::vector<std::unique_ptr<Window>> windows;  // live windows in creation order, under StateLock
std::vector<std::unique_ptr<Window>> destroyed;  // freed once no procedure can still be running
int sendDepth = 0;                               // procedures running (main thread)
// The layer's own record of the focus, written by SetFocus and cleared by DestroyWindow. It is not
// read back from SDL.
HWND focusWindow = nullptr;
SdlWindowDestroyHook destroyHook = nullptr;
// While this is set, GetSystemMetrics and SystemParametersInfo answer from it alone and do not ask
// the real desktop.
std::optional<DesktopMetrics> desktopOverride;

bool SameName(const std::string& a, const char* b) { return strcasecmp(a.c_str(), b) == 0; }

// Names match without regard to case. The pointer leads into the vector, so the next RegisterClass
// or UnregisterClass may leave it dangling; CreateWindowEx copies the record for that reason.
WindowClassRecord* FindClass(const char* name) {
  for (auto& c : classes) {
    if (SameName(c.name, name)) return &c;
  }
  return nullptr;
}

SDL_Window* SdlOf(const Window* w) { return w == nullptr ? nullptr : static_cast<SDL_Window*>(w->sdlWindow); }

// Turns a handle into its record, or null if the window is gone. It takes StateLock itself, and
// that mutex is not recursive: code already holding the lock must call LiveWindowLocked instead.
Window* Live(HWND hwnd) {
  std::lock_guard<std::mutex> guard(detail::StateLock());
  return detail::LiveWindowLocked(hwnd);
}

bool WantsFullScreen(DWORD style, DWORD exStyle) {
  // WS_CAPTION is two bits, one of them WS_BORDER, so both must be set to count as a caption. A
  // topmost WS_POPUP | WS_BORDER window leaves 0x00800000 under the mask, which is not 0x00C00000,
  // and still goes full screen.
  return (style & WS_POPUP) != 0 && (style & WS_CAPTION) != WS_CAPTION && (exStyle & WS_EX_TOPMOST) != 0;
}

// Bounds of display 0, either whole or less the areas the desktop keeps for itself. The rectangle
// is all zero when video cannot start, so callers must be ready for an empty one.
RECT DisplayBounds(bool usable) {
  SDL_Rect r{0, 0, 0, 0};
  if (detail::EnsureVideo()) {
    if (usable) {
      SDL_GetDisplayUsableBounds(0, &r);
    } else {
      SDL_GetDisplayBounds(0, &r);
    }
  }
  return RECT{r.x, r.y, r.x + r.w, r.y + r.h};
}

// The decoration the window manager draws around a window's client area, as SDL last heard of it:
// none before the window is first shown, in full screen, and with no window manager.
struct Frame {
  int left = 0, top = 0, right = 0, bottom = 0;
};
Frame FrameOf(const Window* w) {
  Frame frame;
  SDL_Window* sdl = SdlOf(w);
  if (sdl == nullptr || w->fullScreen) return frame;
  int top = 0, left = 0, bottom = 0, right = 0;
  // SDL hands the borders back as top, left, bottom, right, which is not the order of Frame's
  // fields.
  if (SDL_GetWindowBordersSize(sdl, &top, &left, &bottom, &right) != 0) return frame;
  frame.left = std::max(left, 0);
  frame.top = std::max(top, 0);
  frame.right = std::max(right, 0);
  frame.bottom = std::max(bottom, 0);
  return frame;
}

// The frame's rectangle around a client area at (x, y).
RECT FrameRect(const Window* w, int x, int y) {
  // The window's x, y, width and height describe the client area, and the frame is added around
  // it. A 640x480 client at (100, 100) with borders of 4 left, 24 top, 4 right and 4 bottom gives
  // {96, 76, 744, 584}.
  const Frame f = FrameOf(w);
  return RECT{x - f.left, y - f.top, x + w->width + f.right, y + w->height + f.bottom};
}

// Sizes and places the window over the whole of its display. The full-screen request alone is a
// request to the window manager; without one, nothing acts on it and the window keeps its size
// while SDL renders for the desktop's.
void CoverDisplay(SDL_Window* sdl) {
  SDL_Rect bounds{0, 0, 0, 0};
  const int display = SDL_GetWindowDisplayIndex(sdl);
  // A negative index means that SDL could not tell the display, and the first one is taken. With
  // no usable bounds the window is left as it is.
  if (SDL_GetDisplayBounds(display < 0 ? 0 : display, &bounds) != 0 || bounds.w <= 0 || bounds.h <= 0) return;
  SDL_SetWindowSize(sdl, bounds.w, bounds.h);
  SDL_SetWindowPosition(sdl, bounds.x, bounds.y);
}

std::string videoError;  // why video or the last window could not be made (main thread)

// Frees the records of destroyed windows when no procedure runs.
void CollectDestroyed() {
  // At depth zero no procedure is on the stack that could still hold a pointer to one of these
  // records.
  if (sendDepth == 0) destroyed.clear();
}

}  // namespace

namespace detail {

// Returns at once when video already runs, so it can stand before each use. A failure leaves its
// reason in videoError for GetWindowErrorText.
bool EnsureVideo() { return StartVideo(&videoError); }

std::mutex& StateLock() {
  // Being local to the function, the mutex is built at the first call, whatever the order in which
  // the program's statics are set up.
  static std::mutex lock;
  return lock;
}

// The caller must hold StateLock. The handle is only compared with the addresses of live windows
// and not followed, so a stale handle or HWND_BROADCAST simply gives null.
Window* LiveWindowLocked(HWND hwnd) {
  if (hwnd == nullptr) return nullptr;
  for (auto& w : windows) {
    if (w.get() == hwnd) return w.get();
  }
  return nullptr;
}

// A copy of the list, so the caller can walk it without the lock while procedures create or
// destroy windows. An entry may die during the walk and has to be checked again after any message
// sent.
std::vector<Window*> LiveWindows() {
  std::lock_guard<std::mutex> guard(StateLock());
  std::vector<Window*> result;
  for (auto& w : windows) result.push_back(w.get());
  return result;
}

Window* WindowBySdlId(uint32_t sdlId) {
  // Zero is SDL's id for no window. Without this test it would match the first record that has no
  // SDL window.
  if (sdlId == 0) return nullptr;
  std::lock_guard<std::mutex> guard(StateLock());
  for (auto& w : windows) {
    if (w->sdlId == sdlId) return w.get();
  }
  return nullptr;
}

// Called by SendMessage and DispatchMessage around a procedure.
void EnterProcedure() { ++sendDepth; }
// Must pair with EnterProcedure. If a procedure at depth 2 destroys its window, the record
// survives the drop to 1 and is freed when the outermost procedure returns and the depth reaches
// 0.
void LeaveProcedure() {
  --sendDepth;
  CollectDestroyed();
}

}  // namespace detail

ATOM RegisterClass(const WNDCLASS* windowClass) {
  if (windowClass == nullptr || windowClass->lpszClassName == nullptr || windowClass->lpszClassName[0] == 0 ||
      windowClass->lpfnWndProc == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  if (FindClass(windowClass->lpszClassName) != nullptr) {
    SetLastError(ERROR_CLASS_ALREADY_EXISTS);
    return 0;
  }
  classes.push_back(WindowClassRecord{windowClass->style, windowClass->lpfnWndProc, windowClass->lpszClassName,
                                      windowClass->hCursor,
                                      windowClass->lpszIconName != nullptr ? windowClass->lpszIconName : ""});
  // The count is taken after the push, so the first class gets 0xC001 and zero is left to mean
  // failure. Windows are created by class name, not by this number.
  return static_cast<ATOM>(0xC000 + classes.size());
}

BOOL UnregisterClass(const char* className) {
  if (className == nullptr) return 0;
  auto it = std::find_if(classes.begin(), classes.end(), [&](const WindowClassRecord& c) { return SameName(c.name, className); });
  if (it == classes.end()) {
    SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
    return 0;
  }
  // Windows already made from the class are not affected, since each holds its own copy of the
  // record.
  classes.erase(it);
  return 1;
}

HWND CreateWindowEx(DWORD exStyle, const char* className, const char* title, DWORD style, int x, int y,
                    int width, int height, HWND parent, void* param) {
  WindowClassRecord* cls = className == nullptr ? nullptr : FindClass(className);
  if (cls == nullptr) {
    SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
    return nullptr;
  }
  auto window = std::make_unique<Window>();
  window->windowClass = *cls;
  window->title = title == nullptr ? "" : title;
  window->style = style;
  window->exStyle = exStyle;
  // The record may hold a size of zero, but SDL is asked for at least 1x1 further down.
  window->width = std::max(width, 0);
  window->height = std::max(height, 0);
  // CW_USEDEFAULT is the lowest int and must not be stored as a coordinate. Zero stands in until
  // SDL reports the place the desktop chose.
  window->x = x == CW_USEDEFAULT ? 0 : x;
  window->y = y == CW_USEDEFAULT ? 0 : y;
  window->normalX = window->x;
  window->normalY = window->y;

  if (!SameName(cls->name, kMessageOnlyClass)) {
    if (!detail::EnsureVideo()) {
      // The code is the same for a failed video start and a refused window; videoError tells the
      // two apart.
      SetLastError(ERROR_NOT_ENOUGH_MEMORY);
      return nullptr;
    }
    window->fullScreen = WantsFullScreen(style, exStyle);
    // Made hidden so that WM_CREATE is handled before anything appears. ShowWindow brings the
    // window up at the end if WS_VISIBLE was asked for.
    Uint32 flags = SDL_WINDOW_HIDDEN;
    if (window->fullScreen) {
      flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    } else if ((style & WS_CAPTION) != WS_CAPTION) {
      flags |= SDL_WINDOW_BORDERLESS;
    }
    int sx = x == CW_USEDEFAULT ? static_cast<int>(SDL_WINDOWPOS_UNDEFINED) : x;
    int sy = y == CW_USEDEFAULT ? static_cast<int>(SDL_WINDOWPOS_UNDEFINED) : y;
    int sw = std::max(width, 1), sh = std::max(height, 1);
    if (window->fullScreen) {
      // Made over the whole desktop, it covers it also where no window manager acts on the
      // full-screen request.
      const RECT desktop = DisplayBounds(false);
      // With empty bounds the caller's own position and size stand. Only the SDL window takes the
      // desktop's size: the record keeps the requested one, say 640x480, and
      // ClientFromWindowPixels translates between them.
      if (desktop.right > desktop.left && desktop.bottom > desktop.top) {
        sx = desktop.left;
        sy = desktop.top;
        sw = desktop.right - desktop.left;
        sh = desktop.bottom - desktop.top;
      }
    }
    // Titles are kept in code page 1252, while SDL takes UTF-8.
    SDL_Window* sdl = SDL_CreateWindow(Cp1252ToUtf8(window->title).c_str(), sx, sy, sw, sh, flags);
    if (sdl == nullptr) {
      videoError = std::string("the window system refused it: ") + SDL_GetError();
      SetLastError(ERROR_NOT_ENOUGH_MEMORY);
      return nullptr;
    }
    window->sdlWindow = sdl;
    window->sdlId = SDL_GetWindowID(sdl);
    detail::ApplyClassIcon(window.get());
    // While the desktop's mode is changed, full screen shows that mode.
    if (window->fullScreen) detail::EnterFullScreen(sdl);
    // In full screen the client origin is (0, 0). normalX and normalY keep the requested place, to
    // which SetWindowFullScreen returns the window later.
    if (window->fullScreen) {
      window->x = 0;
      window->y = 0;
    } else {
      // Reads back where the window really went, which matters most for CW_USEDEFAULT.
      SDL_GetWindowPosition(sdl, &window->x, &window->y);
      window->normalX = window->x;
      window->normalY = window->y;
    }
  }

  HWND hwnd = window.get();
  {
    std::lock_guard<std::mutex> guard(detail::StateLock());
    // The window must be in the list before WM_CREATE is sent, because calls the procedure makes
    // with the handle look it up there.
    windows.push_back(std::move(window));
  }
  // Carries the caller's values untouched, CW_USEDEFAULT included. It lives on this stack frame,
  // so a procedure may not keep the pointer after WM_CREATE returns.
  CREATESTRUCT create{param, parent, x, y, width, height, style, title, className, exStyle};
  SendMessage(hwnd, WM_CREATE, 0, reinterpret_cast<LPARAM>(&create));
  // The procedure may have destroyed its window during WM_CREATE or while it was being shown, so
  // the handle is looked up again before each use. The answer to WM_CREATE itself is not looked
  // at.
  if (IsWindow(hwnd) && (style & WS_VISIBLE) != 0) ShowWindow(hwnd, SW_SHOW);
  return IsWindow(hwnd) ? hwnd : nullptr;
}

BOOL DestroyWindow(HWND hwnd) {
  Window* w = Live(hwnd);
  if (w == nullptr || !w->alive) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  // Cleared before WM_DESTROY goes out, so a second DestroyWindow from inside that message fails
  // instead of starting over.
  w->alive = false;
  // The procedure still sees the window while it handles its destruction.
  SendMessage(hwnd, WM_DESTROY, 0, 0);
  if (GetCapture() == hwnd) ReleaseCapture();
  if (focusWindow == hwnd) focusWindow = nullptr;
  // The record is taken out of the list under the lock, and the hook and SDL calls then run
  // without it. From here on IsWindow says no for the handle.
  std::unique_ptr<Window> record;
  {
    std::lock_guard<std::mutex> guard(detail::StateLock());
    auto it = std::find_if(windows.begin(), windows.end(), [&](const std::unique_ptr<Window>& p) { return p.get() == hwnd; });
    if (it != windows.end()) {
      record = std::move(*it);
      windows.erase(it);
    }
  }
  detail::ForgetWindow(hwnd);
  if (record && record->sdlWindow != nullptr) {
    // Runs while the SDL window still exists, so the hook can release what it attached to it.
    if (destroyHook != nullptr) destroyHook(hwnd, record->sdlWindow);
    SDL_DestroyWindow(static_cast<SDL_Window*>(record->sdlWindow));
    // The record may outlive this call while procedures run, and must not lead them to a window
    // that SDL has freed.
    record->sdlWindow = nullptr;
    record->sdlId = 0;
  }
  // Parked rather than freed: DestroyWindow is often called from the window's own procedure, whose
  // callers may still use the record. With no procedure running, the next line frees it at once.
  if (record) destroyed.push_back(std::move(record));
  CollectDestroyed();
  return 1;
}

BOOL IsWindow(HWND hwnd) { return Live(hwnd) != nullptr ? 1 : 0; }

BOOL SetWindowText(HWND hwnd, const char* text) {
  Window* w = Live(hwnd);
  if (w == nullptr) return 0;
  w->title = text == nullptr ? "" : text;
  if (SDL_Window* sdl = SdlOf(w)) SDL_SetWindowTitle(sdl, Cp1252ToUtf8(w->title).c_str());
  return 1;
}

int GetWindowText(HWND hwnd, char* buffer, int size) {
  Window* w = Live(hwnd);
  if (w == nullptr || buffer == nullptr || size <= 0) return 0;
  // The size counts the closing zero. "Hello" into a buffer of 4 copies min(5, 3) = 3 characters,
  // stores "Hel" and returns 3.
  const size_t count = std::min(w->title.size(), static_cast<size_t>(size - 1));
  std::memcpy(buffer, w->title.data(), count);
  buffer[count] = 0;
  return static_cast<int>(count);
}

LONG_PTR SetWindowLongPtr(HWND hwnd, int index, LONG_PTR value) {
  Window* w = Live(hwnd);
  // Only the user data slot exists. The zero returned here looks the same as an old value of zero.
  if (w == nullptr || index != GWLP_USERDATA) return 0;
  LONG_PTR old = w->userData;
  w->userData = value;
  return old;
}

LONG_PTR GetWindowLongPtr(HWND hwnd, int index) {
  Window* w = Live(hwnd);
  if (w == nullptr || index != GWLP_USERDATA) return 0;
  return w->userData;
}

// Returns whether the window was visible before, not whether the command worked, so showing a
// hidden window for the first time gives 0.
BOOL ShowWindow(HWND hwnd, int command) {
  Window* w = Live(hwnd);
  if (w == nullptr) return 0;
  const BOOL wasVisible = w->visible ? 1 : 0;
  SDL_Window* sdl = SdlOf(w);
  auto setMinimised = [&](bool minimised) {
    // WM_SIZE goes out only when the state really changes, and the flag is set first so that
    // IsIconic already answers correctly inside the procedure. A 640x480 window coming back sends
    // lParam 0x01E00280, height in the high word.
    if (w->minimised == minimised) return;
    w->minimised = minimised;
    SendMessage(hwnd, WM_SIZE, minimised ? SIZE_MINIMIZED : SIZE_RESTORED,
                minimised ? 0 : MAKELPARAM(w->width, w->height));
  };
  switch (command) {
    case SW_HIDE:
      w->visible = false;
      if (sdl != nullptr) SDL_HideWindow(sdl);
      break;
    case SW_SHOWMINIMIZED:
    case SW_MINIMIZE:
    case SW_SHOWMINNOACTIVE:
      w->visible = true;
      if (sdl != nullptr) {
        SDL_ShowWindow(sdl);
        SDL_MinimizeWindow(sdl);
      }
      setMinimised(true);
      break;
    case SW_SHOWMAXIMIZED:
      w->visible = true;
      if (sdl != nullptr) {
        SDL_ShowWindow(sdl);
        SDL_MaximizeWindow(sdl);
      }
      w->maximised = true;
      setMinimised(false);
      break;
    case SW_RESTORE:
    case SW_SHOWNORMAL:
      w->visible = true;
      if (sdl != nullptr) {
        // SDL ignores a restore until it has heard from the desktop that the window was minimised.
        if (w->minimised && (SDL_GetWindowFlags(sdl) & SDL_WINDOW_MINIMIZED) == 0) SDL_PumpEvents();
        SDL_ShowWindow(sdl);
        if (w->minimised || w->maximised) SDL_RestoreWindow(sdl);
      }
      w->maximised = false;
      setMinimised(false);
      break;
    // These commands only make the window visible. One that was minimised or maximised keeps that
    // state, which SW_RESTORE or SW_SHOWNORMAL ends.
    default:  // SW_SHOW, SW_SHOWNA, SW_SHOWNOACTIVATE
      w->visible = true;
      if (sdl != nullptr) SDL_ShowWindow(sdl);
      break;
  }
  if (w->visible) w->needsPaint = true;
  return wasVisible;
}

BOOL IsWindowVisible(HWND hwnd) {
  Window* w = Live(hwnd);
  return w != nullptr && w->visible ? 1 : 0;
}

BOOL IsIconic(HWND hwnd) {
  Window* w = Live(hwnd);
  return w != nullptr && w->minimised ? 1 : 0;
}

BOOL SetForegroundWindow(HWND hwnd) {
  Window* w = Live(hwnd);
  if (w == nullptr) return 0;
  if (SDL_Window* sdl = SdlOf(w)) SDL_RaiseWindow(sdl);
  return 1;
}

HWND SetFocus(HWND hwnd) {
  HWND previous = focusWindow;
  // Null gives up the focus. For a handle that is not a live window, null is returned and the
  // focus stays where it was.
  if (hwnd == nullptr) {
    focusWindow = nullptr;
    return previous;
  }
  Window* w = Live(hwnd);
  if (w == nullptr) return nullptr;
  focusWindow = hwnd;
  if (SDL_Window* sdl = SdlOf(w)) SDL_RaiseWindow(sdl);
  return previous;
}

HWND GetFocus() { return Live(focusWindow) != nullptr ? focusWindow : nullptr; }

BOOL GetWindowPlacement(HWND hwnd, WINDOWPLACEMENT* placement) {
  Window* w = Live(hwnd);
  if (w == nullptr || placement == nullptr) return 0;
  placement->flags = 0;
  placement->showCmd = w->minimised ? SW_SHOWMINIMIZED : (w->maximised ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL);
  placement->ptMinPosition = POINT{-1, -1};
  placement->ptMaxPosition = POINT{-1, -1};
  // The place the window has when neither minimised, maximised nor full screen, with the frame
  // included. Its corner can be handed back to MoveWindow, which takes a frame corner too.
  placement->rcNormalPosition = FrameRect(w, w->normalX, w->normalY);
  return 1;
}

// The position is that of the frame, but width and height are those of the client area, as in
// CreateWindowEx.
BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint) {
  Window* w = Live(hwnd);
  if (w == nullptr) return 0;
  const bool resized = width != w->width || height != w->height;
  w->width = std::max(width, 0);
  w->height = std::max(height, 0);
  if (!w->fullScreen) {
    // (x, y) is the frame's corner; SDL places the client area, within the frame.
    const Frame f = FrameOf(w);
    // With borders of 4 left and 24 top, a move to (96, 76) puts the client area at (100, 100),
    // the reverse of FrameRect.
    w->x = w->normalX = x + f.left;
    w->y = w->normalY = y + f.top;
  }
  if (SDL_Window* sdl = SdlOf(w)) {
    // In full screen the SDL window goes on covering the display. Only the recorded client size
    // changes, and WM_SIZE reports it.
    if (!w->fullScreen) {
      SDL_SetWindowSize(sdl, std::max(width, 1), std::max(height, 1));
      SDL_SetWindowPosition(sdl, w->x, w->y);
    }
  }
  if (resized) SendMessage(hwnd, WM_SIZE, SIZE_RESTORED, MAKELPARAM(w->width, w->height));
  SendMessage(hwnd, WM_MOVE, 0, MAKELPARAM(w->x, w->y));
  if (repaint) w->needsPaint = true;
  return 1;
}

BOOL GetWindowRect(HWND hwnd, RECT* rect) {
  Window* w = Live(hwnd);
  if (w == nullptr || rect == nullptr) return 0;
  *rect = FrameRect(w, w->x, w->y);
  return 1;
}

BOOL GetClientRect(HWND hwnd, RECT* rect) {
  Window* w = Live(hwnd);
  if (w == nullptr || rect == nullptr) return 0;
  *rect = RECT{0, 0, w->width, w->height};
  return 1;
}

// Leaves the rectangle alone, because window sizes given to this layer are client sizes and need
// no room added for a frame.
BOOL AdjustWindowRect(RECT* rect, DWORD, BOOL) { return rect != nullptr ? 1 : 0; }

BOOL ScreenToClient(HWND hwnd, POINT* point) {
  Window* w = Live(hwnd);
  if (w == nullptr || point == nullptr) return 0;
  // x and y are the client area's corner, so no frame enters here. ClientToScreen is the exact
  // inverse.
  point->x -= w->x;
  point->y -= w->y;
  return 1;
}

BOOL ClientToScreen(HWND hwnd, POINT* point) {
  Window* w = Live(hwnd);
  if (w == nullptr || point == nullptr) return 0;
  point->x += w->x;
  point->y += w->y;
  return 1;
}

BOOL SetWindowFullScreen(HWND hwnd, bool fullScreen) {
  Window* w = Live(hwnd);
  if (w == nullptr) return 0;
  SDL_Window* sdl = SdlOf(w);
  // A window without an SDL window cannot change and fails. One already in the wanted state
  // succeeds with nothing done.
  if (sdl == nullptr || w->fullScreen == fullScreen) return sdl != nullptr ? 1 : 0;
  // Has to come before the request, so that the window fills the display even if no window manager
  // acts on it.
  if (fullScreen) CoverDisplay(sdl);
  // EnterFullScreen answers true on success, while SDL's own call answers 0, hence the comparison
  // on one side only.
  if (!(fullScreen ? detail::EnterFullScreen(sdl) : SDL_SetWindowFullscreen(sdl, 0) == 0)) {
    if (fullScreen) {
      // Still a window: back to its own size and place.
      SDL_SetWindowSize(sdl, std::max(w->width, 1), std::max(w->height, 1));
      SDL_SetWindowPosition(sdl, w->x, w->y);
    }
    return 0;
  }
  w->fullScreen = fullScreen;
  if (fullScreen) {
    w->x = 0;
    w->y = 0;
  } else {
    // The client size was kept through full screen, so it can be put back as it was, along with
    // the last normal position.
    SDL_SetWindowSize(sdl, std::max(w->width, 1), std::max(w->height, 1));
    SDL_SetWindowPosition(sdl, w->normalX, w->normalY);
    w->x = w->normalX;
    w->y = w->normalY;
  }
  w->needsPaint = true;
  return 1;
}

bool IsWindowFullScreen(HWND hwnd) {
  Window* w = Live(hwnd);
  return w != nullptr && w->fullScreen;
}

RECT LetterboxRect(int width, int height, int logicalWidth, int logicalHeight) {
  // Keeps the divisions below from dividing by zero; the whole area is then returned unscaled.
  if (width <= 0 || height <= 0 || logicalWidth <= 0 || logicalHeight <= 0) return RECT{0, 0, width, height};
  // The smaller ratio makes the picture fit both ways. For 640x480 in 1920x1080 the ratios are 3
  // and 2.25, so the picture is 1440x1080 and the result is {240, 0, 1680, 1080}, with a bar of
  // 240 on each side.
  const double scale = std::min(static_cast<double>(width) / logicalWidth, static_cast<double>(height) / logicalHeight);
  // Rounding must not push the picture past the area, hence the upper limit.
  const int w = std::min(width, static_cast<int>(std::lround(logicalWidth * scale)));
  const int h = std::min(height, static_cast<int>(std::lround(logicalHeight * scale)));
  const int left = (width - w) / 2;
  const int top = (height - h) / 2;
  return RECT{left, top, left + w, top + h};
}

namespace detail {

// Turns a mouse position as SDL reports it into client coordinates of the recorded size. Results
// are not clamped: a point on a letterbox bar falls outside the client area.
POINT ClientFromWindowPixels(const Window& window, int x, int y) {
  SDL_Window* sdl = SdlOf(&window);
  int ww = window.width, wh = window.height;
  if (sdl != nullptr) {
    // A renderer with a logical size (the presenter's) makes SDL turn mouse positions into its
    // logical pixels already, letterbox included: then only a different logical size is left.
    if (SDL_Renderer* renderer = SDL_GetRenderer(sdl)) {
      int lw = 0, lh = 0;
      SDL_RenderGetLogicalSize(renderer, &lw, &lh);
      if (lw > 0 && lh > 0) {
        if (lw == window.width && lh == window.height) return POINT{x, y};
        // SDL has already removed the letterbox here, so plain scaling from its logical size is
        // enough.
        return POINT{static_cast<LONG>(std::floor(static_cast<double>(x) * window.width / lw)),
                     static_cast<LONG>(std::floor(static_cast<double>(y) * window.height / lh))};
      }
    }
    SDL_GetWindowSize(sdl, &ww, &wh);
  }
  if (ww == window.width && wh == window.height) return POINT{x, y};
  RECT box = LetterboxRect(ww, wh, window.width, window.height);
  // A very thin window can round the picture down to nothing, and the width is a divisor below.
  const int bw = std::max<int>(box.right - box.left, 1);
  const int bh = std::max<int>(box.bottom - box.top, 1);
  // With 640x480 shown in 1920x1080, x = 960 gives (960 - 240) * 640 / 1440 = 320. floor matters
  // left of the picture: x = 239 gives -0.44 and so -1, where a plain cast would give 0, a point
  // inside the client area.
  return POINT{static_cast<LONG>(std::floor(static_cast<double>(x - box.left) * window.width / bw)),
               static_cast<LONG>(std::floor(static_cast<double>(y - box.top) * window.height / bh))};
}

}  // namespace detail

int GetSystemMetrics(int index) {
  if (desktopOverride) {
    switch (index) {
      case SM_CXSCREEN: return desktopOverride->screen.cx;
      case SM_CYSCREEN: return desktopOverride->screen.cy;
      case SM_CXFULLSCREEN: return desktopOverride->fullScreenClient.cx;
      case SM_CYFULLSCREEN: return desktopOverride->fullScreenClient.cy;
      default: return 0;
    }
  }
  // These queries start video if need be, and the sizes come out as zero when there is no display.
  switch (index) {
    case SM_CXSCREEN: {
      RECT r = DisplayBounds(false);
      return r.right - r.left;
    }
    case SM_CYSCREEN: {
      RECT r = DisplayBounds(false);
      return r.bottom - r.top;
    }
    // The client area a window of the full work area would have; the desktop's frame lies
    // outside the client area here, so that is the work area itself.
    case SM_CXFULLSCREEN: {
      RECT r = DisplayBounds(true);
      return r.right - r.left;
    }
    case SM_CYFULLSCREEN: {
      RECT r = DisplayBounds(true);
      return r.bottom - r.top;
    }
    default: return 0;
  }
}

BOOL SystemParametersInfo(UINT action, UINT, void* out, UINT) {
  // The action decides what out must point to: a RECT for the work area, an int for the timeout
  // and a BOOL for the two screen saver states.
  if (out == nullptr) return 0;
  detail::DesktopSaverState saver{false, false, 0, false, 0};
  // The desktop is asked only when the answer will be used, which is not so for the work area or
  // under an override.
  if (!desktopOverride && action != SPI_GETWORKAREA) detail::QueryDesktopScreenSaver(&saver);
  switch (action) {
    case SPI_GETWORKAREA:
      *static_cast<RECT*>(out) = desktopOverride ? desktopOverride->workArea : DisplayBounds(true);
      return 1;
    case SPI_GETSCREENSAVETIMEOUT:
      *static_cast<int*>(out) = desktopOverride ? desktopOverride->screenSaveTimeoutSeconds : saver.timeoutSeconds;
      return 1;
    case SPI_GETSCREENSAVEACTIVE:
      *static_cast<BOOL*>(out) = (desktopOverride ? desktopOverride->screenSaverActive : saver.active) ? 1 : 0;
      return 1;
    case SPI_GETSCREENSAVERRUNNING:
      *static_cast<BOOL*>(out) = (desktopOverride ? desktopOverride->screenSaverRunning : saver.running) ? 1 : 0;
      return 1;
    default:
      return 0;
  }
}

namespace detail {
// The pointer leads into the stored override and holds until SetDesktopMetrics is next called.
// Null means that the real desktop applies.
const DesktopMetrics* DesktopMetricsOverride() { return desktopOverride ? &*desktopOverride : nullptr; }

void FinishDesktopMove(HWND hwnd, bool taken, int x, int y) {
  Window* w = Live(hwnd);
  // Only a move still marked as waiting can be finished, so a repeated call does nothing.
  if (w == nullptr || !w->moveWaiting) return;
  w->moveWaiting = false;
  if (!taken || w->fullScreen) {
    // The move was not taken, so the SDL window goes back to the position on record.
    if (SDL_Window* sdl = SdlOf(w); sdl != nullptr && !w->fullScreen) SDL_SetWindowPosition(sdl, w->x, w->y);
    return;
  }
  w->x = x;
  w->y = y;
  // A position reached while minimised or maximised is not the one to restore to, so the normal
  // place is left alone.
  if (!w->minimised && !w->maximised) {
    w->normalX = x;
    w->normalY = y;
  }
  // Sent last, when the record is up to date, as the procedure may query, move or destroy the
  // window.
  SendMessage(hwnd, WM_MOVE, 0, MAKELPARAM(x, y));
}
}  // namespace detail

void SetDesktopMetrics(const DesktopMetrics* metrics) {
  // Null returns to the real desktop's values. Otherwise the metrics are copied, and the caller
  // need not keep them.
  if (metrics == nullptr) {
    desktopOverride.reset();
  } else {
    desktopOverride = *metrics;
  }
}

void EnableScreenSaver(bool enable) {
  // The hint keeps the choice over a restart of the video system.
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, enable ? "1" : "0");
  if (!detail::EnsureVideo()) return;
  if (enable) {
    SDL_EnableScreenSaver();
  } else {
    SDL_DisableScreenSaver();
  }
}

// Asks without starting video; while video is down the answer is false.
bool IsScreenSaverEnabled() { return SDL_WasInit(SDL_INIT_VIDEO) != 0 && SDL_IsScreenSaverEnabled() == SDL_TRUE; }

// Holds the latest failure and is not cleared by a later success, so it means something only right
// after a call that failed.
std::string GetWindowErrorText() { return videoError; }

// Null for an unknown handle and also for a message-only window. The SDL window still belongs to
// the layer, and DestroyWindow frees it.
void* GetSdlWindow(HWND hwnd) {
  Window* w = Live(hwnd);
  return w == nullptr ? nullptr : w->sdlWindow;
}

// There is room for one hook: a new one replaces the old, and null removes it.
void SetSdlWindowDestroyHook(SdlWindowDestroyHook hook) { destroyHook = hook; }

}  // namespace win
