// Shell open accepts only web addresses and existing local files.
#include "platform/win/shell.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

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

}  // namespace
