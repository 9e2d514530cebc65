// A count that threads wait on: Notify raises it and wakes every thread waiting for it to change.
// It reads no clock: on the manual clock (clock.h) as in real time, a wait blocks until a change.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>

class WakeSignal {
 public:
  uint32_t Count();
  void Notify();
  // Returns once the count differs from `seen` (at once when it does already).
  void WaitForChange(uint32_t seen);

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  uint32_t count_ = 0;
};
