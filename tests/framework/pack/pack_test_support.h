// Fixtures for the pack file tests: a temporary working folder, loose files written byte for byte,
// and archives made with the project's own builder.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "framework/pack/pack_file.h"
#include "support/temp_dir.h"

namespace packtest {

// A fresh folder made the working directory.
class WorkFolder : public TempWorkDir {
 public:
  const std::filesystem::path& root() const { return path(); }
};

inline void WriteFile(const std::filesystem::path& path, std::string_view bytes) { WriteTestFile(path, bytes); }
inline std::string ReadFile(const std::filesystem::path& path) { return ReadTestFile(path); }

// Bytes 0..n-1 of a pattern that differs per seed, so misplaced reads show.
inline std::string Pattern(size_t n, unsigned seed) {
  std::string bytes(n, '\0');
  for (size_t i = 0; i < n; ++i) bytes[i] = static_cast<char>((i * 7 + seed * 31 + 1) & 0xFF);
  return bytes;
}

using Files = std::vector<std::pair<std::string, std::string>>;

// Writes each file under its name, lists them and builds `archive` from the list; the loose
// files and the list are removed again, so later lookups can only find the archive's copies.
inline void BuildArchive(const std::string& archive, const Files& files) {
  std::string list;
  for (const auto& [name, bytes] : files) {
    std::string path = name;
    for (char& c : path) {
      if (c == '\\') c = '/';
    }
    WriteFile(path, bytes);
    list += name + "\n";
  }
  WriteFile("build.lst", list);
  testing::internal::CaptureStdout();
  const int built = BuildPackFile(archive.c_str(), "build.lst");
  testing::internal::GetCapturedStdout();
  ASSERT_EQ(built, 1);
  for (const auto& [name, bytes] : files) {
    std::string path = name;
    for (char& c : path) {
      if (c == '\\') c = '/';
    }
    std::filesystem::remove(path);
  }
  std::filesystem::remove("build.lst");
}

inline bool SlotFree(int index) { return PackMountSlotAt(index)->stream == nullptr; }

inline int MountedSlots() {
  int count = 0;
  for (int i = 0; i < kPackMountSlots; ++i) count += SlotFree(i) ? 0 : 1;
  return count;
}

}  // namespace packtest
