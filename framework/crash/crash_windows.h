// The crash windows: "Fatal Error!" with the report and "Close Now" (and "Send Report" when a
// submit server is set), "Error Details" for the user's text, "Submitting Report" while the upload
// runs; and the upload's multipart request. The game does not switch the upload on: it sets no
// submit server, so "Send Report" and the windows after it never show. The windows' faces are
// replaceable: by default they are windows of their own drawn by the reporter (message boxes when
// such a window cannot be opened, the report on stderr where there is no display); a test answers
// them itself.
#pragma once

#include <map>
#include <string>

namespace Frost {

struct CrashReportState;

// The buttons of the "Fatal Error!" window (client coordinates).
struct CrashButtonLayout {
  bool sendVisible = false;
  bool sendEnabled = false;
  int closeX = 8, closeY = 268, closeWidth = 384, closeHeight = 24;
};
CrashButtonLayout CrashWindowButtons(const CrashReportState& state, bool applicationExists);

class CrashWindowUi {
 public:
  virtual ~CrashWindowUi() = default;
  // "Fatal Error!": true for "Send Report", false for "Close Now" or closing the window.
  virtual bool ShowReportWindow(const std::string& caption, const std::string& header, const std::string& report,
                                const CrashButtonLayout& layout) = 0;
  // "Error Details": true for "Continue" with the text typed, false for "Abort" or closing it.
  virtual bool ShowDetailsWindow(const std::string& caption, const std::string& help, std::string* userText) = 0;
  // "Submitting Report", once a tick (20 ms): shows the waiting text; true when "Abort" was pressed
  // or the window closed since the last tick.
  virtual bool UpdateProgressWindow(const std::string& caption, const std::string& waitingText) = 0;
  // The failed upload's question: true for Retry, false for Cancel.
  virtual bool AskRetry(const std::string& text, const std::string& caption) = 0;
  // The dialogue has ended: a window still shown goes.
  virtual void EndDialogue() {}
};
// Replaces the windows' faces (null: the default ones).
void SetCrashWindowUi(CrashWindowUi* ui);

// "Please Wait" and (counter mod 10) times " .".
std::string WaitingText(int counter);

// What the progress window does on its 20 ms tick for a transfer result.
enum class ProgressStep { kWait, kExit, kAskRetry };
ProgressStep ProgressForResult(int result);

// Stores title and report, shows the windows and runs them until the dialogue ends.
void ShowCrashWindow(const std::string& title, const std::string& report);

// The parts of the upload form.
struct SubmitReportParts {
  std::string hostHeader;  // host, with ":port" when not 80
  std::map<std::string, std::string> fields;
  std::string product;
  std::string version;
  std::string userText;
  std::string errorTitle;
  std::string errorText;
  bool attach = false;
  std::string attachment;  // the file's bytes
};
constexpr const char* kSubmitBoundary = "---------------------------7d3e1f30eec";
// The whole POST request; false (and nothing built) when a value holds the boundary.
bool BuildSubmitRequest(const SubmitReportParts& parts, std::string* request);
// Builds the request from the report state (the crashed application's part in it) and starts the
// transfer; false when the request was refused.
bool SubmitReportThread();

}  // namespace Frost
