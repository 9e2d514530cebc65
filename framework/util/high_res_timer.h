// Stopwatch on the high-resolution counter, in milliseconds. Main thread only.
#pragma once

#include <cstdint>

class HighResTimer {
 public:
  // Sets the running flag and takes the start count.
  void Start();
  // Stores the milliseconds since the start count, running or not.
  void Measure();
  // When running: Measure, then clears the running flag.
  void Stop();
  // The stored milliseconds, measured first when running (a stopped timer keeps its last value).
  double GetDuration();
  bool IsRunning() const { return running_; }

 private:
  int64_t startCount_ = 0;  // counter ticks at Start
  double elapsedMs_ = 0.0;  // last measurement, in milliseconds
  bool running_ = false;
};
