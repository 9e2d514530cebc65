// SDL events to window messages: keys with the async key table, characters in CP-1252, mouse
// buttons with double clicks, the wheel, focus, minimise and restore, moves, close and expose.
// Also the mouse capture, the published cursor position and the last-input tick.
#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <limits>
#include <string>
#include <utility>

#include "platform/win/clock.h"
#include "platform/win/cp1252.h"
#include "platform/win/keys.h"
#include "platform/win/sdl_window.h"
#include "platform/win/session_end.h"
#include "platform/win/window.h"
#include "platform/win/window_internal.h"

namespace win {
namespace {

HWND captureWindow = nullptr;
Uint16 modState = 0;  // modifiers as of the last key event
std::atomic<int32_t> cursorX{0};
std::atomic<int32_t> cursorY{0};
std::atomic<uint32_t> lastInputTick{0};
// When SDL last read the window system's events, in microseconds of the steady clock (the real
// one: a manual clock stands still while a loop polls).
std::atomic<int64_t> lastSdlRead{std::numeric_limits<int64_t>::min() / 2};
constexpr int64_t kInputReadIntervalUs = 1000;

int64_t SteadyMicroseconds() {
  return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}
// Alt is down and no other key was pressed since (main thread); set on its release.
bool altAlone = false;
bool loneAltReleased = false;

int VkFromScancode(SDL_Scancode sc) {
  if (sc >= SDL_SCANCODE_A && sc <= SDL_SCANCODE_Z) return 'A' + (sc - SDL_SCANCODE_A);
  if (sc >= SDL_SCANCODE_1 && sc <= SDL_SCANCODE_9) return '1' + (sc - SDL_SCANCODE_1);
  if (sc >= SDL_SCANCODE_F1 && sc <= SDL_SCANCODE_F12) return VK_F1 + (sc - SDL_SCANCODE_F1);
  if (sc >= SDL_SCANCODE_KP_1 && sc <= SDL_SCANCODE_KP_9) return VK_NUMPAD0 + 1 + (sc - SDL_SCANCODE_KP_1);
  switch (sc) {
    case SDL_SCANCODE_0: return '0';
    case SDL_SCANCODE_KP_0: return VK_NUMPAD0;
    case SDL_SCANCODE_KP_MULTIPLY: return VK_MULTIPLY;
    case SDL_SCANCODE_KP_PLUS: return VK_ADD;
    case SDL_SCANCODE_KP_MINUS: return VK_SUBTRACT;
    case SDL_SCANCODE_KP_PERIOD: return VK_DECIMAL;
    case SDL_SCANCODE_KP_DIVIDE: return VK_DIVIDE;
    case SDL_SCANCODE_KP_ENTER: return VK_RETURN;
    case SDL_SCANCODE_RETURN: return VK_RETURN;
    case SDL_SCANCODE_ESCAPE: return VK_ESCAPE;
    case SDL_SCANCODE_BACKSPACE: return VK_BACK;
    case SDL_SCANCODE_TAB: return VK_TAB;
    case SDL_SCANCODE_SPACE: return VK_SPACE;
    case SDL_SCANCODE_MINUS: return VK_OEM_MINUS;
    case SDL_SCANCODE_EQUALS: return VK_OEM_PLUS;
    case SDL_SCANCODE_LEFTBRACKET: return VK_OEM_4;
    case SDL_SCANCODE_RIGHTBRACKET: return VK_OEM_6;
    case SDL_SCANCODE_BACKSLASH: return VK_OEM_5;
    case SDL_SCANCODE_SEMICOLON: return VK_OEM_1;
    case SDL_SCANCODE_APOSTROPHE: return VK_OEM_7;
    case SDL_SCANCODE_GRAVE: return VK_OEM_3;
    case SDL_SCANCODE_COMMA: return VK_OEM_COMMA;
    case SDL_SCANCODE_PERIOD: return VK_OEM_PERIOD;
    case SDL_SCANCODE_SLASH: return VK_OEM_2;
    case SDL_SCANCODE_NONUSBACKSLASH: return VK_OEM_102;
    case SDL_SCANCODE_CAPSLOCK: return VK_CAPITAL;
    case SDL_SCANCODE_PRINTSCREEN: return VK_SNAPSHOT;
    case SDL_SCANCODE_SCROLLLOCK: return VK_SCROLL;
    case SDL_SCANCODE_PAUSE: return VK_PAUSE;
    case SDL_SCANCODE_INSERT: return VK_INSERT;
    case SDL_SCANCODE_HOME: return VK_HOME;
    case SDL_SCANCODE_PAGEUP: return VK_PRIOR;
    case SDL_SCANCODE_DELETE: return VK_DELETE;
    case SDL_SCANCODE_END: return VK_END;
    case SDL_SCANCODE_PAGEDOWN: return VK_NEXT;
    case SDL_SCANCODE_RIGHT: return VK_RIGHT;
    case SDL_SCANCODE_LEFT: return VK_LEFT;
    case SDL_SCANCODE_DOWN: return VK_DOWN;
    case SDL_SCANCODE_UP: return VK_UP;
    case SDL_SCANCODE_NUMLOCKCLEAR: return VK_NUMLOCK;
    case SDL_SCANCODE_APPLICATION: return VK_APPS;
    case SDL_SCANCODE_LCTRL:
    case SDL_SCANCODE_RCTRL: return VK_CONTROL;
    case SDL_SCANCODE_LSHIFT:
    case SDL_SCANCODE_RSHIFT: return VK_SHIFT;
    case SDL_SCANCODE_LALT:
    case SDL_SCANCODE_RALT: return VK_MENU;
    case SDL_SCANCODE_LGUI: return VK_LWIN;
    case SDL_SCANCODE_RGUI: return VK_RWIN;
    default: return 0;
  }
}

// Letters and digits follow the keyboard layout (the key that types "a" is 'A'), the rest the key's
// position.
int VkFromKey(const SDL_Keysym& key) {
  if (key.sym >= SDLK_a && key.sym <= SDLK_z) return 'A' + (key.sym - SDLK_a);
  if (key.sym >= SDLK_0 && key.sym <= SDLK_9 && key.scancode < SDL_SCANCODE_KP_DIVIDE) return key.sym;
  return VkFromScancode(key.scancode);
}

// The left/right form of a modifier key, which the async table also keeps.
int SidedVk(SDL_Scancode sc) {
  switch (sc) {
    case SDL_SCANCODE_LSHIFT: return VK_LSHIFT;
    case SDL_SCANCODE_RSHIFT: return VK_RSHIFT;
    case SDL_SCANCODE_LCTRL: return VK_LCONTROL;
    case SDL_SCANCODE_RCTRL: return VK_RCONTROL;
    case SDL_SCANCODE_LALT: return VK_LMENU;
    case SDL_SCANCODE_RALT: return VK_RMENU;
    default: return 0;
  }
}

bool IsExtended(SDL_Scancode sc) {
  switch (sc) {
    case SDL_SCANCODE_RCTRL: case SDL_SCANCODE_RALT: case SDL_SCANCODE_INSERT: case SDL_SCANCODE_DELETE:
    case SDL_SCANCODE_HOME: case SDL_SCANCODE_END: case SDL_SCANCODE_PAGEUP: case SDL_SCANCODE_PAGEDOWN:
    case SDL_SCANCODE_LEFT: case SDL_SCANCODE_RIGHT: case SDL_SCANCODE_UP: case SDL_SCANCODE_DOWN:
    case SDL_SCANCODE_KP_ENTER: case SDL_SCANCODE_KP_DIVIDE: case SDL_SCANCODE_NUMLOCKCLEAR:
      return true;
    default:
      return false;
  }
}

Window* Target(uint32_t sdlId) {
  if (Window* w = detail::WindowBySdlId(sdlId)) return w;
  HWND focus = GetFocus();
  if (focus != nullptr) {
    for (Window* w : detail::LiveWindows()) {
      if (w == focus && w->sdlWindow != nullptr) return w;
    }
  }
  for (Window* w : detail::LiveWindows()) {
    if (w->sdlWindow != nullptr) return w;
  }
  return nullptr;
}

WPARAM MouseKeys(Uint32 buttons) {
  WPARAM keys = 0;
  if (buttons & SDL_BUTTON_LMASK) keys |= MK_LBUTTON;
  if (buttons & SDL_BUTTON_RMASK) keys |= MK_RBUTTON;
  if (buttons & SDL_BUTTON_MMASK) keys |= MK_MBUTTON;
  if (modState & KMOD_SHIFT) keys |= MK_SHIFT;
  if (modState & KMOD_CTRL) keys |= MK_CONTROL;
  return keys;
}

Uint32 HeldButtons() {
  Uint32 buttons = 0;
  if (GetAsyncKeyState(VK_LBUTTON) & 0x8000) buttons |= SDL_BUTTON_LMASK;
  if (GetAsyncKeyState(VK_RBUTTON) & 0x8000) buttons |= SDL_BUTTON_RMASK;
  if (GetAsyncKeyState(VK_MBUTTON) & 0x8000) buttons |= SDL_BUTTON_MMASK;
  return buttons;
}

// The character Alt+key gives: the key's own character.
int SystemCharacter(const SDL_Keysym& key, bool shift) {
  switch (key.sym) {
    case SDLK_BACKSPACE: return 8;
    case SDLK_TAB: return 9;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return 13;
    case SDLK_ESCAPE: return 27;
    default: break;
  }
  if (key.sym >= SDLK_a && key.sym <= SDLK_z) return shift ? key.sym - 'a' + 'A' : key.sym;
  if (key.sym >= 0x20 && key.sym < 0x7F) return key.sym;
  return 0;
}

// The control character Windows makes from a key press without Alt; 0 for none (printable
// characters come from text input).
int ControlCharacter(const SDL_Keysym& key, bool ctrl) {
  switch (key.sym) {
    case SDLK_BACKSPACE: return ctrl ? 0x7F : 8;
    case SDLK_TAB: return 9;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return ctrl ? 10 : 13;
    case SDLK_ESCAPE: return 27;
    default: break;
  }
  if (ctrl && key.sym >= SDLK_a && key.sym <= SDLK_z) return key.sym - SDLK_a + 1;
  return 0;
}

void TranslateKey(const SDL_KeyboardEvent& e) {
  modState = e.keysym.mod;
  const int vk = VkFromKey(e.keysym);
  if (vk == 0) return;
  const bool down = e.type == SDL_KEYDOWN;
  if (vk == VK_MENU) {
    if (down && !e.repeat) altAlone = true;
    if (!down) loneAltReleased = std::exchange(altAlone, false);
  } else if (down) {
    altAlone = false;
  }
  SetAsyncKeyDown(vk, down);
  if (int sided = SidedVk(e.keysym.scancode)) SetAsyncKeyDown(sided, down);
  detail::NoteInput();
  Window* w = Target(e.windowID);
  if (w == nullptr) return;

  const bool ctrl = (e.keysym.mod & KMOD_CTRL) != 0;
  const bool alt = (e.keysym.mod & KMOD_ALT) != 0 || (down && vk == VK_MENU);
  const bool system = !ctrl && (alt || vk == VK_F10 || vk == VK_MENU);
  LPARAM lParam = 1;
  if (IsExtended(e.keysym.scancode)) lParam |= KF_EXTENDED_BIT;
  if (alt) lParam |= KF_ALTDOWN_BIT;
  if (!down || e.repeat) lParam |= KF_REPEAT_BIT;
  if (!down) lParam |= KF_UP_BIT;
  const UINT message = down ? (system ? WM_SYSKEYDOWN : WM_KEYDOWN) : (system ? WM_SYSKEYUP : WM_KEYUP);
  detail::Enqueue(w, message, static_cast<WPARAM>(vk), lParam);
  if (!down) return;

  if (alt && !ctrl) {
    if (int c = SystemCharacter(e.keysym, (e.keysym.mod & KMOD_SHIFT) != 0)) {
      detail::Enqueue(w, WM_SYSCHAR, static_cast<WPARAM>(c), lParam);
    }
  } else if (!alt) {
    if (int c = ControlCharacter(e.keysym, ctrl)) detail::Enqueue(w, WM_CHAR, static_cast<WPARAM>(c), lParam);
  }
}

void TranslateText(const SDL_TextInputEvent& e) {
  const bool ctrl = (modState & KMOD_CTRL) != 0;
  const bool alt = (modState & KMOD_ALT) != 0;
  // Alt and Ctrl combinations were made into characters from the key; AltGr (both) types text.
  if (ctrl != alt) return;
  Window* w = Target(e.windowID);
  if (w == nullptr) return;
  for (char c : Utf8ToCp1252(e.text)) {
    const unsigned char byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F || (byte >= 0x80 && byte < 0xA0 && CodePointFromCp1252(byte) == byte)) continue;
    detail::Enqueue(w, WM_CHAR, byte, 1);
  }
}

// Window of a mouse event: the capturing window while there is one.
Window* MouseTarget(uint32_t sdlId) {
  if (captureWindow != nullptr) {
    for (Window* w : detail::LiveWindows()) {
      if (w == captureWindow) return w;
    }
  }
  return Target(sdlId);
}

POINT MousePoint(Window& w, uint32_t sdlId, int x, int y) {
  // A captured mouse over another of our windows: go through that window's screen position.
  Window* over = detail::WindowBySdlId(sdlId);
  if (over != nullptr && over != &w) {
    POINT p = detail::ClientFromWindowPixels(*over, x, y);
    return POINT{p.x + over->x - w.x, p.y + over->y - w.y};
  }
  return detail::ClientFromWindowPixels(w, x, y);
}

// Mouse events that SDL makes from touches count like the mouse's own.
// Before a mouse message over the client area, while no window holds the capture, the window is
// asked to set the cursor (WM_SETCURSOR, lParam: HTCLIENT and the mouse message).
void AskForCursor(Window& w, POINT p, UINT mouseMessage) {
  if (captureWindow != nullptr || p.x < 0 || p.y < 0 || p.x >= w.width || p.y >= w.height) return;
  detail::Enqueue(&w, WM_SETCURSOR, reinterpret_cast<WPARAM>(&w), MAKELPARAM(HTCLIENT, static_cast<int>(mouseMessage)));
}

void TranslateMouseMotion(const SDL_MouseMotionEvent& e) {
  Window* w = MouseTarget(e.windowID);
  if (w == nullptr) return;
  const POINT p = MousePoint(*w, e.windowID, e.x, e.y);
  detail::PublishCursor(w->x + p.x, w->y + p.y);
  detail::NoteInput();
  w->mouseOver = true;
  AskForCursor(*w, p, WM_MOUSEMOVE);
  detail::Enqueue(w, WM_MOUSEMOVE, MouseKeys(e.state), MAKELPARAM(p.x, p.y));
}

void TranslateMouseButton(const SDL_MouseButtonEvent& e) {
  int vk = 0;
  UINT downMessage = 0;
  UINT doubleMessage = 0;
  switch (e.button) {
    case SDL_BUTTON_LEFT: vk = VK_LBUTTON; downMessage = WM_LBUTTONDOWN; doubleMessage = WM_LBUTTONDBLCLK; break;
    case SDL_BUTTON_RIGHT: vk = VK_RBUTTON; downMessage = WM_RBUTTONDOWN; doubleMessage = WM_RBUTTONDBLCLK; break;
    // Middle presses never pair: the framework takes every one as a single press.
    case SDL_BUTTON_MIDDLE: vk = VK_MBUTTON; downMessage = WM_MBUTTONDOWN; doubleMessage = WM_MBUTTONDOWN; break;
    default: return;
  }
  const bool down = e.type == SDL_MOUSEBUTTONDOWN;
  SetAsyncKeyDown(vk, down);
  detail::NoteInput();
  Window* w = MouseTarget(e.windowID);
  if (w == nullptr) return;
  const POINT p = MousePoint(*w, e.windowID, e.x, e.y);
  detail::PublishCursor(w->x + p.x, w->y + p.y);
  UINT message = downMessage + 1;  // the ...BUTTONUP message follows its ...BUTTONDOWN
  if (down) {
    const bool pairs = (w->windowClass.style & CS_DBLCLKS) != 0 && e.clicks >= 2 && e.clicks % 2 == 0;
    message = pairs ? doubleMessage : downMessage;
  }
  AskForCursor(*w, p, message);
  detail::Enqueue(w, message, MouseKeys(HeldButtons()), MAKELPARAM(p.x, p.y));
}

void TranslateWheel(const SDL_MouseWheelEvent& e) {
  if (e.y == 0) return;
  Window* w = MouseTarget(e.windowID);
  if (w == nullptr) return;
  detail::NoteInput();
  const int notches = e.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.y : e.y;
  const int delta = std::clamp(notches * WHEEL_DELTA, -32768, 32767);
  POINT screen{0, 0};
  GetCursorPos(&screen);
  detail::Enqueue(w, WM_MOUSEWHEEL, MAKEWPARAM(static_cast<int>(MouseKeys(HeldButtons())), delta),
                  MAKELPARAM(screen.x, screen.y));
}

void TranslateWindowEvent(const SDL_WindowEvent& e) {
  Window* w = detail::WindowBySdlId(e.windowID);
  if (w == nullptr) return;
  switch (e.event) {
    case SDL_WINDOWEVENT_EXPOSED:
    case SDL_WINDOWEVENT_SIZE_CHANGED:
      w->needsPaint = true;
      break;
    case SDL_WINDOWEVENT_MOVED:
      if (w->fullScreen) break;
      if ((e.data1 != w->x || e.data2 != w->y) && !w->moveWaiting) {
        // The desktop moved the window: asked as the move command, answered when it is handled.
        w->moveWaiting = true;
        detail::Enqueue(w, WM_SYSCOMMAND, SC_MOVE | HTCAPTION, MAKELPARAM(e.data1, e.data2));
        break;
      }
      if (w->moveWaiting) break;
      w->x = e.data1;
      w->y = e.data2;
      if (!w->minimised && !w->maximised) {
        w->normalX = w->x;
        w->normalY = w->y;
      }
      detail::Enqueue(w, WM_MOVE, 0, MAKELPARAM(w->x, w->y));
      break;
    case SDL_WINDOWEVENT_MINIMIZED:
      if (w->minimised) break;
      w->minimised = true;
      detail::Enqueue(w, WM_SIZE, SIZE_MINIMIZED, 0);
      break;
    case SDL_WINDOWEVENT_MAXIMIZED:
      if (w->maximised && !w->minimised) break;
      w->maximised = true;
      w->minimised = false;
      detail::Enqueue(w, WM_SIZE, SIZE_MAXIMIZED, MAKELPARAM(w->width, w->height));
      break;
    case SDL_WINDOWEVENT_RESTORED:
      if (!w->minimised && !w->maximised) break;
      w->minimised = false;
      w->maximised = false;
      w->needsPaint = true;
      detail::Enqueue(w, WM_SIZE, SIZE_RESTORED, MAKELPARAM(w->width, w->height));
      break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
      detail::Enqueue(w, WM_ACTIVATEAPP, 1, 0);
      break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
      // Key releases that happen elsewhere never reach us.
      ReleaseAllAsyncKeys();
      modState = 0;
      detail::Enqueue(w, WM_ACTIVATEAPP, 0, 0);
      break;
    case SDL_WINDOWEVENT_ENTER:
      w->mouseOver = true;
      break;
    case SDL_WINDOWEVENT_LEAVE:
      w->mouseOver = false;
      break;
    case SDL_WINDOWEVENT_CLOSE:
      detail::Enqueue(w, WM_CLOSE, 0, 0);
      break;
    default:
      break;
  }
}

// A request to quit (SIGTERM, SIGINT, SIGHUP) closes every shown window.
void CloseEveryWindow() {
  for (Window* w : detail::LiveWindows()) {
    if (w->sdlWindow != nullptr) detail::Enqueue(w, WM_CLOSE, 0, 0);
  }
}

void Translate(const SDL_Event& e) {
  switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      TranslateKey(e.key);
      break;
    case SDL_TEXTINPUT:
      TranslateText(e.text);
      break;
    case SDL_MOUSEMOTION:
      TranslateMouseMotion(e.motion);
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      TranslateMouseButton(e.button);
      break;
    case SDL_MOUSEWHEEL:
      TranslateWheel(e.wheel);
      break;
    case SDL_WINDOWEVENT:
      TranslateWindowEvent(e.window);
      break;
    case SDL_QUIT:
      CloseEveryWindow();
      break;
    case SDL_TEXTEDITING:
    case SDL_KEYMAPCHANGED:
      break;
    default:
      break;
  }
}

}  // namespace

