// Whole-file replacement and the folder helper.
#include "platform/win/atomic_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/temp_dir.h"

namespace {

TEST(AtomicFileTest, ReplacesWholeAndLeavesNoTemporary) {
  TempWorkDir dir;
  // The first content is far longer than the second, 5000 bytes against 3, so a write that
  // overlaid the old file instead of replacing it would leave a tail and fail the second
  // comparison.
  const std::string first(5000, '\xA5');
  const std::string second = "\x01\x02\x03";
  ASSERT_TRUE(win::WriteFileAtomically("target.bin", first.data(), first.size()));
  EXPECT_EQ(ReadTestFile("target.bin"), first);
  ASSERT_TRUE(win::WriteFileAtomically("target.bin", second.data(), second.size()));
  EXPECT_EQ(ReadTestFile("target.bin"), second);
  // A null pointer is accepted when the size is zero, and the result is an existing empty file.
  ASSERT_TRUE(win::WriteFileAtomically("empty.bin", nullptr, 0));
  EXPECT_EQ(std::filesystem::file_size("empty.bin"), 0u);
  EXPECT_FALSE(std::filesystem::exists("target.bin.tmp"));

  EXPECT_FALSE(win::WriteFileAtomically("no-such-folder/target.bin", second.data(), second.size()));
  std::filesystem::create_directory("a-folder");
  // A folder already holds the target name, so the write must fail, remove its temporary and leave
  // the folder standing.
  EXPECT_FALSE(win::WriteFileAtomically("a-folder", second.data(), second.size())) << "rename over a folder";
  EXPECT_FALSE(std::filesystem::exists("a-folder.tmp"));
  EXPECT_TRUE(std::filesystem::is_directory("a-folder"));
}

TEST(AtomicFileTest, EnsureFolderCreatesOnce) {
  TempWorkDir dir;
  EXPECT_TRUE(win::EnsureFolder("data"));
  // A folder that already exists counts as success.
  EXPECT_TRUE(win::EnsureFolder("data"));
  EXPECT_TRUE(std::filesystem::is_directory("data"));
  WriteTestFile("plain", "\x01");
  // The name is taken by a plain file, so existence alone is not enough for success.
  EXPECT_FALSE(win::EnsureFolder("plain"));
}

}  // namespace
