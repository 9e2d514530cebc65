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

#include "game/data/pack_file.h"

namespace packtest {

// A fresh folder made the working directory; the old one is restored and the folder removed.
class WorkFolder {
 public:
  WorkFolder() {
    old_ = std::filesystem::current_path();
    std::string pattern = (std::filesystem::temp_directory_path() / "kivra_pack_XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    root_ = pattern;
    std::filesystem::current_path(root_);
  }
  ~WorkFolder() {
    std::error_code ignored;
    std::filesystem::current_path(old_, ignored);
    std::filesystem::remove_all(root_, ignored);
  }
  WorkFolder(const WorkFolder&) = delete;
  WorkFolder& operator=(const WorkFolder&) = delete;

  const std::filesystem::path& root() const { return root_; }

 private:
  std::filesystem::path old_;
  std::filesystem::path root_;
};

// Writes `bytes` to `path` (relative to the working folder), creating its folders.
inline void WriteFile(const std::filesystem::path& path, std::string_view bytes) {
  if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path());
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) std::abort();
  std::fwrite(bytes.data(), 1, bytes.size(), file);
  std::fclose(file);
}

inline std::string ReadFile(const std::filesystem::path& path) {
  std::string bytes;
  if (std::FILE* file = std::fopen(path.c_str(), "rb")) {
    char chunk[4096];
    size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, file)) > 0) bytes.append(chunk, n);
    std::fclose(file);
  }
  return bytes;
}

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
