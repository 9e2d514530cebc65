// The leak report's text and its file.
#include "framework/resources/leak_tracker.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "support/temp_dir.h"
#include "support/user_data_folder.h"

namespace {

using Frost::LeakTracker;

std::string FileText(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

TEST(LeakTracker, ReportListsEntriesByAddressWithByteAndBytes) {
  LeakTracker tracker;
  EXPECT_EQ(tracker.ReportText("Wed Dec 16 00:10:27 2026\n"),
            "Memory Leak Report for Wed Dec 16 00:10:27 2026\n\n"
            "-----------------------------------------------------------\n"
            "Total Unfreed: 0 bytes\n\n");
  static char block[16];
  tracker.AddAllocation(block + 8, 2, "b.cpp", 20);
  tracker.AddAllocation(block, 1, "a.cpp", 10);
  tracker.AddAllocation(block + 4, 7, std::string(100, 'x').c_str(), 30);
  tracker.RemoveAllocation(block + 4);
  EXPECT_EQ(tracker.ReportText("T\n"),
            "Memory Leak Report for T\n\n"
            "a.cpp(10) : Leak 1 byte\n"
            "b.cpp(20) : Leak 2 bytes\n"
            "-----------------------------------------------------------\n"
            "Total Unfreed: 3 bytes\n\n");
}

// In the user's data folder, made when missing: the program's folder may be read-only.
TEST(LeakTracker, WritesMemLeaksTxtInTheUserDataFolder) {
  TempWorkDir folder;
  ScopedUserDataFolder user((folder.path() / "share/kivra").string());
  LeakTracker tracker;
  // A file name longer than the record holds is cut and terminated.
  tracker.AddAllocation(&folder, 5, std::string(100, 'f').c_str(), 1);
  ASSERT_TRUE(tracker.WriteLeakReport());
  EXPECT_FALSE(std::filesystem::exists("mem_leaks.txt"));
  const std::string text = FileText(folder.path() / "share/kivra/mem_leaks.txt");
  EXPECT_EQ(text.rfind("Memory Leak Report for ", 0), 0u);
  EXPECT_NE(text.find(std::string(63, 'f') + "(1) : Leak 5 bytes\n"), std::string::npos);
  EXPECT_NE(text.find("Total Unfreed: 5 bytes\n\n"), std::string::npos);
}

// The old report is replaced whole: a link standing in its place is replaced, not written through.
TEST(LeakTracker, ReplacesTheOldReportWhole) {
  TempWorkDir folder;
  ScopedUserDataFolder user(folder.path().string());
  { std::ofstream(folder.path() / "elsewhere.txt") << "keep"; }
  std::filesystem::create_symlink(folder.path() / "elsewhere.txt", folder.path() / "mem_leaks.txt");
  LeakTracker tracker;
  ASSERT_TRUE(tracker.WriteLeakReport());
  EXPECT_EQ(FileText(folder.path() / "elsewhere.txt"), "keep");
  EXPECT_FALSE(std::filesystem::is_symlink(folder.path() / "mem_leaks.txt"));
  EXPECT_EQ(FileText(folder.path() / "mem_leaks.txt").rfind("Memory Leak Report for ", 0), 0u);
}

// The process-wide tracker lives until exit and writes its report then when asked to.
TEST(LeakTracker, TheProcessWideTrackerReportsAtExitWhenAsked) {
  TempWorkDir folder;
  ScopedUserDataFolder user(folder.path().string());
  static char block[3];
  EXPECT_EXIT(
      {
        Frost::GlobalLeakTracker.AddAllocation(block, 3, "game.cpp", 7);
        Frost::GlobalLeakTracker.reportAtExit = true;
        std::exit(0);
      },
      ::testing::ExitedWithCode(0), "");
  const std::string text = FileText(folder.path() / "mem_leaks.txt");
  EXPECT_NE(text.find("game.cpp(7) : Leak 3 bytes\n"), std::string::npos) << text;
  EXPECT_NE(text.find("Total Unfreed: 3 bytes\n\n"), std::string::npos);
  // Not asked: nothing is written.
  std::filesystem::remove(folder.path() / "mem_leaks.txt");
  EXPECT_EXIT(std::exit(0), ::testing::ExitedWithCode(0), "");
  EXPECT_FALSE(std::filesystem::exists(folder.path() / "mem_leaks.txt"));
}

}  // namespace
