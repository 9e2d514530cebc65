// Shell open through SDL_OpenURL, which starts the desktop's opener without a command shell.
#include "platform/win/shell.h"

#include <SDL.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <vector>

extern char** environ;

namespace win {
namespace {

std::mutex openerLock;
std::function<bool(const std::string&)> customOpener;

bool StartsWithNoCase(const std::string& s, const char* prefix) {
  for (size_t i = 0; prefix[i] != 0; ++i) {
    if (i >= s.size()) return false;
    if (std::tolower(static_cast<unsigned char>(s[i])) != prefix[i]) return false;
  }
  return true;
}

// Percent-encodes every byte outside the unreserved set and "/".
std::string FileUrl(const std::string& absolute) {
  static const char hex[] = "0123456789ABCDEF";
  std::string url = "file://";
  for (unsigned char c : absolute) {
    if (std::isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
      url += static_cast<char>(c);
    } else {
      url += '%';
      url += hex[c >> 4];
      url += hex[c & 15];
    }
  }
  return url;
}

// Percent-encodes the bytes that are never valid in an address, so that the opener (a script on
// many desktops) gets nothing it could take for syntax of its own.
std::string EncodeUnsafe(const std::string& url) {
  static const char hex[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : url) {
    if (c == ' ' || c == '"' || c == '<' || c == '>' || c == '\\' || c == '^' || c == '`' ||
        c == '{' || c == '|' || c == '}' || c >= 0x80) {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

// True when `program` is an executable file in a folder of the PATH.
bool OnPath(const char* program) {
  const char* path = std::getenv("PATH");
  if (path == nullptr) return false;
  std::string folders = path;
  size_t start = 0;
  while (start <= folders.size()) {
    size_t end = folders.find(':', start);
    if (end == std::string::npos) end = folders.size();
    const std::string folder = folders.substr(start, end - start);
    const std::string candidate = (folder.empty() ? std::string(".") : folder) + "/" + program;
    if (access(candidate.c_str(), X_OK) == 0) return true;
    start = end + 1;
  }
  return false;
}

// The first line a program prints when run with these arguments (no shell between), or empty
// when it cannot be started, fails or prints nothing.
std::string FirstLineOf(const std::vector<std::string>& arguments) {
  int pipeEnds[2];
  if (pipe2(pipeEnds, O_CLOEXEC) != 0) return {};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  std::vector<char*> argv;
  for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t child = 0;
  const int spawned = posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(pipeEnds[1]);
  std::string output;
  if (spawned == 0) {
    char buffer[512];
    ssize_t got = 0;
    while (output.size() < 4096 && (got = read(pipeEnds[0], buffer, sizeof buffer)) != 0) {
      if (got < 0) {
        if (errno == EINTR) continue;
        break;
      }
      output.append(buffer, static_cast<size_t>(got));
    }
  }
  close(pipeEnds[0]);
  if (spawned != 0) return {};
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return {};
  output = output.substr(0, output.find('\n'));
  while (!output.empty() && std::isspace(static_cast<unsigned char>(output.back()))) output.pop_back();
  return output;
}

// Hands the address to the desktop's opener, which SDL starts detached (no shell). A local file
// whose type the desktop knows but has no program for is refused first, since the opener would
// start nothing for it.
ShellOpenFailure OpenWithDesktop(const std::string& url, const std::string& localFile) {
  if (!OnPath("xdg-open")) return ShellOpenFailure::kNoOpener;
  if (!localFile.empty() && OnPath("xdg-mime")) {
    const std::string type = FirstLineOf({"xdg-mime", "query", "filetype", localFile});
    if (!type.empty() && FirstLineOf({"xdg-mime", "query", "default", type}).empty()) {
      return ShellOpenFailure::kNoProgramForType;
    }
  }
  return SDL_OpenURL(url.c_str()) == 0 ? ShellOpenFailure::kNone : ShellOpenFailure::kOpenerFailed;
}

}  // namespace

std::string ShellOpenTarget(const std::string& target) {
  if (target.empty()) return {};
  for (unsigned char c : target) {
    if (c < 0x20 || c == 0x7f) return {};
  }
  if (StartsWithNoCase(target, "http://") || StartsWithNoCase(target, "https://")) return EncodeUnsafe(target);
  std::error_code ec;
  std::filesystem::path path(target);
  if (!std::filesystem::is_regular_file(path, ec)) return {};
  std::filesystem::path absolute = std::filesystem::absolute(path, ec);
  if (ec) return {};
  return FileUrl(absolute.lexically_normal().string());
}

bool ShellOpen(const std::string& target, ShellOpenFailure* failure) {
  ShellOpenFailure unused;
  ShellOpenFailure& why = failure != nullptr ? *failure : unused;
  std::string url = ShellOpenTarget(target);
  if (url.empty()) {
    why = ShellOpenFailure::kRefused;
    return false;
  }
  {
    std::lock_guard<std::mutex> guard(openerLock);
    if (customOpener) {
      why = customOpener(url) ? ShellOpenFailure::kNone : ShellOpenFailure::kOpenerFailed;
      return why == ShellOpenFailure::kNone;
    }
  }
  std::string localFile;
  if (url.rfind("file://", 0) == 0) {
    std::error_code ec;
    localFile = std::filesystem::absolute(target, ec).lexically_normal().string();
  }
  why = OpenWithDesktop(url, localFile);
  return why == ShellOpenFailure::kNone;
}

intptr_t ShellExecute(HWND, const char* verb, const char* file, const char* parameters, const char*, int) {
  constexpr intptr_t kSuccess = 42;
  constexpr intptr_t kRefused = 2;
  constexpr intptr_t kAccessDenied = 5;
  constexpr intptr_t kNoAssociation = 31;
  if (verb != nullptr && verb[0] != 0 && std::strcmp(verb, "open") != 0) return kAccessDenied;
  if (parameters != nullptr && parameters[0] != 0) return kAccessDenied;
  if (file == nullptr || ShellOpenTarget(file).empty()) return kRefused;
  return ShellOpen(file) ? kSuccess : kNoAssociation;
}

void SetShellOpener(std::function<bool(const std::string& url)> opener) {
  std::lock_guard<std::mutex> guard(openerLock);
  customOpener = std::move(opener);
}

}  // namespace win
