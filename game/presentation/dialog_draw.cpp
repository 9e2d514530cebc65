// The dialog pass and the drawing of one dialog: the frame of skin tiles, rules and junctions, the
// texts of labels and check boxes (with the name field's caret), sliders, check boxes and buttons.
#include <algorithm>
#include <cstring>

#include "game/data/game_state.h"
#include "game/interface/dialog_skin.h"
#include "game/interface/dialog_text.h"
#include "game/interface/dialogs.h"
#include "game/interface/name_field.h"
#include "game/presentation/ui_draw.h"

namespace {

// Turns a dialog definition into a list of draw operations and then runs the list, so the layout
// can be built without a graphics object. Operations are appended in painting order, later ones
// covering earlier ones. Image positions come from SkinCelSize and text positions from the text
// measuring calls, so the layout follows the sizes these report. DrawDialogs recomputes the focus
// before it draws, because ButtonCel depends on FocusedDialog. Building is not read-only:
// AddButton stores each button's width in its control.
constexpr Color kWhite{255, 255, 255};
constexpr Color kNameFieldColour{255, 255, 0};
constexpr int kCaretBlinkMs = 100;

// The returned reference points into the list and may dangle once the list grows, so finish with
// it before adding another operation.
UiDrawOp& AddImage(UiDrawList* out, int image, int x, int y, int cel = 0) {
  UiDrawOp& op = out->emplace_back();
  op.kind = UiDrawOp::kImage;
  op.index = image;
  op.cel = cel;
  op.x = x;
  op.y = y;
  return op;
}

void AddText(UiDrawList* out, int font, int spacing, int x, int y, const Color& colour, const char* text) {
  UiDrawOp op;
  op.kind = UiDrawOp::kText;
  op.index = font;
  op.spacing = spacing;
  op.x = x;
  op.y = y;
  op.colour = colour;
  // The operation keeps its own copy, limited to the control's text size, so a text that fills its
  // buffer without a terminator is not read past the end.
  op.text.assign(text, strnlen(text, kDialogTextSize - 1));
  out->push_back(op);
}

// `image` drawn `across` times `down` times from (x, y), each (stepX, stepY) on from the last; nothing
// for none.
void AddTiles(UiDrawList* out, int image, int x, int y, int across, int down, int stepX, int stepY, int cel = 0) {
  if (across < 1 || down < 1) return;
  UiDrawOp& op = AddImage(out, image, x, y, cel);
  op.across = across;
  op.down = down;
  op.stepX = stepX;
  op.stepY = stepY;
}

// A row of `left`, `left + 1` repeated `middle` times, `left + 2`, from (x, y) rightwards.
void AddRow(UiDrawList* out, int left, int middle, int x, int y, int cel = 0) {
  AddImage(out, left, x, y, cel);
  x += SkinCelSize(left).width;
  const int step = SkinCelSize(left + 1).width;
  AddTiles(out, left + 1, x, y, middle, 1, step, 0, cel);
  // AddTiles draws nothing for a count below 1, so x must not move either; a negative count would
  // pull the right piece leftwards.
  if (middle > 0) x += middle * step;
  AddImage(out, left + 2, x, y, cel);
}

// Must match the layout of AddRow. With pieces of 41, 8 and 41 pixels, 5 middle tiles give 41 + 40
// + 41 = 122.
int RowWidth(int left, int middle) {
  return SkinCelSize(left).width + middle * SkinCelSize(left + 1).width + SkinCelSize(left + 2).width;
}

// The nine frame images are numbered in reading order from kSkinFrameTopLeft: 0 to 2 for the top
// row, 3 to 5 for each middle row and 6 to 8 for the bottom.
void AddFrame(const DialogDefinition& d, UiDrawList* out) {
  int y = d.y;
  AddRow(out, kSkinFrameTopLeft, d.middleColumns, d.x, y);
  y += SkinCelSize(kSkinFrameTopLeft).height;
  const int step = SkinCelSize(kSkinFrameTopLeft + 3).height;
  for (int row = 0; row < d.middleRows; ++row) {
    AddRow(out, kSkinFrameTopLeft + 3, d.middleColumns, d.x, y);
    y += step;
  }
  AddRow(out, kSkinFrameTopLeft + 6, d.middleColumns, d.x, y);
}

// Screen x of column `column` of the frame's middle tiles.
int ColumnX(const DialogDefinition& d, int column) {
  // Vertical rules and junctions hold a column number in c.x, not pixels. With 9-pixel tiles,
  // column 10 of a dialog at x 100 lies at 100 + 9 + 90 = 199.
  return d.x + SkinCelSize(kSkinFrameTopLeft).width + SkinCelSize(kSkinFrameTopMiddle).width * column;
}

// The rule spans the dialog's whole height, so c.y is not read. Its end pieces are painted over
// the frame's top and bottom tiles.
void AddVerticalRule(const DialogDefinition& d, const DialogControl& c, UiDrawList* out) {
  constexpr int kTop = kSkinRuleLeft + 3;
  int x = ColumnX(d, c.x), y = d.y;
  AddImage(out, kTop, x, y);
  y += SkinCelSize(kTop).height;
  const int step = SkinCelSize(kTop + 1).height;
  AddTiles(out, kTop + 1, x, y, 1, d.middleRows, 0, step);
  if (d.middleRows > 0) y += d.middleRows * step;
  AddImage(out, kTop + 2, x, y);
}

bool IsBoundNameLabel(const DialogDefinition& d, const DialogControl& c) {
  // Compares the dialog's address, so a copy of the new player dialog would not get the name
  // field's colour and caret.
  return &d == &NewPlayerDialog && c.kind == kControlLabel && c.command == NameEntryField.controlId &&
         IsNameEntryActive();
}

void AddControlText(const DialogDefinition& d, const DialogControl& c, UiDrawList* out) {
  Color colour = c.ownColour ? Color(c.colour) : kWhite;
  const TextPoint point = DialogTextPoint(d, c);
  const bool nameField = IsBoundNameLabel(d, c);
  if (nameField) colour = kNameFieldColour;
  AddText(out, c.font, c.letterSpacing, point.x, point.y, colour, c.text);
  // The caret shows for 200 ms out of every 300: at 250 ms the quotient is 2 and it is drawn, at
  // 300 ms it is 3 and it is hidden.
  if (!nameField || (Game.ClockNowMsRounded / kCaretBlinkMs) % 3 == 0) return;
  char prefix[kDialogTextSize] = {};
  const size_t caret = static_cast<size_t>(NameEntryField.caret < 0 ? 0 : NameEntryField.caret);
  // The caret index is held between 0 and the text's length, and the zeroed buffer keeps the
  // prefix terminated. The prefix's width then gives the caret's x.
  std::memcpy(prefix, c.text, strnlen(c.text, caret < kDialogTextSize - 1 ? caret : kDialogTextSize - 1));
  const int caretX = point.x + SpacedTextWidth(c.font, prefix, c.letterSpacing);
  AddText(out, c.font, c.letterSpacing, caretX, point.y + 1, colour, "_");
  // A second underscore one pixel lower makes the caret thicker in overwrite mode.
  if (NameEntryField.overwrite) AddText(out, c.font, c.letterSpacing, caretX, point.y + 2, colour, "_");
}

void AddValueControl(const DialogDefinition& d, const DialogControl& c, UiDrawList* out) {
  const int x = d.x + c.x, y = d.y + c.y;
  if (c.kind == kControlSlider) {
    AddImage(out, kSkinSliderTrack, x, y);
    const int knob = c.variant == 0 ? kSkinSliderKnob0 : kSkinSliderKnob1;
    // The value is a percentage and is not clamped here: 50 puts the knob's centre halfway along
    // the range. Half the knob's width is taken off below because images are placed by their left
    // edge.
    const int offset = static_cast<int>(static_cast<float>(kSliderRangeStart) +
                                         static_cast<float>(kSliderRangeLength) * static_cast<float>(c.value) / 100.0f);
    AddImage(out, knob, x + offset - SkinCelSize(knob).width / 2, y);
  } else {
    AddImage(out, c.value ? kSkinCheckOn : kSkinCheckOff, x, y);
  }
}

// The button's cel: hover 0, pressed 2, else 1; only the focused dialog shows hover and press.
int ButtonCel(const DialogDefinition& d, int index) {
  if (&d != FocusedDialog || d.hoverControl != index) return 1;
  if (d.pressedControl == index) return 2;
  // While another control is held down, a button under the pointer stays in its normal cel. A held
  // button also returns to it when the pointer leaves.
  return d.pressedControl == -1 ? 0 : 1;
}

// The button, drawn by DrawBigButton or DrawSmallButton in its cel, then its text.
void AddButton(DialogDefinition& d, int index, UiDrawList* out) {
  DialogControl& c = d.controls[index];
  const bool big = c.kind == kControlBigButton;
  const int left = big ? kSkinBigButtonLeft : kSkinSmallButtonLeft;
  const int cel = ButtonCel(d, index);
  const int x = d.x + c.x, y = d.y + c.y;
  UiDrawOp& button = AddImage(out, left, x, y, cel);
  // The image operation becomes a button operation and keeps its position and cel. This has to
  // happen before AddText grows the list.
  button.kind = UiDrawOp::kButton;
  button.tiles = c.middleTiles;
  // Refreshed on each build; a hidden button is skipped and keeps its earlier width.
  c.buttonWidth = RowWidth(left, c.middleTiles);
  const int width = SpacedTextWidth(c.font, c.text, c.letterSpacing);
  // Shifts the text from its anchor: a text 50 pixels wide moves 25 left when centred and 50 when
  // right-aligned. A pressed button's text also moves one pixel right and down.
  const int align = c.alignment == kAlignCentre ? -width / 2 : c.alignment == kAlignRight ? -width : 0;
  const int shift = cel == 2 ? 1 : 0;
  AddText(out, c.font, c.letterSpacing, x + c.textAnchorX + align + shift, y + c.textAnchorY + shift, kWhite, c.text);
}

}  // namespace

