// The main window's command road: dialog controls, menu items and a few keys send a command id,
// and the installed command handler acts on it before the send returns.
#pragma once

#include <functional>

// What acts on a sent command, in the shape of the window procedure's WM_COMMAND handler.
using CommandHandlerFn = int (*)(unsigned id, long lParam);

// Sends `id` to the main window as WM_COMMAND (id in wParam, lParam 0). Synchronous: the handler
// runs, and may open or close dialogs or change the menu page, before this returns.
void SendCommandToMainWindow(int id);

// Installs the handler that every sent command reaches (the game's, OnCommand; null removes it).
void SetCommandHandler(CommandHandlerFn handler);

// Observes every command sent, before the handler runs (tests; empty removes it).
void SetCommandListener(std::function<void(int id)> listener);
