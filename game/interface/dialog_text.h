// Where the dialog pass places the texts of labels and check boxes, shared by layout and drawing.
#pragma once

#include "game/interface/dialogs.h"

// Width of `text` in `font` with `spacing` extra pixels after each letter.
int SpacedTextWidth(int font, const char* text, int spacing);
// A check box's text stands this far right of the box (for an off-box image `checkWidth` wide).
int CheckBoxTextOffsetX(int checkWidth);
constexpr int kCheckBoxTextOffsetY = 21;

struct TextPoint {
  int x, y;
};
// Screen point at which the text of label or check box `control` of `dialog` is drawn.
TextPoint DialogTextPoint(const DialogDefinition& dialog, const DialogControl& control);
