// This test program as the crash reporter: a crashed test child starts it again with the
// reporter's arguments, and then this runs before anything else, as the program's main does, with
// the window and the clipboard of the test. Its stderr goes to reporter.log.
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "crash_test_support.h"
#include "framework/crash/crash_handler.h"
#include "framework/crash/crash_report_state.h"
#include "framework/crash/crash_reporter.h"
#include "framework/crash/crash_windows.h"
#include "platform/win/user_folders.h"

__attribute__((noinline, no_sanitize("undefined"))) void CrashTestNullWrite(volatile int* target);

namespace {

using namespace Frost;

// Notes what the report window was given and answers "Close Now"; with the variable at "fault",
// faults instead.
class TestWindowUi : public CrashWindowUi {
 public:
  bool ShowReportWindow(const std::string& caption, const std::string&, const std::string& report,
                        const CrashButtonLayout&) override {
    const char* mode = std::getenv(kReportWindowVariable);
    if (mode != nullptr && std::strcmp(mode, "fault") == 0) CrashTestNullWrite(nullptr);
    const CrashReportState& state = GetCrashReportState();
    std::string noted = caption + "\n" + report + "\n";
    if (state.attach) noted += "attachment " + state.attachmentName + "\n";
    if (state.applicationExists) noted += "product " + state.productName + " " + state.productVersion + "\n";
    for (const auto& field : state.fields) noted += "field " + field.first + "=" + field.second + "\n";
    WriteTestFile("window.txt", noted);
    return false;
  }
  bool ShowDetailsWindow(const std::string&, const std::string&, std::string*) override { return false; }
  bool UpdateProgressWindow(const std::string&, const std::string&) override { return false; }
  bool AskRetry(const std::string&, const std::string&) override { return false; }
};

// With the variable at "clipboard-fault", faults as a video system that faults at its start does.
void WriteClipboardFile(const std::string& text) {
  const char* mode = std::getenv(kReportWindowVariable);
  if (mode != nullptr && std::strcmp(mode, "clipboard-fault") == 0) CrashTestNullWrite(nullptr);
  WriteTestFile("clipboard.txt", text);
}

void RunAsReporter(int argc, char** argv, char**) {
  if (!IsCrashReporterCall(argc, argv)) return;
  const int log = open("reporter.log", O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
  if (log >= 0) dup2(log, STDERR_FILENO);
  ssize_t ignored = write(STDERR_FILENO, "reporter started\n", 17);
  (void)ignored;
  // As the test entry sets it for the crashed test: crash.txt goes to the test's folder.
  win::SetUserDataFolder(".");
  static CrashHandler handler;
  static TestWindowUi ui;
  SetCrashWindowUi(&ui);
  SetCrashClipboard(WriteClipboardFile);
  const int code = RunCrashReporter(argc, argv);
  WriteTestFile("reporter.done", std::to_string(code));
  std::_Exit(code);
}

// Runs with the program's arguments before main.
__attribute__((section(".init_array"), used)) void (*const runAsReporter)(int, char**, char**) = RunAsReporter;

}  // namespace
