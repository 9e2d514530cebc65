// The playback dialogs: reading a typed time, checking a jump target, the marker lines, and the
// two widgets' layout, drawing and input.
#include "framework/app/demo_dialogs.h"

#include <algorithm>
#include <cctype>
#include <utility>

#include "framework/app/overlays.h"
#include "framework/fonts/sys_font.h"
#include "framework/graphics/graphics.h"
#include "framework/util/string_utils.h"
#include "platform/win/win_defs.h"

namespace Frost {

namespace {

const Color kFace(212, 208, 200);
const Color kOutline(64, 64, 64);
// Also the outline of a held button, the label of a disabled OK and the note in an empty marker
// list.
const Color kShadow(128, 128, 128);
// Also the background of selected text and of the chosen marker row.
const Color kTitleBar(10, 36, 106);
const Color kWhite(255, 255, 255);
const Color kText(0, 0, 0);
const Color kProblemText(160, 0, 0);

void FillRect(Graphics* g, const Rect& r, const Color& color) {
  g->SetColor(color);
  g->FillRect(r.x, r.y, r.width, r.height);
}

// The one-pixel edges lie inside the rectangle, so content must start one pixel in to leave them
// visible.
void DrawOutline(Graphics* g, const Rect& r, const Color& color) {
  g->SetColor(color);
  g->FillRect(r.x, r.y, r.width, 1);
  g->FillRect(r.x, r.y + r.height - 1, r.width, 1);
  g->FillRect(r.x, r.y, 1, r.height);
  g->FillRect(r.x + r.width - 1, r.y, 1, r.height);
}

// Text with its line box's top at y.
void DrawText(Graphics* g, Font* font, const std::string& text, int32_t x, int32_t y, const Color& color) {
  g->SetFont(font);
  g->SetColor(color);
  g->DrawString(text, x, y + font->GetAscent());
}

// Reads 1 to maxDigits decimal digits.
bool ReadField(const std::string& text, size_t maxDigits, int64_t* value) {
  // The length limit also keeps the sum below from overflowing. An empty field, as between two
  // colons, is refused here.
  if (text.empty() || text.size() > maxDigits) return false;
  int64_t v = 0;
  for (char c : text) {
    // The cast matters: isdigit is undefined for negative values, which a plain char can hold.
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    v = v * 10 + (c - '0');
  }
  *value = v;
  return true;
}

Rect Offset(const Rect& r, int32_t dx, int32_t dy) { return Rect(r.x + dx, r.y + dy, r.width, r.height); }

// The right and bottom edges are outside, so rectangles that touch never both claim a point.
bool Inside(const Rect& r, int x, int y) { return x >= r.x && y >= r.y && x < r.x + r.width && y < r.y + r.height; }

}  // namespace

// Each field shifts the total by a factor of 60: "1:02:03" runs through 1, then 62, then 3723
// seconds. On failure the output is left untouched.
bool ParseJumpTime(const std::string& text, int64_t* seconds) {
  const size_t first = text.find_first_not_of(' ');
  // Text that is empty or only spaces has no first character to trim to.
  if (first == std::string::npos) return false;
  const std::string trimmed = text.substr(first, text.find_last_not_of(' ') - first + 1);
  std::vector<std::string> fields;
  size_t start = 0;
  for (size_t colon; (colon = trimmed.find(':', start)) != std::string::npos; start = colon + 1) {
    fields.push_back(trimmed.substr(start, colon - start));
  }
  // The piece after the last colon, or the whole text if there is none. After a closing colon it
  // is empty, so "5:" is refused by ReadField.
  fields.push_back(trimmed.substr(start));
  if (fields.size() > 3) return false;
  int64_t total = 0;
  for (size_t i = 0; i < fields.size(); ++i) {
    int64_t value = 0;
    // The leading field takes any count; the ones after it are minutes or seconds of two digits.
    if (!ReadField(fields[i], i == 0 ? 9 : 2, &value)) return false;
    // Only the fields after the first are limited: "90" and "90:00" are accepted, "1:90" is not.
    if (i > 0 && value >= 60) return false;
    total = total * 60 + value;
  }
  *seconds = total;
  return true;
}

// Rounds up so that the jump does not stop short of the time asked for. One second at 30 ms gives
// (1000 + 29) / 30 = 34 updates, or 1020 ms, where 33 would reach only 990. A period below 1
// counts as 1, which avoids a division by zero.
int64_t UpdatesForSeconds(int64_t seconds, int32_t updatePeriodMs) {
  const int64_t period = std::max(updatePeriodMs, 1);
  return (seconds * 1000 + period - 1) / period;
}

// An empty string means the target is allowed. Both limits are included: the current position and
// the very end are valid targets.
std::string JumpTargetProblem(const PlaybackPosition& position, int64_t target) {
  if (target > position.end) {
    return "The recording ends at " + DemoTimeText(position.end, position.updatePeriodMs) + ".";
  }
  if (target < position.current) {
    return "Playback cannot go back; it is at " + DemoTimeText(position.current, position.updatePeriodMs) + ".";
  }
  return std::string();
}

std::string MarkerLineText(const DemoMarker& marker, int32_t updatePeriodMs) {
  // Widened to 64 bits before multiplying, since count times period can pass the 32-bit range.
  // Rounds down: 6101 updates at 30 ms are 183030 ms, shown as 00:03:03. Typing that time gives
  // update 6100, so a typed marker time can land just before the marker.
  const int64_t seconds = int64_t{std::max(marker.updateCount, 0)} * std::max(updatePeriodMs, 1) / 1000;
  return FormatString("%s (%02d:%02d:%02d)", marker.name.c_str(), static_cast<int>(seconds / 3600),
                      static_cast<int>(seconds / 60 % 60), static_cast<int>(seconds % 60));
}

// ---- The frame, the buttons and the refusal line ---------------------------------------------

PlaybackDialog::PlaybackDialog(const std::string& title, FontHost* fontHost, const PlaybackPosition& position)
    : title_(title),
      font_(std::make_unique<SysFont>(fontHost, "Tahoma", 8, 0, false, false, false)),
      position_(position) {
  // The application hands it the player's input; the manager never routes any to it, so the
  // widgets of the played run keep their hover and focus.
  hitTestable_ = false;
}

PlaybackDialog::~PlaybackDialog() = default;

// Must run before drawing or hit testing, which work from the bounds set here. Room for the
// refusal line is always included, so the dialog keeps its size when one appears.
void PlaybackDialog::CentreOn(int32_t screenWidth, int32_t screenHeight) {
  const int32_t height = ProblemTop() + font_->GetHeight() + kMargin + kButtonHeight + kMargin;
  SetBounds((screenWidth - kWidth) / 2, (screenHeight - height) / 2, kWidth, height);
}

// Laid out from the bottom right corner in the dialog's own coordinates: Cancel at the right
// margin, OK one margin to its left. Drawing and hit testing both use it and so stay in step.
Rect PlaybackDialog::LocalButtonRect(Button button) const {
  const int32_t y = height_ - kMargin - kButtonHeight;
  const int32_t cancelX = width_ - kMargin - kButtonWidth;
  if (button == Button::kCancel) return Rect(cancelX, y, kButtonWidth, kButtonHeight);
  return Rect(cancelX - kMargin - kButtonWidth, y, kButtonWidth, kButtonHeight);
}

// Unlike the local rectangles, these public ones include the dialog's position on the screen.
Rect PlaybackDialog::OkButtonRect() const { return Offset(LocalButtonRect(Button::kOk), x_, y_); }

Rect PlaybackDialog::CancelButtonRect() const { return Offset(LocalButtonRect(Button::kCancel), x_, y_); }

// Takes local coordinates. A disabled OK counts as no button, so it can be neither pressed nor
// released on.
PlaybackDialog::Button PlaybackDialog::ButtonAt(int x, int y) const {
  if (Inside(LocalButtonRect(Button::kCancel), x, y)) return Button::kCancel;
  if (OkEnabled() && Inside(LocalButtonRect(Button::kOk), x, y)) return Button::kOk;
  return Button::kNone;
}

// The face covers the whole area first, so everything else must follow it. The title bar starts
// one pixel in to spare the outline.
void PlaybackDialog::Draw(Graphics* g) {
  FillRect(g, Rect(0, 0, width_, height_), kFace);
  DrawOutline(g, Rect(0, 0, width_, height_), kOutline);
  FillRect(g, Rect(1, 1, width_ - 2, kTitleHeight - 1), kTitleBar);
  DrawText(g, font_.get(), title_, 6, (kTitleHeight - font_->GetHeight()) / 2, kWhite);
  DrawContent(g);
  if (!problem_.empty()) DrawText(g, font_.get(), problem_, kMargin, ProblemTop(), kProblemText);
  DrawButton(g, Button::kOk, "OK");
  DrawButton(g, Button::kCancel, "Cancel");
}

void PlaybackDialog::DrawButton(Graphics* g, Button button, const std::string& label) {
  const Rect r = LocalButtonRect(button);
  // A held button looks pressed only while the pointer is over it; its label then moves one pixel
  // right and down.
  const bool down = pressedButton_ == button && pressedInside_;
  FillRect(g, r, kFace);
  DrawOutline(g, r, down ? kShadow : kOutline);
  const bool enabled = button != Button::kOk || OkEnabled();
  const int32_t shift = down ? 1 : 0;
  DrawText(g, font_.get(), label, r.x + (r.width - font_->StringWidth(label)) / 2 + shift,
           r.y + (r.height - font_->GetHeight()) / 2 + shift, enabled ? kText : kShadow);
}

void PlaybackDialog::KeyPressed(int key) {
  // Any result other than -1 means the dialog is decided, and further input must not change the
  // outcome.
  if (result != -1) return;
  if (key == win::VK_RETURN) {
    Accept();
  } else if (key == win::VK_ESCAPE) {
    Cancel();
  } else {
    ContentKey(key);
  }
}

void PlaybackDialog::MousePressed(int x, int y, int clickCode) {
  if (result != -1) return;
  pressed_ = true;
  // Codes 1 and 2 work the buttons. With any other code the press goes to the content even over a
  // button, so ContentPressed has to check the code and the position itself.
  pressedButton_ = clickCode == 1 || clickCode == 2 ? ButtonAt(x, y) : Button::kNone;
  pressedInside_ = pressedButton_ != Button::kNone;
  if (pressedButton_ == Button::kNone) ContentPressed(x, y, clickCode);
  Invalidate();
}

void PlaybackDialog::MouseMoved(int x, int y) {
  if (pressedButton_ == Button::kNone) return;
  // Leaving the button keeps it held and only changes its look; coming back shows it pressed
  // again. Redrawing is asked for just on a change.
  const bool inside = ButtonAt(x, y) == pressedButton_;
  if (inside != pressedInside_) {
    pressedInside_ = inside;
    Invalidate();
  }
}

void PlaybackDialog::MouseReleased(int x, int y, int clickCode) {
  pressed_ = false;
  // Another code's release leaves a held button held, to be settled by the release with code 1.
  if (clickCode != 1) return;
  // The press is used up before anything is decided, so a refused Accept does not leave the button
  // held.
  const Button pressed = std::exchange(pressedButton_, Button::kNone);
  Invalidate();
  // The release must fall on the button that was pressed, so sliding off it calls the click off.
  if (result != -1 || pressed == Button::kNone || ButtonAt(x, y) != pressed) return;
  if (pressed == Button::kOk) {
    Accept();
  } else {
    Cancel();
  }
}

// Shared by Return, the OK button and the marker list's second click. A refusal shows its reason
// and leaves result at -1, so the player can correct the choice.
void PlaybackDialog::Accept() {
  // Needed although ButtonAt checks it too, because Return and the marker list come here without
  // passing ButtonAt.
  if (!OkEnabled()) return;
  int64_t target = 0;
  std::string problem;
  // Only the text decides below, so a ChooseTarget that returns false must fill problem; otherwise
  // target 0 would be taken without a range check.
  if (ChooseTarget(&target, &problem)) problem = JumpTargetProblem(position_, target);
  if (!problem.empty()) {
    SetProblem(problem);
    return;
  }
  // Narrowed only after the check has placed the target between the current position and the
  // recording's end. target_ is set before result announces it.
  target_ = static_cast<int32_t>(target);
  result = kJumpChosen;
}

void PlaybackDialog::Cancel() { result = kCancelled; }

void PlaybackDialog::SetProblem(const std::string& problem) {
  problem_ = problem;
  Invalidate();
}

// ---- Jump To Time ----------------------------------------------------------------------------

namespace {

constexpr const char* kTimeLabel = "Time (hh:mm:ss, mm:ss or seconds):";
constexpr const char* kUnreadableTime = "Enter a time as hh:mm:ss, mm:ss or seconds.";
constexpr int32_t kFieldHeight = 21;

}  // namespace

JumpToTimeDialog::JumpToTimeDialog(FontHost* fontHost, const PlaybackPosition& position, const std::string& lastTime)
    : PlaybackDialog("Jump To Time", fontHost, position),
      text_(lastTime.substr(0, kMaxTextLength)),
      offered_(!text_.empty()) {}

// Must match DrawContent: the label line, a gap of 4 and the field.
int32_t JumpToTimeDialog::ContentHeight() const { return TextFont()->GetHeight() + 4 + kFieldHeight; }

void JumpToTimeDialog::DrawContent(Graphics* g) {
  SysFont* font = TextFont();
  DrawText(g, font, kTimeLabel, kMargin, kContentTop, kText);
  const Rect field(kMargin, kContentTop + font->GetHeight() + 4, width_ - 2 * kMargin, kFieldHeight);
  FillRect(g, field, kWhite);
  DrawOutline(g, field, kOutline);
  // Clipping a copy keeps long text inside the field while g itself stays unclipped for the parts
  // drawn later.
  Graphics inner(*g);
  inner.ClipToRect(field.x + 1, field.y + 1, field.width - 2, field.height - 2);
  const int32_t textX = field.x + 4;
  const int32_t textY = field.y + (field.height - font->GetHeight()) / 2;
  const int32_t textWidth = font->StringWidth(text_);
  if (offered_) {
    // The offered text shows selected: typing replaces it.
    FillRect(&inner, Rect(textX, textY, textWidth, font->GetHeight()), kTitleBar);
    DrawText(&inner, font, text_, textX, textY, kWhite);
  } else {
    DrawText(&inner, font, text_, textX, textY, kText);
    // A one-pixel caret after the last character. Typing and deleting happen only at the end, so
    // no caret position is kept.
    FillRect(&inner, Rect(textX + textWidth, textY, 1, font->GetHeight()), kText);
  }
}

void JumpToTimeDialog::CharInput(int character) {
  // Takes printable ASCII only. Letters are let in as well and are refused only when Accept has
  // the text parsed. Backspace arrives through ContentKey instead.
  if (result != -1 || character < 32 || character > 126) return;
  if (offered_) {
    offered_ = false;
    text_.clear();
  }
  // Characters beyond the limit are dropped, matching the cut the constructor makes in the offered
  // text.
  if (text_.size() < kMaxTextLength) text_ += static_cast<char>(character);
  Invalidate();
}

void JumpToTimeDialog::ContentKey(int key) {
  if (key != win::VK_BACK) return;
  // Offered text counts as selected, so one Backspace removes all of it, not just the last
  // character.
  if (offered_) {
    offered_ = false;
    text_.clear();
  } else if (!text_.empty()) {
    text_.pop_back();
  }
  Invalidate();
}

bool JumpToTimeDialog::ChooseTarget(int64_t* target, std::string* problem) {
  int64_t seconds = 0;
  // The range is not checked here: Accept passes a readable time on to JumpTargetProblem.
  if (!ParseJumpTime(text_, &seconds)) {
    *problem = kUnreadableTime;
    return false;
  }
  *target = UpdatesForSeconds(seconds, Position().updatePeriodMs);
  return true;
}

// ---- Marker List -----------------------------------------------------------------------------

MarkerListDialog::MarkerListDialog(FontHost* fontHost, const PlaybackPosition& position,
                                   const std::vector<DemoMarker>& markers)
    : PlaybackDialog("Marker List", fontHost, position) {
  // targets_ and lines_ grow together, so one row number serves for both, in the order the markers
  // were given.
  for (const DemoMarker& marker : markers) {
    targets_.push_back(marker.updateCount);
    lines_.push_back(MarkerLineText(marker, position.updatePeriodMs));
  }
  if (!lines_.empty()) selected_ = 0;
}

int32_t MarkerListDialog::RowHeight() const { return TextFont()->GetHeight() + 4; }

Rect MarkerListDialog::LocalListRect() const {
  // The extra 4 is a border of 2 pixels above and below the rows, which RowRect and ContentPressed
  // also count on.
  return Rect(kMargin, kContentTop, width_ - 2 * kMargin, kVisibleRows * RowHeight() + 4);
}

int32_t MarkerListDialog::ContentHeight() const { return kVisibleRows * RowHeight() + 4; }

// In screen coordinates, so DrawContent takes the dialog's position off again. Row top_ sits at
// the top of the list; a row scrolled out of view gets a rectangle outside it.
Rect MarkerListDialog::RowRect(int32_t row) const {
  const Rect list = LocalListRect();
  return Rect(x_ + list.x + 2, y_ + list.y + 2 + (row - top_) * RowHeight(), list.width - 4, RowHeight());
}

void MarkerListDialog::DrawContent(Graphics* g) {
  const Rect list = LocalListRect();
  FillRect(g, list, kWhite);
  DrawOutline(g, list, kOutline);
  Graphics inner(*g);
  inner.ClipToRect(list.x + 1, list.y + 1, list.width - 2, list.height - 2);
  SysFont* font = TextFont();
  if (lines_.empty()) {
    DrawText(&inner, font, "No named positions.", list.x + 4, list.y + 4, kShadow);
    return;
  }
  // Ends at the last visible row or the last marker, whichever comes first.
  const int32_t last = std::min<int32_t>(top_ + kVisibleRows, static_cast<int32_t>(lines_.size()));
  for (int32_t row = top_; row < last; ++row) {
    const Rect r = Offset(RowRect(row), -x_, -y_);
    const bool chosen = row == selected_;
    if (chosen) FillRect(&inner, r, kTitleBar);
    DrawText(&inner, font, lines_[static_cast<size_t>(row)], r.x + 2, r.y + 2, chosen ? kWhite : kText);
  }
}

// Accepts any row number and clamps it, so the keys can pass values beyond either end. An empty
// list must return first, as the clamp would have its limits reversed.
void MarkerListDialog::Select(int32_t row) {
  if (lines_.empty()) return;
  const int32_t count = static_cast<int32_t>(lines_.size());
  selected_ = std::clamp(row, 0, count - 1);
  if (selected_ < top_) top_ = selected_;
  // Scrolls just far enough: from top_ 0, choosing row kVisibleRows makes it the lowest visible
  // row with top_ at 1.
  if (selected_ >= top_ + kVisibleRows) top_ = selected_ - kVisibleRows + 1;
  // A refusal spoke of the earlier choice, so it is cleared. This also asks for the redraw that
  // shows the new row.
  SetProblem(std::string());
}

void MarkerListDialog::ContentKey(int key) {
  switch (key) {
    case win::VK_UP: Select(selected_ - 1); break;
    case win::VK_DOWN: Select(selected_ + 1); break;
    case win::VK_PRIOR: Select(selected_ - kVisibleRows); break;
    case win::VK_NEXT: Select(selected_ + kVisibleRows); break;
    case win::VK_HOME: Select(0); break;
    case win::VK_END: Select(static_cast<int32_t>(lines_.size()) - 1); break;
    default: break;
  }
}

void MarkerListDialog::ContentPressed(int x, int y, int clickCode) {
  if (clickCode != 1 && clickCode != 2) return;
  const Rect list = LocalListRect();
  // The border is left out; above the first row the division below would round toward zero and
  // wrongly give that row.
  if (!Inside(Rect(list.x + 2, list.y + 2, list.width - 4, list.height - 4), x, y)) return;
  // With rows 17 high, top_ at 3 and a click 40 pixels below the first row's top, 40 / 17 = 2
  // picks row 5.
  const int32_t row = top_ + (y - list.y - 2) / RowHeight();
  // The blank space under the last marker selects nothing.
  if (row >= static_cast<int32_t>(lines_.size())) return;
  Select(row);
  // The row must be selected first, since Accept reads the target from selected_.
  if (clickCode == 2) Accept();
}

// Moves only the view. The selection may scroll out of sight, and the next Select brings it back.
// A list shorter than the visible rows stays at the top, because its upper limit is raised to 0.
void MarkerListDialog::WheelMoved(int delta) {
  if (result != -1) return;
  const int32_t count = static_cast<int32_t>(lines_.size());
  // One notch away from the player scrolls up by a row.
  top_ = std::clamp(top_ - delta, 0, std::max(count - kVisibleRows, 0));
  Invalidate();
}

// Needs selected_ to be a valid row. A marker always yields a target, so no problem is reported
// here; Accept can still refuse one that playback has already passed.
bool MarkerListDialog::ChooseTarget(int64_t* target, std::string* problem) {
  (void)problem;
  *target = targets_[static_cast<size_t>(selected_)];
  return true;
}

}  // namespace Frost
