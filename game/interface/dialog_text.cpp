// Text placement of dialog labels and check boxes.
#include "game/interface/dialog_text.h"

#include <cstring>

#include "game/interface/dialog_skin.h"
#include "game/interface/game_services.h"

// Measures and places dialog texts, so that layout and drawing agree. The spacing counts after the
// last letter too: five letters at -1 lose 5 pixels.
int SpacedTextWidth(int font, const char* text, int spacing) {
  if (text == nullptr || text[0] == '\0') return 0;
  int length = static_cast<int>(strnlen(text, kDialogTextSize));
  return StringWidth(font, text) + spacing * length;
}

int CheckBoxTextOffsetX(int checkWidth) { return -20 + 2 * checkWidth; }

// Check box texts ignore the alignment and start 28 pixels right of a 24-pixel box; right-aligned
// texts end at the control's x.
TextPoint DialogTextPoint(const DialogDefinition& dialog, const DialogControl& control) {
  int offsetX = 0, offsetY = 0;
  if (control.kind == kControlCheckBox) {
    offsetX = CheckBoxTextOffsetX(SkinCelSize(kSkinCheckOff).width);
    offsetY = kCheckBoxTextOffsetY;
  } else if (control.alignment == kAlignCentre || control.alignment == kAlignRight) {
    int width = SpacedTextWidth(control.font, control.text, control.letterSpacing);
    offsetX = control.alignment == kAlignCentre ? -width / 2 : -width;
  }
  return {dialog.x + control.x + offsetX, dialog.y + control.y + offsetY};
}