namespace detail {

void PumpSdlEvents(bool always) {
  if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return;
  // Reading the window system costs system calls even when nothing came: read again no sooner than
  // a millisecond after the last read, ours or the one that ended SDL's event wait.
  if (always || InputReadDue(&lastSdlRead)) {
    SDL_PumpEvents();
    NoteSdlRead();
  }
  SDL_Event e;
  while (SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) Translate(e);
  if (TakeQuitSignal()) CloseEveryWindow();
}

void NoteSdlRead() { lastSdlRead.store(SteadyMicroseconds()); }

void NoteSdlReadDue() { lastSdlRead.store(std::numeric_limits<int64_t>::min() / 2); }

bool InputReadDue(std::atomic<int64_t>* last) {
  const int64_t now = SteadyMicroseconds();
  if (now - last->load() < kInputReadIntervalUs) return false;
  last->store(now);
  return true;
}

void NoteInput() { lastInputTick.store(GetTickCount()); }

bool TakeLoneAltRelease() { return std::exchange(loneAltReleased, false); }

void PublishCursor(LONG screenX, LONG screenY) {
  cursorX.store(screenX);
  cursorY.store(screenY);
}

}  // namespace detail

HWND SetCapture(HWND hwnd) {
  HWND previous = captureWindow;
  if (!IsWindow(hwnd)) return previous;
  captureWindow = hwnd;
  if (SDL_WasInit(SDL_INIT_VIDEO) != 0) SDL_CaptureMouse(SDL_TRUE);
  return previous;
}

