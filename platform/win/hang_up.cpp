// SIGHUP as a request to quit: the handler only notes it; the window layer's event pump turns it
// into WM_CLOSE, as SDL turns SIGTERM and SIGINT into its quit event.
#include <signal.h>

#include <atomic>

#include "platform/win/session_end.h"

namespace win {
namespace {

// Written by the signal handler, so lock-free.
std::atomic<bool> hangUpPending{false};
static_assert(std::atomic<bool>::is_always_lock_free);

void OnHangUp(int) { hangUpPending.store(true); }

}  // namespace

void TreatHangUpAsQuit() {
  struct sigaction old {};
  if (sigaction(SIGHUP, nullptr, &old) != 0 || old.sa_handler == SIG_IGN || old.sa_handler == OnHangUp) return;
  struct sigaction action {};
  action.sa_handler = OnHangUp;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(SIGHUP, &action, nullptr);
}

bool TakeHangUp() { return hangUpPending.exchange(false); }

}  // namespace win
