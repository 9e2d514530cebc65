// Shell open through SDL_OpenURL, which starts the desktop's opener without a command shell.
#include "platform/win/shell.h"

#include <SDL.h>

#include <cctype>
#include <cstring>
#include <filesystem>
#include <mutex>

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

bool ShellOpen(const std::string& target) {
  std::string url = ShellOpenTarget(target);
  if (url.empty()) return false;
  {
    std::lock_guard<std::mutex> guard(openerLock);
    if (customOpener) return customOpener(url);
  }
  return SDL_OpenURL(url.c_str()) == 0;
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