BOOL ReleaseCapture() {
  captureWindow = nullptr;
  if (SDL_WasInit(SDL_INIT_VIDEO) != 0) SDL_CaptureMouse(SDL_FALSE);
  return 1;
}

HWND GetCapture() { return IsWindow(captureWindow) ? captureWindow : nullptr; }

BOOL GetCursorPos(POINT* point) {
  if (point == nullptr) return 0;
  point->x = cursorX.load();
  point->y = cursorY.load();
  return 1;
}

HWND WindowFromPoint(POINT point) {
  for (Window* w : detail::LiveWindows()) {
    if (w->sdlWindow == nullptr || !w->visible || w->minimised || !w->mouseOver) continue;
    if (point.x >= w->x && point.x < w->x + w->width && point.y >= w->y && point.y < w->y + w->height) return w;
  }
  return nullptr;
}

BOOL GetLastInputInfo(LASTINPUTINFO* info) {
  if (info == nullptr) return 0;
  info->dwTime = lastInputTick.load();
  // Input to other programs counts too, where the desktop tells the user's idle time.
  detail::DesktopSaverState saver{false, false, 0, false, 0};
  if (detail::DesktopMetricsOverride() == nullptr && detail::QueryDesktopScreenSaver(&saver) && saver.idleKnown) {
    const DWORD desktopLast = GetTickCount() - saver.idleMs;
    if (static_cast<int32_t>(desktopLast - info->dwTime) > 0) info->dwTime = desktopLast;
  }
  return 1;
}

}  // namespace win
