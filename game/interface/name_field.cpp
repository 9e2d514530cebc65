// The name field of the NEW PLAYER dialog.
#include "game/interface/name_field.h"

#include <cstring>

#include "game/data/profile.h"
#include "game/interface/command_road.h"
#include "game/interface/dialog_text.h"
#include "game/interface/dialogs.h"
#include "game/interface/game_services.h"

// Edits PlayerNameBuffer in place and shows it in one control of NewPlayerDialog. BeginNameEntry
// binds the control and backs up the name; after that, the key, character and mouse handlers act
// only while IsNameEntryActive holds. Edits and caret moves end in NameEntryClampText, which trims
// the name, bounds the caret and copies the text to the dialog. Mouse clicks rely on the rectangle
// and letter edges that LayoutNameEntryField recorded earlier.
NameEntryFieldState NameEntryField = {-1, -1, 0, 0, 0, 0, 0, {}, 0, 0, 0, 0, {}, 0};

namespace {

constexpr int kNewPlayerCommand = 2902;

int NameLength() { return static_cast<int>(strnlen(PlayerNameBuffer, kNameSize - 1)); }

int MinInt(int a, int b) { return a < b ? a : b; }

void DeleteAt(int position) {
  int length = NameLength();
  if (position < 0 || position >= length) return;
  // The count takes the terminator along: deleting position 1 of "ABCD" moves three bytes, "CD"
  // and the zero.
  std::memmove(PlayerNameBuffer + position, PlayerNameBuffer + position + 1, length - position);
}

// Cuts the name at `length` characters and zeroes the rest of the buffer.
void CutName(int length) {
  if (length < NameLength()) std::memset(PlayerNameBuffer + length, 0, kNameSize - length);
}

}  // namespace

void BeginNameEntry(int a, int b, int controlId, int value) {
  NameEntryField.bindingA = a;
  NameEntryField.bindingB = b;
  NameEntryField.controlId = controlId;
  NameEntryField.value = value;
  NameEntryField.replaceOnFirstKey = 1;
  NameEntryField.overwrite = 0;
  // Forces a terminator before the length is measured.
  PlayerNameBuffer[kNameSize - 1] = '\0';
  std::memset(NameEntryField.backup, 0, sizeof(NameEntryField.backup));
  // The backup is cut to the same maximum as the name itself, and the memset before it leaves the
  // rest zero.
  std::memcpy(NameEntryField.backup, PlayerNameBuffer, MinInt(NameLength(), kNameFieldMaxLength));
  CutName(kNameFieldMaxLength);
  // The caret stands at the end of the name, within the field's 0..11.
  NameEntryField.caret = MinInt(NameLength(), kNameFieldMaxCaret);
}

// Only the binding goes; the name and caret stay as they are.
void EndNameEntry() {
  NameEntryField.bindingA = -1;
  NameEntryField.bindingB = -1;
}

// Both bindings must be in range and the dialog must have the focus, so another dialog taking the
// focus suspends entry without unbinding it.
bool IsNameEntryActive() {
  return NameEntryField.bindingA >= 0 && NameEntryField.bindingA <= 1 && NameEntryField.bindingB >= 0 &&
         NameEntryField.bindingB <= 9 && FocusedDialog == &NewPlayerDialog;
}

int FilterNameChar(int character) {
  // Zero has to be rejected here, because strchr below would match it with the string's
  // terminator.
  if (character <= 0 || character > 127) return 0;
  if ((character >= '0' && character <= '9') || (character >= 'A' && character <= 'Z') ||
      (character >= 'a' && character <= 'z') || character == ' ') {
    return character;
  }
  return std::strchr("`~!@#$%^&*()-_+={}[]|<,>.?/", character) != nullptr ? character : 0;
}

int NameEntryKeyChar(int character) {
  if (!IsNameEntryActive()) return 0;
  int c = FilterNameChar(character);
  if (NameEntryField.overwrite) {
    if (c != 0) {
      // The buffer is zeroed past the name, so a character at the end appends.
      PlayerNameBuffer[NameEntryField.caret] = static_cast<char>(c);
    }
  } else {
    // The first character after binding replaces the old name instead of adding to it. Editing
    // keys clear this flag, so moving the caret first keeps the name.
    if (NameEntryField.replaceOnFirstKey) {
      NameEntryField.replaceOnFirstKey = 0;
      std::memset(PlayerNameBuffer, 0, kNameSize);
      NameEntryField.caret = 0;
    }
    if (c != 0) {
      int length = NameLength();
      int caret = MinInt(NameEntryField.caret, length);
      if (length < kNameSize - 1) {
        // Opens a gap at the caret: for "ABD" with the caret at 2, the D moves to 3, the new
        // letter goes to 2 and the terminator to 4.
        std::memmove(PlayerNameBuffer + caret + 1, PlayerNameBuffer + caret, length - caret);
        PlayerNameBuffer[caret] = static_cast<char>(c);
        PlayerNameBuffer[length + 1] = '\0';
      }
    }
  }
  if (c != 0) NameEntryField.caret = MinInt(NameEntryField.caret + 1, kNameFieldMaxCaret);
  NameEntryClampText();
  return 0;
}

