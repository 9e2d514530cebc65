// Drawing of the game-drawn dialogs and the text menu pages, called by the board.
#pragma once

struct DialogDefinition;

namespace Frost {
class Graphics;
}

// The dialog pass: the dialogs that are open, in order.
void DrawDialogs(Frost::Graphics* g);
void DrawDialog(Frost::Graphics* g, DialogDefinition* dialog);
// The current menu page; nothing without one.
void DrawMenuPage(Frost::Graphics* g);
