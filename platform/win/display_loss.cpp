// A lost connection to the X server ends the process at once, after its owner's saving. The X
// library's own handler calls exit(): the destructors of static windows then ask the dead
// connection to take their windows down, and the library waits there for an answer that never
// comes, at full speed, for ever.
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <string>

#include "platform/win/cp1252.h"
#include "platform/win/dialogs.h"
#include "platform/win/session_end.h"

#if KIVRA_HAVE_X11
#include <X11/Xlib.h>
#endif

namespace win {

#if KIVRA_HAVE_X11
namespace {

// Set on the main thread before the handler can run; read by the handler.
char lossWho[128] = "kivra";
std::atomic<void (*)()> lossSave{nullptr};
std::atomic<bool> lossFound{false};

// The X library's I/O error handler: it must not return, since the library would go on with the
// dead connection.
int OnConnectionLost(Display* display) {
  // A loss found again while saving ends at once.
  if (lossFound.exchange(true)) _exit(kDisplayLostExitCode);
  const char* name = display != nullptr ? DisplayString(display) : nullptr;
  std::fprintf(stderr, "%s: the connection to the display %s was lost (its X server ended); ending.\n", lossWho,
               name != nullptr ? name : "(unknown)");
  std::fflush(stderr);
  // No box can be shown any more: each one is told on stderr and takes its default answer.
  SetMessageBoxHandler([](const std::string& text, const std::string& caption, UINT type) {
    std::fprintf(stderr, "%s: %s\n", Cp1252ToUtf8(caption).c_str(), Cp1252ToUtf8(text).c_str());
    std::fflush(stderr);
    return DefaultMessageBoxAnswer(type);
  });
  if (void (*save)() = lossSave.load()) save();
  std::fflush(stdout);
  std::fflush(stderr);
  _exit(kDisplayLostExitCode);
}

}  // namespace

void EndProcessOnDisplayLoss(const char* who, void (*save)()) {
  std::snprintf(lossWho, sizeof lossWho, "%s", who != nullptr && who[0] != 0 ? who : "kivra");
  lossSave.store(save);
  XSetIOErrorHandler(OnConnectionLost);
}
#else
void EndProcessOnDisplayLoss(const char*, void (*)()) {}
#endif

}  // namespace win