int NameEntryKeyDown(int key) {
  if (!IsNameEntryActive()) return 0;
  NameEntryFieldState& f = NameEntryField;
  switch (key) {
    case 8:  // Backspace
      if (f.caret > 0) {
        // The caret steps back first, so the character on its left is the one deleted.
        --f.caret;
        DeleteAt(f.caret);
      }
      break;
    case 13:  // Enter
      f.replaceOnFirstKey = 0;
      SendCommandToMainWindow(kNewPlayerCommand);
      return 1;
    case 27:  // Escape: the name as it was bound
      std::memset(PlayerNameBuffer, 0, kNameSize);
      std::memcpy(PlayerNameBuffer, f.backup, strnlen(f.backup, kNameFieldMaxLength));
      f.caret = 0;
      break;
    case 35:  // End
      f.caret = MinInt(NameLength(), kNameFieldMaxCaret);
      break;
    case 36:  // Home
      f.caret = 0;
      break;
    case 37:  // Left
      if (f.caret > 0) --f.caret;
      break;
    case 39:  // Right
      // May step past the end of a short name; the clamp after the switch brings it back.
      f.caret = MinInt(f.caret + 1, kNameFieldMaxCaret);
      break;
    case 45:  // Insert
      f.overwrite = !f.overwrite;
      break;
    case 46:  // Delete
      DeleteAt(f.caret);
      break;
    default:
      // Other keys leave replaceOnFirstKey set, so pressing Shift before the first letter does not
      // stop it from replacing the name.
      return 0;
  }
  f.replaceOnFirstKey = 0;
  NameEntryClampText();
  return 1;
}

int NameEntryMouseDown(int x, int y) {
  if (!IsNameEntryActive()) return 0;
  const NameEntryFieldState& f = NameEntryField;
  if (x < f.hitLeft || x >= f.hitRight || y <= f.hitTop || y >= f.hitBottom) return 0;
  int length = NameLength();
  int caret = length;
  // The widths come from the last layout and the name may have changed since, so only letters
  // covered by both are tested.
  int known = MinInt(length, f.prefixCount);
  for (int i = 0; i < known; ++i) {
    // Entry i is the width through letter i. With widths 10, 18 and 30, a click 12 pixels in puts
    // the caret at 1, before the second letter; a click past them all leaves it at the end.
    if (x < f.hitLeft + f.prefixWidths[i]) {
      caret = i;
      break;
    }
  }
  NameEntryField.caret = caret;
  NameEntryClampText();
  return 1;
}

void NameEntryClampText() {
  PlayerNameBuffer[kNameSize - 1] = '\0';
  // Drops one character at a time from the end until the text fits the field's width.
  for (int pass = 0; pass < 64; ++pass) {
    int length = NameLength();
    if (length == 0 || StringWidth(kNameFieldFont, PlayerNameBuffer) <= kNameFieldMaxWidth) break;
    PlayerNameBuffer[length - 1] = '\0';
  }
  CutName(kNameFieldMaxLength);
  int length = NameLength();
  // Overwrite mode writes at the caret without adding a terminator, so it depends on these zeros
  // after the name.
  std::memset(PlayerNameBuffer + length, 0, kNameSize - length);
  int limit = MinInt(length, kNameFieldMaxCaret);
  if (NameEntryField.caret < 0) NameEntryField.caret = 0;
  if (NameEntryField.caret > limit) NameEntryField.caret = limit;
  DialogSetText(&NewPlayerDialog, NameEntryField.controlId, PlayerNameBuffer);
}

void LayoutNameEntryField() {
  if (!IsNameEntryActive()) return;
  const DialogControl* bound = nullptr;
  for (const DialogControl& control : NewPlayerDialog.controls) {
    if ((control.kind == kControlLabel || control.kind == kControlCheckBox) &&
        control.command == NameEntryField.controlId) {
      bound = &control;
      break;
    }
  }
  if (bound == nullptr) return;
  TextPoint point = DialogTextPoint(NewPlayerDialog, *bound);
  NameEntryField.hitLeft = point.x;
  NameEntryField.hitRight = point.x + 200;
  NameEntryField.hitTop = point.y - 25;
  NameEntryField.hitBottom = point.y + 10;
  int length = MinInt(NameLength(), kNameFieldMaxLength);
  char prefix[kNameFieldMaxLength + 1] = {};
  for (int i = 0; i < length; ++i) {
    // The array starts zeroed, so the prefix stays terminated as it grows by one letter per round.
    prefix[i] = PlayerNameBuffer[i];
    NameEntryField.prefixWidths[i] = SpacedTextWidth(bound->font, prefix, bound->letterSpacing);
  }
  NameEntryField.prefixCount = length;
}
