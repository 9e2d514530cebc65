// The wait for messages: in SDL's event wait while the video system runs (input and window events
// end it, and another thread ends it with an event of its own), else on a condition.
#include <SDL.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "platform/win/clock.h"
#include "platform/win/window.h"
#include "platform/win/window_internal.h"

namespace win {
namespace {

// A wake asked for and not yet taken by a wait; whether a wait is in progress, and in SDL's wait.
std::atomic<bool> wakePending{false};
std::atomic<bool> waiting{false};
std::atomic<bool> waitingInSdl{false};
std::atomic<std::thread::id> waiter{};
// SDL's event type of a wake (0 until the first wait with the video system up registers it).
std::atomic<uint32_t> wakeEventType{0};
std::mutex wakeMutex;
std::condition_variable wakeCondition;

bool VideoUp() { return SDL_WasInit(SDL_INIT_VIDEO) != 0; }

}  // namespace

void WaitForMessages(uint32_t timeoutMs) {
  detail::NoteThreadWait();
  if (UsingManualClock()) {
    AdvanceManualClockMs(timeoutMs);
    return;
  }
  waiter.store(std::this_thread::get_id());
  const bool sdl = VideoUp();
  if (sdl && wakeEventType.load() == 0) {
    const uint32_t type = SDL_RegisterEvents(1);
    if (type != static_cast<uint32_t>(-1)) wakeEventType.store(type);
  }
  waitingInSdl.store(sdl && wakeEventType.load() != 0);
  waiting.store(true);
  const uint32_t start = GetTickCount();
  for (;;) {
    // Set before a waker looks at `waiting`, or seen here: either way the wake is not lost.
    if (wakePending.exchange(false) || MessagesWaiting()) break;
    const uint32_t elapsed = GetTickCount() - start;
    if (elapsed >= timeoutMs) break;
    const uint32_t rest = timeoutMs - elapsed;
    if (waitingInSdl.load()) {
      // Any event ends it: translating it (PeekMessage) makes the message, if it makes one.
      if (SDL_WaitEventTimeout(nullptr, static_cast<int>(rest)) == 1) break;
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
  if (waitingInSdl.load()) {
    SDL_Event event{};
    event.type = wakeEventType.load();
    SDL_PushEvent(&event);
  }
  std::lock_guard<std::mutex> lock(wakeMutex);
  wakeCondition.notify_all();
}

}  // namespace win
