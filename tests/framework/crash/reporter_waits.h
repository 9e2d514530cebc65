// Waits on what a crash reporter leaves in the test's folder, and on the reporters themselves,
// which outlive the crashed children that started them. Kept apart from crash_test_support.h,
// which the reporter entry includes without the test framework.
#pragma once

#include <gtest/gtest.h>
#include <sys/prctl.h>
#include <sys/wait.h>

#include <cerrno>
#include <string>

#include "crash_test_support.h"
#include "support/wait_for.h"

// The reporter outlives the crashed child: waits for what it leaves.
inline ::testing::AssertionResult WaitForReporter() {
  return WaitFor("the reporter to end", [] { return !ReadTestFile("reporter.done").empty(); });
}

inline ::testing::AssertionResult WaitForReporterLog(const std::string& text) {
  return WaitFor("the reporter to write \"" + text + "\"",
                 [&] { return ReadTestFile("reporter.log").find(text) != std::string::npos; });
}

// Makes this process the parent of every orphan among its descendants, so that the reporters
// that crashed children start, which outlive them, can be waited for.
inline void AdoptOrphanedReporters() { prctl(PR_SET_CHILD_SUBREAPER, 1); }

// Waits until every child of this process has ended (with AdoptOrphanedReporters: every reporter
// started so far, too).
inline ::testing::AssertionResult WaitForEveryChildToEnd() {
  return WaitFor("every started reporter to end", [] {
    for (;;) {
      const pid_t ended = waitpid(-1, nullptr, WNOHANG);
      if (ended > 0) continue;
      return ended < 0 && errno == ECHILD;
    }
  });
}
