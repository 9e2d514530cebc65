// Loading, saving and defaults of the score file.
#include "game/data/score_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "game/data/crc32.h"
#include "game/data/high_scores.h"
#include "game/data/player_notices.h"
#include "game/data/saved_game.h"
#include "game/data/user_files.h"
#include "platform/win/atomic_file.h"
#include "platform/win/user_folders.h"

const char kScoreMagic[16] = {'K', 'i', 'v', 'r', 'a'};

namespace {

ScoreDataBlock FileImage;
SettingsRecord ReadSettings;
// A refused file still stands under kScoreFileName: it must be moved aside before a save.
bool BadFilePending = false;
// A file stands under kScoreFileName that could not be opened (no free descriptor, no access): it
// is no damage, and no save may replace it until a load has read it.
bool UnreadFilePending = false;

ProfileData DefaultProfile() {
  ProfileData profile{};
  profile.version = kProfileVersion;
  profile.helpAtStart = 1;
  for (int32_t& word : profile.settingWords) word = 1;
  return profile;
}

bool InRange(int32_t value, int32_t low, int32_t high) { return value >= low && value <= high; }

bool ProfileWithinLimits(const ProfileData& profile) {
  return profile.version <= kProfileVersion && InRange(profile.settingWords[1], 0, 10) &&
         InRange(profile.settingWords[3], 0, 10) && InRange(profile.settingWords[5], 0, 10) &&
         InRange(profile.settingWords[7], 0, 2);
}

bool SettingsValid(const SettingsRecord& record) {
  const int32_t* f = record.fields;  // f[k] is the word at 8 + 4k
  return record.format == kSettingsFormat &&
         record.crc == Crc32(&record, offsetof(SettingsRecord, crc)) && f[3] >= 0 && f[0] > 0 &&
         f[2] > 0 && f[4] > 0 && f[5] > 0 && InRange(f[1], 0, 1) && InRange(f[6], 0, 2);
}

void TerminateName(char (&name)[kNameSize]) { name[kNameSize - 1] = '\0'; }

void TerminateProfileNames(ProfileData& profile) {
  for (auto& name : profile.playerNames) TerminateName(name);
  for (auto& mode : profile.levelBests) {
    for (LevelBestResults& level : mode) {
      TerminateName(level.points.holder);
      TerminateName(level.time.holder);
      TerminateName(level.bonuses.holder);
      TerminateName(level.combo.holder);
    }
  }
}

// Moves a refused file aside under the first free name, so that an earlier refused file is never
// replaced. False (errno set) while it still stands where the next save would replace it.
bool KeepBadFile(std::string* keptAs) {
  if (KeepAside(ScoreFilePath(), keptAs) || errno == ENOENT) {
    BadFilePending = false;
    return true;
  }
  BadFilePending = true;
  return false;
}

// The header words every written file carries, whether or not a load or reset came first.
void SetImageHeader() {
  std::memcpy(FileImage.magic, kScoreMagic, sizeof(kScoreMagic));
  FileImage.headerWord = 1;
  std::memcpy(FileImage.innerMagic, kScoreMagic, sizeof(kScoreMagic));
}

// A refused file: the defaults, the file and the saved games of its players kept aside, and the
// player told why and where they went.
int FailLoad(std::FILE* file, const char* reason) {
  if (file != nullptr) std::fclose(file);
  ResetScoreFile();
  const std::string shown = ShownPath(ScoreFilePath());
  std::string keptAs;
  std::string text = "The score file " + shown + " is damaged (" + reason +
                     ") and could not be read, so the players, their progress and the high scores start afresh. ";
  if (KeepBadFile(&keptAs)) {
    text += "It was kept as " + ShownPath(keptAs) + ".";
  } else {
    const int error = errno;
    text += "It could not be moved aside (" + KeepAsideFailure(error) +
            "), so it stays as it is and nothing is saved over it in this session.";
  }
  const std::string saves = KeepSavedGamesAside(-1, "The saved games of its players");
  if (!saves.empty()) text += " " + saves;
  TellPlayer(text);
  return 0;
}

template <typename T>
bool ReadWhole(std::FILE* file, T* target) {
  return std::fread(target, sizeof(T), 1, file) == 1;
}

}  // namespace

void ResetScoreFile() {
  std::memset(HighScores, 0, sizeof(HighScores));
  std::memset(&FileImage, 0, sizeof(FileImage));
  FileImage.profile = DefaultProfile();
  Profile = FileImage.profile;
  std::memset(FileImage.carried, 0, sizeof(FileImage.carried));
  std::memcpy(ScoreCarriedBlock, FileImage.carried, sizeof(ScoreCarriedBlock));
  SetImageHeader();
}

