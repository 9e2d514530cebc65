// The archive builder and extractor: list parsing, refusals, round trip and unsafe entry names.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "framework/pack/pack_file.h"
#include "framework/util/game_alloc.h"
#include "pack_test_support.h"

using packtest::Pattern;
using packtest::ReadFile;
using packtest::WriteFile;
using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

namespace {

// Each test works in its own temporary folder, where Build turns list text into game.dat and
// Extract unpacks an archive. Both return the result code together with the printed text, so a
// test can check the messages as well as the outcome.
class PackToolsTest : public testing::Test {
 protected:
  void TearDown() override {
    for (const char* name : {"game.dat", "other.dat"}) {
      // Repeats until the call stops reporting success, so a name mounted more than once is
      // released completely.
      while (UnmountPackFile(name) == 1) {
      }
    }
    EXPECT_EQ(packtest::MountedSlots(), 0);
  }

  // Runs the builder and returns its result and output.
  std::pair<int, std::string> Build(const std::string& list) {
    WriteFile("files.lst", list);
    // gtest allows one stdout capture at a time, so nothing may leave the function between this
    // call and GetCapturedStdout.
    CaptureStdout();
    const int result = BuildPackFile("game.dat", "files.lst");
    return {result, GetCapturedStdout()};
  }

  std::pair<int, std::string> Extract(const char* archive, const char* folder) {
    CaptureStdout();
    const int result = ExtractPackFile(archive, folder);
    return {result, GetCapturedStdout()};
  }

  packtest::WorkFolder folder_;
};

TEST_F(PackToolsTest, ListLinesNameTheFilesInOrder) {
  WriteFile("a.txt", "A");
  WriteFile("sub/b.bin", Pattern(20, 1));
  WriteFile("c.txt", "C");
  // Lines that are empty or start with ';', a blank or a tab name no file, and blanks at the end
  // of a name are cut. The explicit length 7 keeps two zero bytes after c.txt, which has no line
  // end and must still be taken.
  const std::string list = std::string("a.txt\r\n\r\n; a comment\n  indented.txt\n\tTabbed.txt\n") +
                           "sub\\b.bin \t \n" + "gone.txt\n" + std::string("c.txt\0\0", 7);
  const auto [result, output] = Build(list);
  EXPECT_EQ(result, 1);
  EXPECT_EQ(output,
            "Adding a.txt\nAdding sub\\b.bin\nAdding gone.txt\nCan't read file 'gone.txt'\n"
            "Adding c.txt\n");

  ASSERT_EQ(MountPackFile("game.dat"), 1);
  const PackMountSlot& slot = *PackMountSlotAt(0);
  // Four names were announced, but the unreadable gone.txt gets no entry and doesn't fail the
  // build, so c.txt takes index 2.
  ASSERT_EQ(slot.entryCount, 3);
  EXPECT_STREQ(slot.directory[0].name, "a.txt");
  EXPECT_STREQ(slot.directory[1].name, "sub\\b.bin");
  EXPECT_STREQ(slot.directory[2].name, "c.txt");
  // With the loose copy gone, only the mounted archive can satisfy the read below, which also asks
  // in another letter case.
  std::filesystem::remove_all("sub");
  int32_t size = 0;
  unsigned char* bytes = ReadWholeFile("SUB\\B.BIN", &size);
  ASSERT_NE(bytes, nullptr);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(bytes), size), Pattern(20, 1));
  GameFree(bytes);
}

