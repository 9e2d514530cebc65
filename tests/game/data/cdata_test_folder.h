// A temporary working folder for data-file tests, with byte-exact file helpers.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "support/temp_dir.h"

// Writes and reads through full paths, while the code under test uses bare names in the working
// directory; both must mean the same folder. Bytes pass through string_view, so embedded zeros
// survive.
class TestDataFolder : public TempWorkDir {
 public:
  void Write(const std::string& name, std::string_view bytes) const { WriteTestFile(path() / name, bytes); }
  std::string Read(const std::string& name) const { return ReadTestFile(path() / name); }
  bool Exists(const std::string& name) const { return std::filesystem::exists(path() / name); }
  std::string Path(const std::string& name) const { return (path() / name).string(); }
};
