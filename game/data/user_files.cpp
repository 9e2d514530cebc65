// Keeping files aside and taking over the files of an earlier run.
#include "game/data/user_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "game/data/player_notices.h"
#include "game/data/profile.h"
#include "game/data/saved_game.h"
#include "game/data/score_file.h"
#include "platform/win/atomic_file.h"
#include "platform/win/user_folders.h"

namespace {

std::string AsideName(const std::string& path, int n) {
  return n == 1 ? path + ".bad" : path + ".bad" + std::to_string(n);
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

bool SameFolder(const std::string& a, const std::string& b) {
  struct stat first;
  struct stat second;
  return stat(a.c_str(), &first) == 0 && stat(b.c_str(), &second) == 0 && first.st_dev == second.st_dev &&
         first.st_ino == second.st_ino;
}

bool Exists(const std::string& path) {
  struct stat info;
  return lstat(path.c_str(), &info) == 0;
}

// The whole file; false with errno set when it cannot be read.
bool ReadWholeFile(const std::string& path, std::string* bytes) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return false;
  bytes->clear();
  char chunk[65536];
  size_t n;
  while ((n = std::fread(chunk, 1, sizeof chunk, file)) > 0) bytes->append(chunk, n);
  const bool failed = std::ferror(file) != 0;
  const int error = errno;
  std::fclose(file);
  if (failed) errno = error != 0 ? error : EIO;
  return !failed;
}

// Copies `name` of the working directory to `target` in the user's data folder; false with errno
// set when it could not.
bool CopyIntoUserFolder(const std::string& name, const std::string& target) {
  std::string bytes;
  if (!ReadWholeFile(name, &bytes)) return false;
  if (!win::MakeFoldersFor(target, 0700)) return false;
  if (!win::WriteFileAtomically(target.c_str(), bytes.data(), bytes.size())) return false;
  std::fprintf(stderr, "kivra: took over %s of an earlier run as %s\n", ShownPath(name).c_str(),
               ShownPath(target).c_str());
  return true;
}

// "a, b, c".
std::string JoinNames(const std::vector<std::string>& names) {
  std::string text;
  for (const std::string& name : names) text += (text.empty() ? "" : ", ") + name;
  return text;
}

// The marker's text: what was taken over from `from`, and what was there already.
std::string TakenOverNote(const std::string& from, const std::vector<std::string>& copied,
                          const std::vector<std::string>& alreadyHere) {
  if (copied.empty()) {
    return "Nothing was taken over from " + from + ": its player files of an earlier run (" + JoinNames(alreadyHere) +
           ") were already here.\n";
  }
  std::string note = "Taken over from " + from + " (player files of an earlier run): " + JoinNames(copied) + ".\n";
  if (!alreadyHere.empty()) note += "Already here, so not taken over: " + JoinNames(alreadyHere) + ".\n";
  return note;
}

}  // namespace

bool KeepAside(const std::string& path, std::string* keptAs) {
  for (int n = 1; n <= kKeptAsideNames; ++n) {
    const std::string name = AsideName(path, n);
    if (MoveWithoutReplacing(path.c_str(), name.c_str())) {
      if (keptAs != nullptr) *keptAs = name;
      return true;
    }
    if (errno != EEXIST) return false;
  }
  errno = EEXIST;
  return false;
}

std::string KeepAsideFailure(int error) {
  if (error == EEXIST) {
    return "every name for keeping it aside, up to \".bad" + std::to_string(kKeptAsideNames) + "\", is taken";
  }
  return std::strerror(error);
}

std::vector<std::string> PlayerFileNames() {
  std::vector<std::string> names = {kScoreFileName};
  for (int32_t mode : {kModeQuest, kModeArcade}) {
    for (int player = 0; player < kPlayerCount; ++player) names.push_back(SavedGameName(mode, player));
  }
  return names;
}

void TakeOverEarlierFiles() {
  const std::string folder = win::UserDataFolder();
  if (SameFolder(".", folder)) return;
  const std::string marker = win::UserDataPath(kTakenOverMarker);
  if (Exists(marker)) return;

  bool allThere = true;
  std::vector<std::string> copied;
  std::vector<std::string> alreadyHere;
  for (const std::string& name : PlayerFileNames()) {
    const std::string target = win::UserDataPath(name);
    if (!Exists(name)) continue;
    if (Exists(target)) {
      alreadyHere.push_back(name);
      continue;
    }
    if (CopyIntoUserFolder(name, target)) {
      copied.push_back(name);
      continue;
    }
    const int error = errno;
    allThere = false;
    TellPlayer("Kivra could not take over the file " + ShownPath(name) + " of an earlier run into " +
               ShownPath(target) + " (" + std::strerror(error) +
               "). The file stays where it is, and Kivra tries again at its next start.");
  }
  // Without earlier files there is nothing that could be taken over twice, and nothing to note.
  if (!allThere || (copied.empty() && alreadyHere.empty())) return;
  const std::string note = TakenOverNote(ShownPath("."), copied, alreadyHere);
  if (!win::EnsureUserDataFolder() || !win::WriteFileAtomically(marker.c_str(), note.data(), note.size())) {
    const int error = errno;
    TellPlayer("Kivra could not write " + ShownPath(marker) + " (" + std::strerror(error) +
               "), which keeps the player files of an earlier run from being taken over again.");
  }
}