int LoadScoreFile() {
  ResetScoreFile();
  BadFilePending = false;
  const std::string path = ScoreFilePath();
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) {
    const int error = errno;
    UnreadFilePending = error != ENOENT;
    if (UnreadFilePending) {
      TellPlayer("Kivra could not read the score file " + ShownPath(path) + " (" + std::strerror(error) +
                 "). The players are not loaded, and nothing is saved over the file in this session.");
    } else if (const std::string saves = KeepSavedGamesAside(-1, "They"); !saves.empty()) {
      // Saved games without the score file of their players would be offered to a new player.
      TellPlayer("No score file was found at " + ShownPath(path) +
                 ", so the saved games beside it belong to no known player. " + saves);
    }
    return 0;
  }
  UnreadFilePending = false;

  char magic[16];
  char endMagic[16];
  // Every piece must be there whole: a file cut off anywhere, its settings record included, is
  // refused rather than loaded as defaults that the next save would write over it.
  if (!ReadWhole(file, &FileImage) || !ReadWhole(file, &magic) || !ReadWhole(file, &ReadSettings) ||
      !ReadWhole(file, &endMagic)) {
    std::memset(&ReadSettings, 0, sizeof(ReadSettings));
    return FailLoad(file, "it is cut short");
  }
  std::fclose(file);

  std::memcpy(FileImage.innerMagic, kScoreMagic, sizeof(kScoreMagic));
  if (std::memcmp(FileImage.magic, kScoreMagic, sizeof(kScoreMagic)) != 0 ||
      std::memcmp(endMagic, kScoreMagic, sizeof(kScoreMagic)) != 0) {
    return FailLoad(nullptr, "it is not a score file of Kivra");
  }
  if (FileImage.profile.version > kProfileVersion) return FailLoad(nullptr, "it was written by a later version");
  if (!ProfileWithinLimits(FileImage.profile)) return FailLoad(nullptr, "a setting in it is out of its limits");

  Profile = FileImage.profile;
  TerminateProfileNames(Profile);
  std::memcpy(ScoreCarriedBlock, FileImage.carried, sizeof(ScoreCarriedBlock));

  for (int t = 0; t < kHighScoreTables; ++t) {
    for (int r = 0; r < kHighScoreRows; ++r) {
      HighScoreEntry& entry = HighScores[t][r];
      entry = FileImage.highScores[t][r];
      if (!CheckHighScoreEntry(entry)) return FailLoad(nullptr, "a high score in it fails its check");
      // An empty row is valid whatever its name holds; the name is still shown.
      TerminateName(entry.name);
    }
  }

  Profile.currentPlayer = WrapPlayerIndex(Profile.currentPlayer);
  CopyName(PlayerNameBuffer, Profile.playerNames[Profile.currentPlayer]);

  if (!SettingsValid(ReadSettings)) std::memset(&ReadSettings, 0, sizeof(ReadSettings));
  return 1;
}

int SaveScoreFile() {
  // Both were told when the file was loaded.
  if (UnreadFilePending) return 0;
  if (BadFilePending && !KeepBadFile(nullptr)) return 0;

  SetImageHeader();
  FileImage.profile = Profile;
  std::memcpy(FileImage.highScores, HighScores, sizeof(HighScores));
  std::memcpy(FileImage.carried, ScoreCarriedBlock, sizeof(ScoreCarriedBlock));

  const std::string path = ScoreFilePath();
  std::unique_ptr<ScoreFile> file(new (std::nothrow) ScoreFile{});
  bool written = false;
  if (file) {
    file->block = FileImage;
    std::memcpy(file->magic, kScoreMagic, sizeof(kScoreMagic));
    file->settings.format = kSettingsFormat;
    file->settings.crc = Crc32(&file->settings, offsetof(SettingsRecord, crc));
    std::memcpy(file->endMagic, kScoreMagic, sizeof(kScoreMagic));
    written = win::EnsureUserDataFolder() && win::WriteFileAtomically(path.c_str(), file.get(), sizeof(ScoreFile));
  } else {
    errno = ENOMEM;
  }
  if (!written) {
    const int error = errno;
    TellFailedWrite(path, error, "the players and scores",
                    "What changed in this session (new players, progress, high scores) is lost when Kivra ends.");
    return 0;
  }
  NoteFileWritten(path);
  return 1;
}

void ClearHighScores(int table) {
  if (table < 0 || table >= kHighScoreTables) return;
  std::memset(HighScores[table], 0, sizeof(HighScores[table]));
  std::memset(FileImage.highScores[table], 0, sizeof(FileImage.highScores[table]));
}

const SettingsRecord& LoadedSettingsRecord() { return ReadSettings; }

std::string ScoreFilePath() { return win::UserDataPath(kScoreFileName); }
