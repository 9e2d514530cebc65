// Path arithmetic for resource and descriptor file names.
#include "framework/util/path_utils.h"

namespace {

constexpr const char* kSeparators = "\\/";

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

bool HasDrive(const std::string& text) { return text.size() >= 2 && text[1] == ':'; }

}  // namespace

std::string DirectoryOf(const std::string& path, bool withSeparator) {
  size_t last = path.find_last_of(kSeparators);
  if (last == std::string::npos) return std::string();
  return path.substr(0, withSeparator ? last + 1 : last);
}

std::string StripTrailingSeparator(const std::string& path) {
  if (!path.empty() && IsSeparator(path.back())) return path.substr(0, path.size() - 1);
  return path;
}

std::string EnsureTrailingSeparator(const std::string& path, bool backslash) {
  if (path.empty() || IsSeparator(path.back())) return path;
  return path + (backslash ? '\\' : '/');
}

std::string ResolvePath(const std::string& path, const std::string& baseDirectory) {
  // A drive without a separator after it, as in "c:name", also counts and is returned unchanged.
  if (HasDrive(path)) return path;

  const bool backslash = path.find('\\') != std::string::npos ||
                         baseDirectory.find('\\') != std::string::npos;
  const char separator = backslash ? '\\' : '/';

  std::string drive;
  std::string directory = baseDirectory;
  // The drive is set apart so that ".." segments cut only the directory text.
  if (HasDrive(directory)) {
    drive = directory.substr(0, 2);
    directory.erase(0, 2);
  }
  if (!directory.empty() && !IsSeparator(directory.back())) directory += separator;

  // From here on a non-empty directory always ends in a separator.
  std::string rest = path;
  // With an empty base the loop does not run, so "../x" keeps its dots.
  while (!directory.empty()) {
    size_t cut = rest.find_first_of(kSeparators);
    if (cut == std::string::npos) break;
    std::string segment = rest.substr(0, cut);
    rest.erase(0, cut + 1);

    if (segment == "..") {
      // Searching from size - 2 skips the trailing separator. For "a/b/" it finds index 1, start
      // becomes 2, and erasing from there leaves "a/".
      size_t before = directory.size() >= 2 ? directory.find_last_of(kSeparators, directory.size() - 2)
                                            : std::string::npos;
      size_t start = before == std::string::npos ? 0 : before + 1;
      // A base that itself ends in ".." has no named directory to remove, so "../" grows to
      // "../../".
      if (directory.compare(start, directory.size() - 1 - start, "..") == 0) {
        directory += "..";
        directory += separator;
      } else {
        directory.erase(start);
      }
      continue;
    }
    if (segment == ".") continue;
    // An empty segment means that rest began with a separator: base "c:/a/b" and path "/x" give
    // "c:/x".
    if (segment.empty()) {
      directory.assign(1, separator);  // the root of the drive
      break;
    }
    // The first ordinary segment ends the resolving, and later dots stay as text: base "a" and
    // path "b/../c" give "a/b/../c".
    directory += segment;
    directory += separator;
    break;
  }

  std::string result = drive + directory + rest;
  for (char& c : result) {
    if (IsSeparator(c)) c = separator;
  }
  return result;
}
