// The crash windows' dialogue and the upload request.
#include "framework/crash/crash_windows.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <thread>
#include <vector>

#include "framework/crash/crash_report_state.h"
#include "framework/crash/crash_window_face.h"
#include "framework/http/http_transfer.h"
#include "framework/util/string_utils.h"
#include "platform/win/dialogs.h"
#include "platform/win/fault_hook.h"
#include "platform/win/pixel_window.h"

namespace Frost {
namespace {

// The message boxes standing in for the windows where a window cannot be opened: a box has no
// text field and no live progress.
class MessageBoxCrashWindowUi : public CrashWindowUi {
 public:
  // True needs both labels in the box and the first one chosen. When "Send Report" is left out,
  // "Close Now" itself is answer 0, so the answer alone would be read as a wish to send.
  bool ShowReportWindow(const std::string& caption, const std::string& header, const std::string& report,
                        const CrashButtonLayout& layout) override {
    // A box shows the report's head; the whole of it is in crash.txt.
    std::string shown;
    size_t at = 0;
    // Moves `at` past one newline per pass, for 40 lines at most. For "a\nb" it goes to 2, then to
    // 3, the end, as the last line has no newline. A report that fits is shown whole and gets no
    // note.
    for (int line = 0; line < 40 && at < report.size(); ++line) {
      const size_t end = report.find('\n', at);
      at = end == std::string::npos ? report.size() : end + 1;
    }
    shown = report.substr(0, at);
    if (at < report.size()) shown += "...\r\n(The whole report is in crash.txt.)";
    std::vector<std::string> labels;
    if (layout.sendVisible && layout.sendEnabled) labels.push_back("Send Report");
    labels.push_back("Close Now");
    const int answer = win::MessageBoxWithButtons(nullptr, (header + "\r\n\r\n" + shown).c_str(), caption.c_str(), labels);
    return labels.size() == 2 && answer == 0;
  }
  // A box cannot take typing, so "Continue" goes on with an empty user text.
  bool ShowDetailsWindow(const std::string& caption, const std::string& help, std::string* userText) override {
    userText->clear();
    return win::MessageBoxWithButtons(nullptr, help.c_str(), caption.c_str(), {"Continue", "Abort"}) == 0;
  }
  // No abort can come from here; with the boxes an upload ends by its result or by Cancel in
  // AskRetry.
  bool UpdateProgressWindow(const std::string&, const std::string&) override { return false; }
  bool AskRetry(const std::string& text, const std::string& caption) override {
    return win::MessageBox(nullptr, text.c_str(), caption.c_str(), win::MB_RETRYCANCEL | win::MB_ICONERROR) ==
           win::IDRETRY;
  }
};

// Null selects the default windows in Ui(). The object is not owned and is never deleted here.
std::atomic<CrashWindowUi*> windowUi{nullptr};

// The windows where there is a display, else stderr.
CrashWindowUi& Ui() {
  // A replacement wins before any of the defaults is built.
  if (CrashWindowUi* ui = windowUi.load()) return *ui;
  // The boxes are built before the windows that hold their address, and statics are destroyed in
  // reverse order, so they outlive them. The display is looked for once and the answer kept.
  static MessageBoxCrashWindowUi boxes;
  static DrawnCrashWindowUi windows(&boxes);
  static StderrCrashWindowUi text;
  static const bool display = win::PixelWindowsAvailable();
  return display ? static_cast<CrashWindowUi&>(windows) : text;
}

// KIVRA_CRASH_WINDOW_ANSWER=close-now answers "Close Now" as soon as the report window is reached,
// and says so on stderr: how a test crashes the real program without anyone to close its window.
bool PresetCloseNow(const std::string& caption) {
  const char* preset = std::getenv("KIVRA_CRASH_WINDOW_ANSWER");
  if (preset == nullptr || std::strcmp(preset, "close-now") != 0) return false;
  std::fprintf(stderr, "%s window: answered Close Now (KIVRA_CRASH_WINDOW_ANSWER)\n", caption.c_str());
  std::fflush(stderr);
  return true;
}

// Writes one form part: "--" and the boundary, the header line, an empty line, the value. The
// value goes in raw, so BuildSubmitRequest must have searched it for the boundary first.
void AppendPart(std::string& body, const std::string& name, const std::string& value) {
  body += std::string("--") + kSubmitBoundary + "\r\n";
  body += "Content-Disposition: form-data; name=\"" + name + "\"\r\n";
  body += "\r\n";
  body += value + "\r\n";
}

// Runs the upload until it ends, is aborted, or the user cancels after a failure.
void RunProgressWindow(CrashReportState& state) {
  // Set by the worker and read by the tick loop. The worker holds a reference to it, so it must be
  // joined before this function returns.
  std::atomic<bool> refused{false};
  std::thread submitter;
  auto startSubmit = [&] {
    // Assigning to a std::thread that is still joinable ends the program. The join also comes
    // before `refused` is cleared, so an earlier worker cannot set it again afterwards.
    if (submitter.joinable()) submitter.join();
    refused = false;
    submitter = std::thread([&refused] {
      win::PrepareThreadForFaults();
      if (!SubmitReportThread()) refused = true;
    });
  };
  startSubmit();
  int counter = 0;
  int ticks = 0;
  bool abortRequested = false;
  while (!state.exitFlag) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    // 50 ticks of 20 ms make about a second, so the waiting text gains one " ." a second.
    if (++ticks % 50 == 0) ++counter;
    // An abort is repeated every tick: one given while the request was still being prepared would
    // otherwise be cleared by the transfer's start.
    if (Ui().UpdateProgressWindow("Submitting Report", WaitingText(counter))) abortRequested = true;
    if (abortRequested) state.transfer.Abort();
    // When the request was refused, SendRawRequest was not called and the transfer's result says
    // nothing about it; the flag therefore overrides the result, or the loop would go on waiting.
    ProgressStep step = ProgressForResult(state.transfer.GetResult());
    if (refused) step = ProgressStep::kAskRetry;
    if (step == ProgressStep::kExit) {
      state.exitFlag = true;
    } else if (step == ProgressStep::kAskRetry) {
      // The worker uses the same transfer, so it must be finished before the reset and before a
      // retry starts another.
      if (submitter.joinable()) submitter.join();
      state.transfer.Reset();
      if (Ui().AskRetry(state.connectionFailureText, "Connection Failed")) {
        startSubmit();
      } else {
        state.exitFlag = true;
      }
    }
  }
  // The loop can end while the worker is still returning; destroying a joinable std::thread would
  // end the program.
  if (submitter.joinable()) submitter.join();
  state.transfer.Reset();
}

}  // namespace

