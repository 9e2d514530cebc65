// The command road: the listener hears each sent command first, then the sender takes it to the
// main window.
#include "game/interface/command_road.h"

#include <utility>

namespace {

CommandSenderFn installedSender = nullptr;

std::function<void(int)>& Listener() {
  static std::function<void(int)> listener;
  return listener;
}

}  // namespace

void SendCommandToMainWindow(int id) {
  if (Listener()) Listener()(id);
  if (installedSender != nullptr) installedSender(id);
}

void SetCommandSender(CommandSenderFn sender) { installedSender = sender; }

void SetCommandListener(std::function<void(int id)> listener) { Listener() = std::move(listener); }
