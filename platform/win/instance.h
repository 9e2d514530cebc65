// Single instance: a named mutex that only one process of the user can hold, and the notify
// that a later instance sends to the first one.
//
// The mutex is a POSIX record lock (fcntl F_SETLK) on a lock file in a private folder:
// $XDG_RUNTIME_DIR, else the settings folder (0700). The system drops the lock when its holder
// ends, even by a crash or kill -9, and a child process never holds it: a forked child does not
// inherit record locks, and the file is closed on exec. The holder also binds a datagram socket
// at an abstract Unix address made of the product, the user id, the mutex name and its own
// process id; a later instance learns that id from the lock (F_GETLK), so a socket left open in
// a child of an ended holder is never the one told. A later instance's
// PostMessage(HWND_BROADCAST, id, ...) of a registered message (window.h) sends the message's
// name to the holder, whose PeekMessage posts that message (both parameters 0) to its windows. A
// notify is taken only from a process of the same user and only when its payload is exactly the
// name of a message the holder registered.
#pragma once

#include <string>

#include "platform/win/win_defs.h"

namespace win {

// Takes the mutex `name`. The handle is returned either way; GetLastError() is
// ERROR_ALREADY_EXISTS when another process (or an earlier call of this one) holds it, and 0
// when this call took it. Null (GetLastError set) for an empty name or when the lock file cannot
// be made.
HANDLE CreateMutex(void* attributes, BOOL initialOwner, const char* name);
// Releases a handle of CreateMutex; the mutex is free again once its holder's handle is closed.
BOOL CloseHandle(HANDLE handle);

// The id of the process that held the mutex when `handle` found it taken (this process for an
// earlier handle of its own); 0 when the handle took the mutex or the holder is not known.
DWORD GetMutexHolderProcessId(HANDLE handle);

// The lock file behind the mutex `name`; empty when there is no folder for it.
std::string InstanceLockPath(const char* name);
// The abstract socket address (its leading NUL included) on which the holder `pid` of the
// mutex `name` takes notifies.
std::string InstanceSocketAddress(const char* name, DWORD pid);

}  // namespace win
