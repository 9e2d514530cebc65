// The crash windows in windows of their own, and on stderr.
#include "framework/crash/crash_window_face.h"

#include <cstdint>
#include <cstdio>
#include <vector>

#include "platform/win/cp1252.h"
#include "platform/win/dialogs.h"
#include "platform/win/pixel_window.h"

namespace Frost {
namespace {

// How long the windows wait for input before looking again; nothing is drawn meanwhile.
constexpr int kIdleWaitMs = 250;

// Runs the report, details and progress dialogues in one PixelWindow, or prints the report on
// stderr. ShowReportWindow and ShowDetailsWindow build a view, open the window for it and stay in
// RunUntilChosen, where Pump feeds events to the view until it yields an action. When Open fails,
// the same call goes to fallback_. The progress window keeps its view between calls and does one
// round per call, so the caller's work can go on, until EndDialogue drops it. Dispatch reports an
// expose through a flag, because the picture must then be presented again even if the view drew
// nothing.
void Dispatch(CrashWindowView* view, const win::PixelWindowEvent& e, bool* exposed) {
  switch (e.kind) {
    case win::PixelWindowEvent::kClose: view->Close(); break;
    case win::PixelWindowEvent::kMouseDown: view->MouseDown(e.x, e.y, e.button, e.clicks); break;
    case win::PixelWindowEvent::kMouseUp: view->MouseUp(e.x, e.y, e.button); break;
    case win::PixelWindowEvent::kMouseMove: view->MouseMove(e.x, e.y); break;
    case win::PixelWindowEvent::kMouseLeave: view->MouseLeave(); break;
    case win::PixelWindowEvent::kWheel: view->Wheel(e.delta); break;
    case win::PixelWindowEvent::kKeyDown: view->KeyDown(e.key); break;
    case win::PixelWindowEvent::kKeyUp: view->KeyUp(e.key); break;
    case win::PixelWindowEvent::kText: view->Text(e.text); break;
    case win::PixelWindowEvent::kExpose: *exposed = true; break;
    case win::PixelWindowEvent::kNone: break;
  }
}

// The error sign the windows carry as their icon: a red disc with a white cross, 32 x 32.
constexpr int kIconSize = 32;
std::vector<uint32_t> ErrorIcon() {
  std::vector<uint32_t> pixels(kIconSize * kIconSize, 0);
  // 31 / 2.0 is 15.5, between pixels 15 and 16, which makes the disc symmetrical in an even size.
  const double centre = (kIconSize - 1) / 2.0;
  for (int y = 0; y < kIconSize; ++y) {
    for (int x = 0; x < kIconSize; ++x) {
      const double dx = x - centre, dy = y - centre;
      if (dx * dx + dy * dy > 15.5 * 15.5) continue;
      // Three neighbouring diagonals in each direction thicken the strokes, and the smaller radius
      // ends them inside the disc.
      const bool cross = (x == y || x == y + 1 || x + 1 == y || x + y == kIconSize - 1 || x + y == kIconSize ||
                          x + y == kIconSize - 2) &&
                         dx * dx + dy * dy < 8.5 * 8.5;
      pixels[static_cast<size_t>(y * kIconSize + x)] = cross ? 0xFFFFFFFFu : 0xFFD02020u;
    }
  }
  return pixels;
}

}  // namespace

// fallback is called without a null test whenever a window cannot be opened, so it must be given.
DrawnCrashWindowUi::DrawnCrashWindowUi(CrashWindowUi* fallback)
    : fallback_(fallback), window_(std::make_unique<win::PixelWindow>()) {}

DrawnCrashWindowUi::~DrawnCrashWindowUi() = default;

// Fits the window twice, because the frame's size can be asked for only after opening. On success
// the first picture is already presented; on failure a line goes to stderr and the caller turns to
// the fallback.
bool DrawnCrashWindowUi::Open(CrashWindowView* view, CrashWindowKind kind) {
  const CrashWindowPlace wanted = DefaultCrashWindowPlace(kind);
  CrashWindowPlace place = wanted;
  win::PixelRect usable;
  const bool knowDisplay = win::GetUsableDisplayBounds(&usable);
  const CrashWindowPlace room{usable.x, usable.y, usable.width, usable.height};
  if (knowDisplay) place = FitCrashWindow(wanted, room, 0, 0, 0, 0);
  std::string error;
  if (!window_->Open(view->Caption(), place.x, place.y, place.width, place.height, &error)) {
    std::fprintf(stderr, "Crash reporter: the %s window cannot be shown (%s).\n",
                 win::Cp1252ToUtf8(view->Caption()).c_str(), error.c_str());
    return false;
  }
  // Static, so the icon is drawn once and its pixels outlive the call that takes them.
  static const std::vector<uint32_t> icon = ErrorIcon();
  window_->SetIcon(icon.data(), kIconSize, kIconSize);
  // Once the desktop's frame is known, the window fits with it.
  int left = 0, top = 0, right = 0, bottom = 0;
  window_->GetFrame(&left, &top, &right, &bottom);
  if (knowDisplay && (left | top | right | bottom) != 0) {
    // Starts again from the wanted place, so the result of the first fit does not carry over into
    // the second.
    const CrashWindowPlace framed = FitCrashWindow(wanted, room, left, top, right, bottom);
    if (framed.x != place.x || framed.y != place.y || framed.width != place.width || framed.height != place.height) {
      place = framed;
      window_->Place(place.x, place.y, place.width, place.height);
    }
  }
  // The view was built at the default size and has to follow the fitted one before its pixels are
  // presented.
  if (place.width != view->Width() || place.height != view->Height()) view->Resize(place.width, place.height);
  window_->Present(view->Pixels(), view->Width(), view->Height());
  exposed_ = false;
  return true;
}

// Waits for the first event only, then drains the queue without waiting, so a burst of mouse moves
// leads to one redraw.
void DrawnCrashWindowUi::Pump(CrashWindowView* view, int timeoutMs) {
  win::PixelWindowEvent e;
  if (!window_->NextEvent(&e, timeoutMs)) return;
  Dispatch(view, e, &exposed_);
  while (window_->NextEvent(&e, 0)) Dispatch(view, e, &exposed_);
}

CrashWindowAction DrawnCrashWindowUi::RunUntilChosen(CrashWindowView* view) {
  while (true) {
    Pump(view, kIdleWaitMs);
    // Asked before drawing, so a window whose choice is made is not painted again.
    const CrashWindowAction action = view->TakeAction();
    if (action != CrashWindowAction::kNone) return action;
    // Draw stands first because || would skip it when exposed_ is set, and the view's pending
    // changes would then not be in the picture.
    if (view->Draw() || exposed_) window_->Present(view->Pixels(), view->Width(), view->Height());
    exposed_ = false;
  }
}

// In its own window, only kSendReport gives true; closing it counts as not sending.
bool DrawnCrashWindowUi::ShowReportWindow(const std::string& caption, const std::string& header,
                                          const std::string& report, const CrashButtonLayout& layout) {
  CrashWindowContent content;
  content.kind = CrashWindowKind::kReport;
  content.caption = caption;
  content.header = header;
  content.report = report;
  content.sendVisible = layout.sendVisible;
  content.sendEnabled = layout.sendEnabled;
  const CrashWindowPlace place = DefaultCrashWindowPlace(content.kind);
  CrashWindowView view(content, place.width, place.height);
  if (!Open(&view, content.kind)) return fallback_->ShowReportWindow(caption, header, report, layout);
  const CrashWindowAction action = RunUntilChosen(&view);
  window_->Close();
  return action == CrashWindowAction::kSendReport;
}

bool DrawnCrashWindowUi::ShowDetailsWindow(const std::string& caption, const std::string& help,
                                           std::string* userText) {
  CrashWindowContent content;
  content.kind = CrashWindowKind::kDetails;
  content.caption = caption;
  content.header = help;
  const CrashWindowPlace place = DefaultCrashWindowPlace(content.kind);
  CrashWindowView view(content, place.width, place.height);
  if (!Open(&view, content.kind)) return fallback_->ShowDetailsWindow(caption, help, userText);
  const CrashWindowAction action = RunUntilChosen(&view);
  window_->Close();
  // Any other action leaves the caller's text as it was.
  if (action != CrashWindowAction::kContinue) return false;
  *userText = view.DetailsText();
  return true;
}

// Meant to be called again and again: the first call opens the window and later ones update it.
// True means the user aborted or closed it, but the window itself stays until EndDialogue.
bool DrawnCrashWindowUi::UpdateProgressWindow(const std::string& caption, const std::string& waitingText) {
  if (progressFallback_) return fallback_->UpdateProgressWindow(caption, waitingText);
  if (!progress_) {
    CrashWindowContent content;
    content.kind = CrashWindowKind::kProgress;
    content.caption = caption;
    content.header = waitingText;
    const CrashWindowPlace place = DefaultCrashWindowPlace(content.kind);
    progress_ = std::make_unique<CrashWindowView>(content, place.width, place.height);
    if (!Open(progress_.get(), content.kind)) {
      progress_.reset();
      // Remembered, so later calls go straight to the fallback instead of failing to open, and
      // printing that, each time.
      progressFallback_ = true;
      return fallback_->UpdateProgressWindow(caption, waitingText);
    }
  }
  progress_->SetWaitingText(waitingText);
  // A timeout of 0 handles what is queued and does not hold up the caller.
  Pump(progress_.get(), 0);
  const CrashWindowAction action = progress_->TakeAction();
  if (progress_->Draw() || exposed_) window_->Present(progress_->Pixels(), progress_->Width(), progress_->Height());
  exposed_ = false;
  return action == CrashWindowAction::kAbort || action == CrashWindowAction::kClosed;
}

// Uses a message box instead of the pixel window; any answer but Retry gives false.
bool DrawnCrashWindowUi::AskRetry(const std::string& text, const std::string& caption) {
  return win::MessageBox(nullptr, text.c_str(), caption.c_str(), win::MB_RETRYCANCEL | win::MB_ICONERROR) ==
         win::IDRETRY;
}

// Also clears the fallback mark, so the next progress call tries a window of its own again.
void DrawnCrashWindowUi::EndDialogue() {
  window_->Close();
  progress_.reset();
  progressFallback_ = false;
}

// Returns false because nobody can press a send button here.
bool StderrCrashWindowUi::ShowReportWindow(const std::string& caption, const std::string& header,
                                           const std::string& report, const CrashButtonLayout&) {
  std::fputs(StderrReportText(caption, header, report,
                              "No display to show the report window on: closed now. The report is also in crash.txt.")
                 .c_str(),
             stderr);
  std::fflush(stderr);
  return false;
}

// caption, header and report are converted from CP-1252, while note is added unchanged and so must
// already be UTF-8; plain ASCII is. ReportCrash also builds its fault text with this.
std::string StderrReportText(const std::string& caption, const std::string& header, const std::string& report,
                             const char* note) {
  return win::Cp1252ToUtf8(caption) + " " + win::Cp1252ToUtf8(header) + "\n" + win::Cp1252ToUtf8(report) + "\n(" +
         note + ")\n";
}

}  // namespace Frost
