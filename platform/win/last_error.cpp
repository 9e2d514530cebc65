// One error code per thread.
#include "platform/win/last_error.h"

namespace win {
namespace {
thread_local DWORD lastError = 0;
}

DWORD GetLastError() { return lastError; }

void SetLastError(DWORD code) { lastError = code; }

}  // namespace win
