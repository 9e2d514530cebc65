// The main window's command road: dialog controls, menu items and a few keys send a command id,
// and the command handler acts on it before the send returns.
#pragma once

#include <functional>

// The command handler (the window procedure hands it every WM_COMMAND's wParam and lParam). Only the
// low 16 bits of `id` count and lParam is not used. Always 0.
int OnCommand(unsigned id, long lParam);

// Sends `id` to the main window as WM_COMMAND (id in wParam, lParam 0). Synchronous: the handler
// runs, and may open or close dialogs or change the menu page, before this returns.
void SendCommandToMainWindow(int id);

// Observes every command sent, before the handler runs (tests; empty removes it).
void SetCommandListener(std::function<void(int id)> listener);
