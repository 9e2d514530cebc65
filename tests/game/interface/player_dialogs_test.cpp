// Filling the player, high-score and continue dialogs from the profile, tables and saved game.
#include "game/interface/player_dialogs.h"

#include <string>

#include "dialog_test_support.h"
#include "game/data/saved_game.h"

namespace {

// Checks that the Show functions fill their dialogs from global data: the player profile, the
// high-score tables, the name buffer, the game mode and a saved game block. A test writes those
// globals, calls a Show function and reads the texts and colours back by command id. The class
// saves the profile and the tables, zeroes them for the test and restores them afterwards, since
// they are shared by the whole process.
class PlayerDialogsTest : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    savedProfile_ = Profile;
    std::memcpy(savedScores_, HighScores, sizeof(HighScores));
    // Zeroed slots and rows count as empty, so a test needs to fill only the entries it looks at.
    std::memset(&Profile, 0, sizeof(Profile));
    std::memset(HighScores, 0, sizeof(HighScores));
  }
  void TearDown() override {
    Profile = savedProfile_;
    std::memcpy(HighScores, savedScores_, sizeof(HighScores));
    DialogTest::TearDown();
  }
  static std::string Text(DialogDefinition& d, int id) {
    char out[64];
    DialogGetText(&d, id, out);
    return out;
  }
  // The id must belong to the dialog, because the index is used as it comes; where several
  // controls share an id, the first is returned.
  static const DialogControl& Control(DialogDefinition& d, int id) { return d.controls[IndexOf(d, id)]; }

  ProfileData savedProfile_;
  HighScoreEntry savedScores_[kHighScoreTables][kHighScoreRows];
};

TEST_F(PlayerDialogsTest, SelectPlayerListsTheSlotsAndHighlightsTheCurrentOne) {
  CopyName(Profile.playerNames[0], "Ann");
  CopyName(Profile.playerNames[2], "   ");  // blanks only: no name
  std::memset(Profile.playerNames[3], 'B', kNameSize);  // unterminated in a damaged file
  // Outside the player slots, so opening the dialog has to put the selection back to slot 0.
  Profile.currentPlayer = 9;
  // A press left over from an earlier showing, which opening must clear.
  SelectPlayerDialog.pressedControl = 4;
  ShowSelectPlayerDialog();
  EXPECT_EQ(Profile.currentPlayer, 0);
  EXPECT_EQ(SelectPlayerDialog.open, 1);
  EXPECT_EQ(SelectPlayerDialog.pressedControl, -1);
  EXPECT_EQ(Text(SelectPlayerDialog, 2960), "Ann");
  EXPECT_EQ(Text(SelectPlayerDialog, 2961), "<EMPTY>");
  EXPECT_EQ(Text(SelectPlayerDialog, 2962), "<EMPTY>");
  // The slot is filled to its last byte, so the text must stop by the slot size, one short of it,
  // instead of by a terminator.
  EXPECT_EQ(Text(SelectPlayerDialog, 2963), std::string(kNameSize - 1, 'B'));
  EXPECT_EQ(Control(SelectPlayerDialog, 2960).ownColour, 1);
  EXPECT_EQ(Control(SelectPlayerDialog, 2960).colour, kDialogHighlightColour);
  EXPECT_EQ(Control(SelectPlayerDialog, 2961).ownColour, 0);

  // Picking another player moves the highlight.
  Profile.currentPlayer = 1;
  ShowSelectPlayerDialog();
  // The dialog is refilled without a reset in between, so the old row's own colour has to be taken
  // away explicitly.
  EXPECT_EQ(Control(SelectPlayerDialog, 2960).ownColour, 0);
  EXPECT_EQ(Control(SelectPlayerDialog, 2961).ownColour, 1);

  CopyName(PlayerNameBuffer, "Ann");
  ShowDeletePlayerDialog();
  RecomputeDialogFocus();
  // SelectPlayerDialog is still open underneath, and the delete dialog takes the focus from it.
  EXPECT_EQ(FocusedDialog, &DeletePlayerDialog);
  EXPECT_EQ(Text(DeletePlayerDialog, 2972), "Ann");
}

