// The faces of the crash windows: windows of their own that the reporter draws with its own
// controls and fonts (the default where there is a display), and the report on stderr where there
// is none.
#pragma once

#include <memory>
#include <string>

#include "framework/crash/crash_window_view.h"
#include "framework/crash/crash_windows.h"

namespace win {
class PixelWindow;
}

namespace Frost {

class DrawnCrashWindowUi : public CrashWindowUi {
 public:
  // fallback: the face used when a window cannot be opened (it is told why on stderr).
  explicit DrawnCrashWindowUi(CrashWindowUi* fallback);
  ~DrawnCrashWindowUi() override;

  bool ShowReportWindow(const std::string& caption, const std::string& header, const std::string& report,
                        const CrashButtonLayout& layout) override;
  bool ShowDetailsWindow(const std::string& caption, const std::string& help, std::string* userText) override;
  bool UpdateProgressWindow(const std::string& caption, const std::string& waitingText) override;
  bool AskRetry(const std::string& text, const std::string& caption) override;
  void EndDialogue() override;

 private:
  // Opens the window for the view, fitted to the display; false when it cannot be opened.
  bool Open(CrashWindowView* view, CrashWindowKind kind);
  // Shows the window until something is chosen.
  CrashWindowAction RunUntilChosen(CrashWindowView* view);
  // Hands the window's waiting events to the view, waiting at most timeoutMs for the first.
  void Pump(CrashWindowView* view, int timeoutMs);

  CrashWindowUi* fallback_;
  std::unique_ptr<win::PixelWindow> window_;
  std::unique_ptr<CrashWindowView> progress_;
  bool progressFallback_ = false;
  bool exposed_ = false;
};

// Writes the report window's texts to stderr and answers "Close Now".
class StderrCrashWindowUi : public CrashWindowUi {
 public:
  bool ShowReportWindow(const std::string& caption, const std::string& header, const std::string& report,
                        const CrashButtonLayout& layout) override;
  bool ShowDetailsWindow(const std::string&, const std::string&, std::string* userText) override {
    userText->clear();
    return false;
  }
  bool UpdateProgressWindow(const std::string&, const std::string&) override { return true; }
  bool AskRetry(const std::string&, const std::string&) override { return false; }
};

// The report window's texts as stderr tells them (in UTF-8), with note in brackets at the end.
std::string StderrReportText(const std::string& caption, const std::string& header, const std::string& report,
                             const char* note);

}  // namespace Frost
