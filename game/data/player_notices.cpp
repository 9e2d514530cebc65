// The queue of notices for the player and the files whose failed writes were told.
#include "game/data/player_notices.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <set>
#include <utility>

#include "platform/win/dialogs.h"

namespace {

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
  for (const std::string& notice : TakePlayerNotices()) {
    win::MessageBox(nullptr, notice.c_str(), kPlayerNoticeCaption, win::MB_OK | win::MB_ICONWARNING);
  }
}

void TellFailedWrite(const std::string& path, int error, const std::string& what, const std::string& consequence) {
  const std::string shown = ShownPath(path);
  const std::string text =
      "Kivra could not save " + what + " to " + shown + " (" + std::strerror(error) + "). " + consequence;
  bool first = false;
  {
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
  if (shown.size() > 1 && shown.back() == '/') shown.pop_back();
  return shown;
}
