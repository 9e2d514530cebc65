// Clocks and sleep in the shapes the game and framework call: tick count, multimedia time,
// high-resolution counter. A caller can switch to a manual clock that it steps and whose Sleep
// advances it.
#pragma once

#include <cstdint>

namespace win {

// Milliseconds since the system started (wraps after 49.7 days).
uint32_t GetTickCount();
// Multimedia timer milliseconds; the same time base as GetTickCount.
uint32_t timeGetTime();
// High-resolution counter; false (and *out untouched) when no counter is available.
bool QueryPerformanceFrequency(int64_t* out);
bool QueryPerformanceCounter(int64_t* out);
void Sleep(uint32_t ms);
// The calling thread's sleeps and waits so far (Sleep, and the message wait of window.h): each one
// ends in a wake-up of the thread.
uint64_t GetThreadWaitCount();
// Timer resolution requests: the clocks here are exact to the millisecond already, so these only
// check the period (at least 1); 0 is success, 97 a bad period.
uint32_t timeBeginPeriod(uint32_t periodMs);
uint32_t timeEndPeriod(uint32_t periodMs);

// The manual clock: while it is on, every reading comes from it and Sleep advances it; switching it
// on starts it at the real time.
void UseManualClock(bool on);
void SetManualClockMs(double ms);
bool UsingManualClock();
void AdvanceManualClockMs(double ms);
// While on, QueryPerformanceFrequency fails, as on a machine with no counter.
void SetCounterUnavailable(bool unavailable);

}  // namespace win