// Sending can be enabled only where it is visible; without the application the button shows but is
// disabled. "Close Now" keeps its right edge either way: 8 + 384 = 392 alone, 204 + 188 = 392
// beside "Send Report".
CrashButtonLayout CrashWindowButtons(const CrashReportState& state, bool applicationExists) {
  CrashButtonLayout layout;
  layout.sendVisible = state.submitAllowed && !state.submitServer.empty();
  layout.sendEnabled = layout.sendVisible && applicationExists;
  if (layout.sendVisible) {
    layout.closeX = 204;
    layout.closeWidth = 188;
  }
  return layout;
}

// Keeps just the pointer, so the object must outlive its use; null brings the defaults back.
void SetCrashWindowUi(CrashWindowUi* ui) { windowUi.store(ui); }

std::string WaitingText(int counter) {
  std::string text = "Please Wait";
  // The remainder of a negative number is negative in C++, hence the second step: -3 gives -3,
  // then 7, then 7. 13 gives 3.
  const int groups = ((counter % 10) + 10) % 10;
  for (int i = 0; i < groups; ++i) text += " .";
  return text;
}

// Idle counts as waiting because the first ticks may come before the worker has started the
// transfer. Any result not named here is taken as a failure and leads to the retry question.
ProgressStep ProgressForResult(int result) {
  switch (result) {
    case HTTPTransfer::kIdle:
    case HTTPTransfer::kRunning: return ProgressStep::kWait;
    case HTTPTransfer::kDone:
    case HTTPTransfer::kAborted: return ProgressStep::kExit;
    default: return ProgressStep::kAskRetry;
  }
}

