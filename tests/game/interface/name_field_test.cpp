// The name field: filtering, editing keys, the 12-character and 125-pixel limits, Escape and presses.
#include "game/interface/name_field.h"

#include <string>

#include "dialog_test_support.h"
#include "game/interface/player_dialogs.h"

namespace {

class NameFieldTest : public DialogTest {
 protected:
  // Binds the field to `name` with NEW PLAYER open and focused.
  void Bind(const char* name) {
    CopyName(PlayerNameBuffer, name);
    ShowPlayerNameDialog(0);
    RecomputeDialogFocus();
    ASSERT_TRUE(IsNameEntryActive());
  }
  static std::string Name() { return PlayerNameBuffer; }
  static std::string Shown() {
    char out[64];
    DialogGetText(&NewPlayerDialog, 2901, out);
    return out;
  }
  static void Type(const char* text) {
    for (const char* p = text; *p != '\0'; ++p) NameEntryKeyChar(static_cast<unsigned char>(*p));
  }
};

TEST_F(NameFieldTest, FilterKeepsTheNameCharacters) {
  for (int c : std::initializer_list<int>{'a', 'z', 'A', 'Z', '0', '9', ' ', '`', '~', '!', '@', '#', '$', '%', '^', '&', '*', '(', ')', '-',
                '_', '+', '=', '{', '}', '[', ']', '|', '<', ',', '>', '.', '?', '/'}) {
    EXPECT_EQ(FilterNameChar(c), c) << static_cast<char>(c);
  }
  for (int c : std::initializer_list<int>{'"', '\'', ':', ';', '\\', 0, 8, 13, 27, 31, 127, 128, 200, 255, -1, 300}) {
    EXPECT_EQ(FilterNameChar(c), 0) << c;
  }
}

TEST_F(NameFieldTest, ActiveOnlyWhileNewPlayerHasTheFocus) {
  EXPECT_FALSE(IsNameEntryActive());
  EXPECT_EQ(NameEntryKeyDown(36), 0);
  Bind("Ann");
  NewPlayerDialog.open = 0;
  RecomputeDialogFocus();
  EXPECT_FALSE(IsNameEntryActive());
  EXPECT_EQ(NameEntryKeyChar('x'), 0);
  EXPECT_EQ(Name(), "Ann");
  // No other dialog takes the focus from it.
  NewPlayerDialog.open = 1;
  LevelResultsDialog.open = 1;
  HelpDialog.open = 1;
  RecomputeDialogFocus();
  EXPECT_TRUE(IsNameEntryActive());
  EndNameEntry();
  EXPECT_FALSE(IsNameEntryActive());
}

TEST_F(NameFieldTest, KeySequencesEditTheName) {
  struct Step {
    int key;   // key code, or 0 for text
    const char* text;
  };
  struct EditCase {
    const char* start;
    std::vector<Step> steps;
    const char* name;
    int caret;
  };
  const EditCase cases[] = {
      {"Ann", {{0, "Bo"}}, "Bo", 2},                                       // the first key replaces the name
      {"Ann", {{36, ""}, {0, "J"}}, "JAnn", 1},                            // a key first: insert at Home
      {"Ann", {{8, ""}, {0, "e"}}, "Ane", 3},                              // Backspace at the end
      {"Ann", {{36, ""}, {8, ""}}, "Ann", 0},                              // Backspace at 0 does nothing
      {"Anna", {{36, ""}, {46, ""}}, "nna", 0},                            // Delete at the caret
      {"Anna", {{37, ""}, {37, ""}, {45, ""}, {0, "xyz"}}, "Anxyz", 5},    // overwrite runs past the end
      {"Ann", {{0, "q"}, {37, ""}, {37, ""}, {37, ""}}, "q", 0},           // Left stops at 0
      {"Ann", {{39, ""}, {39, ""}}, "Ann", 3},                             // Right stops at the length
      {"Ann", {{36, ""}, {35, ""}}, "Ann", 3},                             // End
      {"Abc", {{0, "\"x;"}}, "x", 1},                                      // refused characters
      {"Abcdefghijkl", {{35, ""}}, "Abcdefghijkl", 11},                    // End stops at 11
  };
  for (const EditCase& c : cases) {
    SCOPED_TRACE(c.start);
    Bind(c.start);
    for (const Step& step : c.steps) {
      if (step.key != 0) {
        EXPECT_EQ(NameEntryKeyDown(step.key), 1);
      } else {
        Type(step.text);
      }
    }
    EXPECT_EQ(Name(), c.name);
    EXPECT_EQ(Shown(), c.name);
    EXPECT_EQ(NameEntryField.caret, c.caret);
  }
  EXPECT_EQ(NameEntryKeyDown(65), 0);  // not a key of the field
}

TEST_F(NameFieldTest, ThirteenthCharacterIsInsertedAtElevenAndCutBack) {
  Bind("Abcdefghijkl");
  EXPECT_EQ(NameEntryField.caret, 11);
  NameEntryKeyDown(35);  // End: any key keeps the name
  Type("X");
  EXPECT_EQ(Name(), "AbcdefghijkX");
  EXPECT_EQ(NameEntryField.caret, 11);
  for (int i = 12; i < kNameSize; ++i) EXPECT_EQ(PlayerNameBuffer[i], '\0');
}

TEST_F(NameFieldTest, WideNamesAreCutAtTheWidthLimit) {
  Bind("Ann");
  Type("WWWWWWWWWWWW");  // 20 pixels each: six fit in 125
  EXPECT_EQ(Name(), "WWWWWW");
  Type("i");             // 3 pixels more would exceed 125 (120 + 3 = 123 fits)
  EXPECT_EQ(Name(), "WWWWWWi");
  Type("ii");
  EXPECT_EQ(Name(), "WWWWWWi");  // 126 and 129 do not
}

TEST_F(NameFieldTest, EscapeRestoresTheNameAsBound) {
  Bind("Original");
  Type("New");
  NameEntryKeyDown(8);
  EXPECT_EQ(Name(), "Ne");
  NameEntryKeyDown(27);
  EXPECT_EQ(Name(), "Original");
  EXPECT_EQ(NameEntryField.caret, 0);
  // A long name is bound cut to 12 characters, and so is its backup.
  Bind("Abcdefghijklmnop");
  EXPECT_EQ(Name(), "Abcdefghijkl");
  Type("z");
  NameEntryKeyDown(27);
  EXPECT_EQ(Name(), "Abcdefghijkl");
}

TEST_F(NameFieldTest, EnterSendsOkWithoutEditing) {
  Bind("Ann");
  EXPECT_EQ(NameEntryKeyDown(13), 1);
  EXPECT_EQ(sent_, std::vector<int>{2902});
  Type("B");  // the replace-on-first-key flag went with the Enter key
  EXPECT_EQ(Name(), "AnnB");
}

TEST_F(NameFieldTest, PressPlacesTheCaretByTheLetterWidths) {
  Bind("WiW");
  // "WiW" is 43 + 3 spacing = 46 wide, centred on 159 + 238 = 397: text from 374, baseline 315.
  EXPECT_EQ(NameEntryField.hitLeft, 374);
  EXPECT_EQ(NameEntryField.hitRight, 574);
  EXPECT_EQ(NameEntryField.hitTop, 290);
  EXPECT_EQ(NameEntryField.hitBottom, 325);
  struct PressCase {
    int x, y, result, caret;
  };
  // Prefix widths with letter spacing 1: 21, 25, 46.
  const PressCase cases[] = {{374, 300, 1, 0}, {394, 300, 1, 0}, {395, 300, 1, 1}, {398, 300, 1, 1},
                             {399, 300, 1, 2}, {420, 300, 1, 3}, {573, 300, 1, 3}, {574, 300, 0, -1},
                             {380, 290, 0, -1}, {380, 324, 1, 0}, {380, 325, 0, -1}, {373, 300, 0, -1}};
  for (const PressCase& c : cases) {
    NameEntryField.caret = 2;
    EXPECT_EQ(NameEntryMouseDown(c.x, c.y), c.result) << c.x << "," << c.y;
    EXPECT_EQ(NameEntryField.caret, c.caret < 0 ? 2 : c.caret) << c.x << "," << c.y;
  }
}

}  // namespace
