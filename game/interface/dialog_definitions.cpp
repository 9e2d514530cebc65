// The built-in contents of the twelve dialogs: position, frame size, keys and every control.
#include <cstdio>
#include <cstring>

#include "game/interface/dialog_definitions.h"

namespace {

// Builds each dialog record from scratch out of literal positions, texts and command ids. Every
// Build function opens a DialogBuilder on its record, which clears it and then fills the control
// array in call order. That order matters later, because hit tests and lookups by id take the
// first match. Positions are pixels from the dialog's top left corner, while the frame size is
// given in middle tiles. Controls with command 0 are fixed decoration, and the others can be
// reached by their id.
constexpr int kTitleFont = 8;
constexpr int kLabelFont = 9;
constexpr int kButtonFont = 10;

// Appends controls to a dialog in index order.
class DialogBuilder {
 public:
  DialogBuilder(DialogDefinition& dialog, int x, int y, int columns, int rows, int enter, int escape)
      : dialog_(dialog) {
    // Clearing the whole record also drops values, typed texts, colours and the open flag, so
    // building a dialog again closes it.
    std::memset(&dialog_, 0, sizeof(dialog_));
    dialog_.x = x;
    dialog_.y = y;
    dialog_.middleColumns = columns;
    dialog_.middleRows = rows;
    dialog_.enterCommand = enter;
    dialog_.escapeCommand = escape;
    // Index 0 is a real control, so "none" has to be -1 and the cleared record is not enough.
    dialog_.pressedControl = -1;
    dialog_.hoverControl = -1;
  }

  // The reference points into the dialog's own array, so callers go on filling the same slot.
  // Fields they leave alone stay zero from the constructor. A dialog may not add more controls
  // than the array holds; the two-table high scores need 67: seven fixed ones and two tables of
  // 30.
  DialogControl& Add(int kind, int x, int y, int command = 0) {
    DialogControl& control = dialog_.controls[count_++];
    control.kind = kind;
    control.x = x;
    control.y = y;
    control.command = command;
    control.alignment = kAlignCentre;
    return control;
  }

  DialogControl& Text(int kind, int x, int y, const char* text, int font, int spacing, int alignment,
                      int command) {
    DialogControl& control = Add(kind, x, y, command);
    // The text is an argument and not the format, so a pattern such as "Points : %d" is stored
    // with its %d intact. Text that is too long is cut and still terminated.
    std::snprintf(control.text, sizeof(control.text), "%s", text);
    control.font = font;
    control.letterSpacing = spacing;
    control.alignment = alignment;
    return control;
  }

  void Title(int x, int y, const char* text, int command = 0) {
    Text(kControlLabel, x, y, text, kTitleFont, 0, kAlignCentre, command);
  }
  void Label(int x, int y, const char* text, int command = 0, int spacing = 0, int alignment = kAlignCentre) {
    Text(kControlLabel, x, y, text, kLabelFont, spacing, alignment, command);
  }
  void Button(int kind, int x, int y, int command, const char* text, int tiles, int anchorX, int anchorY) {
    // The spacing of -1 sets button letters one pixel closer together.
    DialogControl& control = Text(kind, x, y, text, kButtonFont, -1, kAlignCentre, command);
    // Only the tile count is stored; LayoutDialog turns it into the pixel width that the hit test
    // uses.
    control.middleTiles = tiles;
    control.textAnchorX = anchorX;
    control.textAnchorY = anchorY;
  }
  void Big(int x, int y, int command, const char* text, int tiles, int anchorX, int anchorY) {
    Button(kControlBigButton, x, y, command, text, tiles, anchorX, anchorY);
  }
  void Small(int x, int y, int command, const char* text, int tiles, int anchorX, int anchorY) {
    Button(kControlSmallButton, x, y, command, text, tiles, anchorX, anchorY);
  }
  // `change` is sent on the press and while the knob is dragged, `command` when the button is
  // released over the slider.
  void Slider(int x, int y, int command, int change, int variant) {
    DialogControl& control = Add(kControlSlider, x, y, command);
    control.changeCommand = change;
    control.variant = variant;
  }
  // The change command stays 0, so a check box sends only its own command, on release.
  void Check(int x, int y, int command, const char* text) {
    Text(kControlCheckBox, x, y, text, kLabelFont, 0, kAlignCentre, command);
  }
  // A rule's place is a row or column number of the frame, not a pixel offset: 27 of 42 rows in
  // the options, column 35 of 75 in the high scores.
  void HorizontalRule(int y) { Add(kControlHorizontalRule, 0, y); }
  void VerticalRule(int column) { Add(kControlVerticalRule, column, 0); }