void ShowCrashWindow(const std::string& title, const std::string& report) {
  CrashReportState& state = GetCrashReportState();
  state.errorTitle = title;
  state.errorText = report;
  state.exitFlag = false;
  const CrashButtonLayout layout = CrashWindowButtons(state, state.applicationExists);
  // The preset answer is looked at just when no replacement is set, so a test's own windows are
  // still asked.
  if (windowUi.load() == nullptr && PresetCloseNow("Fatal Error!")) {
    state.exitFlag = true;
    return;
  }
  CrashWindowUi& ui = Ui();
  std::string userText;
  // The checks run in order: the details window opens only after "Send Report", and an answer of
  // true is ignored when sending was not enabled.
  if (!ui.ShowReportWindow("Fatal Error!", state.headerText, report, layout) || !layout.sendEnabled ||
      !ui.ShowDetailsWindow("Error Details", state.helpText, &userText)) {
    state.exitFlag = true;
    ui.EndDialogue();
    return;
  }
  // Bounds the text to 8191 bytes before the worker reads it from the state.
  if (userText.size() > 8191) userText.resize(8191);
  state.userText = userText;
  RunProgressWindow(state);
  ui.EndDialogue();
}

// All values are checked before anything is written, so `*request` is untouched when this returns
// false.
bool BuildSubmitRequest(const SubmitReportParts& parts, std::string* request) {
  std::vector<const std::string*> values = {&parts.hostHeader, &parts.product, &parts.version,
                                            &parts.userText,   &parts.errorTitle, &parts.errorText};
  // Field names are checked too, since they are written into the part headers.
  for (const auto& field : parts.fields) {
    values.push_back(&field.first);
    values.push_back(&field.second);
  }
  if (parts.attach) values.push_back(&parts.attachment);
  // A value holding the boundary would end its part early.
  for (const std::string* value : values) {
    if (value->find(kSubmitBoundary) != std::string::npos) return false;
  }
  // The body is completed first because its byte count goes into Content-Length, ahead of it in
  // the request.
  std::string body;
  for (const auto& field : parts.fields) AppendPart(body, field.first, field.second);
  AppendPart(body, "prod", parts.product);
  AppendPart(body, "version", parts.version);
  AppendPart(body, "usertext", parts.userText);
  AppendPart(body, "errortitle", parts.errorTitle);
  AppendPart(body, "errortext", parts.errorText);
  if (parts.attach) {
    // Written out here since AppendPart has no place for a file name and a content type.
    body += std::string("--") + kSubmitBoundary + "\r\n";
    body += "Content-Disposition: form-data; name=\"demofile\"; filename=\"jolvex.dmo\"\r\n";
    body += "Content-Type: application/octet-stream\r\n";
    body += "\r\n";
    body += parts.attachment + "\r\n";
  }
  // The trailing "--" marks the end of the whole form.
  body += std::string("--") + kSubmitBoundary + "--\r\n";
  *request = std::string("POST /error_report.php HTTP/1.1\r\nContent-Type: multipart/form-data; boundary=") +
             kSubmitBoundary + "\r\nUser-Agent: Mozilla/4.0 (compatible; vostrelin)\r\n" + "Host: " +
             parts.hostHeader + "\r\n" + "Content-Length: " + FormatString("%d", static_cast<int>(body.size())) +
             "\r\n" + "Connection: close\r\n" + "\r\n" + body;
  return true;
}

// Runs on the worker thread of RunProgressWindow. True means just that the request was handed to
// the transfer; how the upload went is read from GetResult.
bool SubmitReportThread() {
  CrashReportState& state = GetCrashReportState();
  SubmitReportParts parts;
  std::string scheme, path;
  int port = 80;
  HTTPTransfer::ParseAddress(state.submitServer, &scheme, &parts.hostHeader, &port, &path);
  // Port 80 is left out of the Host header; port 8080 makes it "host:8080".
  if (port != 80) parts.hostHeader += FormatString(":%d", port);
  // Without the application these stay empty, but the product and version parts are still sent.
  if (state.applicationExists) {
    parts.fields = state.fields;
    parts.product = state.productName;
    parts.version = state.productVersion;
  }
  parts.userText = state.userText;
  parts.errorTitle = state.errorTitle;
  parts.errorText = state.errorText;
  if (state.attach && state.applicationExists) {
    // A file that cannot be opened is left out and the report goes without it.
    std::ifstream file(state.attachmentName, std::ios::binary);
    if (file) {
      parts.attach = true;
      parts.attachment.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    }
  }
  std::string request;
  if (!BuildSubmitRequest(parts, &request)) return false;
  state.transfer.SendRawRequest(state.submitServer, request);
  return true;
}

}  // namespace Frost
