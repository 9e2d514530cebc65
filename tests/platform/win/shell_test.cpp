// Shell open accepts only web addresses and existing local files.
#include "platform/win/shell.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace {

TEST(ShellOpenTest, RefusesEverythingButWebAddressesAndExistingFiles) {
  std::filesystem::path file = std::filesystem::temp_directory_path() / "kivra shell test.txt";
  std::FILE* f = std::fopen(file.c_str(), "w");
  ASSERT_NE(f, nullptr);
  std::fclose(f);

  EXPECT_EQ(win::ShellOpenTarget("https://example.invalid/a?b=c"), "https://example.invalid/a?b=c");
  EXPECT_EQ(win::ShellOpenTarget("HTTP://x"), "HTTP://x");
  EXPECT_EQ(win::ShellOpenTarget("ftp://x"), "");
  EXPECT_EQ(win::ShellOpenTarget("javascript:alert(1)"), "");
  EXPECT_EQ(win::ShellOpenTarget("missing-file.chm; rm -rf /"), "");
  EXPECT_EQ(win::ShellOpenTarget("https://x\n--flag"), "");
  EXPECT_EQ(win::ShellOpenTarget("file:///etc/passwd"), "");
  EXPECT_EQ(win::ShellOpenTarget("javascript:alert(1)//http://x"), "");
  EXPECT_EQ(win::ShellOpenTarget("https://x/\x7F"), "");
  EXPECT_EQ(win::ShellOpenTarget("https://x/a b\"c`d"), "https://x/a%20b%22c%60d");
  EXPECT_EQ(win::ShellOpenTarget(std::filesystem::temp_directory_path().string()), "");  // a folder
  std::string url = win::ShellOpenTarget(file.string());
  EXPECT_EQ(url.rfind("file:///", 0), 0u) << url;
  EXPECT_NE(url.find("kivra%20shell%20test.txt"), std::string::npos) << url;

  std::vector<std::string> opened;
  win::SetShellOpener([&](const std::string& u) {
    opened.push_back(u);
    return true;
  });
  EXPECT_TRUE(win::ShellOpen("https://example.invalid"));
  EXPECT_FALSE(win::ShellOpen("nope.chm"));
  win::SetShellOpener(nullptr);
  EXPECT_EQ(opened, std::vector<std::string>{"https://example.invalid"});
  std::filesystem::remove(file);
}

TEST(ShellOpenTest, ShellExecuteShapeReturnsAbove32OnSuccess) {
  win::SetShellOpener([](const std::string&) { return true; });
  EXPECT_GT(win::ShellExecute(nullptr, "open", "https://example.invalid", nullptr, nullptr, win::SW_SHOWNORMAL), 32);
  EXPECT_GT(win::ShellExecute(nullptr, nullptr, "https://example.invalid", nullptr, nullptr, win::SW_SHOWNORMAL), 32);
  EXPECT_LE(win::ShellExecute(nullptr, "open", "javascript:x", nullptr, nullptr, win::SW_SHOWNORMAL), 32);
  EXPECT_LE(win::ShellExecute(nullptr, "print", "https://example.invalid", nullptr, nullptr, 1), 32);
  EXPECT_LE(win::ShellExecute(nullptr, "open", "https://example.invalid", "--flag", nullptr, 1), 32);
  win::SetShellOpener([](const std::string&) { return false; });
  EXPECT_LE(win::ShellExecute(nullptr, "open", "https://example.invalid", nullptr, nullptr, 1), 32);
  win::SetShellOpener(nullptr);
}

// The real opener: a stand-in "xdg-open" on the PATH records the arguments it was started with.
TEST(ShellOpenTest, AnAddressReachesTheDesktopOpenerAsOneArgument) {
  TempWorkDir dir;
  const std::string record = (dir.path() / "opened").string();
  const std::string script = (dir.path() / "xdg-open").string();
  WriteTestFile(script, "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$1\" > \"" + record + ".part\"\nmv \"" + record + ".part\" \"" + record + "\"\n");
  ASSERT_EQ(chmod(script.c_str(), 0755), 0);
  const char* oldPath = std::getenv("PATH");
  const std::string savedPath = oldPath != nullptr ? oldPath : "";
  setenv("PATH", (dir.path().string() + ":" + savedPath).c_str(), 1);

  const std::string url = "https://example.invalid/play?level=3&score=1200&name=a=b";
  EXPECT_TRUE(win::ShellOpen(url));
  std::string got;
  for (int i = 0; i < 300 && got.empty(); ++i) {
    usleep(10000);
    got = ReadTestFile(record);
  }
  setenv("PATH", savedPath.c_str(), 1);
  EXPECT_EQ(got, "1\n" + url + "\n");
}

}  // namespace
