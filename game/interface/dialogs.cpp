// The dialog records, their focus, control access by command id, layout, hit tests and input.
#include "game/interface/dialogs.h"

#include <cstring>

#include "game/interface/command_road.h"
#include "game/interface/dialog_definitions.h"
#include "game/interface/dialog_skin.h"
#include "game/interface/dialog_text.h"
#include "game/interface/name_field.h"

// Holds the dialog records and turns mouse and key input into commands. Callers set a record's
// open flag and then run RecomputeDialogFocus, which picks the focused dialog, lists what to draw
// from back to front and lays it out. Input goes to the focused dialog alone: a press marks a
// control, and a release over the same control sends its command. Commands run synchronously, so a
// handler may change dialogs before the input function goes on.
DialogDefinition OptionsDialog;
DialogDefinition HighScoresDialog;
DialogDefinition ArcadeHighScoresDialog;
DialogDefinition ResetHighScoresDialog;
DialogDefinition HelpDialog;
DialogDefinition LevelResultsDialog;
DialogDefinition ContinueGameDialog;
DialogDefinition NewPlayerDialog;
DialogDefinition SelectPlayerDialog;
DialogDefinition DeletePlayerDialog;
DialogDefinition CongratulationsDialog;
DialogDefinition CreditsDialog;

DialogDefinition* FocusedDialog = nullptr;

namespace {

// Runs the builders during static initialisation, so the records are filled before the first focus
// pass.
const bool kDialogsBuilt = (BuildDialogDefinitions(), true);

// What the last focus pass chose to draw, in order.
DialogDefinition* DrawList[4];
// Three entries are the most a focus pass produces: the options, the player list and the delete
// question.
int DrawCount = 0;

// The first match in index order wins. Cleared slots have command 0 as well, hence the test for
// empty ones. An id of 0 would find the first decoration, so callers need a real id.
DialogControl* FindControl(DialogDefinition* dialog, int id) {
  if (dialog == nullptr) return nullptr;
  for (DialogControl& control : dialog->controls) {
    if (control.kind != kControlEmpty && control.command == id) return &control;
  }
  return nullptr;
}

bool IsValueControl(const DialogControl& control) {
  return control.kind == kControlSlider || control.kind == kControlCheckBox;
}

// The first visible slider whose track holds the point (screen coordinates), or null.
DialogControl* SliderAt(DialogDefinition* dialog, int x, int y) {
  CelSize track = SkinCelSize(kSkinSliderTrack);
  int px = x - dialog->x, py = y - dialog->y;
  for (DialogControl& control : dialog->controls) {
    if (control.kind != kControlSlider || control.hidden) continue;
    if (px >= control.x && px < control.x + track.width && py >= control.y && py < control.y + track.height) {
      return &control;
    }
  }
  return nullptr;
}

// Maps the screen x to 0..100, rounded. For the options' music slider the range starts at 175 + 60
// + 26 = 261, so x = 393 gives 132 * 100 / 265 + 0.5 = 50.3, hence 50. The track reaches beyond
// the range on both sides, and clicks there are clamped to 0 or 100.
int SliderValueFor(const DialogDefinition* dialog, const DialogControl& control, int x) {
  int value = static_cast<int>(static_cast<float>(x - (dialog->x + control.x) - kSliderRangeStart) * 100.0f *
                                   (1.0f / static_cast<float>(kSliderRangeLength)) +
                               0.5f);
  if (value < 0) return 0;
  return value > 100 ? 100 : value;
}

bool ValidIndex(int index) { return index >= 0 && index < kDialogControlCount; }

void Add(DialogDefinition* dialog) {
  if (DrawCount < 4) DrawList[DrawCount++] = dialog;
}

}  // namespace

// Rebuilding closes the dialogs, so the focus and the draw list must be dropped along with it.
void ResetDialogs() {
  BuildDialogDefinitions();
  FocusedDialog = nullptr;
  DrawCount = 0;
}

