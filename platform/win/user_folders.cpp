// The user's data folder from the environment.
#include "platform/win/user_folders.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>

namespace win {

namespace {

// `$variable/kivra` when the variable holds an absolute path (a relative one is invalid by the
// base-directory rules and is ignored), else `~/homeFolder/kivra`; empty without either.
std::string BaseDirectoryFolder(const char* variable, const char* homeFolder) {
  if (const char* base = std::getenv(variable); base != nullptr && base[0] == '/') return std::string(base) + "/kivra";
  if (const char* home = std::getenv("HOME"); home != nullptr && home[0] != 0) {
    return std::string(home) + "/" + homeFolder + "/kivra";
  }
  return std::string();
}

}  // namespace

std::string UserDataFolder() {
  if (const char* overridden = std::getenv("KIVRA_USER_DATA"); overridden != nullptr && overridden[0] != 0) {
    std::string folder = overridden;
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    return folder;
  }
  const std::string folder = BaseDirectoryFolder("XDG_DATA_HOME", ".local/share");
  return folder.empty() ? "." : folder;
}

std::string SettingsFolder() {
  const std::string folder = BaseDirectoryFolder("XDG_CONFIG_HOME", ".config");
  return folder.empty() ? "./kivra" : folder;
}

std::string UserDataPath(const std::string& name) {
  const std::string folder = UserDataFolder();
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

bool EnsureUserDataFolder() { return MakeFolders(UserDataFolder(), 0700); }

}  // namespace win