void BuildDialogDrawList(DialogDefinition* dialog, UiDrawList* out) {
  if (dialog == nullptr || out == nullptr) return;
  DialogDefinition& d = *dialog;
  AddFrame(d, out);
  // One pass per kind of control, each in index order; hidden controls are skipped in all.
  for (const DialogControl& c : d.controls) {
    if (!c.hidden && c.kind == kControlHorizontalRule) AddRow(out, kSkinRuleLeft, d.middleColumns, d.x, d.y + c.y);
  }
  for (const DialogControl& c : d.controls) {
    if (!c.hidden && c.kind == kControlVerticalRule) AddVerticalRule(d, c, out);
  }
  for (const DialogControl& c : d.controls) {
    if (!c.hidden && c.kind == kControlJunction) AddImage(out, kSkinJunction, ColumnX(d, c.x), d.y + c.y);
  }
  for (const DialogControl& c : d.controls) {
    // A check box takes part in two passes: its text is added here, its box in the next one.
    if (!c.hidden && (c.kind == kControlLabel || c.kind == kControlCheckBox)) AddControlText(d, c, out);
  }
  for (const DialogControl& c : d.controls) {
    if (!c.hidden && (c.kind == kControlSlider || c.kind == kControlCheckBox)) AddValueControl(d, c, out);
  }
  for (int i = 0; i < kDialogControlCount; ++i) {
    const DialogControl& c = d.controls[i];
    if (!c.hidden && (c.kind == kControlBigButton || c.kind == kControlSmallButton)) AddButton(d, i, out);
  }
}

