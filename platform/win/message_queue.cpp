// The message queue: posted and translated messages, paint and timer messages, sending,
// dispatching, default handling and registered message ids.
#include <strings.h>

#include <algorithm>
#include <atomic>
#include <deque>
#include <limits>
#include <string>
#include <vector>

#include "platform/win/clock.h"
#include "platform/win/cursor.h"
#include "platform/win/last_error.h"
#include "platform/win/window.h"
#include "platform/win/window_internal.h"

namespace win {
namespace {

// One running timer, identified by hwnd and id together. dueTick is a tick count that may wrap, so
// it is compared through TickDiff and not with a plain less-than.
struct Timer {
  HWND hwnd;
  UINT_PTR id;
  UINT periodMs;
  uint32_t dueTick;
};

// Under StateLock.
std::deque<MSG> queue;
std::vector<Timer> timers;
// A name's index is its id's offset from WM_REGISTERED_FIRST, so entries are only appended;
// removing or reordering one would change ids already given out.
std::deque<std::string> registeredNames;  // a deque keeps the names in place as it grows
// Quit is a flag and not a queue entry: messages still queued are handed out before it, and
// neither ForgetWindow nor DropQueuedInput can take it away.
bool quitPosted = false;
int quitCode = 0;
// When the single-instance channel was last read (steady microseconds).
std::atomic<int64_t> lastInstanceRead{std::numeric_limits<int64_t>::min() / 2};

// Both ends belong to the range. A filter of 0 and 0 lets every message through.
bool InRange(UINT message, UINT filterMin, UINT filterMax) {
  if (filterMin == 0 && filterMax == 0) return true;
  return message >= filterMin && message <= filterMax;
}

// A null `wanted` matches every window, and also messages posted to no window.
bool ForWindow(HWND wanted, HWND hwnd) { return wanted == nullptr || wanted == hwnd; }

bool IsInputMessage(UINT message) {
  return (message >= WM_KEYDOWN && message <= WM_SYSCHAR) || (message >= WM_MOUSEMOVE && message <= WM_MOUSEWHEEL);
}

// Time and cursor position are those of the moment the message is made: for a posted message when
// it is queued, for a paint message when it is peeked.
MSG Make(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  POINT pt{0, 0};
  GetCursorPos(&pt);
  return MSG{hwnd, message, wParam, lParam, GetTickCount(), pt};
}

// The tick-count difference a - b as a signed value, so that wrapping counts stay ordered.
int32_t TickDiff(uint32_t a, uint32_t b) { return static_cast<int32_t>(a - b); }

}  // namespace

namespace detail {

void Enqueue(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  MSG msg = Make(hwnd, message, wParam, lParam);
  {
    std::lock_guard<std::mutex> guard(StateLock());
    queue.push_back(msg);
  }
  // A message posted from another thread ends the main thread's wait.
  WakeMessageWait();
}

// Removes key and mouse messages for all windows; other posted messages keep their order.
void DropQueuedInput() {
  std::lock_guard<std::mutex> guard(StateLock());
  queue.erase(std::remove_if(queue.begin(), queue.end(), [](const MSG& m) { return IsInputMessage(m.message); }),
              queue.end());
}

// Compares case-sensitively, unlike RegisterWindowMessage, and never registers the name: an
// unknown one gives 0.
UINT RegisteredMessageExactly(const std::string& name) {
  std::lock_guard<std::mutex> guard(StateLock());
  for (size_t i = 0; i < registeredNames.size(); ++i) {
    if (registeredNames[i] == name) return WM_REGISTERED_FIRST + static_cast<UINT>(i);
  }
  return 0;
}

// Drops the window's queued messages and timers together, so that PeekMessage hands out neither
// for it afterwards.
void ForgetWindow(HWND hwnd) {
  std::lock_guard<std::mutex> guard(StateLock());
  queue.erase(std::remove_if(queue.begin(), queue.end(), [&](const MSG& m) { return m.hwnd == hwnd; }), queue.end());
  timers.erase(std::remove_if(timers.begin(), timers.end(), [&](const Timer& t) { return t.hwnd == hwnd; }),
               timers.end());
}

}  // namespace detail

// Sources are tried in a fixed order: queued messages, quit, paint, timers. Paint and timer
// messages are made on demand from window and timer state, so they come only when nothing queued
// matches the filter, and several causes for a repaint give one WM_PAINT.
BOOL PeekMessage(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax, UINT removeFlags) {
  if (msg == nullptr) return 0;
  detail::PumpSdlEvents();
  if (detail::InputReadDue(&lastInstanceRead)) detail::PollInstanceChannel();
  const bool remove = (removeFlags & PM_REMOVE) != 0;
  {
    std::lock_guard<std::mutex> guard(detail::StateLock());
    for (auto it = queue.begin(); it != queue.end(); ++it) {
      if (ForWindow(hwnd, it->hwnd) && InRange(it->message, filterMin, filterMax)) {
        *msg = *it;
        // The erase invalidates the iterator, so the function must return without continuing the
        // loop.
        if (remove) queue.erase(it);
        return 1;
      }
    }
    // Quit belongs to no window, so a peek limited to one window does not see it.
    if (quitPosted && hwnd == nullptr && InRange(WM_QUIT, filterMin, filterMax)) {
      *msg = MSG{nullptr, WM_QUIT, static_cast<WPARAM>(quitCode), 0, GetTickCount(), POINT{0, 0}};
      if (remove) quitPosted = false;
      return 1;
    }
  }
  if (InRange(WM_PAINT, filterMin, filterMax)) {
    for (Window* w : detail::LiveWindows()) {
      if (w->needsPaint && w->visible && ForWindow(hwnd, w)) {
        *msg = Make(w, WM_PAINT, 0, 0);
        // Taken as validated once handed out, so that a procedure that does not paint cannot
        // make the queue spin.
        if (remove) w->needsPaint = false;
        return 1;
      }
    }
  }
  if (InRange(WM_TIMER, filterMin, filterMax)) {
    const uint32_t now = GetTickCount();
    std::lock_guard<std::mutex> guard(detail::StateLock());
    for (Timer& t : timers) {
      if (ForWindow(hwnd, t.hwnd) && TickDiff(now, t.dueTick) >= 0) {
        *msg = MSG{t.hwnd, WM_TIMER, t.id, 0, now, POINT{0, 0}};
        // The next tick counts from now and not from the missed due time, so late ticks do not
        // pile up. With a period of 10 and a due tick of 100, a peek at 135 gives one message and
        // sets the next due tick to 145.
        if (remove) t.dueTick = now + t.periodMs;
        return 1;
      }
    }
  }
  return 0;
}

// Due timers do not count here: WaitForMessages uses this check, and its caller bounds the wait by
// the timeout it passes.
bool MessagesWaiting() {
  {
    std::lock_guard<std::mutex> guard(detail::StateLock());
    if (!queue.empty() || quitPosted) return true;
  }
  for (Window* w : detail::LiveWindows()) {
    if (w->needsPaint && w->visible) return true;
  }
  return false;
}

BOOL GetMessage(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax) {
  while (!PeekMessage(msg, hwnd, filterMin, filterMax, PM_REMOVE)) Sleep(1);
  // WM_QUIT gives 0, which ends a loop of the form while (GetMessage(...)).
  return msg->message == WM_QUIT ? 0 : 1;
}

BOOL TranslateMessage(const MSG*) { return 0; }

LRESULT DispatchMessage(const MSG* msg) {
  if (msg == nullptr || msg->hwnd == nullptr) return 0;
  const LRESULT result = SendMessage(msg->hwnd, msg->message, msg->wParam, msg->lParam);
  // A desktop move that the window did not hand to the default handling was refused.
  if (msg->message == WM_SYSCOMMAND && (msg->wParam & 0xFFF0) == SC_MOVE) {
    // This runs after the procedure has returned, so when DefWindowProc accepted the move, its
    // call with true has already been made.
    detail::FinishDesktopMove(msg->hwnd, false, GET_X_LPARAM(msg->lParam), GET_Y_LPARAM(msg->lParam));
  }
  return result;
}

// Calls the window's procedure directly on the calling thread, past the queue. A window that is no
// longer live gives 0.
LRESULT SendMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  WNDPROC proc = nullptr;
  {
    // The lock covers only the lookup. The procedure must run without it, because it may call
    // SendMessage, BeginPaint or SetTimer, which take the same non-recursive mutex.
    std::lock_guard<std::mutex> guard(detail::StateLock());
    Window* w = detail::LiveWindowLocked(hwnd);
    if (w == nullptr) return 0;
    proc = w->windowClass.proc;
  }
  detail::EnterProcedure();
  LRESULT result = proc(hwnd, message, wParam, lParam);
  detail::LeaveProcedure();
  return result;
}

