// Stand-ins for the dialog and menu-page drawing: they draw nothing until the real drawing replaces
// this file.
#include "game/presentation/ui_draw.h"

void DrawDialogs(Frost::Graphics*) {}
void DrawDialog(Frost::Graphics*, DialogDefinition*) {}
void DrawMenuPage(Frost::Graphics*) {}
