// The score file "KIVRA.SCO" in the user's data folder: its layout, loading, saving and defaults.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "game/data/profile.h"
#include "game/data/user_files.h"

constexpr const char* kScoreFileName = "KIVRA.SCO";
// Where a score file that exists but cannot be loaded is kept before anything replaces it: the
// first free name of "KIVRA.SCO.bad", "KIVRA.SCO.bad2" .. "KIVRA.SCO.bad<kBadScoreFileNames>".
constexpr const char* kBadScoreFileName = "KIVRA.SCO.bad";
constexpr int kBadScoreFileNames = kKeptAsideNames;
constexpr int32_t kSettingsFormat = 100;

// The 16-byte file magic: "Kivra" followed by zero bytes.
extern const char kScoreMagic[16];

// Tested when read and otherwise unused; the record written holds only zeros, the format constant
// and the CRC.
struct SettingsRecord {
  int32_t reserved0;
  int32_t format;          // kSettingsFormat
  int32_t fields[7];       // the words at 8..32
  uint8_t reserved36[260];
  uint32_t crc;            // CRC-32 of bytes 0..295
};
static_assert(sizeof(SettingsRecord) == 300);
static_assert(offsetof(SettingsRecord, format) == 4 && offsetof(SettingsRecord, fields) == 8);
static_assert(offsetof(SettingsRecord, reserved36) == 36 && offsetof(SettingsRecord, crc) == 296);

// The data block; the program keeps one copy in memory as the file image.
struct ScoreDataBlock {
  char magic[16];
  int32_t headerWord;      // 1
  ProfileData profile;
  int32_t carried[64];
  uint8_t reserved92072[64];
  char innerMagic[16];     // set to the magic on load, not compared
  HighScoreEntry highScores[kHighScoreTables][kHighScoreRows];
};
static_assert(sizeof(ScoreDataBlock) == 95832);
static_assert(offsetof(ScoreDataBlock, headerWord) == 16 && offsetof(ScoreDataBlock, profile) == 20);
static_assert(offsetof(ScoreDataBlock, carried) == 91816 && offsetof(ScoreDataBlock, reserved92072) == 92072);
static_assert(offsetof(ScoreDataBlock, innerMagic) == 92136 && offsetof(ScoreDataBlock, highScores) == 92152);

struct ScoreFile {
  ScoreDataBlock block;
  char magic[16];          // read, not compared
  SettingsRecord settings;
  char endMagic[16];
};
static_assert(sizeof(ScoreFile) == 96164);
static_assert(offsetof(ScoreFile, magic) == 95832 && offsetof(ScoreFile, settings) == 95848);
static_assert(offsetof(ScoreFile, endMagic) == 96148);

// Defaults into the file image and the live copies (Profile, HighScores, ScoreCarriedBlock).
void ResetScoreFile();

// "KIVRA.SCO" in the user's data folder.
std::string ScoreFilePath();

// 1 loaded (a bad settings record only zeroes that record), 0 failed with the defaults in force.
// A file that exists but fails (cut short anywhere, foreign magic, a later version, a value out of
// its limits, a bad high-score entry) is moved to the first free ".bad" name, so no later save
// destroys it or an earlier refused file, and the saved games of its players are kept aside too
// (KeepSavedGamesAside), so that no new player in their slots is offered them; so are saved games
// found without a score file. A file that cannot be opened for another reason than its absence
// (no free descriptor, no access) stays where it is, and saving is refused until a later load has
// opened it. The player is told of each (TellPlayer), naming the files.
// Names are terminated within their fields and the current player is wrapped to 0..7; its name
// goes into PlayerNameBuffer.
int LoadScoreFile();

// Writes the live copies through the file image and replaces "KIVRA.SCO" whole, creating the user's
// data folder when missing. 1 when the new file is on disk; 0 leaves the previous file as it was
// and is told to the player (TellFailedWrite). While a refused file could not be moved aside yet,
// or the last load could not open the file (both told when loading), nothing is written and the
// result is 0.
int SaveScoreFile();

// Zeroes live table 0..3 and the image's copy of it; another table changes nothing.
void ClearHighScores(int table);

// The settings record of the last load (zeroed when it failed its test).
const SettingsRecord& LoadedSettingsRecord();
