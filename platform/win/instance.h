// Single instance: a named mutex that only one process of the user can hold, and the notify
// that a later instance sends to the first one.
//
// The mutex is a datagram socket bound to an abstract Unix address made of the product, the
// user id and the mutex name; the system frees it when the holder ends, even by a crash. A later
// instance's PostMessage(HWND_BROADCAST, id, ...) of a registered message (window.h) sends the
// message's name to the holder, whose PeekMessage posts that message (both parameters 0) to its
// windows. A notify is taken only from a process of the same user and only when its payload is
// exactly the name of a message the holder registered.
#pragma once

#include <string>

#include "platform/win/win_defs.h"

namespace win {

// Takes the mutex `name`. The handle is returned either way; GetLastError() is
// ERROR_ALREADY_EXISTS when another process (or an earlier call of this one) holds it, and 0
// when this call took it. Null (GetLastError set) for an empty name or when no socket can be made.
HANDLE CreateMutex(void* attributes, BOOL initialOwner, const char* name);
// Releases a handle of CreateMutex; the mutex is free again once its holder's handle is closed.
BOOL CloseHandle(HANDLE handle);

// The abstract socket address (its leading NUL included) behind the mutex `name`.
std::string InstanceSocketAddress(const char* name);

}  // namespace win
