// The calling thread's last error code, set by the services that report failure through it.
#pragma once

#include "platform/win/win_defs.h"

namespace win {

DWORD GetLastError();
void SetLastError(DWORD code);

}  // namespace win
