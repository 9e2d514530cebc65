// Keeping files aside and taking over the files of an earlier run.
#include "game/data/user_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "game/data/game_state.h"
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

// The most bytes a player file can hold: a score file or a saved game as the game writes them.
size_t LargestPlayerFile(const std::string& name) {
  return name == kScoreFileName ? sizeof(ScoreFile) : static_cast<size_t>(kGameStateBlockSize);
}

// The whole of a player file. Only a regular file of at most `largest` bytes is read: a FIFO (which
// would hang the start), a device (which never ends) or a file too large for a player file is
// refused with `refused` saying why. False with errno set (and `refused` empty) when it cannot be
// read.
bool ReadPlayerFile(const std::string& path, size_t largest, std::string* bytes, std::string* refused) {
  refused->clear();
  // Not blocking: opening a FIFO without a writer would wait for one.
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  struct Closer {
    int fd;
    ~Closer() {
      const int error = errno;  // what the caller is told
      close(fd);
      errno = error;
    }
  } closer{fd};
  struct stat info;
  if (fstat(fd, &info) != 0) return false;
  const std::string tooLarge = "it is larger than a player file can be (" + std::to_string(largest) + " bytes)";
  if (!S_ISREG(info.st_mode) || static_cast<uint64_t>(info.st_size) > largest) {
    *refused = S_ISREG(info.st_mode) ? tooLarge : "it is not a regular file";
    return false;
  }
  // At most one byte more than a player file can have, which tells a file that grew since.
  bytes->clear();
  char chunk[65536];
  for (size_t want; (want = std::min(sizeof chunk, largest + 1 - bytes->size())) > 0;) {
    const ssize_t n = read(fd, chunk, want);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) break;
    bytes->append(chunk, static_cast<size_t>(n));
  }
  if (bytes->size() > largest) {
    *refused = tooLarge;
    return false;
  }
  return true;
}

// Copies `name` of the working directory to `target` in the user's data folder; false with errno
// set when it could not, or with `refused` saying why it is no player file.
bool CopyIntoUserFolder(const std::string& name, const std::string& target, std::string* refused) {
  std::string bytes;
  if (!ReadPlayerFile(name, LargestPlayerFile(name), &bytes, refused)) return false;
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

// The marker's text: what was taken over from `from`, what was there already and what was left as
// no player file.
std::string TakenOverNote(const std::string& from, const std::vector<std::string>& copied,
                          const std::vector<std::string>& alreadyHere, const std::vector<std::string>& left) {
  std::string note;
  if (copied.empty() && !alreadyHere.empty()) {
    note = "Nothing was taken over from " + from + ": its player files of an earlier run (" + JoinNames(alreadyHere) +
           ") were already here.\n";
  } else if (copied.empty()) {
    note = "Nothing was taken over from " + from + ".\n";
  } else {
    note = "Taken over from " + from + " (player files of an earlier run): " + JoinNames(copied) + ".\n";
    if (!alreadyHere.empty()) note += "Already here, so not taken over: " + JoinNames(alreadyHere) + ".\n";
  }
  if (!left.empty()) note += "Left there, as no player files: " + JoinNames(left) + ".\n";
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
  std::vector<std::string> left;
  for (const std::string& name : PlayerFileNames()) {
    const std::string target = win::UserDataPath(name);
    if (!Exists(name)) continue;
    if (Exists(target)) {
      alreadyHere.push_back(name);
      continue;
    }
    std::string refused;
    if (CopyIntoUserFolder(name, target, &refused)) {
      copied.push_back(name);
      continue;
    }
    if (!refused.empty()) {
      // Trying again would find the same: it is told once, and the marker names it.
      left.push_back(name);
      TellPlayer("Kivra did not take over the file " + ShownPath(name) + " of an earlier run: " + refused +
                 ". It stays where it is; the players, scores or game it was to hold are not there.");
      continue;
    }
    const int error = errno;
    allThere = false;
    TellPlayer("Kivra could not take over the file " + ShownPath(name) + " of an earlier run into " +
               ShownPath(target) + " (" + std::strerror(error) +
               "). The file stays where it is, and Kivra tries again at its next start.");
  }
  // Without earlier files there is nothing that could be taken over twice, and nothing to note.
  if (!allThere || (copied.empty() && alreadyHere.empty() && left.empty())) return;
  const std::string note = TakenOverNote(ShownPath("."), copied, alreadyHere, left);
  if (!win::EnsureUserDataFolder() || !win::WriteFileAtomically(marker.c_str(), note.data(), note.size())) {
    const int error = errno;
    TellPlayer("Kivra could not write " + ShownPath(marker) + " (" + std::strerror(error) +
               "), which keeps the player files of an earlier run from being taken over again.");
  }
}
