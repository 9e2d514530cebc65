// Shared by the harnesses: a private working folder for the whole process (removed at exit), the
// input written to a file in it, and the input cut into zero-terminated texts.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "platform/win/user_folders.h"
#include "tests/support/temp_dir.h"

namespace fuzz {

// Makes a fresh temporary folder the working directory, once per process, and the folder of the files
// the game writes for its players; stdout is silenced, since the tools' readers report every entry
// they skip.
inline void EnterWorkFolder() {
  static bool here = (win::SetUserDataFolder("."), true);
  static TempWorkDir folder;
  (void)here;
  static bool quiet = std::freopen("/dev/null", "w", stdout) != nullptr;
  (void)folder;
  (void)quiet;
}

inline std::string_view Bytes(const uint8_t* data, size_t size) {
  return std::string_view(reinterpret_cast<const char*>(data), size);
}

inline void WriteInput(const char* name, const uint8_t* data, size_t size) {
  WriteTestFile(name, Bytes(data, size));
}

// The input cut at every zero byte (the last piece need not end in one).
inline std::vector<std::string> SplitAtZeros(const uint8_t* data, size_t size) {
  std::vector<std::string> parts(1);
  for (size_t i = 0; i < size; ++i) {
    if (data[i] == 0) {
      parts.emplace_back();
    } else {
      parts.back() += static_cast<char>(data[i]);
    }
  }
  return parts;
}

}  // namespace fuzz
