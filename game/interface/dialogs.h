// The game-drawn dialog boxes: twelve static records of up to 128 controls each, which dialog takes
// input, the controls' values and texts by command id, and mouse and key input on the focused one.
// Drawing reads the same records; everything here runs without a screen.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr int kDialogControlCount = 128;
constexpr int kDialogTextSize = 64;  // bytes of a control's text, terminator included

enum DialogControlKind : int32_t {
  kControlEmpty = 0,
  kControlBigButton = 1,
  kControlSmallButton = 2,
  kControlLabel = 3,
  kControlSlider = 4,
  kControlCheckBox = 5,
  kControlHorizontalRule = 7,
  kControlVerticalRule = 8,
  kControlJunction = 9,
};

enum DialogTextAlignment : int32_t { kAlignLeft = 0, kAlignCentre = 1, kAlignRight = 2 };

struct DialogControl {
  int32_t kind;           // DialogControlKind; 0 is an empty slot
  int32_t x, y;           // relative to the dialog
  int32_t variant;        // slider knob: 0 image 216, 1 image 217
  int32_t command;        // sent when released over; also the id that addresses the control
  int32_t changeCommand;  // sent when a slider or check box changes
  int32_t font;           // FontTable index of its text
  int32_t letterSpacing;  // extra pixels after each letter of its text
  char text[kDialogTextSize];
  int32_t alignment;      // DialogTextAlignment, relative to the text point
  int32_t middleTiles;    // buttons: number of middle tiles
  int32_t textAnchorX, textAnchorY;  // buttons: text point relative to the button
  int32_t ownColour;      // labels and check boxes: draw the text in `colour` (else white)
  uint32_t colour;        // 0xAARRGGBB; a top byte of 0 means opaque
  int32_t value;          // slider 0..100, check box 0/1
  int32_t hidden;         // not drawn, not hit
  int32_t checkWidth;     // check box hit width, from its text width
  int32_t buttonWidth;    // button width in pixels, from its tiles
  int32_t reserved136;
};
static_assert(sizeof(DialogControl) == 140);
static_assert(offsetof(DialogControl, command) == 16 && offsetof(DialogControl, text) == 32);
static_assert(offsetof(DialogControl, alignment) == 96 && offsetof(DialogControl, ownColour) == 112);
static_assert(offsetof(DialogControl, colour) == 116 && offsetof(DialogControl, value) == 120);
static_assert(offsetof(DialogControl, checkWidth) == 128 && offsetof(DialogControl, buttonWidth) == 132);

struct DialogDefinition {
  int32_t open;           // nonzero while shown
  int32_t x, y;           // top-left corner on screen
  int32_t middleColumns;  // middle tiles across
  int32_t middleRows;     // middle tiles down
  DialogControl controls[kDialogControlCount];
  int32_t enterCommand;   // sent on Enter; 0 none
  int32_t escapeCommand;  // sent on Escape; 0 none
  int32_t pressedControl; // index, -1 none
  int32_t hoverControl;   // index, -1 none
};
static_assert(sizeof(DialogDefinition) == 20 + 140 * kDialogControlCount + 16);
static_assert(offsetof(DialogDefinition, controls) == 20);
static_assert(offsetof(DialogDefinition, enterCommand) == 20 + 140 * kDialogControlCount);

extern DialogDefinition OptionsDialog;
extern DialogDefinition HighScoresDialog;
extern DialogDefinition ArcadeHighScoresDialog;
extern DialogDefinition ResetHighScoresDialog;
extern DialogDefinition HelpDialog;
extern DialogDefinition LevelResultsDialog;
extern DialogDefinition ContinueGameDialog;
extern DialogDefinition NewPlayerDialog;
extern DialogDefinition SelectPlayerDialog;
extern DialogDefinition DeletePlayerDialog;
extern DialogDefinition CongratulationsDialog;
extern DialogDefinition CreditsDialog;

// The one dialog that takes input; null for none. Set by RecomputeDialogFocus.
extern DialogDefinition* FocusedDialog;

// Restores all twelve dialogs to their built-in contents, all closed, and clears the focus.
void ResetDialogs();

// Chooses FocusedDialog from the open flags by the dialogs' priority and lays out what the dialog
// pass shows (button and check widths, the name field's rectangle). The frame step and the dialog
// pass call it, so focus is the same with and without a screen.
void RecomputeDialogFocus();
// The dialogs the dialog pass draws, in order (at most 4), as chosen by the last
// RecomputeDialogFocus; returns how many.
int DialogsToDraw(DialogDefinition* out[4]);
// Writes the widths that the hit tests read (button width, check width) for every control.
void LayoutDialog(DialogDefinition* dialog);

// By command id, for the first control that carries it.
int DialogGetValue(DialogDefinition* dialog, int id);  // first slider or check box; -1 if none
void DialogSetValue(DialogDefinition* dialog, int id, int value);  // sliders and check boxes only
void DialogSetText(DialogDefinition* dialog, int id, const char* text);  // 63 characters at most
void DialogGetText(DialogDefinition* dialog, int id, char* out);  // out holds 64 bytes
void DialogSetHidden(DialogDefinition* dialog, int id, int hidden);
// Every label and check box with the id.
void DialogSetTextColor(DialogDefinition* dialog, int id, int ownColour, uint32_t colour);
// Pressed and hover := -1.
void DialogResetPress(DialogDefinition* dialog);

// Index of the control under the point (screen coordinates), -1 for none.
int DialogHitTest(DialogDefinition* dialog, int x, int y);
// 0..100 for the first visible slider whose track holds the point, -1 when none does.
int DialogSliderValueAt(DialogDefinition* dialog, int x, int y);

// Input on FocusedDialog, from the input handlers; nonzero when the dialog took the event.
int DialogHandleKey(int key);
int DialogMouseDown(int x, int y);
int DialogMouseUp(int x, int y);
int DialogMouseMove(int x, int y);
