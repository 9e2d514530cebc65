// Filling and opening the player dialogs, the high-score dialog and the continue dialog.
#include "game/interface/player_dialogs.h"

#include <cstring>

#include "framework/util/number_text.h"
#include "game/data/profile.h"
#include "game/data/saved_game.h"
#include "game/interface/dialogs.h"
#include "game/interface/name_field.h"

namespace {

// Each Show function resets the press state of the dialogs it involves, writes the current data
// into controls addressed by id, and sets its dialog's open flag as the last step. Row controls
// are numbered by adding the row to a base id. Texts come from the profile, the high-score tables,
// the saved game or the shared PlayerNameBuffer, which callers fill before the delete and name
// dialogs.
constexpr int kSelectRowFirst = 2960;
constexpr int kDeleteNameControl = 2972;
constexpr int kNewPlayerTitle = 2900;
constexpr int kNewPlayerName = 2901;
constexpr int kContinueTitle = 2802;
constexpr int kContinueLine = 2803;

// Quest and Arcade columns of the high-score dialog: name, rank and score ids of row 0.
struct ScoreColumns {
  int name, rank, score;
};
// The index is both the table number and the game mode, so quest must be 0 and arcade 1. Row 3 of
// the arcade table uses controls 2403, 2453 and 2503.
constexpr ScoreColumns kScoreColumns[2] = {{2200, 2250, 2300}, {2400, 2450, 2500}};

// A stored name, terminated within its field whatever the file held.
void CopyStoredName(char (&out)[kNameSize], const char* name) {
  // The scan stops at kNameSize - 1, so an unterminated field is not read past its end and one
  // byte stays free for the terminator.
  size_t length = strnlen(name, kNameSize - 1);
  std::memcpy(out, name, length);
  out[length] = '\0';
}

}  // namespace

void ShowSelectPlayerDialog() {
  DialogResetPress(&SelectPlayerDialog);
  // The wrapped index is written back, so the comparison in the loop and later readers of the
  // profile use the same player.
  Profile.currentPlayer = WrapPlayerIndex(Profile.currentPlayer);
  for (int k = 0; k < kPlayerCount; ++k) {
    char name[kNameSize];
    CopyStoredName(name, Profile.playerNames[k]);
    DialogSetText(&SelectPlayerDialog, kSelectRowFirst + k, CountNameLetters(name) > 0 ? name : "<EMPTY>");
    bool current = k == Profile.currentPlayer;
    // The colour is set on the other rows too; otherwise the previous player's row would keep its
    // highlight.
    DialogSetTextColor(&SelectPlayerDialog, kSelectRowFirst + k, current ? 1 : 0,
                       current ? kDialogHighlightColour : 0);
  }
  SelectPlayerDialog.open = 1;
}

void ShowDeletePlayerDialog() {
  DialogResetPress(&SelectPlayerDialog);
  DialogResetPress(&DeletePlayerDialog);
  // The shared buffer itself is terminated, not a copy, before it is used as a string.
  PlayerNameBuffer[kNameSize - 1] = '\0';
  DialogSetText(&DeletePlayerDialog, kDeleteNameControl, PlayerNameBuffer);
  DeletePlayerDialog.open = 1;
}

void ShowPlayerNameDialog(int rename) {
  DialogResetPress(&SelectPlayerDialog);
  DialogResetPress(&NewPlayerDialog);
  DialogSetText(&NewPlayerDialog, kNewPlayerTitle, rename ? "~RENAME PLAYER~" : "~NEW PLAYER~");
  // The default must be in the buffer before the field is bound, because the bound name is the one
  // Escape brings back.
  if (CountNameLetters(PlayerNameBuffer) < 1) CopyName(PlayerNameBuffer, "New Player");
  BeginNameEntry(0, 0, kNewPlayerName, 0);
  DialogSetText(&NewPlayerDialog, kNewPlayerName, PlayerNameBuffer);
  NewPlayerDialog.open = 1;
}

void ShowHighScoreDialog(int row) {
  DialogResetPress(&HighScoresDialog);
  // Both tables are cleared first, so a highlight from an earlier opening goes away even when
  // `row` is -1.
  for (int r = 0; r < kHighScoreRows; ++r) {
    for (const ScoreColumns& columns : kScoreColumns) {
      DialogSetTextColor(&HighScoresDialog, columns.name + r, 0, 0);
      DialogSetTextColor(&HighScoresDialog, columns.rank + r, 0, 0);
      DialogSetTextColor(&HighScoresDialog, columns.score + r, 0, 0);
    }
  }
  int mode = Game.GameMode;
  // The mode test also guards the index into the two-entry column table. Quest row 4 highlights
  // 2204, 2254 and 2304.
  if (row >= 0 && row < kHighScoreRows && (mode == kModeQuest || mode == kModeArcade)) {
    const ScoreColumns& columns = kScoreColumns[mode];
    DialogSetTextColor(&HighScoresDialog, columns.name + row, 1, kDialogHighlightColour);
    DialogSetTextColor(&HighScoresDialog, columns.rank + row, 1, kDialogHighlightColour);
    DialogSetTextColor(&HighScoresDialog, columns.score + row, 1, kDialogHighlightColour);
  }
  for (int r = 0; r < kHighScoreRows; ++r) {
    for (int table = 0; table < 2; ++table) {
      const HighScoreEntry& entry = HighScores[table][r];
      char name[kNameSize];
      CopyStoredName(name, entry.name);
      DialogSetText(&HighScoresDialog, kScoreColumns[table].name + r, name);
      // A score below 1 gives an empty text instead of a zero.
      DialogSetText(&HighScoresDialog, kScoreColumns[table].score + r,
                    entry.score >= 1 ? FormatIntGrouped("", entry.score) : "");
    }
  }
  HighScoresDialog.open = 1;
}

void ShowContinueGameDialog(int32_t mode, const GameStateBlock& saved) {
  SavedGameOffer offer{};
  FormatSavedGameOffer(mode, saved, &offer);
  // Both texts are forced to end inside their arrays before they are passed on as strings.
  offer.title[sizeof(offer.title) - 1] = '\0';
  offer.line[sizeof(offer.line) - 1] = '\0';
  DialogResetPress(&ContinueGameDialog);
  DialogSetText(&ContinueGameDialog, kContinueTitle, offer.title);
  DialogSetText(&ContinueGameDialog, kContinueLine, offer.line);
  ContinueGameDialog.open = 1;
}
