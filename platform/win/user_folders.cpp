// The user's data and settings folders, from the environment or the password database.
#include "platform/win/user_folders.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <mutex>
#include <utility>
#include <vector>

namespace win {

namespace {

// The home that the password database names for the real user id, when it is an absolute path.
std::string PasswordDatabaseHome() {
  long size = sysconf(_SC_GETPW_R_SIZE_MAX);
  std::vector<char> buffer(size > 0 ? static_cast<size_t>(size) : 4096);
  passwd entry{};
  passwd* found = nullptr;
  int error;
  while ((error = getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found)) == ERANGE &&
         buffer.size() < (1u << 20)) {
    buffer.resize(buffer.size() * 2);
  }
  if (error != 0 || found == nullptr || found->pw_dir == nullptr || found->pw_dir[0] != '/') return std::string();
  return found->pw_dir;
}

// `$variable/kivra` when the variable holds an absolute path (a relative one is invalid by the
// base-directory rules and is ignored), else `home/homeFolder/kivra`; empty without either.
std::string BaseDirectoryFolder(const char* variable, const char* homeFolder) {
  if (const char* base = std::getenv(variable); base != nullptr && base[0] == '/') return std::string(base) + "/kivra";
  const std::string home = HomeFolder();
  return home.empty() ? std::string() : home + "/" + homeFolder + "/kivra";
}

// The folder SetUserDataFolder names, empty when none; a test may set it while the game's threads
// read it. Never destroyed: the leak tracker writes its report into the folder at exit, after the
// file's own statics are gone.
std::mutex setFolderLock;
std::string& SetFolder() {
  static std::string* folder = new std::string();
  return *folder;
}

}  // namespace

std::string HomeFolder() {
  if (const char* home = std::getenv("HOME"); home != nullptr && home[0] == '/') return home;
  return PasswordDatabaseHome();
}

std::string UserDataFolder() {
  {
    const std::lock_guard<std::mutex> hold(setFolderLock);
    if (!SetFolder().empty()) return SetFolder();
  }
  return BaseDirectoryFolder("XDG_DATA_HOME", ".local/share");
}

std::string SetUserDataFolder(const std::string& folder) {
  std::string trimmed = folder;
  while (trimmed.size() > 1 && trimmed.back() == '/') trimmed.pop_back();
  const std::lock_guard<std::mutex> hold(setFolderLock);
  std::swap(SetFolder(), trimmed);
  return trimmed;
}

std::string SettingsFolder() { return BaseDirectoryFolder("XDG_CONFIG_HOME", ".config"); }

std::string UserDataPath(const std::string& name) {
  const std::string folder = UserDataFolder();
  if (folder.empty()) return std::string();
  if (folder == ".") return name;
  if (folder == "/") return "/" + name;
  return folder + "/" + name;
}

bool MakeFolders(const std::string& path, unsigned mode) {
  if (path.empty()) return false;
  struct stat info;
  if (stat(path.c_str(), &info) == 0) {
    if (S_ISDIR(info.st_mode)) return true;
    errno = ENOTDIR;
    return false;
  }
  const size_t slash = path.find_last_of('/');
  if (slash != std::string::npos && slash > 0 && !MakeFolders(path.substr(0, slash), mode)) return false;
  if (mkdir(path.c_str(), static_cast<mode_t>(mode)) == 0) return true;
  return errno == EEXIST && stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::string FolderOf(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

bool MakeFoldersFor(const std::string& path, unsigned mode) { return MakeFolders(FolderOf(path), mode); }

bool EnsureUserDataFolder() {
  const std::string folder = UserDataFolder();
  if (folder.empty()) {
    errno = ENOENT;
    return false;
  }
  return MakeFolders(folder, 0700);
}

}  // namespace win
