// Loading, saving and defaults of the score file.
#include "game/data/score_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "game/data/crc32.h"
#include "game/data/high_scores.h"
#include "platform/win/atomic_file.h"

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

// The n-th name a refused file may be kept under: "KIVRA.SCO.bad", then "KIVRA.SCO.bad2" and on.
std::string BadFileName(int n) {
  return n == 1 ? std::string(kBadScoreFileName) : std::string(kBadScoreFileName) + std::to_string(n);
}

// Renames `from` to `to` unless `to` exists (errno EEXIST then). A file system that cannot rename
// without replacing gets a hard link and an unlink, which never replace either.
bool MoveWithoutReplacing(const char* from, const char* to) {
  if (renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE) == 0) return true;
  if (errno != EINVAL && errno != ENOSYS) return false;
  if (link(from, to) != 0) return false;
  unlink(from);
  return true;
}

// Moves a refused file aside under the first free name, so that an earlier refused file is never
// replaced. False while it still stands where the next save would replace it.
bool KeepBadFile() {
  for (int n = 1; n <= kBadScoreFileNames; ++n) {
    if (MoveWithoutReplacing(kScoreFileName, BadFileName(n).c_str()) || errno == ENOENT) {
      BadFilePending = false;
      return true;
    }
    if (errno != EEXIST) break;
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

int FailLoad(std::FILE* file) {
  if (file != nullptr) std::fclose(file);
  ResetScoreFile();
  KeepBadFile();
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
  std::FILE* file = std::fopen(kScoreFileName, "rb");
  if (file == nullptr) {
    UnreadFilePending = errno != ENOENT;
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
    return FailLoad(file);
  }
  std::fclose(file);

  std::memcpy(FileImage.innerMagic, kScoreMagic, sizeof(kScoreMagic));
  if (std::memcmp(FileImage.magic, kScoreMagic, sizeof(kScoreMagic)) != 0 ||
      std::memcmp(endMagic, kScoreMagic, sizeof(kScoreMagic)) != 0) {
    return FailLoad(nullptr);
  }
  if (!ProfileWithinLimits(FileImage.profile)) return FailLoad(nullptr);

  Profile = FileImage.profile;
  TerminateProfileNames(Profile);
  std::memcpy(ScoreCarriedBlock, FileImage.carried, sizeof(ScoreCarriedBlock));

  for (int t = 0; t < kHighScoreTables; ++t) {
    for (int r = 0; r < kHighScoreRows; ++r) {
      HighScoreEntry& entry = HighScores[t][r];
      entry = FileImage.highScores[t][r];
      if (!CheckHighScoreEntry(entry)) return FailLoad(nullptr);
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
  if (UnreadFilePending) return 0;
  if (BadFilePending && !KeepBadFile()) return 0;

  SetImageHeader();
  FileImage.profile = Profile;
  std::memcpy(FileImage.highScores, HighScores, sizeof(HighScores));
  std::memcpy(FileImage.carried, ScoreCarriedBlock, sizeof(ScoreCarriedBlock));

  std::unique_ptr<ScoreFile> file(new (std::nothrow) ScoreFile{});
  if (!file) return 0;
  file->block = FileImage;
  std::memcpy(file->magic, kScoreMagic, sizeof(kScoreMagic));
  file->settings.format = kSettingsFormat;
  file->settings.crc = Crc32(&file->settings, offsetof(SettingsRecord, crc));
  std::memcpy(file->endMagic, kScoreMagic, sizeof(kScoreMagic));
  return win::WriteFileAtomically(kScoreFileName, file.get(), sizeof(ScoreFile)) ? 1 : 0;
}

void ClearHighScores(int table) {
  if (table < 0 || table >= kHighScoreTables) return;
  std::memset(HighScores[table], 0, sizeof(HighScores[table]));
  std::memset(FileImage.highScores[table], 0, sizeof(FileImage.highScores[table]));
}

const SettingsRecord& LoadedSettingsRecord() { return ReadSettings; }