TEST_F(PackToolsTest, RefusedListsWriteNoArchive) {
  WriteFile("a.txt", "A");
  const std::string name63(59, 'n');  // + ".txt" = 63 characters
  WriteFile(name63 + ".txt", "fits");
  // 59 + 5 = 64 characters. The file exists, so its refusal can't come from a failed read.
  WriteFile(name63 + "x.txt", "one too many");
  struct Case {
    std::string list;
    std::string lastLine;
  };
  // The first two rows hold a line of 255 characters, once as a name and once as a comment, so
  // comments aren't exempt from the limit. In the last row the only file is unreadable, which
  // counts as an empty list.
  const Case cases[] = {
      {"a.txt\n" + std::string(255, 'x') + "\n", "String in list too long\n"},
      {"a.txt\n;" + std::string(254, 'x') + "\n", "String in list too long\n"},
      {"a.txt\n" + name63 + "x.txt\n", "Name too long for the archive: '" + name63 + "x.txt'\n"},
      {"; nothing\n\n", "No files in list\n"},
      {"gone.txt\n", "No files in list\n"},
  };
  for (const Case& c : cases) {
    const auto [result, output] = Build(c.list);
    EXPECT_EQ(result, 0) << c.lastLine;
    // Shorter output would make the unsigned subtraction below wrap and substr throw.
    ASSERT_GE(output.size(), c.lastLine.size());
    EXPECT_EQ(output.substr(output.size() - c.lastLine.size()), c.lastLine);
    EXPECT_FALSE(std::filesystem::exists("game.dat")) << c.lastLine;
  }
  // The longest names that fit are taken.
  std::string list(";");
  // The comment line reaches 1 + 253 = 254 characters and the name 59 + 4 = 63, each one below a
  // refused length.
  list.append(253, 'x').append("\n").append(name63).append(".txt\n");
  const auto [result, output] = Build(list);
  EXPECT_EQ(result, 1) << output;

  CaptureStdout();
  EXPECT_EQ(BuildPackFile("game.dat", "no-such.lst"), 0);
  EXPECT_EQ(GetCapturedStdout(), "Can't read file 'no-such.lst'\n");
}

TEST_F(PackToolsTest, FailedBuildKeepsThePreviousArchive) {
  WriteFile("a.txt", "A");
  ASSERT_EQ(Build("a.txt\n").first, 1);
  const std::string before = ReadFile("game.dat");
  // a.txt is acceptable, so the build fails partway through the list and not at its start.
  EXPECT_EQ(Build("a.txt\n" + std::string(300, 'y') + "\n").first, 0);
  EXPECT_EQ(ReadFile("game.dat"), before);
  EXPECT_FALSE(std::filesystem::exists("game.dat.tmp"));
}

TEST_F(PackToolsTest, ListOfMoreThan65536FilesIsRefused) {
  WriteFile("a", "x");
  std::string list;
  // The `<=` gives 65,537 lines, one too many. Repeating one name is enough, since duplicates are
  // accepted.
  for (int i = 0; i <= kPackMaxEntries; ++i) list += "a\n";
  const auto [result, output] = Build(list);
  EXPECT_EQ(result, 0);
  // The limit stops the list at the 65,537th name, before that file is read.
  const std::string tail = "Adding a\nToo many files in list\n";
  ASSERT_GE(output.size(), tail.size());
  EXPECT_EQ(output.substr(output.size() - tail.size()), tail);
  size_t added = 0;
  for (size_t at = output.find("Adding"); at != std::string::npos;
       at = output.find("Adding", at + 1)) {
    ++added;
  }
  EXPECT_EQ(added, static_cast<size_t>(kPackMaxEntries));
  EXPECT_FALSE(std::filesystem::exists("game.dat"));
}

TEST_F(PackToolsTest, ExtractorRestoresTheSameBytes) {
  // Covers both separators, nested folders, mixed letter case and a file of size 0, which must
  // still be created.
  const packtest::Files files = {
      {"sub\\deep\\File.bin", Pattern(3000, 4)}, {"top.txt", "top"}, {"Mixed/Case.TXT", ""}};
  packtest::BuildArchive("game.dat", files);
  packtest::BuildArchive("other.dat", {{"other.txt", "other"}});
  ASSERT_EQ(MountPackFile("other.dat"), 1);

  // Not const, because std::tie assigns the second run's result to these same names.
  auto [result, output] = Extract("game.dat", "out/new");
  EXPECT_EQ(result, 1);
  EXPECT_EQ(output,
            "Writing sub\\deep\\File.bin ...\nWriting top.txt ...\nWriting Mixed/Case.TXT ...\n");
  EXPECT_EQ(ReadFile("out/new/sub/deep/File.bin"), Pattern(3000, 4));
  EXPECT_EQ(ReadFile("out/new/top.txt"), "top");
  EXPECT_TRUE(std::filesystem::is_regular_file("out/new/Mixed/Case.TXT"));

  // The mount table is as it was: other.dat alone, in slot 0.
  EXPECT_EQ(packtest::MountedSlots(), 1);
  EXPECT_STREQ(PackMountSlotAt(0)->name.c_str(), "other.dat");
  EXPECT_TRUE(FileExists("other.txt"));
  // No loose top.txt lies in the working folder, so finding one would mean that game.dat had
  // stayed mounted.
  EXPECT_FALSE(FileExists("top.txt"));

  // A second run keeps what is there, even when it differs in case.
  std::filesystem::rename("out/new/top.txt", "out/new/TOP.TXT");
  WriteFile("out/new/TOP.TXT", "changed");
  std::tie(result, output) = Extract("game.dat", "out/new");
  EXPECT_EQ(result, 1);
  EXPECT_NE(output.find("File top.txt already exist : SKIPPING...\n"), std::string::npos);
  EXPECT_EQ(ReadFile("out/new/TOP.TXT"), "changed");
  // On a case-sensitive file system a plain existence test would miss TOP.TXT and put a second
  // file beside it.
  EXPECT_FALSE(std::filesystem::exists("out/new/top.txt"));
}

