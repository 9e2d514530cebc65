// What the crash tests share with the reporter entry of this test program: the variable that
// tells the reporter's window what to do. The reporter writes in the test's folder: reporter.log
// (its stderr), window.txt (what its window was given), clipboard.txt, and reporter.done when it
// has ended.
#pragma once

#include "support/temp_dir.h"

// "fault": the report window faults; "clipboard-fault": the clipboard does; otherwise the window
// answers "Close Now".
inline constexpr const char* kReportWindowVariable = "CRASH_TEST_REPORT_WINDOW";
