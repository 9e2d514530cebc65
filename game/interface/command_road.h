// The main window's command road: dialog controls, menu items and a few keys send a command id to
// the main window, whose window procedure hands it to the game's command handler before the send
// returns.
#pragma once

#include <functional>

// What takes a sent command to the main window. The game's application installs one that sends
// WM_COMMAND (id in wParam, lParam 0) to its current main window; a run of the rules without a
// window (a test) installs one that calls the command handler itself.
using CommandSenderFn = void (*)(int id);

// Sends `id` to the main window as WM_COMMAND. Synchronous: the command handler runs, and may open
// or close dialogs or change the menu page, before this returns. Nothing is sent while no sender
// is installed.
void SendCommandToMainWindow(int id);

// Installs the sender (null removes it).
void SetCommandSender(CommandSenderFn sender);

// Observes every command sent, before it is sent (tests; empty removes it).
void SetCommandListener(std::function<void(int id)> listener);
