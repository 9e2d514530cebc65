// What the crash tests share with the reporter entry of this test program: the variable that
// tells the reporter's window what to do, and waiting for the reporter, which outlives the crashed
// child. The reporter writes in the test's folder: reporter.log (its stderr), window.txt (what its
// window was given), clipboard.txt, and reporter.done when it has ended.
#pragma once

#include <chrono>
#include <string>
#include <thread>

#include "support/temp_dir.h"

// "fault": the report window faults; otherwise it answers "Close Now".
inline constexpr const char* kReportWindowVariable = "CRASH_TEST_REPORT_WINDOW";

// Polls for what the reporter leaves, within a time a sanitizer build on a busy machine takes.
template <typename Done>
bool WaitUntil(Done done) {
  for (int i = 0; i < 600; ++i) {
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return false;
}

inline bool WaitForReporter() {
  return WaitUntil([] { return !ReadTestFile("reporter.done").empty(); });
}

inline bool WaitForReporterLog(const std::string& text) {
  return WaitUntil([&] { return ReadTestFile("reporter.log").find(text) != std::string::npos; });
}
