// The crash reporter in child processes, in a temporary folder: a null write and an uncaught
// exception on a worker thread each leave crash.txt with the report, written by the reporter
// process that the child starts (this test program again, crash_reporter_entry.cpp), and the child
// ends by the signal. Also the module lookup and the bounded frame-pointer walk.
#include "framework/crash/crash_handler.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <stdio.h>
#include <sys/wait.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <stdexcept>
#include <thread>

#include "crash_test_support.h"
#include "reporter_waits.h"
#include "framework/crash/crash_capture.h"
#include "framework/crash/crash_report_host.h"
#include "framework/crash/crash_reporter.h"
#include "framework/crash/crash_report_text.h"
#include "framework/crash/crash_text.h"
#include "support/temp_dir.h"

// Outside any namespace and not inlined, so the stack line names it.
// The sanitizers must not catch the null store before the fault does.
__attribute__((noinline, no_sanitize("undefined"))) void CrashTestNullWrite(volatile int* target) { *target = 42; }

namespace {

using namespace Frost;

// The recording a crashed application hands over, as the bytes of its file.
constexpr char kRecordingBytes[] = "recording\0bytes";

class RecordingHost : public CrashReportHost {
 public:
  void SilenceForCrash() override {}
  void GetCrashReportInfo(CrashText* lines) override { lines->Add("Product: Test\r\n"); }
  bool MayCopyReportToClipboard() override { return true; }
  const char* GetCrashReportAttachment() override { return ""; }
  const char* GetProductName() override { return "Test"; }
  const char* GetProductVersion() override { return "1.0"; }
  void AddCrashReportFields(CrashReportFields* fields) override { fields->Add("level", "7"); }
  const char* GetRecordingFileName() override { return "run.dmo"; }
  bool WriteRecording(CrashPipe* pipe) override {
    return pipe->WriteChunk(kRecordingBytes, 6) && pipe->WriteChunk(kRecordingBytes + 6, sizeof kRecordingBytes - 6);
  }
};

void CrashWithNullWrite() {
  static RecordingHost host;
  SetCrashReportHost(&host);
  static CrashHandler handler;
  CrashTestNullWrite(nullptr);
}

void ThrowOnAWorker() {
  static CrashHandler handler;
  std::thread([] { throw std::runtime_error("worker gave up"); }).join();
}

// Another thread holds stderr's lock, as the interrupted code may: the crashed process must not
// need it.
void CrashWhileStderrIsHeld() {
  static CrashHandler handler;
  static std::atomic<bool> held{false};
  std::thread([] {
    flockfile(stderr);
    held = true;
    for (;;) pause();
  }).detach();
  if (!WaitFor("the other thread to take stderr's lock", [] { return held.load(); })) std::_Exit(1);
  CrashTestNullWrite(nullptr);
}

// The application's lines fault inside the signal handler.
class FaultingHost : public RecordingHost {
 public:
  void GetCrashReportInfo(CrashText*) override { CrashTestNullWrite(nullptr); }
};

void CrashInsideTheCapture() {
  static FaultingHost host;
  SetCrashReportHost(&host);
  static CrashHandler handler;
  CrashTestNullWrite(nullptr);
}

// The reporter faults where kReportWindowVariable's mode says.
void CrashWithAFaultingReporter(const char* mode) {
  setenv(kReportWindowVariable, mode, 1);
  static RecordingHost host;
  SetCrashReportHost(&host);
  static CrashHandler handler;
  CrashTestNullWrite(nullptr);
}

class CrashHandlerDeathTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Forked children work in the fixture's folder.
    GTEST_FLAG_SET(death_test_style, "fast");
    AdoptOrphanedReporters();
  }
  TempWorkDir folder;
};