// Has to run after any change of an open flag, since the focus and the draw list are not updated
// elsewhere except on reset.
void RecomputeDialogFocus() {
  (void)kDialogsBuilt;
  FocusedDialog = nullptr;
  DrawCount = 0;
  // The exclusive dialogs first; the first one open takes the focus alone.
  DialogDefinition* const kExclusive[] = {&NewPlayerDialog, &LevelResultsDialog, &ContinueGameDialog};
  // The array order is the priority: with a new player and level results both open, only the new
  // player dialog is shown and gets input.
  for (DialogDefinition* dialog : kExclusive) {
    if (dialog->open) {
      FocusedDialog = dialog;
      Add(dialog);
      break;
    }
  }
  if (FocusedDialog == nullptr) {
    if (CreditsDialog.open) {
      // The credits are drawn over the help box by the board.
      FocusedDialog = &CreditsDialog;
      // The help box is listed whether or not its own flag is set, as the background of the
      // credits.
      Add(&HelpDialog);
    } else if (HelpDialog.open) {
      FocusedDialog = &HelpDialog;
      Add(&HelpDialog);
    } else {
      // The options are shown beside the rest; a later open dialog takes the focus from them.
      if (OptionsDialog.open) {
        FocusedDialog = &OptionsDialog;
        Add(&OptionsDialog);
      }
      if (DeletePlayerDialog.open) {
        FocusedDialog = &DeletePlayerDialog;
        // The list is added first so that it lies under the question. It is drawn even if its own
        // open flag is clear, and the same holds for the high scores below.
        Add(&SelectPlayerDialog);
        Add(&DeletePlayerDialog);
      } else if (SelectPlayerDialog.open) {
        FocusedDialog = &SelectPlayerDialog;
        Add(&SelectPlayerDialog);
      } else if (ResetHighScoresDialog.open) {
        FocusedDialog = &ResetHighScoresDialog;
        Add(&HighScoresDialog);
        Add(&ResetHighScoresDialog);
      } else if (CongratulationsDialog.open) {
        FocusedDialog = &CongratulationsDialog;
        Add(&HighScoresDialog);
        Add(&CongratulationsDialog);
      } else if (HighScoresDialog.open) {
        FocusedDialog = &HighScoresDialog;
        Add(&HighScoresDialog);
      }
    }
  }
  for (int i = 0; i < DrawCount; ++i) LayoutDialog(DrawList[i]);
  // The credits have the focus but are not in the draw list, so the loop above misses them;
  // without this their OK button would have no width to hit.
  if (FocusedDialog == &CreditsDialog) LayoutDialog(&CreditsDialog);
  LayoutNameEntryField();
}

// `out` needs room for four pointers; those past the returned count are left untouched.
int DialogsToDraw(DialogDefinition* out[4]) {
  for (int i = 0; i < DrawCount; ++i) out[i] = DrawList[i];
  return DrawCount;
}

void LayoutDialog(DialogDefinition* dialog) {
  if (dialog == nullptr) return;
  CelSize checkOff = SkinCelSize(kSkinCheckOff);
  for (DialogControl& control : dialog->controls) {
    // Hidden controls keep their old width, so a control shown again needs a new layout pass.
    if (control.hidden) continue;
    if (control.kind == kControlBigButton || control.kind == kControlSmallButton) {
      bool big = control.kind == kControlBigButton;
      int left = big ? kSkinBigButtonLeft : kSkinSmallButtonLeft;
      // With the default skin a big button of 14 middle tiles is 41 + 14 * 8 + 41 = 194 pixels
      // wide.
      control.buttonWidth = SkinCelSize(left).width + control.middleTiles * SkinCelSize(left + 1).width +
                            SkinCelSize(left + 2).width;
    } else if (control.kind == kControlCheckBox) {
      // The clickable width covers the box, the gap and the text, so a click on the words toggles
      // the box too.
      control.checkWidth = SpacedTextWidth(control.font, control.text, control.letterSpacing) +
                           CheckBoxTextOffsetX(checkOff.width);
    }
  }
}

// Returns -1 when no slider or check box has the id; labels and buttons with the same id are
// passed over.
int DialogGetValue(DialogDefinition* dialog, int id) {
  if (dialog == nullptr) return -1;
  for (DialogControl& control : dialog->controls) {
    if (IsValueControl(control) && control.command == id) return control.value;
  }
  return -1;
}

// Stores the value as given, without clamping it and without sending the change command.
void DialogSetValue(DialogDefinition* dialog, int id, int value) {
  DialogControl* control = FindControl(dialog, id);
  if (control != nullptr && IsValueControl(*control)) control->value = value;
}

void DialogSetText(DialogDefinition* dialog, int id, const char* text) {
  DialogControl* control = FindControl(dialog, id);
  if (control == nullptr) return;
  // Measured before the move, which may overwrite the source. A null text counts as empty, and one
  // byte is kept back for the terminator.
  size_t length = text != nullptr ? strnlen(text, kDialogTextSize - 1) : 0;
  // memmove: a caller may pass the control's own text.
  if (length > 0) std::memmove(control->text, text, length);
  std::memset(control->text + length, 0, kDialogTextSize - length);
}

// `out` must hold kDialogTextSize bytes. An unknown id yields an empty string.
void DialogGetText(DialogDefinition* dialog, int id, char* out) {
  if (out == nullptr) return;
  DialogControl* control = FindControl(dialog, id);
  size_t length = control != nullptr ? strnlen(control->text, kDialogTextSize - 1) : 0;
  if (length > 0) std::memcpy(out, control->text, length);
  out[length] = '\0';
}

void DialogSetHidden(DialogDefinition* dialog, int id, int hidden) {
  DialogControl* control = FindControl(dialog, id);
  if (control != nullptr) control->hidden = hidden;
}

// Goes through all matches instead of stopping at the first, because one sentence may be spread
// over several labels with the same id.
void DialogSetTextColor(DialogDefinition* dialog, int id, int ownColour, uint32_t colour) {
  if (dialog == nullptr) return;
  for (DialogControl& control : dialog->controls) {
    if ((control.kind == kControlLabel || control.kind == kControlCheckBox) && control.command == id) {
      control.ownColour = ownColour;
      control.colour = colour;
    }
  }
}

