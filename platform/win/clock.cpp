// Clocks and sleep over std::chrono, with the manual clock a caller steps.
#include "platform/win/clock.h"

#include <atomic>
#include <chrono>
#include <thread>

#include "platform/win/window_internal.h"

namespace win {
namespace {

using Steady = std::chrono::steady_clock;

// The start is fixed at the first call and kept after it, so real counter readings count up from
// the first of them rather than from boot.
const Steady::time_point& ProcessStart() {
  static const Steady::time_point start = Steady::now();
  return start;
}

std::atomic<bool> manualOn{false};
std::atomic<double> manualMs{0.0};
std::atomic<bool> counterUnavailable{false};
thread_local uint64_t threadWaits = 0;

// Manual counter ticks per second: microseconds, so fractional manual milliseconds survive.
constexpr int64_t kManualFrequency = 1000000;

// Milliseconds since the system started: the steady clock counts from boot on Linux.
double RealMs() { return std::chrono::duration<double, std::milli>(Steady::now().time_since_epoch()).count(); }

double NowMs() { return manualOn.load() ? manualMs.load() : RealMs(); }

}  // namespace

// The cast goes through 64 bits because converting a double beyond the 32-bit range straight to
// uint32_t is undefined; this way the count wraps: 4294967297.5 ms becomes 4294967297, then 1.
uint32_t GetTickCount() { return static_cast<uint32_t>(static_cast<uint64_t>(NowMs())); }

uint32_t timeGetTime() { return GetTickCount(); }

// The frequency follows the clock in use, so one read before a switch of clocks does not fit
// counter values read after it.
bool QueryPerformanceFrequency(int64_t* out) {
  if (out == nullptr || counterUnavailable.load()) return false;
  *out = manualOn.load() ? kManualFrequency : static_cast<int64_t>(Steady::period::den / Steady::period::num);
  return true;
}

bool QueryPerformanceCounter(int64_t* out) {
  if (out == nullptr || counterUnavailable.load()) return false;
  if (manualOn.load()) {
    *out = static_cast<int64_t>(manualMs.load() * (kManualFrequency / 1000));
  } else {
    *out = static_cast<int64_t>((Steady::now() - ProcessStart()).count());
  }
  return true;
}

void Sleep(uint32_t ms) {
  // Counted ahead of the branch, so a sleep on the manual clock counts as a wait too, although it
  // returns at once.
  detail::NoteThreadWait();
  if (manualOn.load()) {
    AdvanceManualClockMs(ms);
    return;
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

uint64_t GetThreadWaitCount() { return threadWaits; }

namespace detail {
void NoteThreadWait() { ++threadWaits; }
}  // namespace detail

uint32_t timeBeginPeriod(uint32_t periodMs) { return periodMs >= 1 ? 0 : 97; }

uint32_t timeEndPeriod(uint32_t periodMs) { return periodMs >= 1 ? 0 : 97; }

void UseManualClock(bool on) {
  // Only a switch from off to on takes the real time; a repeated call keeps the stepped value. The
  // time is stored before the flag, so a reader that sees the flag on finds the new start.
  if (on && !manualOn.load()) manualMs.store(RealMs());
  manualOn.store(on);
}

void SetManualClockMs(double ms) { manualMs.store(ms); }

bool UsingManualClock() { return manualOn.load(); }

void AdvanceManualClockMs(double ms) {
  // A failed exchange reloads `old` with the current value, so steps made by several threads at
  // once all add up.
  double old = manualMs.load();
  while (!manualMs.compare_exchange_weak(old, old + ms)) {
  }
}

void SetCounterUnavailable(bool unavailable) { counterUnavailable.store(unavailable); }

}  // namespace win
