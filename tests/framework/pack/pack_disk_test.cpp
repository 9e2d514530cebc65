// Loose files: names resolved component by component without regard to case, "\" as "/".
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "framework/pack/pack_file.h"
#include "pack_test_support.h"

using packtest::ReadFile;
using packtest::WriteFile;

namespace {

class PackDiskTest : public testing::Test {
 protected:
  void SetUp() override {
    WriteFile("Data/Levels/aq01.p00", "block");
    WriteFile("Data/readme.txt", "readme");
  }

  std::string ReadThrough(const char* name) {
    std::FILE* file = OpenDiskFile(name, "rb");
    if (file == nullptr) return "<none>";
    std::string bytes;
    char chunk[64];
    size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, file)) > 0) bytes.append(chunk, n);
    std::fclose(file);
    return bytes;
  }

  packtest::WorkFolder folder_;
};

TEST_F(PackDiskTest, ResolvesEachComponentWithoutCase) {
  for (const char* name :
       {"Data/Levels/aq01.p00", "DATA\\LEVELS\\AQ01.P00", "data/levels\\Aq01.P00",
        "./DATA//levels/AQ01.P00", "Data/../DATA/Levels/AQ01.P00"}) {
    EXPECT_EQ(ReadThrough(name), "block") << name;
  }
  std::string resolved;
  ASSERT_TRUE(ResolveDiskPath("DATA\\LEVELS\\AQ01.P00", false, &resolved));
  EXPECT_EQ(resolved, "Data/Levels/aq01.p00");

  const std::string absolute = (folder_.root() / "DATA\\README.TXT").string();
  EXPECT_EQ(ReadThrough(absolute.c_str()), "readme");
}

TEST_F(PackDiskTest, AnExactMatchWinsOverOneWithoutCase) {
  WriteFile("Data/Readme.TXT", "second");
  EXPECT_EQ(ReadThrough("Data/readme.txt"), "readme");
  EXPECT_EQ(ReadThrough("Data/Readme.TXT"), "second");
  // Without an exact match the first in byte order is taken: "Readme.TXT" < "readme.txt".
  EXPECT_EQ(ReadThrough("data/README.TXT"), "second");

  // A folder and a file that differ only in case: a folder is needed in the middle of a path.
  WriteFile("data", "a file named like the folder");
  EXPECT_EQ(ReadThrough("DATA/readme.txt"), "readme");
}

TEST_F(PackDiskTest, MissingNamesAndFoldersOpenNothing) {
  EXPECT_EQ(OpenDiskFile("Data/missing.txt", "rb"), nullptr);
  EXPECT_EQ(OpenDiskFile("Nope/readme.txt", "rb"), nullptr);
  EXPECT_EQ(OpenDiskFile("Data/readme.txt/x", "rb"), nullptr);
  EXPECT_EQ(OpenDiskFile("DATA", "rb"), nullptr);  // a folder is no file
  EXPECT_FALSE(DiskFileExists("data/levels"));
  EXPECT_EQ(OpenDiskFile("", "rb"), nullptr);
  EXPECT_EQ(OpenDiskFile(nullptr, "rb"), nullptr);
  EXPECT_EQ(OpenDiskFile("Data/readme.txt", nullptr), nullptr);
  std::string resolved;
  ASSERT_TRUE(ResolveDiskPath("\\", false, &resolved));
  EXPECT_EQ(resolved, "/");
  EXPECT_EQ(OpenDiskFile("\\", "rb"), nullptr);
}

TEST_F(PackDiskTest, WritingResolvesFoldersAndKeepsANewNameAsGiven) {
  std::FILE* file = OpenDiskFile("DATA\\LEVELS\\New.SAV", "wb");
  ASSERT_NE(file, nullptr);
  std::fputs("saved", file);
  std::fclose(file);
  EXPECT_EQ(ReadFile("Data/Levels/New.SAV"), "saved");

  // An existing file of another case is written, not joined by a second one.
  file = OpenDiskFile("DATA\\LEVELS\\AQ01.P00", "wb");
  ASSERT_NE(file, nullptr);
  std::fputs("new block", file);
  std::fclose(file);
  EXPECT_EQ(ReadFile("Data/Levels/aq01.p00"), "new block");
  EXPECT_FALSE(std::filesystem::exists("Data/Levels/AQ01.P00"));

  file = OpenDiskFile("data/readme.TXT", "ab");
  ASSERT_NE(file, nullptr);
  std::fputs("+", file);
  std::fclose(file);
  EXPECT_EQ(ReadFile("Data/readme.txt"), "readme+");

  // Folders are not created.
  EXPECT_EQ(OpenDiskFile("Other/new.txt", "wb"), nullptr);
  EXPECT_FALSE(std::filesystem::exists("Other"));
}

}  // namespace
