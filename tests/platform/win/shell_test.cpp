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

#include "support/fake_desktop.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"
#include "support/wait_for.h"

namespace {

// Pins down which strings may be opened and how refusals and failures are reported. The checks
// start with ShellOpenTarget alone, go on to ShellOpen and ShellExecute with a callback from
// SetShellOpener, and end with a recording script in place of the desktop's opener. The callback
// outlives the call that sets it, so both tests that install one put nullptr back at their end;
// the later tests need the real opener.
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
  // A control character refuses the whole string, and so does the DEL byte below. The space, quote
  // and backtick are percent-encoded instead, as %20, %22 and %60.
  EXPECT_EQ(win::ShellOpenTarget("https://x\n--flag"), "");
  EXPECT_EQ(win::ShellOpenTarget("file:///etc/passwd"), "");
  EXPECT_EQ(win::ShellOpenTarget("javascript:alert(1)//http://x"), "");
  EXPECT_EQ(win::ShellOpenTarget("https://x/\x7F"), "");
  EXPECT_EQ(win::ShellOpenTarget("https://x/a b\"c`d"), "https://x/a%20b%22c%60d");
  EXPECT_EQ(win::ShellOpenTarget(std::filesystem::temp_directory_path().string()), "");  // a folder
  std::string url = win::ShellOpenTarget(file.string());
  // Searching backwards from position 0 can match only at the start, so 0 means the prefix is
  // there.
  EXPECT_EQ(url.rfind("file:///", 0), 0u) << url;
  EXPECT_NE(url.find("kivra%20shell%20test.txt"), std::string::npos) << url;

  std::vector<std::string> opened;
  // The callback holds a reference to the local vector, so it must be taken out before the test
  // returns.
  win::SetShellOpener([&](const std::string& u) {
    opened.push_back(u);
    return true;
  });
  EXPECT_TRUE(win::ShellOpen("https://example.invalid"));
  EXPECT_FALSE(win::ShellOpen("nope.chm"));
  win::SetShellOpener(nullptr);
  // A single entry shows that the refused name never got as far as the callback.
  EXPECT_EQ(opened, std::vector<std::string>{"https://example.invalid"});
  std::filesystem::remove(file);
}

TEST(ShellOpenTest, ShellExecuteShapeReturnsAbove32OnSuccess) {
  win::SetShellOpener([](const std::string&) { return true; });
  EXPECT_GT(win::ShellExecute(nullptr, "open", "https://example.invalid", nullptr, nullptr, win::SW_SHOWNORMAL), 32);
  EXPECT_GT(win::ShellExecute(nullptr, nullptr, "https://example.invalid", nullptr, nullptr, win::SW_SHOWNORMAL), 32);
  EXPECT_LE(win::ShellExecute(nullptr, "open", "javascript:x", nullptr, nullptr, win::SW_SHOWNORMAL), 32);
  // The callback still answers true here, so the failure comes from the verb, and on the next line
  // from the parameters.
  EXPECT_LE(win::ShellExecute(nullptr, "print", "https://example.invalid", nullptr, nullptr, 1), 32);
  EXPECT_LE(win::ShellExecute(nullptr, "open", "https://example.invalid", "--flag", nullptr, 1), 32);
  win::SetShellOpener([](const std::string&) { return false; });
  EXPECT_LE(win::ShellExecute(nullptr, "open", "https://example.invalid", nullptr, nullptr, 1), 32);
  win::SetShellOpener(nullptr);
}

// The real opener: the stand-in records the arguments it was started with.
std::string OpenedBy(const std::string& record) {
  std::string got;
  // The condition stores what it read, so the text that ended the wait is the text returned.
  EXPECT_TRUE(WaitFor("the desktop opener to run", [&] { return !(got = ReadTestFile(record)).empty(); }));
  return got;
}

std::string RecordingOpener(const std::string& record) {
  // Writes the argument count and the first argument on two lines. The rename at the end keeps a
  // polling reader from seeing a half-written record.
  return "printf '%s\\n' \"$#\" \"$1\" > \"" + record + ".part\"\nmv \"" + record + ".part\" \"" + record + "\"\n";
}

TEST(ShellOpenTest, AnAddressReachesTheDesktopOpenerAsOneArgument) {
  TempWorkDir records;
  const std::string record = (records.path() / "opened").string();
  FakeDesktopOpener opener(RecordingOpener(record));
  // An unquoted & would end a shell command early, so a count of 1 with the full address proves it
  // was passed whole.
  const std::string url = "https://example.invalid/play?level=3&score=1200&name=a=b";
  EXPECT_TRUE(win::ShellOpen(url));
  EXPECT_EQ(OpenedBy(record), "1\n" + url + "\n");
}

// Without an opener nothing can open; a local file whose type has no program on the desktop is
// refused before the opener runs, one whose type has a program is opened. Each failure says which.
TEST(ShellOpenTest, NoOpenerOrNoProgramForTheFilesTypeIsAFailure) {
  TempWorkDir records;
  const std::string record = (records.path() / "opened").string();
  const std::string file = (records.path() / "help.chm").string();
  WriteTestFile(file, "help");
  win::ShellOpenFailure failure = win::ShellOpenFailure::kNone;
  {
    TempWorkDir empty;
    ScopedEnv path("PATH", empty.path().string());
    EXPECT_FALSE(win::ShellOpen("https://example.invalid", &failure));
    EXPECT_EQ(failure, win::ShellOpenFailure::kNoOpener);
    // Cleared so that the next check cannot pass on the value left by the previous call.
    failure = win::ShellOpenFailure::kNone;
    EXPECT_FALSE(win::ShellOpen(file, &failure));
    EXPECT_EQ(failure, win::ShellOpenFailure::kNoOpener);
  }
  EXPECT_FALSE(win::ShellOpen("nope.chm", &failure));
  EXPECT_EQ(failure, win::ShellOpenFailure::kRefused);
  FakeDesktopOpener opener(RecordingOpener(record));
  opener.Add("xdg-mime", FakeTypeTable(file, "application/vnd.ms-htmlhelp", ""));
  EXPECT_FALSE(win::ShellOpen(file, &failure));
  EXPECT_EQ(failure, win::ShellOpenFailure::kNoProgramForType);
  EXPECT_TRUE(win::ShellOpen("https://example.invalid", &failure));  // an address is not looked up
  // The variable held kNoProgramForType before this call, so success has to write kNone itself.
  EXPECT_EQ(failure, win::ShellOpenFailure::kNone);
  EXPECT_EQ(OpenedBy(record), "1\nhttps://example.invalid\n");
  // Without this, the next wait would end at once on the record of the web address.
  std::remove(record.c_str());
  opener.Add("xdg-mime", FakeTypeTable(file, "application/vnd.ms-htmlhelp", "viewer.desktop"));
  EXPECT_TRUE(win::ShellOpen(file));
  EXPECT_EQ(OpenedBy(record), "1\n" + win::ShellOpenTarget(file) + "\n");
}

}  // namespace
