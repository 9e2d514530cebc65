// Loose files on disk: names from the data files use "\\" and any case, so each path component is
// looked up as given first and then without regard to ASCII case.
#include <dirent.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "framework/pack/pack_file.h"
#include "framework/util/char_classes.h"

namespace {

bool SameIgnoringCase(const char* a, const std::string& b) {
  size_t i = 0;
  for (; a[i] != '\0'; ++i) {
    if (i >= b.size()) return false;
    if (ToUpperAscii(static_cast<unsigned char>(a[i])) !=
        ToUpperAscii(static_cast<unsigned char>(b[i]))) {
      return false;
    }
  }
  return i == b.size();
}

std::string JoinPath(const std::string& folder, const std::string& component) {
  if (folder.empty()) return component;
  if (folder.back() == '/') return folder + component;
  return folder + "/" + component;
}

bool IsFolder(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool Exists(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0;
}

// The entry of `folder` that equals `component` without regard to case; the first in byte order
// when several do, so the choice does not depend on the order the folder lists them in.
bool FindIgnoringCase(const std::string& folder, const std::string& component, bool needFolder,
                      std::string* found) {
  DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
  if (dir == nullptr) return false;
  bool any = false;
  while (const dirent* item = readdir(dir)) {
    if (std::strcmp(item->d_name, ".") == 0 || std::strcmp(item->d_name, "..") == 0) continue;
    if (!SameIgnoringCase(item->d_name, component)) continue;
    if (any && std::strcmp(item->d_name, found->c_str()) >= 0) continue;
    if (needFolder && !IsFolder(JoinPath(folder, item->d_name))) continue;
    *found = item->d_name;
    any = true;
  }
  closedir(dir);
  return any;
}

}  // namespace

bool ResolveDiskPath(const char* name, bool forWriting, std::string* resolved) {
  if (name == nullptr || name[0] == '\0' || resolved == nullptr) return false;
  std::string path(name);
  for (char& c : path) {
    if (c == '\\') c = '/';
  }

  std::vector<std::string> components;
  size_t start = 0;
  while (start <= path.size()) {
    size_t end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    if (end > start) components.push_back(path.substr(start, end - start));
    start = end + 1;
  }
  if (components.empty()) {
    if (path[0] != '/') return false;
    resolved->assign(1, '/');
    return true;
  }

  std::string current = path[0] == '/' ? "/" : "";
  for (size_t i = 0; i < components.size(); ++i) {
    const bool last = i + 1 == components.size();
    const std::string exact = JoinPath(current, components[i]);
    if (last ? Exists(exact) : IsFolder(exact)) {
      current = exact;
      continue;
    }
    std::string match;
    if (FindIgnoringCase(current, components[i], !last, &match)) {
      current = JoinPath(current, match);
    } else if (last && forWriting) {
      current = exact;
    } else {
      errno = ENOENT;
      return false;
    }
  }
  *resolved = current;
  return true;
}

std::FILE* OpenDiskFile(const char* name, const char* mode) {
  if (mode == nullptr || mode[0] == '\0') return nullptr;
  const bool forWriting = mode[0] == 'w' || mode[0] == 'a';
  std::string path;
  if (!ResolveDiskPath(name, forWriting, &path)) return nullptr;
  std::FILE* file = std::fopen(path.c_str(), mode);
  if (file == nullptr) return nullptr;
  // A folder opens for reading here but is no file to the game.
  struct stat info;
  if (fstat(fileno(file), &info) != 0 || S_ISDIR(info.st_mode)) {
    std::fclose(file);
    errno = EISDIR;
    return nullptr;
  }
  return file;
}