TEST_F(CrashHandlerDeathTest, NullWriteLeavesTheReportAndEndsBySigsegv) {
  // A map whose only symbol covers every address of the first segment: the file and the window
  // get the annotated text, the clipboard the text before it.
  char module[256];
  unsigned section = 0, offset = 0;
  ASSERT_TRUE(LocateModuleSection(reinterpret_cast<uintptr_t>(&CrashTestNullWrite), module, sizeof module, &section,
                                  &offset));
  char token[8];
  std::snprintf(token, sizeof token, "%04X:", section);
  WriteTestFile("test.map", std::string(" ") + token + "00000000       _Z8MapStartv               00401000 f   a.obj\r\n");
  EXPECT_EXIT(CrashWithNullWrite(), ::testing::KilledBySignal(SIGSEGV), "");
  ASSERT_TRUE(WaitForReporter()) << ReadTestFile("reporter.log");
  const std::string report = ReadTestFile("crash.txt");
  ASSERT_EQ(report.rfind("Exception: Access Violation (code 0xc0000005) at address ", 0), 0u)
      << report << ReadTestFile("reporter.log");
  EXPECT_NE(report.find("\r\nModule: "), std::string::npos);
  EXPECT_NE(report.find("\r\nLogical Address: "), std::string::npos);
  EXPECT_NE(report.find(" CrashTestNullWrite(int volatile*)+"), std::string::npos) << report;
  EXPECT_NE(report.find("\r\nParams: "), std::string::npos);
  EXPECT_NE(report.find("\r\nRAX:"), std::string::npos);
  EXPECT_NE(report.find("\r\nRIP:"), std::string::npos);
  EXPECT_NE(report.find("\r\nFlags:"), std::string::npos);
  EXPECT_NE(report.find("\r\nOS Ver: "), std::string::npos);
  EXPECT_NE(report.find("\r\nDDraw Ver: "), std::string::npos);
  EXPECT_NE(report.find("\r\nProduct: Test\r\n"), std::string::npos);
  const std::string clipboard = ReadTestFile("clipboard.txt");
  EXPECT_NE(report.find("MapStart()+0x"), std::string::npos);
  EXPECT_EQ(clipboard.find("MapStart()"), std::string::npos);
  EXPECT_NE(clipboard.find(std::string("Logical Address: ") + token), std::string::npos);
  EXPECT_EQ(report.substr(report.size() - 2), "\r\n");
  // The window shows what the file holds; the running recording is saved and goes with it.
  EXPECT_EQ(ReadTestFile("window.txt"), "Fatal Error!\n" + report.substr(0, report.size() - 2) +
                                            "\nattachment run.dmo\nproduct Test 1.0\nfield level=7\n");
  EXPECT_EQ(ReadTestFile("run.dmo"), std::string(kRecordingBytes, sizeof kRecordingBytes));
}

TEST_F(CrashHandlerDeathTest, UncaughtExceptionOnAWorkerGivesTheUnknownForm) {
  EXPECT_EXIT(ThrowOnAWorker(), ::testing::KilledBySignal(SIGABRT), "");
  ASSERT_TRUE(WaitForReporter()) << ReadTestFile("reporter.log");
  const std::string report = ReadTestFile("crash.txt");
  EXPECT_EQ(report.rfind("Unknown exception: (code 0xe06d7363) at address ", 0), 0u) << report;
  EXPECT_NE(report.find("Exception Text: worker gave up\r\n"), std::string::npos);
  // No application: no application lines, no library versions, no clipboard and nothing attached.
  EXPECT_EQ(report.find("DDraw Ver:"), std::string::npos);
  EXPECT_FALSE(std::ifstream("clipboard.txt").good());
  EXPECT_EQ(ReadTestFile("window.txt").find("attachment"), std::string::npos);
}

TEST_F(CrashHandlerDeathTest, ACrashWhileAnotherThreadHoldsStderrIsReported) {
  EXPECT_EXIT(CrashWhileStderrIsHeld(), ::testing::KilledBySignal(SIGSEGV), "");
  ASSERT_TRUE(WaitForReporter()) << ReadTestFile("reporter.log");
  EXPECT_EQ(ReadTestFile("crash.txt").rfind("Exception: Access Violation", 0), 0u);
}

TEST_F(CrashHandlerDeathTest, AFaultWhileReportingEndsAtOnce) {
  // In the crashed process: the fault inside the signal handler ends it, and no reporter starts.
  EXPECT_EXIT(CrashInsideTheCapture(), ::testing::KilledBySignal(SIGSEGV), "Fault while reporting a fault; ending.");
  ASSERT_TRUE(WaitForEveryChildToEnd());
  EXPECT_FALSE(std::ifstream("reporter.log").good());
}

TEST_F(CrashHandlerDeathTest, AFaultInTheReporterLeavesTheFileAndTellsTheReportOnStderr) {
  // The clipboard and the window are where the reporter starts the video system, which may fault
  // there (it does where the crashed program faulted in it): crash.txt is written before either,
  // the report goes to stderr in place of the window, and no further reporter starts.
  for (const char* mode : {"clipboard-fault", "fault"}) {
    SCOPED_TRACE(mode);
    std::remove("crash.txt");
    std::remove("reporter.log");
    EXPECT_EXIT(CrashWithAFaultingReporter(mode), ::testing::KilledBySignal(SIGSEGV), "");
    ASSERT_TRUE(WaitForEveryChildToEnd());
    const std::string report = ReadTestFile("crash.txt");
    EXPECT_EQ(report.rfind("Exception: Access Violation", 0), 0u) << ReadTestFile("reporter.log");
    const std::string log = ReadTestFile("reporter.log");
    EXPECT_NE(log.find("Fatal Error! An unexpected error has occured!\n" + report.substr(0, report.size() - 2) +
                       "\n(The crash reporter faulted before its window closed. The report is also in crash.txt.)\n"),
              std::string::npos)
        << log;
    EXPECT_EQ(log.find("Fault while reporting a fault"), std::string::npos) << log;
    EXPECT_EQ(log.find("reporter started"), log.rfind("reporter started")) << log;
  }
}

