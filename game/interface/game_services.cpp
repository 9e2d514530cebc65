// Application services for the game logic, forwarded to the installed host.
#include "game/interface/game_services.h"

#include <cstdarg>
#include <cstdio>

namespace {
// Passes sounds, text widths, frame counts and trace lines to one host object through this
// pointer. The pointer is not owned, so a host must be removed or replaced here before it is
// destroyed.
GameServiceHost* serviceHost = nullptr;
}  // namespace

void SetGameServiceHost(GameServiceHost* host) { serviceHost = host; }
GameServiceHost* GetGameServiceHost() { return serviceHost; }

void PlayGameSound(int id, int loop, int releaseWhenDone) {
  if (serviceHost) serviceHost->PlayGameSound(id, loop, releaseWhenDone);
}

int StringWidth(int font, const char* text) { return serviceHost ? serviceHost->StringWidth(font, text ? text : "") : 0; }

int GetFrameCount(int image) { return serviceHost ? serviceHost->GetFrameCount(image) : 0; }

void TraceLog(const char* format, ...) {
  if (serviceHost == nullptr) return;
  char line[512];
  va_list args;
  va_start(args, format);
  // Text beyond 511 characters is cut; the result is still terminated.
  std::vsnprintf(line, sizeof line, format, args);
  va_end(args);
  serviceHost->TraceLog(line);
}