BOOL PostMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  // A broadcast reaches this process's own windows first. For a registered message it then goes to
  // the other instances by name, since ids depend on each process's order of registration. If that
  // notify fails the result is 0, although the own windows already have the message.
  if (hwnd == HWND_BROADCAST) {
    for (Window* w : detail::LiveWindows()) {
      if (w->sdlWindow != nullptr) detail::Enqueue(w, message, wParam, lParam);
    }
    if (message >= WM_REGISTERED_FIRST) {
      const char* name = GetRegisteredMessageName(message);
      if (name != nullptr && !detail::NotifyRunningInstances(name)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return 0;
      }
    }
    return 1;
  }
  {
    // Scoped so that the lock is free again before Enqueue takes it. A null hwnd is accepted;
    // DispatchMessage later ignores such a message.
    std::lock_guard<std::mutex> guard(detail::StateLock());
    if (hwnd != nullptr && detail::LiveWindowLocked(hwnd) == nullptr) return 0;
  }
  detail::Enqueue(hwnd, message, wParam, lParam);
  return 1;
}

void PostQuitMessage(int exitCode) {
  std::lock_guard<std::mutex> guard(detail::StateLock());
  quitPosted = true;
  quitCode = exitCode;
}

// Each step is sent back through the window's procedure, which can therefore stop it: Alt+F4
// becomes SC_CLOSE, that becomes WM_CLOSE, and only the default handling of WM_CLOSE destroys the
// window.
LRESULT DefWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_SYSKEYDOWN:
      if (wParam == static_cast<WPARAM>(VK_F4)) SendMessage(hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
      return 0;
    // Alt alone, and Alt+Space, are the window-menu key.
    case WM_SYSKEYUP:
      if (wParam == static_cast<WPARAM>(VK_MENU) && detail::TakeLoneAltRelease()) {
        SendMessage(hwnd, WM_SYSCOMMAND, SC_KEYMENU, 0);
      }
      return 0;
    case WM_SYSCHAR:
      if (wParam == ' ') SendMessage(hwnd, WM_SYSCOMMAND, SC_KEYMENU, ' ');
      return 0;
    case WM_SYSCOMMAND:
      // The low four bits of a system command are not part of the command, so they are masked off
      // before comparing.
      switch (wParam & 0xFFF0) {
        // The desktop's own window menu opens from its own keys; there is none to open here.
        case SC_KEYMENU: break;
        case SC_MOVE:
          detail::FinishDesktopMove(hwnd, true, GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
          break;
        case SC_CLOSE: SendMessage(hwnd, WM_CLOSE, 0, 0); break;
        case SC_MINIMIZE: ShowWindow(hwnd, SW_MINIMIZE); break;
        case SC_RESTORE: ShowWindow(hwnd, SW_RESTORE); break;
        default: break;
      }
      return 0;
    case WM_CLOSE:
      DestroyWindow(hwnd);
      return 0;
    case WM_PAINT: {
      PAINTSTRUCT paint;
      // BeginPaint clears needsPaint, so the window counts as painted although nothing is drawn.
      BeginPaint(hwnd, &paint);
      EndPaint(hwnd, &paint);
      return 0;
    }
    case WM_ERASEBKGND:
      return 1;
    case WM_SETCURSOR: {
      // The class cursor, when the class has one, over the client area.
      HCURSOR classCursor = nullptr;
      {
        std::lock_guard<std::mutex> guard(detail::StateLock());
        if (Window* w = detail::LiveWindowLocked(hwnd)) classCursor = w->windowClass.cursor;
      }
      // The low word of lParam is the hit-test code. A result of 0 tells the sender that no cursor
      // was set here.
      if (classCursor == nullptr || LOWORD(static_cast<uintptr_t>(lParam)) != HTCLIENT) return 0;
      SetCursor(classCursor);
      return 1;
    }
    default:
      return 0;
  }
}

