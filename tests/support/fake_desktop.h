// Stand-in desktop programs ("xdg-open", "xdg-mime") as shell scripts in a folder of their own,
// first on the PATH while the object lives.
#pragma once

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "support/scoped_env.h"
#include "support/temp_dir.h"

// A stand-in "xdg-open" with the given shell body; Add puts another stand-in program beside it.
// The working directory stays as it was.
class FakeDesktopOpener {
 public:
  explicit FakeDesktopOpener(const std::string& body) {
    std::filesystem::current_path(workingDirectory_);
    Add("xdg-open", body);
    const char* oldPath = std::getenv("PATH");
    path_.Set(dir_.path().string() + ":" + (oldPath != nullptr ? oldPath : ""));
  }
  void Add(const char* name, const std::string& body) {
    const std::string script = (dir_.path() / name).string();
    WriteTestFile(script, "#!/bin/sh\n" + body);
    EXPECT_EQ(chmod(script.c_str(), 0755), 0);
  }

 private:
  std::filesystem::path workingDirectory_ = std::filesystem::current_path();
  TempWorkDir dir_;
  ScopedEnv path_{"PATH", std::getenv("PATH")};
};

// A stand-in "xdg-mime" body for which the local file `file` is of `type`; `defaultProgram`, when
// not empty, is the program the type table names for it.
inline std::string FakeTypeTable(const std::string& file, const std::string& type, const std::string& defaultProgram) {
  std::string body = "[ \"$1 $2\" = \"query filetype\" ] && [ \"$3\" = \"" + file + "\" ] && { echo " + type +
                     "; exit 0; }\n";
  if (!defaultProgram.empty()) {
    body += "[ \"$2 $3\" = \"default " + type + "\" ] && { echo " + defaultProgram + "; exit 0; }\n";
  }
  return body + "exit 4\n";
}