 private:
  DialogDefinition& dialog_;
  int count_ = 0;
};

void BuildOptions(DialogDefinition& d) {
  // 48 middle columns of 8 pixels and two borders of 28 make 440 pixels across in the default
  // skin. Bottom buttons stand at rows * 8 + 65, here 42 * 8 + 65 = 401, so changing the row count
  // means moving them too.
  DialogBuilder b(d, 175, 70, 48, 42, 2000, 2001);
  b.Title(222, 30, "~OPTIONS~");
  b.Label(222, 70, "Sound Volume");
  b.Label(30, 90, "Music", 0, 0, kAlignLeft);
  b.Slider(60, 110, 2010, 2015, 0);
  b.Label(30, 190, "Effects", 0, 0, kAlignLeft);
  b.Slider(60, 210, 2011, 2016, 1);
  b.Label(222, 321, "Graphics Options");
  b.Check(30, 331, 2020, "Full Screen");
  b.Check(240, 331, 2021, "3D Accelerated");
  b.Check(30, 361, 2022, "Custom Cursors");
  b.Big(30, 401, 2000, "OK", 14, 95, 36);
  b.Big(220, 401, 2001, "CANCEL", 14, 95, 36);
  b.HorizontalRule(27);
}

// Ten rows of rank, name and score labels with their placeholders.
void AddScoreRows(DialogBuilder& b, int rankX, int nameX, int scoreX, int rankId, int nameId, int scoreId,
                  char prefix) {
  // Row k takes the id base + k, so the quest names are 2200 to 2209 and the ranks 2250 to 2259.
  // Bases must lie at least ten apart. The last row is at y = 110 + 270 = 380, just above the
  // RESET buttons at 395.
  for (int k = 0; k < 10; ++k) {
    int y = 110 + 30 * k;
    char text[24];
    std::snprintf(text, sizeof(text), "%d.", k + 1);
    b.Label(rankX, y, text, rankId + k, 0, kAlignRight);
    std::snprintf(text, sizeof(text), "%cName %d", prefix, k + 1);
    b.Label(nameX, y, text, nameId + k, 0, kAlignLeft);
    std::snprintf(text, sizeof(text), "%cScore%d", prefix, k + 1);
    b.Label(scoreX, y, text, scoreId + k, 0, kAlignRight);
  }
}

void BuildHighScores(DialogDefinition& d) {
  // Enter and Escape both send the command of the OK button, as there is nothing to cancel.
  DialogBuilder b(d, 70, 50, 75, 48, 2100, 2100);
  b.Title(328, 30, "~HIGH SCORES~");
  b.Label(172, 70, "Quest");
  b.Label(480, 70, "Arcade");
  b.Small(95, 395, 2105, "RESET", 12, 73, 30);
  b.Small(415, 395, 2106, "RESET", 12, 73, 30);
  b.Big(500, 449, 2100, "OK", 8, 70, 36);
  b.VerticalRule(35);
  // Both tables use the same column offsets, with the arcade one moved 320 pixels to the right.
  AddScoreRows(b, 50, 70, 310, 2250, 2200, 2300, 'Q');
  AddScoreRows(b, 370, 390, 630, 2450, 2400, 2500, 'A');
}

void BuildArcadeHighScores(DialogDefinition& d) {
  // The arcade table alone, at the left table's offsets but with the same ids as in the two-table
  // dialog, so a row or the reset is addressed alike in both. 45 columns are 416 pixels wide,
  // which puts the title at 208.
  DialogBuilder b(d, 190, 50, 45, 48, 2100, 2100);
  b.Title(208, 30, "~HIGH SCORES~");
  b.Label(210, 70, "Arcade");
  b.Small(136, 395, 2106, "RESET", 12, 73, 30);
  b.Big(260, 449, 2100, "OK", 8, 70, 36);
  AddScoreRows(b, 50, 70, 310, 2450, 2400, 2500, 'A');
}

// The two-line question dialogs: title, two lines, YES and NO.
void BuildQuestion(DialogDefinition& d, int x, int y, int yes, int no, const char* title, const char* line1,
                   const char* line2, int line2Id) {
  // The answers serve as key commands as well as button commands: Enter means YES and Escape means
  // NO, also where YES deletes something.
  DialogBuilder b(d, x, y, 48, 11, yes, no);
  b.Title(222, 30, title);
  b.Label(222, 80, line1, 0, 1);
  // An id of 0 makes the second line fixed text. The delete question passes 2972 so that the line
  // can be replaced by a player's name.
  b.Label(222, 115, line2, line2Id, 1);
  b.Big(30, 153, yes, "YES", 14, 95, 36);
  b.Big(220, 153, no, "NO", 14, 95, 36);
}

void BuildHelp(DialogDefinition& d) {
  DialogBuilder b(d, 70, 50, 75, 48, 1410, 1410);
  b.Title(328, 30, "~HELP~");
  b.Big(500, 449, 1410, "OK", 8, 73, 36);
  b.Big(14, 449, 1411, "CREDITS", 16, 105, 36);
  b.Big(225, 449, 1412, "MORE HELP", 24, 137, 36);
  struct Line {
    int command, y;
    const char* text;
  };
  // Lines of one sentence share an id, so DialogSetTextColor colours the sentence as a whole; 1421
  // covers three labels. DialogSetText and DialogSetHidden would reach only the first of them.
  static const Line kLines[] = {
      {1421, 90, "Don't let the avalanche destroy"},
      {1421, 110, "the little houses at the foot"},
      {1421, 130, "of the mountain."},
      {1422, 170, "1. Click two ice blocks of the"},
      {1422, 190, "same shape to destroy them."},
      {1423, 230, "2. Destroying two ice blocks of the"},
      {1423, 250, "same color gives bonus points."},
      {1424, 290, "3. Isolated ice blocks melt."},
      {1425, 330, "4. Melt ice blocks containing"},
      {1425, 350, "bonuses to catch the bonus."},
  };
  for (const Line& line : kLines) b.Label(280, line.y, line.text, line.command, 1, kAlignLeft);
  b.Check(280, 400, 1430, "Show help at startup");
}

void BuildLevelResults(DialogDefinition& d) {
  DialogBuilder b(d, 84, 140, 72, 28, 2700, 2700);
  // The title has an id of its own, so the caption can be changed at run time.
  b.Title(316, 30, "~LEVEL RESULTS~", 2709);
  b.Big(221, 289, 2700, "OK", 14, 95, 36);
  b.HorizontalRule(18);
  // This line at y 258 lies between the two tip lines at 246 and 275. Separate ids allow each of
  // the three to be hidden without the others.
  b.Label(30, 258, "", 2750, 1, kAlignLeft);
  b.Label(30, 246, "Tip: Press 'SPACEBAR' button or click the space below", 2751, 1, kAlignLeft);
  b.Label(30, 275, "the avalanche to make it moving faster.", 2752, 1, kAlignLeft);
  struct Result {
    int command, x, y;
    const char* text;
  };
  // The ids do not follow the screen order: time is 2713 but stands second. A best value has the
  // id of its result plus 10, as in 2713 and 2723.
  static const Result kResults[] = {
      {2710, 30, 80, "Points : %d"},         {2713, 30, 115, "Time : %d"},
      {2711, 30, 150, "Bonuses : %d"},       {2712, 30, 185, "Combo : %d"},
      {2720, 220, 80, "Best Points : %d"},   {2723, 220, 115, "Best Time : %d"},
      {2721, 220, 150, "Best Bonuses : %d"}, {2722, 220, 185, "Best Combo : %d"},
  };
  for (const Result& r : kResults) b.Label(r.x, r.y, r.text, r.command, 1, kAlignLeft);
}

void BuildContinueGame(DialogDefinition& d) {
  // The Enter command is 0, so Enter is swallowed without choosing between CONTINUE and NEW GAME.
  // Escape sends 2805, which belongs to no button.
  DialogBuilder b(d, 159, 180, 52, 14, 0, 2805);
  b.Title(238, 30, "~QUEST MODE~", 2802);
  b.Label(238, 85, "Your last game was saved :", 0, 1);
  b.Label(238, 115, "Level %d  Score %d", 2803, 1);
  b.Label(238, 145, "Do you want to continue it?", 0, 1);
  b.Big(14, 177, 2800, "CONTINUE", 18, 111, 36);
  b.Big(236, 177, 2801, "NEW GAME", 18, 111, 36);
}

void BuildNewPlayer(DialogDefinition& d) {
  DialogBuilder b(d, 159, 180, 52, 14, 2902, 2903);
  b.Title(238, 30, "~NEW PLAYER~", 2900);
  b.Label(238, 105, "Please enter your name :", 0, 1);
  // A placeholder under id 2901, to be replaced through that id.
  b.Label(238, 135, "Player 1", 2901, 1);
  b.Big(14, 177, 2902, "OK", 18, 111, 36);
  b.Big(236, 177, 2903, "CANCEL", 18, 111, 36);
}

void BuildSelectPlayer(DialogDefinition& d) {
  DialogBuilder b(d, 150, 140, 56, 32, 2952, 2952);
  b.Title(238, 30, "~SELECT PLAYER~");
  b.Big(14, 321, 2950, "RENAME", 14, 95, 36);
  b.Big(190, 321, 2951, "DELETE", 14, 95, 36);
  b.Big(362, 321, 2952, "OK", 6, 63, 36);
  // Eight players at y 80 to 290 with ids 2960 to 2967, which end below the delete question's
  // 2970.
  for (int k = 0; k < 8; ++k) {
    char text[24];
    std::snprintf(text, sizeof(text), "Player %d Name", k + 1);
    b.Label(254, 80 + 30 * k, text, 2960 + k);
  }
}

void BuildCongratulations(DialogDefinition& d) {
  DialogBuilder b(d, 175, 170, 48, 30, 2650, 2651);
  b.Title(222, 30, "~CONGRATULATIONS!~");
  struct Line {
    int y;
    const char* text;
  };
  static const Line kLines[] = {
      {80, "You had beaten the first place"}, {110, "in your high score list!"},
      {145, "Would you like to submit your"},  {175, "High Score to the"},
      {205, "Official High Score List?"},      {245, "This will open"},
      {275, "an Internet browser window."},
  };
  // Id 0 keeps these lines out of reach of calls that look for a real command id.
  for (const Line& line : kLines) b.Label(222, line.y, line.text, 0, 1);
  b.Big(30, 305, 2650, "YES", 14, 95, 36);
  b.Big(220, 305, 2651, "NO", 14, 95, 36);
}

void BuildCredits(DialogDefinition& d) {
  // In the default skin this box spans x 84 to 716, inside the help box's 70 to 726, over which it
  // is shown.
  DialogBuilder b(d, 84, 160, 72, 20, 1450, 1450);
  b.Title(316, 30, "~KIVRA~");
  b.Big(221, 225, 1450, "OK", 14, 95, 36);
  b.Label(316, 80, "Copyright (c) the Kivra developers", 0, 1);
  b.Label(316, 110, "Artwork and sounds (c) the Kivra team", 0, 1);
  b.Label(316, 140, "All rights reserved.", 0, 1);
  b.Label(316, 170, "Game concept: the Kivra team", 0, 1);
  b.Label(316, 200, "Version 1.0", 1451, 1);
}

}  // namespace

// Can be called again at any time to return the records to their built-in state. The widths are
// zero afterwards, so a dialog must be laid out before its buttons can be hit.
void BuildDialogDefinitions() {
  BuildOptions(OptionsDialog);
  BuildHighScores(HighScoresDialog);
  BuildArcadeHighScores(ArcadeHighScoresDialog);
  BuildQuestion(ResetHighScoresDialog, 175, 180, 2600, 2601, "~RESET HIGH SCORES~", "Are you sure you want to",
                "delete all the high scores?", 0);
  BuildHelp(HelpDialog);
  BuildLevelResults(LevelResultsDialog);
  BuildContinueGame(ContinueGameDialog);
  BuildNewPlayer(NewPlayerDialog);
  BuildSelectPlayer(SelectPlayerDialog);
  BuildQuestion(DeletePlayerDialog, 175, 180, 2970, 2971, "~DELETE PLAYER~", "Are you sure you want to delete",
                "Player 1", 2972);
  BuildCongratulations(CongratulationsDialog);
  BuildCredits(CreditsDialog);
}
