// SIGTERM, SIGINT and SIGHUP as requests to quit: the handler only notes the signal and makes a
// pipe readable; the window layer's event pump turns the note into WM_CLOSE, and a message box up
// at the time is closed by its watch (box_quit.h).
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

#include "platform/win/box_quit.h"
#include "platform/win/session_end.h"

namespace win {
namespace {

// Written by the signal handler, so lock-free.
std::atomic<bool> quitPending{false};
std::atomic<bool> quitSignalled{false};
static_assert(std::atomic<bool>::is_always_lock_free);
// The pipe that the first quit signal makes readable; never read, so it stays readable for every
// watch that polls it. -1 until made.
std::atomic<int> quitReadEnd{-1};
std::atomic<int> quitWriteEnd{-1};
static_assert(std::atomic<int>::is_always_lock_free);

constexpr int kQuitSignals[] = {SIGTERM, SIGINT, SIGHUP};

void OnQuitSignal(int) {
  const int savedErrno = errno;
  quitSignalled.store(true);
  quitPending.store(true);
  const int fd = quitWriteEnd.load();
  // Non-blocking: a pipe already holding bytes is readable enough.
  if (fd >= 0) {
    const ssize_t written = write(fd, "q", 1);
    static_cast<void>(written);
  }
  errno = savedErrno;
}

void MakeQuitPipe() {
  if (quitReadEnd.load() >= 0) return;
  int ends[2];
  if (pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0) return;
  quitWriteEnd.store(ends[1]);
  quitReadEnd.store(ends[0]);
}

}  // namespace

void TreatQuitSignalsAsQuit() {
  MakeQuitPipe();
  for (const int signal : kQuitSignals) {
    struct sigaction old {};
    if (sigaction(signal, nullptr, &old) != 0 || old.sa_handler == SIG_IGN || old.sa_handler == OnQuitSignal) continue;
    // This replaces SDL's own handler of SIGTERM and SIGINT, which only feeds its event queue.
    struct sigaction action {};
    action.sa_handler = OnQuitSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(signal, &action, nullptr);
  }
}

bool TakeQuitSignal() { return quitPending.exchange(false); }

bool QuitSignalled() { return quitSignalled.load(); }

namespace detail {

int QuitSignalFd() { return quitReadEnd.load(); }

}  // namespace detail
}  // namespace win
