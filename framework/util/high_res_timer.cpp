// Stopwatch over the platform's high-resolution counter.
#include "framework/util/high_res_timer.h"

#include "platform/win/clock.h"

void HighResTimer::Start() {
  running_ = true;
  int64_t now = 0;
  win::QueryPerformanceCounter(&now);
  startCount_ = now;
}

void HighResTimer::Measure() {
  int64_t now = 0;
  int64_t frequency = 0;
  if (!win::QueryPerformanceCounter(&now) || !win::QueryPerformanceFrequency(&frequency) ||
      frequency <= 0) {
    return;  // no counter: the last measurement stands
  }
  // In floating point, so that a long interval cannot overflow the tick product.
  elapsedMs_ = static_cast<double>(now - startCount_) * 1000.0 / static_cast<double>(frequency);
}

void HighResTimer::Stop() {
  if (!running_) return;
  Measure();
  running_ = false;
}

double HighResTimer::GetDuration() {
  if (running_) Measure();
  return elapsedMs_;
}