UINT RegisterWindowMessage(const char* name) {
  if (name == nullptr || name[0] == 0) return 0;
  std::lock_guard<std::mutex> guard(detail::StateLock());
  for (size_t i = 0; i < registeredNames.size(); ++i) {
    // Names that differ only in case share one id, and the spelling registered first is kept. The
    // second distinct name gets WM_REGISTERED_FIRST + 1.
    if (strcasecmp(registeredNames[i].c_str(), name) == 0) return WM_REGISTERED_FIRST + static_cast<UINT>(i);
  }
  // Keeps the ids within 0x4000 values from WM_REGISTERED_FIRST; names already registered are
  // still found when the table is full.
  if (registeredNames.size() >= 0x4000) return 0;
  registeredNames.emplace_back(name);
  return WM_REGISTERED_FIRST + static_cast<UINT>(registeredNames.size() - 1);
}

// The pointer stays valid after the lock is released, because names are never removed and the
// deque does not move them.
const char* GetRegisteredMessageName(UINT id) {
  std::lock_guard<std::mutex> guard(detail::StateLock());
  if (id < WM_REGISTERED_FIRST || id - WM_REGISTERED_FIRST >= registeredNames.size()) return nullptr;
  return registeredNames[id - WM_REGISTERED_FIRST].c_str();
}

