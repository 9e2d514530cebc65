// The crash windows' controls, layout and input.
#include "framework/crash/crash_window_view.h"

#include <algorithm>

#include "platform/win/win_defs.h"

namespace Frost {
namespace {

// The faces of the windows' fonts; a face that is not installed is drawn by the drawing service's
// stand-in.
constexpr const char* kLabelFace = "Arial";
constexpr const char* kReportFace = "Courier New";
constexpr const char* kProgressFace = "Tahoma";
// The most characters the details field takes.
constexpr size_t kDetailsMaxLength = 8191;

// Turns the view's button numbers into the manager's click codes: left gives 1 or 2 for a double
// click, right gives -1 or -2, and middle gives 3 however many clicks there were.
int ClickCode(int button, int clicks) {
  if (button == 1) return clicks >= 2 ? -2 : -1;
  if (button == 2) return 3;
  return clicks >= 2 ? 2 : 1;
}

}  // namespace

CrashWindowPlace DefaultCrashWindowPlace(CrashWindowKind kind) {
  switch (kind) {
    case CrashWindowKind::kReport: return {64, 64, 400, 300};
    case CrashWindowKind::kDetails: return {80, 80, 400, 300};
    case CrashWindowKind::kProgress: return {64, 64, 240, 64};
  }
  return {64, 64, 400, 300};
}

// For example, 400 x 300 wanted at 64, 64 on a 320 x 240 display with a frame of 4, 24, 4, 4
// leaves room for 312 x 212. The right limit is 316 and the bottom limit 236, so the place becomes
// 4, 24, 312, 212.
CrashWindowPlace FitCrashWindow(const CrashWindowPlace& wanted, const CrashWindowPlace& usable, int frameLeft,
                                int frameTop, int frameRight, int frameBottom) {
  CrashWindowPlace place = wanted;
  const int roomWidth = usable.width - frameLeft - frameRight;
  const int roomHeight = usable.height - frameTop - frameBottom;
  // The smallest size wins over the room, so on a tiny display the window may reach past the right
  // or bottom edge.
  place.width = std::max(std::min(place.width, roomWidth), kMinCrashWindowWidth);
  place.height = std::max(std::min(place.height, roomHeight), kMinCrashWindowHeight);
  // Moved in from the right and bottom first, so that the top-left corner stays on the display.
  const int right = usable.x + usable.width - frameRight;
  const int bottom = usable.y + usable.height - frameBottom;
  // The outer max comes last so that the left edge wins when both edges cannot be kept.
  place.x = std::max(std::min(place.x, right - place.width), usable.x + frameLeft);
  place.y = std::max(std::min(place.y, bottom - place.height), usable.y + frameTop);
  return place;
}

CrashWindowView::CrashWindowView(const CrashWindowContent& content, int width, int height)
    : content_(content),
      width_(std::max(width, kMinCrashWindowWidth)),
      height_(std::max(height, kMinCrashWindowHeight)),
      image_(nullptr),
      manager_(this) {
  // Build must come first: Resize calls Layout, which uses the controls without checking that they
  // were made.
  Build();
  Resize(width, height);
}

CrashWindowView::~CrashWindowView() {
  // The controls are declared after manager_ and so are destroyed before it. Taking them out here,
  // in the reverse of the order they were added, leaves the manager no pointers to dead widgets.
  // Controls this kind of window lacks are null and skipped.
  for (Widget* widget : {static_cast<Widget*>(second_.get()), static_cast<Widget*>(first_.get()),
                         static_cast<Widget*>(detailsField_.get()), static_cast<Widget*>(reportField_.get()),
                         static_cast<Widget*>(headerField_.get()), static_cast<Widget*>(face_.get())}) {
    if (widget != nullptr) manager_.RemoveWidget(widget);
  }
}

void CrashWindowView::Build() {
  const bool progress = content_.kind == CrashWindowKind::kProgress;
  headerFont_ = std::make_unique<CrashWindowFont>(progress ? kProgressFace : kLabelFace, progress ? 10 : 9, true, false);
  buttonFont_ = std::make_unique<CrashWindowFont>(progress ? kProgressFace : kLabelFace, progress ? 8 : 9, !progress,
                                                  false);
  textFont_ = std::make_unique<CrashWindowFont>(kReportFace, 8, false, true);

  face_ = std::make_unique<CrashFace>();
  manager_.AddWidget(face_.get());
  headerField_ = std::make_unique<CrashTextField>(headerFont_.get(), CrashTextField::Style{});
  headerField_->SetText(content_.header);
  manager_.AddWidget(headerField_.get());

  switch (content_.kind) {
    case CrashWindowKind::kReport: {
      CrashTextField::Style style;
      style.border = style.scrollBar = style.takesFocus = true;
      reportField_ = std::make_unique<CrashTextField>(textFont_.get(), style);
      reportField_->SetText(content_.report);
      manager_.AddWidget(reportField_.get());
      first_ = std::make_unique<CrashButton>("Send Report", buttonFont_.get(),
                                             [this] { Choose(CrashWindowAction::kSendReport); });
      second_ = std::make_unique<CrashButton>("Close Now", buttonFont_.get(),
                                              [this] { Choose(CrashWindowAction::kCloseNow); });
      // Visibility has to be settled here, because both the focus ring below and Layout ask for
      // it.
      first_->SetVisible(content_.sendVisible);
      first_->SetDisabled(!content_.sendEnabled);
      break;
    }
    case CrashWindowKind::kDetails: {
      CrashTextField::Style style;
      style.editable = style.border = style.scrollBar = style.takesFocus = true;
      style.faceBackground = false;
      // The limit is applied in CrashTextField::Insert, so it covers typing, Return and pasting,
      // but not SetText.
      style.maxLength = kDetailsMaxLength;
      detailsField_ = std::make_unique<CrashTextField>(textFont_.get(), style);
      manager_.AddWidget(detailsField_.get());
      first_ = std::make_unique<CrashButton>("Continue", buttonFont_.get(),
                                             [this] { Choose(CrashWindowAction::kContinue); });
      second_ = std::make_unique<CrashButton>("Abort", buttonFont_.get(), [this] { Choose(CrashWindowAction::kAbort); });
      first_->SetDisabled(!content_.continueEnabled);
      break;
    }
    case CrashWindowKind::kProgress:
      second_ = std::make_unique<CrashButton>("Abort", buttonFont_.get(), [this] { Choose(CrashWindowAction::kAbort); });
      break;
  }
  // The progress window has no first button; second_ exists for each kind.
  if (first_) manager_.AddWidget(first_.get());
  manager_.AddWidget(second_.get());

  // Tab goes round the controls that take the focus.
  std::vector<CrashControl*> ring;
  if (reportField_) ring.push_back(reportField_.get());
  if (detailsField_) ring.push_back(detailsField_.get());
  if (first_ && first_->IsVisible()) ring.push_back(first_.get());
  ring.push_back(second_.get());
  // Adding ring.size() before taking 1 off keeps the unsigned index from wrapping at i = 0. With
  // three controls, the first gets number 2 as its previous and number 1 as its next; the progress
  // window's only button is linked to itself.
  for (size_t i = 0; i < ring.size(); ++i) {
    ring[i]->LinkFocus(ring[(i + ring.size() - 1) % ring.size()], ring[(i + 1) % ring.size()]);
  }
  manager_.SetFocus(ring.front());
}

// The image is made anew at the clamped size and handed to the manager before the layout. The
// whole window is then invalidated, since nothing has been drawn into the new image yet.
void CrashWindowView::Resize(int width, int height) {
  width_ = std::max(width, kMinCrashWindowWidth);
  height_ = std::max(height, kMinCrashWindowHeight);
  image_.Create(width_, height_);
  manager_.SetScreenSize(width_, height_);
  manager_.SetScreenImage(&image_);
  Layout();
  manager_.InvalidateAll();
}

void CrashWindowView::Layout() {
  face_->SetBounds(0, 0, width_, height_);
  if (content_.kind == CrashWindowKind::kProgress) {
    headerField_->SetBounds(24, 10, width_ - 16, 24);
    second_->SetBounds((width_ - 96) / 2, height_ - 28, 96, 22);
    return;
  }
  // Made for 400 x 300: the header takes 84 pixels, the field the height left between it and the
  // buttons; a smaller window gives the header a third of what it has.
  const int header = std::clamp((height_ - 48) / 3, 16, 84);
  const int buttonsY = height_ - 32;
  headerField_->SetBounds(8, 8, width_ - 16, header);
  // The progress window has returned above, so one of the two fields exists here, and first_ does
  // too.
  CrashTextField* field = reportField_ ? reportField_.get() : detailsField_.get();
  // At height 300 the field starts at 92 and is 268 - 8 - 92 = 168 high. At height 64 nothing is
  // left, and the max keeps it one pixel high.
  field->SetBounds(8, 8 + header, width_ - 16, std::max(buttonsY - 8 - (8 + header), 1));
  if (first_->IsVisible()) {
    // Margins and gap take 8 pixels each. Width 400 gives two buttons of 188; at 401 the second
    // takes the odd pixel, so the right margin stays 8.
    const int half = (width_ - 24) / 2;
    first_->SetBounds(8, buttonsY, half, 24);
    second_->SetBounds(16 + half, buttonsY, width_ - 24 - half, 24);
  } else {
    second_->SetBounds(8, buttonsY, width_ - 16, 24);
  }
}

void CrashWindowView::MouseDown(int x, int y, int button, int clicks) {
  manager_.HandleMouseDown(x, y, ClickCode(button, clicks));
}

void CrashWindowView::MouseUp(int x, int y, int button) { manager_.HandleMouseUp(x, y, ClickCode(button, 1)); }

void CrashWindowView::MouseMove(int x, int y) { manager_.HandleMouseMove(x, y); }

// No coordinates come with the event, so the manager's last known mouse position is used.
void CrashWindowView::MouseLeave() { manager_.HandleMouseExit(manager_.MouseX(), manager_.MouseY()); }

void CrashWindowView::Wheel(int delta) {
  Widget* under = manager_.IsMouseInside() ? manager_.FindWidgetAt(manager_.MouseX(), manager_.MouseY()) : nullptr;
  if (under != nullptr && (under == reportField_.get() || under == detailsField_.get())) {
    under->WheelMoved(delta);
  } else {
    manager_.HandleMouseWheel(delta);
  }
}

void CrashWindowView::KeyDown(int key) {
  // Escape is caught before the manager sees it, so it closes the window whichever control has the
  // focus.
  if (key == win::VK_ESCAPE) {
    Close();
    return;
  }
  manager_.HandleKeyDown(key);
}

void CrashWindowView::KeyUp(int key) { manager_.HandleKeyUp(key); }

void CrashWindowView::Text(const std::string& text) {
  // A run typed at once goes into the details field whole.
  if (detailsField_ && manager_.FocusWidget() == detailsField_.get()) {
    detailsField_->Type(text);
    return;
  }
  // The cast keeps characters above 127 from turning negative where char is signed;
  // CrashTextField::CharInput drops negative values.
  for (char c : text) manager_.HandleChar(static_cast<unsigned char>(c));
}

// This only records the choice; the window stays until its owner reads it with TakeAction.
void CrashWindowView::Close() { Choose(CrashWindowAction::kClosed); }

// Reading clears the action. Until then Choose keeps the first choice, so an Escape right after
// "Send Report" does not replace it.
CrashWindowAction CrashWindowView::TakeAction() {
  const CrashWindowAction action = action_;
  action_ = CrashWindowAction::kNone;
  return action;
}

void CrashWindowView::SetWaitingText(const std::string& text) {
  // Setting the same text again would wrap and redraw the field for nothing, so repeated updates
  // are skipped.
  if (headerField_->Text() != text) headerField_->SetText(text);
}

std::string CrashWindowView::DetailsText() const { return detailsField_ ? detailsField_->Text() : std::string(); }

bool CrashWindowView::Draw() { return manager_.DrawDirty(); }

const uint32_t* CrashWindowView::Pixels() {
  Draw();
  return image_.GetBits();
}

}  // namespace Frost
