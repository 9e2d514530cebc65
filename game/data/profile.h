// What outlives a game: the players, their progress and results, play statistics and the
// high-score tables, as laid out in the score file "KIVRA.SCO". The live copies are what the game
// reads and writes; they reach the disk through SaveScoreFile (score_file.h).
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>

static_assert(std::endian::native == std::endian::little, "the score file is read and written as stored");

constexpr int kPlayerCount = 8;
constexpr int kNameSize = 40;        // bytes of every stored name, terminator included
constexpr int kProfileModes = 2;     // 0 Quest, 1 Arcade
constexpr int kProfileLevels = 256;
constexpr int kHighScoreTables = 4;  // 0 Quest, 1 Arcade; 2 and 3 exist but nothing fills them
constexpr int kHighScoreRows = 10;
constexpr int32_t kProfileVersion = 2;

// One best result of a level and the name of the player who holds it.
struct LevelBest {
  int32_t value;
  char holder[kNameSize];
};
static_assert(sizeof(LevelBest) == 44 && offsetof(LevelBest, holder) == 4);

struct LevelBestResults {
  LevelBest points;
  LevelBest time;      // ms; 0 means none yet
  LevelBest bonuses;
  LevelBest combo;
};
static_assert(sizeof(LevelBestResults) == 176);
static_assert(offsetof(LevelBestResults, time) == 44 && offsetof(LevelBestResults, bonuses) == 88);
static_assert(offsetof(LevelBestResults, combo) == 132);

struct ProfileData {
  int32_t version;               // 2; a file with a later version is refused
  int32_t reserved4;
  int32_t helpAtStart;           // 1 opens the help screen at each game start
  int32_t settingWords[8];       // 1 by default; [1], [3], [5] in 0..10 and [7] in 0..2 to load
  int32_t reserved44[5];
  int32_t playSeconds;           // play time, whole seconds
  int32_t playMsRemainder;       // play time below a second, ms
  int32_t reserved72[2];
  int32_t newGames;              // new games started from the continue dialog
  int32_t gamesEnded;            // by game over or win
  int32_t gamesContinued;        // saved games continued
  int32_t levelsCompleted;       // results closed
  int32_t bestScore;
  int32_t highestLevelIndex;
  int32_t bestCombo;
  int32_t bonusesFreed;
  int32_t stockUses;             // axe toggles, fire lines, bombs
  int32_t housesRepaired;
  int32_t housesLost;
  uint8_t reserved124[128];
  int32_t currentPlayer;         // 0..7 (see WrapPlayerIndex)
  char playerNames[kPlayerCount][kNameSize];
  int32_t highestLevel[kPlayerCount];  // Quest map: points below it are open
  LevelBestResults levelBests[kProfileModes][kProfileLevels];
  uint8_t reserved90720[20];
  int32_t dataSetNumber;
  uint8_t reserved90744[1052];
};
static_assert(sizeof(ProfileData) == 91796);
static_assert(offsetof(ProfileData, helpAtStart) == 8 && offsetof(ProfileData, settingWords) == 12);
static_assert(offsetof(ProfileData, reserved44) == 44 && offsetof(ProfileData, playSeconds) == 64);
static_assert(offsetof(ProfileData, playMsRemainder) == 68 && offsetof(ProfileData, reserved72) == 72);
static_assert(offsetof(ProfileData, newGames) == 80 && offsetof(ProfileData, gamesEnded) == 84);
static_assert(offsetof(ProfileData, gamesContinued) == 88 && offsetof(ProfileData, levelsCompleted) == 92);
static_assert(offsetof(ProfileData, bestScore) == 96 && offsetof(ProfileData, highestLevelIndex) == 100);
static_assert(offsetof(ProfileData, bestCombo) == 104 && offsetof(ProfileData, bonusesFreed) == 108);
static_assert(offsetof(ProfileData, stockUses) == 112 && offsetof(ProfileData, housesRepaired) == 116);
static_assert(offsetof(ProfileData, housesLost) == 120 && offsetof(ProfileData, reserved124) == 124);
static_assert(offsetof(ProfileData, currentPlayer) == 252 && offsetof(ProfileData, playerNames) == 256);
static_assert(offsetof(ProfileData, highestLevel) == 576 && offsetof(ProfileData, levelBests) == 608);
static_assert(offsetof(ProfileData, reserved90720) == 90720 && offsetof(ProfileData, dataSetNumber) == 90740);
static_assert(offsetof(ProfileData, reserved90744) == 90744);

struct HighScoreEntry {
  char name[kNameSize];
  int32_t score;                 // 0 means an empty row
  uint8_t reserved44[32];
  uint32_t formatA;              // format constants, part of check value B
  uint32_t formatB;
  int32_t checkA;                // HighScoreCheckA of the entry
  int32_t checkB;                // HighScoreCheckB of the entry
};
static_assert(sizeof(HighScoreEntry) == 92);
static_assert(offsetof(HighScoreEntry, score) == 40 && offsetof(HighScoreEntry, reserved44) == 44);
static_assert(offsetof(HighScoreEntry, formatA) == 76 && offsetof(HighScoreEntry, formatB) == 80);
static_assert(offsetof(HighScoreEntry, checkA) == 84 && offsetof(HighScoreEntry, checkB) == 88);

// The live profile (the game's `ProfileData`).
extern ProfileData Profile;
// The live high-score tables [table][row], best first.
extern HighScoreEntry HighScores[kHighScoreTables][kHighScoreRows];
// The 64 words carried through the score file unchanged; nothing in the game reads them.
extern int32_t ScoreCarriedBlock[64];
// The current player's name, as the name field edits it; always zero-terminated.
extern char PlayerNameBuffer[kNameSize];

// A player index as a slot: anything outside 0..7 (negative included) is slot 0.
inline int WrapPlayerIndex(int32_t index) { return index >= 0 && index < kPlayerCount ? index : 0; }

// The number of characters of `name` (at most kNameSize bytes are read) that the name field
// accepts, blanks not counted. A name with 0 counts as no name.
int CountNameLetters(const char* name);

// Copies `source` (at most kNameSize bytes are read) into a name field, cut to fit and terminated.
void CopyName(char (&target)[kNameSize], const char* source);
