// The queue of notices for the player and the files whose failed writes were told.
#include "game/data/player_notices.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <set>
#include <utility>

#include "platform/win/dialogs.h"
#include "platform/win/registry.h"
#include "platform/win/user_folders.h"

namespace {

// Collects messages for the player from any thread and hands them over in one batch for display.
// One mutex guards both the queue and the set of files whose failed write was already told.
// TellFailedWrite queues a message only for the first failure of a file; later ones reach stderr
// alone until NoteFileWritten reports a successful write and removes the file from the set.
std::mutex& NoticeLock() {
  static std::mutex lock;
  return lock;
}

std::vector<std::string>& Queue() {
  static std::vector<std::string> queue;
  return queue;
}

// Files whose failed write was told and not written since (by shown path).
std::set<std::string>& ToldFiles() {
  static std::set<std::string> files;
  return files;
}

}  // namespace

void TellPlayer(const std::string& text) {
  std::fprintf(stderr, "kivra: %s\n", text.c_str());
  std::lock_guard<std::mutex> guard(NoticeLock());
  Queue().push_back(text);
}

std::vector<std::string> TakePlayerNotices() {
  std::lock_guard<std::mutex> guard(NoticeLock());
  return std::exchange(Queue(), {});
}

void ShowPlayerNoticesWithoutWindow() {
  // The loop runs over a batch already taken from the queue, so the lock is free while a box waits
  // and other threads can still add notices.
  for (const std::string& notice : TakePlayerNotices()) {
    win::MessageBox(nullptr, notice.c_str(), kPlayerNoticeCaption, win::MB_OK | win::MB_ICONWARNING);
  }
}

void TellFailedWrite(const std::string& path, int error, const std::string& what, const std::string& consequence) {
  // No path: there is no folder for the file, which the start of the run told once.
  if (path.empty()) return;
  const std::string shown = ShownPath(path);
  const std::string text =
      "Kivra could not save " + what + " to " + shown + " (" + std::strerror(error) + "). " + consequence;
  bool first = false;
  {
    // The lock must end with this block: TellPlayer takes the same non-recursive mutex and would
    // deadlock inside it. The insert yields true only when the path was not yet in the set.
    std::lock_guard<std::mutex> guard(NoticeLock());
    first = ToldFiles().insert(shown).second;
  }
  if (first) {
    TellPlayer(text);
  } else {
    std::fprintf(stderr, "kivra: %s\n", text.c_str());
  }
}

void NoteFileWritten(const std::string& path) {
  const std::string shown = ShownPath(path);
  std::lock_guard<std::mutex> guard(NoticeLock());
  ToldFiles().erase(shown);
}

std::string ShownPath(const std::string& path) {
  std::error_code error;
  const std::filesystem::path absolute = std::filesystem::absolute(path, error);
  if (error) return path;
  std::string shown = absolute.lexically_normal().string();
  // Normalising "/home/a/./data/." leaves "/home/a/data/"; dropping the last slash gives both
  // spellings one key in the told set. The size test keeps the root "/" intact.
  if (shown.size() > 1 && shown.back() == '/') shown.pop_back();
  return shown;
}

bool TellWhatCannotBeKept() {
  const bool noPlayerFolder = win::UserDataFolder().empty();
  const bool noSettingsFile = win::RegistryFilePath().empty();
  if (!noPlayerFolder && !noSettingsFile) return false;
  std::string text =
      "Kivra found no folder to keep its files in: HOME is not set, and the password database names no home "
      "for this user. ";
  if (noPlayerFolder) {
    text += "Nothing of this session is kept: the players, their progress, the high scores and the saved games";
    text += noSettingsFile ? ", and the settings, are lost when Kivra ends. Set HOME, or XDG_DATA_HOME and "
                             "XDG_CONFIG_HOME, to keep them."
                           : " are lost when Kivra ends. Set HOME or XDG_DATA_HOME to keep them.";
  } else {
    text += "The settings of this session are not kept: they are lost when Kivra ends. Set HOME or "
            "XDG_CONFIG_HOME to keep them.";
  }
  TellPlayer(text);
  // Missing settings alone are told as well but give false, because the player files still have a
  // folder.
  return noPlayerFolder;
}
