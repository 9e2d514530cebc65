// The NEW PLAYER dialog's text field: edits PlayerNameBuffer (at most 12 characters and 125 pixels
// wide in font 9) with insert and overwrite modes, a caret, and Escape back to the bound name.
#pragma once

#include <cstdint>

constexpr int kNameFieldMaxLength = 12;
constexpr int kNameFieldMaxCaret = 11;
constexpr int kNameFieldMaxWidth = 125;  // pixels in kNameFieldFont
constexpr int kNameFieldFont = 9;

struct NameEntryFieldState {
  int32_t bindingA, bindingB;   // -1, -1 while unbound; bound when 0..1 and 0..9
  int32_t controlId;            // the label that shows the name
  int32_t value;
  int32_t replaceOnFirstKey;    // the first typed character replaces the whole name
  int32_t overwrite;            // typed characters replace the one at the caret
  int32_t caret;                // 0..11
  char backup[64];              // the name as bound, for Escape
  int32_t hitLeft, hitTop, hitRight, hitBottom;  // screen rectangle of the field
  int32_t prefixWidths[kNameFieldMaxLength];     // [i]: width of the first i + 1 characters
  int32_t prefixCount;          // entries of prefixWidths in use
};

extern NameEntryFieldState NameEntryField;

// Binds the field to control `controlId` and starts editing PlayerNameBuffer.
void BeginNameEntry(int a, int b, int controlId, int value);
// Unbinds the field (-1, -1).
void EndNameEntry();
// Bound, and NewPlayerDialog has the focus.
bool IsNameEntryActive();

// The character when the name field accepts it, else 0.
int FilterNameChar(int character);

// Key, character and press input; nonzero when the field handled it.
int NameEntryKeyDown(int key);
int NameEntryKeyChar(int character);
int NameEntryMouseDown(int x, int y);

// Fits the name to 125 pixels and 12 characters, clamps the caret and shows the name.
void NameEntryClampText();
// Writes the field's rectangle and prefix widths from where the bound label's text stands, as the
// dialog pass draws it. Nothing while the field is not active.
void LayoutNameEntryField();
