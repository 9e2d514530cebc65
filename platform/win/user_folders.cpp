// The user's data folder from the environment.
#include "platform/win/user_folders.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>

namespace win {

std::string UserDataFolder() {
  if (const char* overridden = std::getenv("KIVRA_USER_DATA"); overridden != nullptr && overridden[0] != 0) {
    std::string folder = overridden;
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    return folder;
  }
  // A relative XDG_DATA_HOME is invalid by the base-directory rules and is ignored.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg != nullptr && xdg[0] == '/') {
    return std::string(xdg) + "/kivra";
  }
  if (const char* home = std::getenv("HOME"); home != nullptr && home[0] != 0) {
    return std::string(home) + "/.local/share/kivra";
  }
  return ".";
}

std::string SettingsFolder() {
  // As for the data folder, a relative XDG_CONFIG_HOME is ignored.
  if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg != nullptr && xdg[0] == '/') {
    return std::string(xdg) + "/kivra";
  }
  if (const char* home = std::getenv("HOME"); home != nullptr && home[0] != 0) {
    return std::string(home) + "/.config/kivra";
  }
  return "./kivra";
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

bool EnsureUserDataFolder() { return MakeFolders(UserDataFolder(), 0700); }

}  // namespace win
