// The wake signal over a condition.
#include "framework/util/wake_signal.h"

uint32_t WakeSignal::Count() {
  std::lock_guard<std::mutex> lock(mutex_);
  return count_;
}

void WakeSignal::Notify() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    ++count_;
  }
  changed_.notify_all();
}

void WakeSignal::WaitForChange(uint32_t seen) {
  std::unique_lock<std::mutex> lock(mutex_);
  // The count is tested before blocking, so a Notify between the caller's Count and this wait is
  // not lost.
  changed_.wait(lock, [&] { return count_ != seen; });
}