TEST_F(PackToolsTest, ExtractorWritesOnlyInsideItsFolder) {
  // Working one level down keeps the ".." names inside the temporary folder. sub must exist, or
  // the builder couldn't open sub/../../x2.txt.
  std::filesystem::create_directories("work/sub");
  std::filesystem::current_path("work");
  WriteFile("../outside.txt", "o");
  WriteFile("../back.txt", "b");
  WriteFile("../x2.txt", "x");
  WriteFile("fine.txt", "fine");
  const std::string absolute = (folder_.root() / "abs.txt").string();
  WriteFile(absolute, "a");
  std::string list = "../outside.txt\n..\\back.txt\nsub/../../x2.txt\nfine.txt\n";
  // A name that doesn't fit makes the builder refuse the whole list, so under a long temporary
  // path the absolute name is left out.
  const bool absoluteFits = absolute.size() < kPackNameSize;
  if (absoluteFits) list += absolute + "\n";
  const auto [built, buildOutput] = Build(list);
  ASSERT_EQ(built, 1) << buildOutput;
  // With the sources removed, a file found at one of these places later must have been written by
  // the extractor.
  for (const char* name : {"../outside.txt", "../back.txt", "../x2.txt", "fine.txt"}) {
    std::filesystem::remove(name);
  }
  std::filesystem::remove(absolute);

  const auto [result, output] = Extract("game.dat", "out");
  // Skipped names don't fail the run, and fine.txt, listed after three of them, is still
  // extracted.
  EXPECT_EQ(result, 1);
  for (const char* name : {"../outside.txt", "..\\back.txt", "sub/../../x2.txt"}) {
    EXPECT_NE(output.find(std::string("Unsafe name ") + name + " : SKIPPING...\n"),
              std::string::npos)
        << name;
  }
  if (absoluteFits) {
    EXPECT_NE(output.find("Unsafe name " + absolute + " : SKIPPING...\n"), std::string::npos);
  }
  EXPECT_EQ(ReadFile("out/fine.txt"), "fine");
  // Joined to out, "../outside.txt" would land in the working folder; taken as it stands, one
  // level higher. Both places are checked.
  for (const char* name :
       {"../outside.txt", "../back.txt", "../x2.txt", "outside.txt", "x2.txt", "back.txt"}) {
    EXPECT_FALSE(std::filesystem::exists(name)) << name;
  }
  EXPECT_FALSE(std::filesystem::exists(absolute));
  std::filesystem::current_path(folder_.root());
}

TEST_F(PackToolsTest, ExtractorOfNoArchiveKeepsTheTable) {
  packtest::BuildArchive("other.dat", {{"other.txt", "other"}});
  ASSERT_EQ(MountPackFile("other.dat"), 1);
  WriteFile("game.dat", "not an archive");
  EXPECT_EQ(Extract("game.dat", "out").first, 0);
  EXPECT_EQ(Extract("missing.dat", "out").first, 0);
  EXPECT_EQ(packtest::MountedSlots(), 1);
  EXPECT_TRUE(FileExists("other.txt"));
  // The output folder may be made only once the archive has proved readable.
  EXPECT_FALSE(std::filesystem::exists("out"));
}

}  // namespace
