// The process services: program path with truncation, working directory, command line, built-in
// libraries, debugger output, threads and their priorities.
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/win/clock.h"
#include "platform/win/last_error.h"
#include "platform/win/module.h"
#include "platform/win/threads.h"
#include "support/temp_dir.h"

namespace {

using namespace win;

TEST(ProcessTest, ProgramPathIsWholeOrReportedCut) {
  char path[4096];
  const DWORD length = GetModuleFileName(nullptr, path, sizeof path);
  ASSERT_GT(length, 0u);
  EXPECT_EQ(std::filesystem::path(path), std::filesystem::canonical("/proc/self/exe"));
  // The program's own module handle means the same as null.
  EXPECT_EQ(GetModuleFileName(GetModuleHandle(nullptr), path, sizeof path), length);

  char small[8];
  // An answer equal to the buffer's size marks a cut path, so a caller has to compare the two or
  // look at the last error.
  EXPECT_EQ(GetModuleFileName(nullptr, small, sizeof small), sizeof small);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
  // Eight bytes hold the first 7 characters and the terminator.
  EXPECT_EQ(std::string(small), std::string(path, 7)) << "cut and terminated";
  // A built-in library has a handle but no file, so there is no path to give.
  EXPECT_EQ(GetModuleFileName(LoadLibrary("ddraw.dll"), path, sizeof path), 0u);
}

TEST(ProcessTest, WorkingDirectory) {
  TempWorkDir dir;
  std::filesystem::create_directory("sub");
  ASSERT_TRUE(SetCurrentDirectory("sub"));
  char buffer[4096];
  const DWORD length = GetCurrentDirectory(sizeof buffer, buffer);
  EXPECT_EQ(std::filesystem::path(buffer), std::filesystem::canonical(dir.path() / "sub"));
  // On success the length leaves out the terminator, but a buffer too small gets the size to
  // allocate, terminator included: a path of 20 characters gives 20 and then 21.
  EXPECT_EQ(GetCurrentDirectory(3, buffer), length + 1) << "the size needed";
  EXPECT_FALSE(SetCurrentDirectory("no-such-folder"));
}

TEST(ProcessTest, CommandLineQuotesArgumentsWithBlanks) {
  // Blanks and an empty argument bring quotes around them, while quotes inside an argument are
  // dropped, so the last one becomes x=1.
  const char* args[] = {"/opt/kivra/kivra", "/p2", "a b", "", "x=\"1\""};
  SetCommandLineArguments(5, args);
  EXPECT_STREQ(GetCommandLine(), "/opt/kivra/kivra /p2 \"a b\" \"\" x=1");
}

TEST(ProcessTest, BuiltInLibrariesAndDebugOutput) {
  // Library names match without case: the same library is loaded in lower case further up.
  EXPECT_NE(LoadLibrary("DDRAW.DLL"), nullptr);
  EXPECT_NE(LoadLibrary("dsound.dll"), nullptr);
  EXPECT_NE(LoadLibrary("version.dll"), nullptr);
  EXPECT_EQ(LoadLibrary("bass.dll"), nullptr);
  EXPECT_TRUE(FreeLibrary(LoadLibrary("dsound.dll")));

  std::vector<std::string> lines;
  SetDebugOutputHook([&](const std::string& text) { lines.push_back(text); });
  OutputDebugString("Resource Loading Time: 3\r\n");
  // The hook writes to the local `lines`, so it has to be removed before the test ends.
  SetDebugOutputHook(nullptr);
  EXPECT_EQ(lines, std::vector<std::string>{"Resource Loading Time: 3\r\n"});
}

// Atomic, because the hook counts a thread's start while the test runs on another thread.
std::atomic<int> hookRuns{0};

TEST(ProcessTest, ThreadsRunTheStartHookAndTakePriorities) {
  SetThreadStartHook([] { hookRuns.fetch_add(1); });
  std::atomic<bool> done{false};
  std::atomic<DWORD> workerId{0};
  // Starts at a value that is no priority used here, so a worker that never stored one is noticed.
  std::atomic<int> normalBack{-99};
  ASSERT_TRUE(StartThread([&] {
    workerId = GetCurrentThreadId();
    // Raising may be refused (no right to it); it still answers true.
    EXPECT_TRUE(SetCurrentThreadPriority(THREAD_PRIORITY_ABOVE_NORMAL));
    EXPECT_EQ(GetCurrentThreadPriority(), THREAD_PRIORITY_ABOVE_NORMAL);
    EXPECT_TRUE(SetCurrentThreadPriority(THREAD_PRIORITY_NORMAL));
    normalBack = GetCurrentThreadPriority();
    // Unlike a level the system refuses to grant, a number that is no valid level answers false.
    EXPECT_FALSE(SetCurrentThreadPriority(7));
    // Set last: once the test sees it, the id and the priority have been stored too.
    done = true;
  }));
  // Polls about once a millisecond, up to 500 times, so a thread that never runs fails the test
  // instead of hanging it.
  for (int i = 0; i < 500 && !done; ++i) usleep(1000);
  SetThreadStartHook(nullptr);
  ASSERT_TRUE(done);
  EXPECT_EQ(hookRuns.load(), 1);
  EXPECT_NE(workerId.load(), GetCurrentThreadId());
  EXPECT_EQ(normalBack.load(), THREAD_PRIORITY_NORMAL);
  EXPECT_EQ(CoInitialize(nullptr), 0);
  EXPECT_EQ(timeBeginPeriod(1), 0u);
  EXPECT_EQ(timeEndPeriod(0), 97u);
}

TEST(ProcessDeathTest, ExitProcessEndsAtOnceWithTheCode) {
  // This style runs the test program afresh for the child instead of going on from a bare fork,
  // which matters once the process has had other threads.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        std::printf("flushed ");
        ExitProcess(3);
      },
      ::testing::ExitedWithCode(3), "");
}

}  // namespace