TEST(CrashHandler, LocatesAFunctionOfThisProgram) {
  char module[256];
  unsigned section = 0, offset = 0;
  ASSERT_TRUE(LocateModuleSection(reinterpret_cast<uintptr_t>(&CrashTestNullWrite), module, sizeof module, &section,
                                  &offset));
  EXPECT_EQ(FileNameOf(module), "test_framework_crash");
  EXPECT_GE(section, 1u);
  EXPECT_FALSE(LocateModuleSection(16, module, sizeof module, &section, &offset));
  EXPECT_STREQ(module, "");
  EXPECT_EQ(section, 0u);
}

bool ReadFromMap(void* context, uintptr_t at, uint64_t* value) {
  const auto& words = *static_cast<const std::map<uintptr_t, uint64_t>*>(context);
  const auto found = words.find(at);
  if (found == words.end()) return false;
  *value = found->second;
  return true;
}

std::string FramePointerWalk(uint64_t pc, uint64_t frame, uintptr_t low, uintptr_t high,
                             const std::map<uintptr_t, uint64_t>& words) {
  CrashFrame frames[kCrashMaxFrames] = {};
  const int count = CollectFramePointers(pc, frame, low, high, ReadFromMap, const_cast<std::map<uintptr_t, uint64_t>*>(&words),
                                         frames, kCrashMaxFrames);
  return StackLines(frames, count, true);
}

TEST(CrashHandler, FramePointerWalkStaysOnTheStack) {
  // A fake stack of three frames at 0x1000, 0x1040, 0x1080; the last links back below itself.
  const std::map<uintptr_t, uint64_t> words = {{0x1000, 0x1040}, {0x1008, 0x111},  {0x1040, 0x1080},
                                               {0x1048, 0x222},  {0x1080, 0x1000}, {0x1088, 0x333}};
  const std::string walk = FramePointerWalk(0x100, 0x1000, 0x1000, 0x2000, words);
  EXPECT_EQ(walk,
            "0000000000000100  0000000000001000  0000:00000000 \r\n"
            "0000000000000111  0000000000001040  0000:00000000 \r\n"
            "0000000000000222  0000000000001080  0000:00000000 \r\n");
  // A chain that leaves the stack stops there; one that never ends stops after 64 frames.
  EXPECT_EQ(FramePointerWalk(0x100, 0x1000, 0x1000, 0x1048, words).size(), walk.size() / 3);
  std::map<uintptr_t, uint64_t> endless;
  for (uintptr_t at = 0x1000; at < 0x9000; at += 0x10) endless[at] = at + 0x10, endless[at + 8] = 0x444;
  const std::string longWalk = FramePointerWalk(0x100, 0x1000, 0x1000, 0x9000, endless);
  EXPECT_EQ(static_cast<int>(std::count(longWalk.begin(), longWalk.end(), '\n')), 64);
}

TEST(CrashText, FormatsIntoItsRoomAndStaysTerminated) {
  char buffer[32];
  CrashText text(buffer, sizeof buffer);
  text.Add("Time ").Decimal(7, 2).Add(":").Decimal(-45).Add(" id ").Hex(0x1A2B).Add(" ").Hex(0, 4);
  EXPECT_STREQ(buffer, "Time 07:-45 id 1A2B 0000");
  text.Add(" and more than the room holds");
  EXPECT_EQ(text.Length(), sizeof buffer - 1);
  EXPECT_STREQ(buffer, "Time 07:-45 id 1A2B 0000 and mo");
  char small[4];
  CopyCrashText(small, sizeof small, "abcdef");
  EXPECT_STREQ(small, "abc");
  CopyCrashText(small, sizeof small, nullptr);
  EXPECT_STREQ(small, "");
  char hex[24];
  CrashText(hex, sizeof hex).Hex(0xFFFFFFFFFFFFFFFFull, 16).Add("/").Decimal(INT64_MIN);
  EXPECT_STREQ(hex, "FFFFFFFFFFFFFFFF/-92233");
}

}  // namespace
