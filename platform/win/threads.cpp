// Threads over std::thread; priorities as niceness of the calling thread.
#include "platform/win/threads.h"

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <system_error>
#include <thread>

#include "platform/win/fault_hook.h"

namespace win {
namespace {

std::atomic<void (*)()> startHook{nullptr};
thread_local int currentPriority = THREAD_PRIORITY_NORMAL;

// Niceness steps of the priorities, added to the process's niceness at start.
int NiceOf(int priority) {
  switch (priority) {
    case THREAD_PRIORITY_LOWEST: return 10;
    case THREAD_PRIORITY_BELOW_NORMAL: return 5;
    case THREAD_PRIORITY_ABOVE_NORMAL: return -5;
    case THREAD_PRIORITY_HIGHEST: return -10;
    default: return 0;
  }
}

int BaseNice() {
  static const int base = [] {
    errno = 0;
    const int nice = getpriority(PRIO_PROCESS, 0);
    return errno == 0 ? nice : 0;
  }();
  return base;
}

}  // namespace

bool StartThread(std::function<void()> body) {
  try {
    std::thread([body = std::move(body)] {
      PrepareThreadForFaults();
      if (void (*hook)() = startHook.load()) hook();
      body();
    }).detach();
    return true;
  } catch (const std::system_error&) {
    return false;
  }
}

void SetThreadStartHook(void (*hook)()) { startHook.store(hook); }

BOOL SetCurrentThreadPriority(int priority) {
  if (priority < THREAD_PRIORITY_LOWEST || priority > THREAD_PRIORITY_HIGHEST) return 0;
  const int base = BaseNice();
  currentPriority = priority;
  // On Linux a thread's niceness is its own; EPERM (no right to raise) leaves it as it was.
  setpriority(PRIO_PROCESS, static_cast<id_t>(GetCurrentThreadId()), base + NiceOf(priority));
  return 1;
}

int GetCurrentThreadPriority() { return currentPriority; }

DWORD GetCurrentThreadId() { return static_cast<DWORD>(syscall(SYS_gettid)); }

HRESULT CoInitialize(void*) { return 0; }


}  // namespace win