TEST_F(PlayerDialogsTest, PlayerNameDialogBindsTheNameField) {
  // SetUp zeroed the name buffer, so the default name is filled in; the argument 0 asks for a new
  // player and 1 for a rename.
  ShowPlayerNameDialog(0);
  EXPECT_EQ(Text(NewPlayerDialog, 2900), "~NEW PLAYER~");
  EXPECT_STREQ(PlayerNameBuffer, "New Player");
  EXPECT_EQ(Text(NewPlayerDialog, 2901), "New Player");
  RecomputeDialogFocus();
  EXPECT_TRUE(IsNameEntryActive());
  EXPECT_EQ(NameEntryField.controlId, 2901);

  CopyName(PlayerNameBuffer, "Bo");
  ShowPlayerNameDialog(1);
  EXPECT_EQ(Text(NewPlayerDialog, 2900), "~RENAME PLAYER~");
  EXPECT_EQ(Text(NewPlayerDialog, 2901), "Bo");
  // The caret starts behind the last letter: "Bo" has two.
  EXPECT_EQ(NameEntryField.caret, 2);
}

TEST_F(PlayerDialogsTest, HighScoreDialogShowsBothTablesAndHighlightsTheRow) {
  CopyName(HighScores[0][0].name, "Ann");
  HighScores[0][0].score = 1234567;
  CopyName(HighScores[1][2].name, "Bo");
  HighScores[1][2].score = 50;
  Game.GameMode = kModeArcade;
  // The game mode picks the table whose row is highlighted. In arcade mode row 2 lights up 2402,
  // 2452 and 2502, while 2202, the same row of the other table, keeps its default colour.
  ShowHighScoreDialog(2);
  EXPECT_EQ(HighScoresDialog.open, 1);
  EXPECT_EQ(Text(HighScoresDialog, 2200), "Ann");
  EXPECT_EQ(Text(HighScoresDialog, 2300), "1,234,567");
  // An unused row shows a blank score, not "0".
  EXPECT_EQ(Text(HighScoresDialog, 2301), "");
  EXPECT_EQ(Text(HighScoresDialog, 2201), "");
  EXPECT_EQ(Text(HighScoresDialog, 2402), "Bo");
  EXPECT_EQ(Text(HighScoresDialog, 2502), "50");
  for (int id : {2402, 2452, 2502}) EXPECT_EQ(Control(HighScoresDialog, id).colour, kDialogHighlightColour) << id;
  EXPECT_EQ(Control(HighScoresDialog, 2202).ownColour, 0);

  // Showing it again without a row clears the highlight.
  ShowHighScoreDialog(-1);
  for (int r = 0; r < 10; ++r) {
    EXPECT_EQ(Control(HighScoresDialog, 2400 + r).ownColour, 0);
    EXPECT_EQ(Control(HighScoresDialog, 2500 + r).ownColour, 0);
  }
  // Rows run from 0 to 9, so 10 is one past the end and must highlight nothing, not even the last
  // row, 2409.
  ShowHighScoreDialog(10);
  EXPECT_EQ(Control(HighScoresDialog, 2409).ownColour, 0);
}

TEST_F(PlayerDialogsTest, ContinueDialogNamesTheSavedGame) {
  static GameStateBlock saved{};
  saved.LocationNumber = 3;
  saved.StageNumber = 4;
  saved.Score = 12000;
  ShowContinueGameDialog(kModeQuest, saved);
  SavedGameOffer offer{};
  FormatSavedGameOffer(kModeQuest, saved, &offer);
  EXPECT_EQ(ContinueGameDialog.open, 1);
  EXPECT_EQ(Text(ContinueGameDialog, 2802), "~QUEST MODE~");
  EXPECT_EQ(Text(ContinueGameDialog, 2803), offer.line);
  // The comparison above only shows that dialog and formatter agree; this one ties the line to
  // location 3 and stage 4.
  EXPECT_NE(Text(ContinueGameDialog, 2803).find("3-4"), std::string::npos);
  // Called while the dialog is already open, so the title of the earlier mode has to be replaced.
  ShowContinueGameDialog(kModeArcade, saved);
  EXPECT_EQ(Text(ContinueGameDialog, 2802), "~ARCADE MODE~");
  RecomputeDialogFocus();
  EXPECT_EQ(FocusedDialog, &ContinueGameDialog);
}

}  // namespace
