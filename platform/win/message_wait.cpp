// The wait for messages: on the X server's connection while SDL's windows are X windows (input and
// window events end it, and another thread ends it through an event counter of its own), in SDL's
// event wait under another video driver, else on a condition.
#include <SDL.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "platform/win/clock.h"
#include "platform/win/window.h"
#include "platform/win/window_internal.h"

#if KIVRA_HAVE_X11
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>
#endif

namespace win {
namespace {

enum class WaitKind { kCondition, kSdl, kX11 };

// A wake asked for and not yet taken by a wait; whether a wait is in progress, and how it waits.
std::atomic<bool> wakePending{false};
std::atomic<bool> waiting{false};
std::atomic<WaitKind> waitKind{WaitKind::kCondition};
std::atomic<std::thread::id> waiter{};
// SDL's event type of a wake (0 until the first wait in SDL's event wait registers it).
std::atomic<uint32_t> wakeEventType{0};
std::mutex wakeMutex;
std::condition_variable wakeCondition;

bool VideoUp() { return SDL_WasInit(SDL_INIT_VIDEO) != 0; }

#if KIVRA_HAVE_X11
// The counter that a wake writes to while the wait polls the X connection (-1: none could be made).
int WakeFd() {
  static const int fd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  return fd;
}

// The X connection that SDL reads its windows' events from; null under another video driver or
// before a window exists.
Display* SdlDisplay() {
  for (Window* w : detail::LiveWindows()) {
    if (w->sdlWindow == nullptr) continue;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(static_cast<SDL_Window*>(w->sdlWindow), &info) != SDL_TRUE) return nullptr;
    return info.subsystem == SDL_SYSWM_X11 ? info.info.x11.display : nullptr;
  }
  return nullptr;
}

// Waits at most `ms` for the X server to send something or for a wake; true when one came. SDL's
// own wait reads the connection several times over before and after it sleeps; this reads it once,
// and PeekMessage reads what came.
bool WaitOnConnection(Display* display, uint32_t ms) {
  bool came = XPending(display) > 0;  // flushes the requests first, as the server answers them
  if (!came) {
    pollfd fds[2] = {{ConnectionNumber(display), POLLIN, 0}, {WakeFd(), POLLIN, 0}};
    came = poll(fds, WakeFd() >= 0 ? 2 : 1, static_cast<int>(ms)) != 0;
    if ((fds[1].revents & POLLIN) != 0) {
      eventfd_t count = 0;
      eventfd_read(WakeFd(), &count);
    }
  }
  if (came) detail::NoteSdlReadDue();
  return came;
}
#endif

}  // namespace

void WaitForMessages(uint32_t timeoutMs) {
  detail::NoteThreadWait();
  if (UsingManualClock()) {
    AdvanceManualClockMs(timeoutMs);
    return;
  }
  waiter.store(std::this_thread::get_id());
  const bool sdl = VideoUp();
#if KIVRA_HAVE_X11
  Display* display = sdl ? SdlDisplay() : nullptr;
  if (display != nullptr && WakeFd() < 0) display = nullptr;
#endif
  if (sdl && wakeEventType.load() == 0) {
    const uint32_t type = SDL_RegisterEvents(1);
    if (type != static_cast<uint32_t>(-1)) wakeEventType.store(type);
  }
  WaitKind kind = sdl && wakeEventType.load() != 0 ? WaitKind::kSdl : WaitKind::kCondition;
#if KIVRA_HAVE_X11
  if (display != nullptr) kind = WaitKind::kX11;
#endif
  waitKind.store(kind);
  waiting.store(true);
  const uint32_t start = GetTickCount();
  for (;;) {
    // Set before a waker looks at `waiting`, or seen here: either way the wake is not lost.
    if (wakePending.exchange(false) || MessagesWaiting()) break;
    const uint32_t elapsed = GetTickCount() - start;
    if (elapsed >= timeoutMs) break;
    const uint32_t rest = timeoutMs - elapsed;
    if (kind == WaitKind::kX11) {
#if KIVRA_HAVE_X11
      if (WaitOnConnection(display, rest)) break;
#endif
    } else if (kind == WaitKind::kSdl) {
      // Any event ends it: translating it (PeekMessage) makes the message, if it makes one. SDL
      // reads the window system before it returns: PeekMessage need not read it again at once.
      const int got = SDL_WaitEventTimeout(nullptr, static_cast<int>(rest));
      detail::NoteSdlRead();
      if (got == 1) break;
    } else {
      std::unique_lock<std::mutex> lock(wakeMutex);
      wakeCondition.wait_for(lock, std::chrono::milliseconds(rest), [] { return wakePending.load(); });
    }
  }
  waiting.store(false);
}

void WakeMessageWait() {
  if (std::this_thread::get_id() == waiter.load()) return;
  wakePending.store(true);
  if (!waiting.load()) return;
  const WaitKind kind = waitKind.load();
  if (kind == WaitKind::kX11) {
#if KIVRA_HAVE_X11
    eventfd_write(WakeFd(), 1);
#endif
  } else if (kind == WaitKind::kSdl) {
    SDL_Event event{};
    event.type = wakeEventType.load();
    SDL_PushEvent(&event);
  }
  std::lock_guard<std::mutex> lock(wakeMutex);
  wakeCondition.notify_all();
}

}  // namespace win
