// The command road to the main window, and the command handler's entry.
#include "game/presentation/commands.h"

#include <utility>

namespace {

std::function<void(int)>& Listener() {
  static std::function<void(int)> listener;
  return listener;
}

}  // namespace

// Acts on nothing yet: the command handler replaces this body.
int OnCommand(unsigned id, long lParam) {
  (void)id;
  (void)lParam;
  return 0;
}

void SendCommandToMainWindow(int id) {
  if (Listener()) Listener()(id);
  OnCommand(static_cast<unsigned>(id), 0);
}

void SetCommandListener(std::function<void(int id)> listener) { Listener() = std::move(listener); }