void DrawDialog(Frost::Graphics* g, DialogDefinition* dialog) {
  UiDrawList list;
  // Room for the frame's tiles and a few rows more: a large dialog holds thousands of operations.
  if (dialog != nullptr) {
    // Negative counts are raised to 0 before the cast, which would otherwise wrap to a huge
    // reservation. The 2 covers the border tiles on both sides.
    const size_t columns = static_cast<size_t>(std::max(dialog->middleColumns, 0)) + 2;
    const size_t rows = static_cast<size_t>(std::max(dialog->middleRows, 0)) + 2;
    list.reserve(columns * rows + 4 * (columns + rows) + 64);
  }
  BuildDialogDrawList(dialog, &list);
  RunUiDrawList(g, list);
}

void DrawDialogs(Frost::Graphics* g) {
  RecomputeDialogFocus();
  DialogDefinition* shown[4];
  // `shown` has room for four dialogs, the most this call may return. They are drawn in the order
  // given, so later ones lie on top.
  const int count = DialogsToDraw(shown);
  for (int i = 0; i < count; ++i) DrawDialog(g, shown[i]);
}

int DrawBigButton(Frost::Graphics* g, int x, int y, int cel, int middleTiles) {
  UiDrawList list;
  AddRow(&list, kSkinBigButtonLeft, middleTiles, x, y, cel);
  RunUiDrawList(g, list);
  // The same sum AddButton stores as buttonWidth, so a button drawn directly and one in a dialog
  // report equal widths.
  return RowWidth(kSkinBigButtonLeft, middleTiles);
}

int DrawSmallButton(Frost::Graphics* g, int x, int y, int cel, int middleTiles) {
  UiDrawList list;
  AddRow(&list, kSkinSmallButtonLeft, middleTiles, x, y, cel);
  RunUiDrawList(g, list);
  return RowWidth(kSkinSmallButtonLeft, middleTiles);
}