void DialogResetPress(DialogDefinition* dialog) {
  if (dialog == nullptr) return;
  dialog->pressedControl = -1;
  dialog->hoverControl = -1;
}

int DialogHitTest(DialogDefinition* dialog, int x, int y) {
  if (dialog == nullptr) return -1;
  int px = x - dialog->x, py = y - dialog->y;
  // Where controls overlap, the lowest index wins.
  for (int i = 0; i < kDialogControlCount; ++i) {
    const DialogControl& c = dialog->controls[i];
    if (c.hidden) continue;
    bool hit = false;
    switch (c.kind) {
      case kControlBigButton:
      case kControlSmallButton: {
        bool big = c.kind == kControlBigButton;
        int marginX = big ? kBigButtonMarginX : kSmallButtonMarginX;
        int marginY = big ? kBigButtonMarginY : kSmallButtonMarginY;
        int height = SkinCelSize(big ? kSkinBigButtonLeft : kSkinSmallButtonLeft).height;
        // Relies on buttonWidth from LayoutDialog: at width 0 the range is empty and the button
        // cannot be hit. The margins trim the edges, so the options' OK button, 194 wide at x 30,
        // reacts from 47 to 206.
        hit = px >= c.x + marginX && px < c.x + c.buttonWidth - marginX && py >= c.y + marginY &&
              py < c.y + height - marginY;
        break;
      }
      case kControlSlider: {
        CelSize track = SkinCelSize(kSkinSliderTrack);
        hit = px >= c.x && px < c.x + track.width && py >= c.y && py < c.y + track.height;
        break;
      }
      case kControlCheckBox:
        hit = px >= c.x && px < c.x + c.checkWidth && py >= c.y && py < c.y + SkinCelSize(kSkinCheckOn).height;
        break;
      default:
        break;  // labels, rules and tiles are never hit
    }
    if (hit) return i;
  }
  return -1;
}

int DialogSliderValueAt(DialogDefinition* dialog, int x, int y) {
  if (dialog == nullptr) return -1;
  DialogControl* slider = SliderAt(dialog, x, y);
  return slider != nullptr ? SliderValueFor(dialog, *slider, x) : -1;
}

int DialogHandleKey(int key) {
  DialogDefinition* dialog = FocusedDialog;
  if (dialog == nullptr || !dialog->open || (key != 27 && key != 13)) return 0;
  // A command of 0 sends nothing, yet the key still counts as handled and 1 is returned.
  int command = key == 27 ? dialog->escapeCommand : dialog->enterCommand;
  if (command != 0) SendCommandToMainWindow(command);
  return 1;
}

int DialogMouseDown(int x, int y) {
  DialogDefinition* dialog = FocusedDialog;
  if (dialog == nullptr || !dialog->open) return 0;
  int index = DialogHitTest(dialog, x, y);
  // A click beside the controls is reported as handled, so an open dialog keeps it from whatever
  // lies behind.
  if (index < 0) return 1;
  DialogControl& control = dialog->controls[index];
  // The button's command is only returned here; sending it waits for DialogMouseUp.
  int result = control.command != 0 ? control.command : 1;
  if (control.kind == kControlSlider || control.kind == kControlCheckBox) {
    if (control.kind == kControlSlider) {
      int value = DialogSliderValueAt(dialog, x, y);
      if (value != -1) control.value = value;
    } else {
      control.value = control.value ? 0 : 1;
    }
    if (control.changeCommand != 0) SendCommandToMainWindow(control.changeCommand);
  }
  // Set after the change command has run, so the press stands even if its handler called
  // DialogResetPress.
  dialog->pressedControl = index;
  dialog->hoverControl = index;
  return result;
}

int DialogMouseUp(int x, int y) {
  DialogDefinition* dialog = FocusedDialog;
  if (dialog == nullptr) return 0;
  int index = DialogHitTest(dialog, x, y);
  // Releasing elsewhere cancels the click: no command is sent and only the press is cleared.
  if (index >= 0 && index == dialog->pressedControl) {
    DialogControl& control = dialog->controls[index];
    if (control.kind == kControlSlider) {
      int value = DialogSliderValueAt(dialog, x, y);
      if (value != -1) control.value = value;
    }
    if (control.command != 0) SendCommandToMainWindow(control.command);
  }
  // The handler may have moved the focus by now, so this clears the dialog that took the release,
  // not the one focused at this point.
  dialog->pressedControl = -1;
  dialog->hoverControl = -1;
  return 1;
}

int DialogMouseMove(int x, int y) {
  DialogDefinition* dialog = FocusedDialog;
  if (dialog == nullptr) return 0;
  int index = DialogHitTest(dialog, x, y);
  dialog->hoverControl = index;
  // A drag counts only while the pointer is on the pressed slider's track. Off the track the last
  // value stays, and moving back resumes the drag because the press lasts until the release.
  if (ValidIndex(index) && index == dialog->pressedControl && dialog->controls[index].kind == kControlSlider) {
    DialogControl& control = dialog->controls[index];
    int value = DialogSliderValueAt(dialog, x, y);
    if (value != -1) control.value = value;
    if (control.changeCommand != 0) SendCommandToMainWindow(control.changeCommand);
  }
  return 1;
}
