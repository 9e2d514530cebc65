// Threads: starting one, its priority, and its id.
#pragma once

#include <functional>

#include "platform/win/win_defs.h"

namespace win {

constexpr int THREAD_PRIORITY_LOWEST = -2;
constexpr int THREAD_PRIORITY_BELOW_NORMAL = -1;
constexpr int THREAD_PRIORITY_NORMAL = 0;
constexpr int THREAD_PRIORITY_ABOVE_NORMAL = 1;
constexpr int THREAD_PRIORITY_HIGHEST = 2;

// Runs body on a new detached thread (the owner waits for it through flags of its own); the
// thread gets its fault stack (fault_hook.h) and runs the start hook first. False when no thread
// could be made.
bool StartThread(std::function<void()> body);

// Runs at the start of every thread StartThread makes, before its body. One hook; null removes it.
void SetThreadStartHook(void (*hook)());

// Sets the calling thread's priority, relative to the process's own. Best effort: raising it
// needs a right that users usually lack, and the refusal is ignored, so this answers true for
// every priority above. The priority asked for is remembered either way.
BOOL SetCurrentThreadPriority(int priority);
int GetCurrentThreadPriority();

// The calling thread's system id.
DWORD GetCurrentThreadId();

// Nothing needs starting per thread for the services here: both do nothing (0 is success).
HRESULT CoInitialize(void* reserved);

}  // namespace win
