// Dialog focus order, keys, hit tests, sliders, check boxes and the control setters.
#include "game/interface/dialogs.h"

#include <string>

#include "dialog_test_support.h"

namespace {

using DialogsTest = DialogTest;

// Drives the dialog module through its public calls and checks focus, return values, control state
// and the commands recorded in `sent_`. A test sets a dialog's `open` flag and runs
// RecomputeDialogFocus, which picks FocusedDialog; the key and mouse calls then act on that
// dialog, so a focus pass has to come between opening and input. Controls are found by command id
// through IndexOf, and points are built from offsets inside the control, so the tests hold when a
// dialog or control is moved.
struct FocusCase {
  const char* name;
  std::vector<DialogDefinition*> open;
  DialogDefinition* focused;
  // Compared as a sequence, so the order in which DialogsToDraw writes the dialogs counts, not
  // just which ones it picks.
  std::vector<DialogDefinition*> drawn;
};

TEST_F(DialogsTest, FocusFollowsThePriorityOfTheOpenDialogs) {
  const FocusCase cases[] = {
      {"none", {}, nullptr, {}},
      {"new player over results", {&LevelResultsDialog, &NewPlayerDialog}, &NewPlayerDialog, {&NewPlayerDialog}},
      {"results over help", {&HelpDialog, &LevelResultsDialog}, &LevelResultsDialog, {&LevelResultsDialog}},
      {"continue over options", {&OptionsDialog, &ContinueGameDialog}, &ContinueGameDialog, {&ContinueGameDialog}},
      {"credits focused, help drawn", {&HelpDialog, &CreditsDialog}, &CreditsDialog, {&HelpDialog}},
      {"help over options", {&OptionsDialog, &HelpDialog}, &HelpDialog, {&HelpDialog}},
      {"options alone", {&OptionsDialog}, &OptionsDialog, {&OptionsDialog}},
      {"high scores take the focus from options",
       {&OptionsDialog, &HighScoresDialog},
       &HighScoresDialog,
       {&OptionsDialog, &HighScoresDialog}},
      {"delete over select", {&SelectPlayerDialog, &DeletePlayerDialog}, &DeletePlayerDialog,
       {&SelectPlayerDialog, &DeletePlayerDialog}},
      {"select over high scores", {&HighScoresDialog, &SelectPlayerDialog}, &SelectPlayerDialog,
       {&SelectPlayerDialog}},
      {"reset over high scores", {&HighScoresDialog, &ResetHighScoresDialog}, &ResetHighScoresDialog,
       {&HighScoresDialog, &ResetHighScoresDialog}},
      {"congratulations over high scores", {&HighScoresDialog, &CongratulationsDialog}, &CongratulationsDialog,
       {&HighScoresDialog, &CongratulationsDialog}},
      {"the arcade table is never shown", {&ArcadeHighScoresDialog}, nullptr, {}},
  };
  for (const FocusCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Each row needs every dialog closed again, or the open flags of the row before would take
    // part in the choice.
    ResetDialogs();
    for (DialogDefinition* d : c.open) d->open = 1;
    // One pass after all the flags are set: the result can depend only on which dialogs are open,
    // not on the order they were opened in.
    RecomputeDialogFocus();
    EXPECT_EQ(FocusedDialog, c.focused);
    // DialogsToDraw fills only the first `count` entries; the rest stay uninitialised, so the
    // comparison below stops at `drawn + count`.
    DialogDefinition* drawn[4];
    int count = DialogsToDraw(drawn);
    EXPECT_EQ(std::vector<DialogDefinition*>(drawn, drawn + count), c.drawn);
  }
}

TEST_F(DialogsTest, EnterAndEscapeSendEachDialogsCommands) {
  struct KeyCase {
    DialogDefinition* dialog;
    // An `enter` of 0 means that Enter sends nothing for this dialog.
    int enter, escape;
  };
  const KeyCase cases[] = {
      {&OptionsDialog, 2000, 2001},      {&HighScoresDialog, 2100, 2100},    {&ResetHighScoresDialog, 2600, 2601},
      {&HelpDialog, 1410, 1410},         {&LevelResultsDialog, 2700, 2700},  {&ContinueGameDialog, 0, 2805},
      {&NewPlayerDialog, 2902, 2903},    {&SelectPlayerDialog, 2952, 2952},  {&DeletePlayerDialog, 2970, 2971},
      {&CongratulationsDialog, 2650, 2651}, {&CreditsDialog, 1450, 1450},
  };
  for (const KeyCase& c : cases) {
    ResetDialogs();
    OpenAlone(*c.dialog);
    ASSERT_EQ(FocusedDialog, c.dialog);
    sent_.clear();
    // Enter counts as taken even where it has no command, as with ContinueGameDialog.
    EXPECT_EQ(DialogHandleKey(13), 1);
    // The command may have closed the dialog.
    OpenAlone(*c.dialog);
    EXPECT_EQ(DialogHandleKey(27), 1);
    // Other keys are refused although the dialog has the focus, and they must add nothing to
    // `sent_` either.
    EXPECT_EQ(DialogHandleKey(32), 0);
    std::vector<int> expected;
    // For ContinueGameDialog the list is just {2805}; for OptionsDialog it is {2000, 2001}.
    if (c.enter != 0) expected.push_back(c.enter);
    expected.push_back(c.escape);
    EXPECT_EQ(sent_, expected) << "enter " << c.enter;
  }
  // Without a focused open dialog keys go on to the menus and the playfield.
  ResetDialogs();
  RecomputeDialogFocus();
  EXPECT_EQ(DialogHandleKey(27), 0);
  OpenAlone(OptionsDialog);
  OptionsDialog.open = 0;  // closed by a handler since the last focus pass
  // No focus pass has run since the flag was cleared, so the `open` flag has to be honoured by the
  // key call itself.
  EXPECT_EQ(DialogHandleKey(27), 0);
}

TEST_F(DialogsTest, BigButtonHitBoxHasItsMarginsExclusive) {
  OpenAlone(OptionsDialog);
  int ok = IndexOf(OptionsDialog, 2000);
  // IndexOf returns -1 for a command the dialog lacks, so the test stops here before using it as
  // an index.
  ASSERT_GE(ok, 0);
  // Caps 41 and middle tiles 8 of the shipped skin: 14 tiles make 194 pixels, 52 high.
  EXPECT_EQ(OptionsDialog.controls[ok].buttonWidth, 194);
  struct HitCase {
    int dx, dy;
    bool hit;
  };
  // Across, 17 to 176 hits: 16 is still margin on the left, and 177 is 194 - 17 on the right.
  // Down, 6 to 45 hits, where 46 is 52 - 6. Each pair of cases straddles one edge.
  const HitCase cases[] = {{17, 6, true},  {16, 20, false}, {176, 20, true}, {177, 20, false},
                           {50, 5, false}, {50, 45, true},  {50, 46, false}};
  for (const HitCase& c : cases) {
    EXPECT_EQ(DialogHitTest(&OptionsDialog, ScreenX(OptionsDialog, ok, c.dx), ScreenY(OptionsDialog, ok, c.dy)),
              c.hit ? ok : -1)
        << c.dx << "," << c.dy;
  }
  // Small buttons keep 5 and 3.
  OpenAlone(HighScoresDialog);
  int reset = IndexOf(HighScoresDialog, 2105);
  EXPECT_EQ(DialogHitTest(&HighScoresDialog, ScreenX(HighScoresDialog, reset, 5), ScreenY(HighScoresDialog, reset, 3)),
            reset);
  EXPECT_EQ(DialogHitTest(&HighScoresDialog, ScreenX(HighScoresDialog, reset, 4), ScreenY(HighScoresDialog, reset, 3)),
            -1);
}

TEST_F(DialogsTest, SkinSizesComeFromTheInstalledSource) {
  // Caps of 30 and middle tiles of 10 replace the shipped sizes; other images keep their default.
  // With 14 tiles the button is 2 x 30 + 14 x 10 = 200 wide. At 40 high the lower edge moves to 40
  // - 6 = 34, so 33 hits and 34 misses.
  SetImageCelSizeSource([](int image) -> CelSize {
    return image == 210 || image == 212 ? CelSize{30, 40} : image == 211 ? CelSize{10, 40} : DefaultSkinCelSize(image);
  });
  OpenAlone(OptionsDialog);
  int ok = IndexOf(OptionsDialog, 2000);
  EXPECT_EQ(OptionsDialog.controls[ok].buttonWidth, 200);
  EXPECT_EQ(DialogHitTest(&OptionsDialog, ScreenX(OptionsDialog, ok, 20), ScreenY(OptionsDialog, ok, 33)), ok);
  EXPECT_EQ(DialogHitTest(&OptionsDialog, ScreenX(OptionsDialog, ok, 20), ScreenY(OptionsDialog, ok, 34)), -1);
  // TearDown does not reset the size source, so the test puts the default back itself.
  SetImageCelSizeSource(nullptr);
}

// No dialog is opened here: the value follows from the point and the control's position alone.
TEST_F(DialogsTest, SliderValueAlongItsTrack) {
  int music = IndexOf(OptionsDialog, 2010);
  int y = ScreenY(OptionsDialog, music, 5);
  struct ValueCase {
    int dx, value;
  };
  // The slider accepts 0 to 316, which is wider than the stretch where the value changes. Up to 26
  // the value stays 0 and from 291 on it stays 100, so a press near either end still gives a valid
  // value. A result of -1 means that the point is off the slider, which keeps it apart from a real
  // 0.
  const ValueCase cases[] = {{0, 0}, {10, 0}, {26, 0}, {157, 49}, {158, 50}, {291, 100}, {316, 100}, {317, -1},
                             {-1, -1}};
  for (const ValueCase& c : cases) {
    EXPECT_EQ(DialogSliderValueAt(&OptionsDialog, ScreenX(OptionsDialog, music, c.dx), y), c.value) << c.dx;
  }
  EXPECT_EQ(DialogSliderValueAt(&OptionsDialog, ScreenX(OptionsDialog, music, 100), ScreenY(OptionsDialog, music, 24)),
            -1);
}

TEST_F(DialogsTest, SliderPressDragAndReleaseSendChangeThenCommand) {
  OpenAlone(OptionsDialog);
  int music = IndexOf(OptionsDialog, 2010);
  int y = ScreenY(OptionsDialog, music, 5);
  // A press returns the command of the control it hit and already moves the slider, before any
  // drag.
  EXPECT_EQ(DialogMouseDown(ScreenX(OptionsDialog, music, 157), y), 2010);
  EXPECT_EQ(DialogGetValue(&OptionsDialog, 2010), 49);
  EXPECT_EQ(DialogMouseMove(ScreenX(OptionsDialog, music, 291), y), 1);
  EXPECT_EQ(DialogGetValue(&OptionsDialog, 2010), 100);
  EXPECT_EQ(DialogMouseUp(ScreenX(OptionsDialog, music, 158), y), 1);
  EXPECT_EQ(DialogGetValue(&OptionsDialog, 2010), 50);
  // 2015 is the change command, sent once for the press and once for the drag. The release still
  // moves the value to 50 but sends only the slider's own command 2010, so a handler of 2010 finds
  // the final value.
  EXPECT_EQ(sent_, (std::vector<int>{2015, 2015, 2010}));
  EXPECT_EQ(OptionsDialog.pressedControl, -1);
  // Moving over a slider that is not pressed only hovers it.
  sent_.clear();
  DialogMouseMove(ScreenX(OptionsDialog, music, 30), y);
  EXPECT_EQ(OptionsDialog.hoverControl, music);
  EXPECT_EQ(DialogGetValue(&OptionsDialog, 2010), 50);
  EXPECT_TRUE(sent_.empty());
}

TEST_F(DialogsTest, CheckBoxTogglesOnPressAndSendsItsCommandOnRelease) {
  OpenAlone(OptionsDialog);
  int box = IndexOf(OptionsDialog, 2020);
  // Text "Full Screen" is 88 wide and stands 28 right of the box.
  EXPECT_EQ(OptionsDialog.controls[box].checkWidth, 116);
  // The last pixel inside the box in both directions: a width of 116 covers 0 to 115, so one step
  // right or down has to miss.
  int x = ScreenX(OptionsDialog, box, 115), y = ScreenY(OptionsDialog, box, 23);
  EXPECT_EQ(DialogHitTest(&OptionsDialog, x + 1, y), -1);
  EXPECT_EQ(DialogHitTest(&OptionsDialog, x, y + 1), -1);

  EXPECT_EQ(DialogMouseDown(x, y), 2020);
  EXPECT_EQ(DialogGetValue(&OptionsDialog, 2020), 1);
  EXPECT_TRUE(sent_.empty());  // no change command on this box
  DialogMouseUp(x, y);
  EXPECT_EQ(sent_, std::vector<int>{2020});

  // Released elsewhere: nothing is sent, but press and hover are cleared.
  sent_.clear();
  DialogMouseDown(x, y);
  // The second press toggles the value back from 1 to 0.
  EXPECT_EQ(DialogGetValue(&OptionsDialog, 2020), 0);
  EXPECT_EQ(OptionsDialog.pressedControl, box);
  // The release is still taken, although it falls outside the box, because the dialog has the
  // focus.
  EXPECT_EQ(DialogMouseUp(10, 10), 1);
  EXPECT_TRUE(sent_.empty());
  EXPECT_EQ(OptionsDialog.pressedControl, -1);
  EXPECT_EQ(OptionsDialog.hoverControl, -1);
}

TEST_F(DialogsTest, PressesAreModalAndHiddenControlsAreNotHit) {
  // With nothing open there is no focused dialog, and all three mouse calls return 0 to show that
  // the event was not taken.
  RecomputeDialogFocus();
  EXPECT_EQ(DialogMouseDown(300, 300), 0);
  EXPECT_EQ(DialogMouseUp(300, 300), 0);
  EXPECT_EQ(DialogMouseMove(300, 300), 0);

  OpenAlone(OptionsDialog);
  EXPECT_EQ(DialogMouseDown(1, 1), 1);  // outside every control, still taken
  int box = IndexOf(OptionsDialog, 2021);
  int x = ScreenX(OptionsDialog, box, 5), y = ScreenY(OptionsDialog, box, 5);
  EXPECT_EQ(DialogHitTest(&OptionsDialog, x, y), box);
  // Hiding is addressed by command id, and the same point that hit a moment ago now finds nothing.
  DialogSetHidden(&OptionsDialog, 2021, 1);
  EXPECT_EQ(DialogHitTest(&OptionsDialog, x, y), -1);
  // A label press is taken with result 1 and sends nothing.
  OpenAlone(SelectPlayerDialog);
  // OptionsDialog is still open at this point, since OpenAlone sets one flag and closes nothing.
  int row = IndexOf(SelectPlayerDialog, 2960);
  EXPECT_EQ(DialogMouseDown(ScreenX(SelectPlayerDialog, row, 0), ScreenY(SelectPlayerDialog, row, -5)), 1);
  EXPECT_TRUE(sent_.empty());
}

TEST_F(DialogsTest, HandlerMayCloseTheDialogWhileItsReleaseRuns) {
  // The listener records the id before it calls this handler, so `sent_` holds 2000 even though
  // the dialog closes inside the call. DialogMouseUp must still clear the press afterwards.
  onCommand_ = [](int id) {
    if (id == 2000) OptionsDialog.open = 0;
  };
  OpenAlone(OptionsDialog);
  int ok = IndexOf(OptionsDialog, 2000);
  int x = ScreenX(OptionsDialog, ok, 60), y = ScreenY(OptionsDialog, ok, 20);
  EXPECT_EQ(DialogMouseDown(x, y), 2000);
  EXPECT_EQ(OptionsDialog.hoverControl, ok);
  EXPECT_TRUE(sent_.empty());  // buttons send on release
  EXPECT_EQ(DialogMouseUp(x, y), 1);
  EXPECT_EQ(sent_, std::vector<int>{2000});
  EXPECT_EQ(OptionsDialog.open, 0);
  EXPECT_EQ(OptionsDialog.pressedControl, -1);
  // The handler only clears the `open` flag; the focus is checked after a new pass.
  RecomputeDialogFocus();
  EXPECT_EQ(FocusedDialog, nullptr);
}

TEST_F(DialogsTest, SettersAddressControlsByCommand) {
  std::string longText(80, 'x');
  DialogSetText(&LevelResultsDialog, 2710, longText.c_str());
  char out[64];
  DialogGetText(&LevelResultsDialog, 2710, out);
  // 80 characters go in and 63 come back, which with the terminator fills the 64-byte buffer
  // exactly.
  EXPECT_EQ(std::string(out), std::string(63, 'x'));
  DialogGetText(&LevelResultsDialog, 9999, out);
  // The buffer still held the 63 characters from the call before, so this shows that an unknown id
  // writes an empty string instead of leaving the old text.
  EXPECT_STREQ(out, "");

  // Values belong to sliders and check boxes only.
  EXPECT_EQ(DialogGetValue(&OptionsDialog, 2000), -1);
  DialogSetValue(&OptionsDialog, 2000, 5);
  // Setting a value on a button is ignored, so its field keeps 0.
  EXPECT_EQ(OptionsDialog.controls[IndexOf(OptionsDialog, 2000)].value, 0);
  DialogSetValue(&OptionsDialog, 2011, 75);
  EXPECT_EQ(DialogGetValue(&OptionsDialog, 2011), 75);

  // The colour reaches every label with the id: the help's first point has three lines.
  DialogSetTextColor(&HelpDialog, 1421, 1, 0xFFFFFF00u);
  int coloured = 0;
  // Walks every control because IndexOf would stop at the first of the labels that share the id.
  for (const DialogControl& c : HelpDialog.controls) {
    if (c.command == 1421) {
      EXPECT_EQ(c.ownColour, 1);
      EXPECT_EQ(c.colour, 0xFFFFFF00u);
      ++coloured;
    }
  }
  EXPECT_EQ(coloured, 3);

  // Any index from 0 up names a control, so a cleared press or hover has to read -1, not 0.
  HelpDialog.pressedControl = 3;
  HelpDialog.hoverControl = 4;
  DialogResetPress(&HelpDialog);
  EXPECT_EQ(HelpDialog.pressedControl, -1);
  EXPECT_EQ(HelpDialog.hoverControl, -1);
}

}  // namespace
