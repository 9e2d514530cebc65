// Shell open through SDL_OpenURL, which starts the desktop's opener without a command shell.
#include "platform/win/shell.h"

#include <SDL.h>

#include <cctype>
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

}  // namespace

std::string ShellOpenTarget(const std::string& target) {
  if (target.empty()) return {};
  for (unsigned char c : target) {
    if (c < 0x20 || c == 0x7f) return {};
  }
  if (StartsWithNoCase(target, "http://") || StartsWithNoCase(target, "https://")) return target;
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

void SetShellOpener(std::function<bool(const std::string& url)> opener) {
  std::lock_guard<std::mutex> guard(openerLock);
  customOpener = std::move(opener);
}

}  // namespace win