void FlushInputEvents() {
  // Pumping comes first: it turns input still waiting in SDL into queued messages, which the drop
  // then removes. In the other order that input would arrive later.
  detail::PumpSdlEvents(true);
  detail::DropQueuedInput();
}

// Marks the window as painted and gives its whole area as the paint rectangle; no smaller region
// is tracked. The returned device context is the window itself. For a dead window, `paint` is left
// zeroed.
HDC BeginPaint(HWND hwnd, PAINTSTRUCT* paint) {
  if (paint != nullptr) *paint = PAINTSTRUCT{nullptr, 0, RECT{0, 0, 0, 0}};
  std::lock_guard<std::mutex> guard(detail::StateLock());
  Window* w = detail::LiveWindowLocked(hwnd);
  if (w == nullptr) return nullptr;
  w->needsPaint = false;
  if (paint != nullptr) {
    paint->hdc = w;
    paint->rcPaint = RECT{0, 0, w->width, w->height};
  }
  return w;
}

BOOL EndPaint(HWND, const PAINTSTRUCT*) { return 1; }

// Setting a timer that exists restarts it with the new period instead of adding a second one. A
// period of 0 becomes 1, and the callback parameter is ignored.
UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT periodMs, void*) {
  const UINT period = std::max<UINT>(periodMs, 1);
  const uint32_t due = GetTickCount() + period;
  std::lock_guard<std::mutex> guard(detail::StateLock());
  if (detail::LiveWindowLocked(hwnd) == nullptr) return 0;
  for (Timer& t : timers) {
    if (t.hwnd == hwnd && t.id == id) {
      t.periodMs = period;
      t.dueTick = due;
      return id;
    }
  }
  timers.push_back(Timer{hwnd, id, period, due});
  return id;
}

// Ticks are made only when peeked, so no queued tick has to be removed along with the timer.
BOOL KillTimer(HWND hwnd, UINT_PTR id) {
  std::lock_guard<std::mutex> guard(detail::StateLock());
  auto it = std::find_if(timers.begin(), timers.end(), [&](const Timer& t) { return t.hwnd == hwnd && t.id == id; });
  if (it == timers.end()) return 0;
  timers.erase(it);
  return 1;
}

}  // namespace win
