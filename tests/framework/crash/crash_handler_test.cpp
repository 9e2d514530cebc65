// The crash reporter in child processes, in a temporary folder: a null write and an uncaught
// exception on a worker thread each leave crash.txt with the report, and the process ends by the
// signal. Also the module lookup and the bounded frame-pointer walk.
#include "framework/crash/crash_handler.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "framework/crash/crash_report_host.h"
#include "framework/crash/crash_report_state.h"
#include "framework/crash/crash_report_text.h"
#include "framework/crash/crash_windows.h"
#include "support/temp_dir.h"

// Outside any namespace and not inlined, so the stack line names it.
// The sanitizers must not catch the null store before the fault does.
__attribute__((noinline, no_sanitize("undefined"))) void CrashTestNullWrite(volatile int* target) { *target = 42; }

namespace {

using namespace Frost;

std::string ReadFile(const char* path) {
  std::ifstream file(path, std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

// Answers "Close Now" at once and notes what the report window showed.
class CloseNowUi : public CrashWindowUi {
 public:
  bool ShowReportWindow(const std::string&, const std::string&, const std::string&, const CrashButtonLayout&) override {
    const CrashReportState& state = GetCrashReportState();
    if (state.attach) WriteTestFile("attachment.txt", state.attachmentName);
    return false;
  }
  bool ShowDetailsWindow(const std::string&, const std::string&, std::string*) override { return false; }
  bool UpdateProgressWindow(const std::string&, const std::string&) override { return false; }
  bool AskRetry(const std::string&, const std::string&) override { return false; }
};

class RecordingHost : public CrashReportHost {
 public:
  void HideForExit() override {}
  std::string GetCrashReportInfo() override { return "Product: Test\r\n"; }
  void CopyTextToClipboard(const std::string& text) override {
    // Kept in a file, since the child process is gone when the parent looks.
    std::FILE* file = std::fopen("clipboard.txt", "wb");
    std::fwrite(text.data(), 1, text.size(), file);
    std::fclose(file);
  }
  std::string GetCrashReportAttachment() override { return std::string(); }
  std::string GetProductName() override { return "Test"; }
  std::string GetProductVersion() override { return "1.0"; }
  void AddCrashReportFields(std::map<std::string, std::string>*) override {}
  bool ReadFileIntoBuffer(const std::string&, Buffer*) override { return false; }
  // A recording runs: notes whether crash.txt was already written when it was finished.
  bool FinishRecording(std::string* fileName) override {
    WriteTestFile("finished.txt", std::ifstream("crash.txt") ? "after crash.txt" : "before crash.txt");
    *fileName = "run.dmo";
    return true;
  }
};

void CrashWithNullWrite() {
  static CloseNowUi ui;
  static RecordingHost host;
  SetCrashWindowUi(&ui);
  SetCrashReportHost(&host);
  static CrashHandler handler;
  CrashTestNullWrite(nullptr);
}

void ThrowOnAWorker() {
  static CloseNowUi ui;
  SetCrashWindowUi(&ui);
  static CrashHandler handler;
  std::thread([] { throw std::runtime_error("worker gave up"); }).join();
}

// A report window that faults itself.
class FaultingUi : public CloseNowUi {
 public:
  bool ShowReportWindow(const std::string&, const std::string&, const std::string&, const CrashButtonLayout&) override {
    CrashTestNullWrite(nullptr);
    return false;
  }
};

void CrashInsideTheReporter() {
  static FaultingUi ui;
  SetCrashWindowUi(&ui);
  static CrashHandler handler;
  CrashTestNullWrite(nullptr);
}

class CrashHandlerDeathTest : public ::testing::Test {
 protected:
  void SetUp() override { // Forked children work in the fixture's folder.
    GTEST_FLAG_SET(death_test_style, "fast"); }
  TempWorkDir folder;
};

TEST_F(CrashHandlerDeathTest, NullWriteLeavesTheReportAndEndsBySigsegv) {
  // A map whose only symbol covers every address of the first segment: the file and the window
  // get the annotated text, the clipboard the text before it.
  std::string module;
  unsigned section = 0, offset = 0;
  ASSERT_TRUE(LocateModuleSection(reinterpret_cast<uintptr_t>(&CrashTestNullWrite), &module, &section, &offset));
  char token[8];
  std::snprintf(token, sizeof token, "%04X:", section);
  WriteTestFile("test.map", std::string(" ") + token + "00000000       _Z8MapStartv               00401000 f   a.obj\r\n");
  EXPECT_EXIT(CrashWithNullWrite(), ::testing::KilledBySignal(SIGSEGV), "");
  const std::string report = ReadFile("crash.txt");
  EXPECT_EQ(report.rfind("Exception: Access Violation (code 0xc0000005) at address ", 0), 0u) << report;
  EXPECT_NE(report.find("\r\nModule: "), std::string::npos);
  EXPECT_NE(report.find("\r\nLogical Address: "), std::string::npos);
  EXPECT_NE(report.find(" CrashTestNullWrite(int volatile*)+"), std::string::npos) << report;
  EXPECT_NE(report.find("\r\nParams: "), std::string::npos);
  EXPECT_NE(report.find("\r\nRAX:"), std::string::npos);
  EXPECT_NE(report.find("\r\nRIP:"), std::string::npos);
  EXPECT_NE(report.find("\r\nFlags:"), std::string::npos);
  EXPECT_NE(report.find("\r\nOS Ver: "), std::string::npos);
  EXPECT_NE(report.find("\r\nDDraw Ver: SDL "), std::string::npos);
  EXPECT_NE(report.find("\r\nProduct: Test\r\n"), std::string::npos);
  const std::string clipboard = ReadFile("clipboard.txt");
  EXPECT_NE(report.find("MapStart()+0x"), std::string::npos);
  EXPECT_EQ(clipboard.find("MapStart()"), std::string::npos);
  EXPECT_NE(clipboard.find(std::string("Logical Address: ") + token), std::string::npos);
  EXPECT_EQ(report.substr(report.size() - 2), "\r\n");
  // The running recording is finished after crash.txt and goes with the report.
  EXPECT_EQ(ReadFile("finished.txt"), "after crash.txt");
  EXPECT_EQ(ReadFile("attachment.txt"), "run.dmo");
}

TEST_F(CrashHandlerDeathTest, UncaughtExceptionOnAWorkerGivesTheUnknownForm) {
  EXPECT_EXIT(ThrowOnAWorker(), ::testing::KilledBySignal(SIGABRT), "");
  const std::string report = ReadFile("crash.txt");
  EXPECT_EQ(report.rfind("Unknown exception: (code 0xe06d7363) at address ", 0), 0u) << report;
  EXPECT_NE(report.find("Exception Text: worker gave up\r\n"), std::string::npos);
  // No application: no application lines and no library versions.
  EXPECT_EQ(report.find("DDraw Ver:"), std::string::npos);
}

TEST_F(CrashHandlerDeathTest, AFaultWhileReportingEndsAtOnce) {
  EXPECT_EXIT(CrashInsideTheReporter(), ::testing::KilledBySignal(SIGSEGV), "Fault while reporting a fault; ending.");
  // The file was written before the window.
  EXPECT_EQ(ReadFile("crash.txt").rfind("Exception: Access Violation", 0), 0u);
}

TEST(CrashHandler, LocatesAFunctionOfThisProgram) {
  std::string module;
  unsigned section = 0, offset = 0;
  ASSERT_TRUE(LocateModuleSection(reinterpret_cast<uintptr_t>(&CrashTestNullWrite), &module, &section, &offset));
  EXPECT_EQ(FileNameOf(module), "test_framework_crash");
  EXPECT_GE(section, 1u);
  EXPECT_FALSE(LocateModuleSection(16, &module, &section, &offset));
  EXPECT_EQ(module, "");
  EXPECT_EQ(section, 0u);
}

TEST(CrashHandler, FramePointerWalkStaysOnTheStack) {
  // A fake stack of three frames at 0x1000, 0x1040, 0x1080; the last links back below itself.
  std::map<uintptr_t, uint64_t> words = {{0x1000, 0x1040}, {0x1008, 0x111},  {0x1040, 0x1080},
                                         {0x1048, 0x222},  {0x1080, 0x1000}, {0x1088, 0x333}};
  auto read = [&](uintptr_t at, uint64_t* value) {
    const auto found = words.find(at);
    if (found == words.end()) return false;
    *value = found->second;
    return true;
  };
  const std::string walk = WalkFramePointers(0x100, 0x1000, 0x1000, 0x2000, read);
  EXPECT_EQ(walk,
            "0000000000000100  0000000000001000  0000:00000000 \r\n"
            "0000000000000111  0000000000001040  0000:00000000 \r\n"
            "0000000000000222  0000000000001080  0000:00000000 \r\n");
  // A chain that leaves the stack stops there; one that never ends stops after 64 frames.
  EXPECT_EQ(WalkFramePointers(0x100, 0x1000, 0x1000, 0x1048, read).size(), walk.size() / 3);
  std::map<uintptr_t, uint64_t> endless;
  for (uintptr_t at = 0x1000; at < 0x9000; at += 0x10) endless[at] = at + 0x10, endless[at + 8] = 0x444;
  auto readEndless = [&](uintptr_t at, uint64_t* value) {
    *value = endless.count(at) ? endless[at] : 0;
    return endless.count(at) != 0;
  };
  const std::string long_walk = WalkFramePointers(0x100, 0x1000, 0x1000, 0x9000, readEndless);
  EXPECT_EQ(static_cast<int>(std::count(long_walk.begin(), long_walk.end(), '\n')), 64);
}

}  // namespace
