// The Wayland client library's log handler, set through the library that SDL loads by the same
// name, so that its probe for a display that nobody named stays quiet.
#include "platform/win/wayland_log.h"

#include <dlfcn.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace win {

namespace {

// The library's handler type: a printf format and its arguments, one line with its newline.
using WaylandLogHandler = void (*)(const char* format, va_list args);

bool Named(const char* variable) {
  const char* value = std::getenv(variable);
  return value != nullptr && value[0] != 0;
}

// As the library's own handler, without the complaint about the runtime folder (its only reason
// to speak when no display is named and the default one cannot even be looked for).
void PrintUnlessRuntimeFolderComplaint(const char* format, va_list args) {
  if (std::strstr(format, "XDG_RUNTIME_DIR") != nullptr) return;
  std::vfprintf(stderr, format, args);
}

}  // namespace

void QuietWaylandProbe() {
  if (Named("WAYLAND_DISPLAY") || Named("WAYLAND_SOCKET")) return;
  // Kept loaded: SDL's own load of the library then finds this one, handler set.
  void* library = dlopen("libwayland-client.so.0", RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) return;
  using SetHandler = void (*)(WaylandLogHandler);
  if (auto set = reinterpret_cast<SetHandler>(dlsym(library, "wl_log_set_handler_client"))) {
    set(&PrintUnlessRuntimeFolderComplaint);
  }
}

}  // namespace win
