// The command road: the listener hears each sent command first, then the handler acts on it.
#include "game/interface/command_road.h"

#include <utility>

namespace {

CommandHandlerFn installedHandler = nullptr;

std::function<void(int)>& Listener() {
  static std::function<void(int)> listener;
  return listener;
}

}  // namespace

void SendCommandToMainWindow(int id) {
  if (Listener()) Listener()(id);
  if (installedHandler != nullptr) installedHandler(static_cast<unsigned>(id), 0);
}

void SetCommandHandler(CommandHandlerFn handler) { installedHandler = handler; }

void SetCommandListener(std::function<void(int id)> listener) { Listener() = std::move(listener); }
