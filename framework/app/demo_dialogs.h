// The two dialogs of recording playback: "Jump To Time", which takes a time to run to, and
// "Marker List", which offers the recording's named positions. Each is one widget: a frame, the
// title bar, its text field or list, a line for a refusal, and the "OK" and "Cancel" buttons.
// The application routes the player's input to the open one directly (not through the widget
// manager, so the widgets of the played run see nothing of it) and reads the result: a jump target
// in updates, or cancelled.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "framework/app/demo_file.h"
#include "framework/app/dialog.h"
#include "framework/graphics/rect.h"

namespace Frost {

class FontHost;
class SysFont;

// Where playback stands when a dialog opens: the targets it can jump to lie from `current` to `end`,
// in updates of `updatePeriodMs` milliseconds.
struct PlaybackPosition {
  int32_t current = 0;
  int32_t end = 0;
  int32_t updatePeriodMs = 10;
};

// "hh:mm:ss", "mm:ss" or seconds (spaces around allowed); minutes and seconds after the first field
// below 60. False for anything else.
bool ParseJumpTime(const std::string& text, int64_t* seconds);
// The first update at which the time shown for the updates reaches `seconds`.
int64_t UpdatesForSeconds(int64_t seconds, int32_t updatePeriodMs);
// Why playback cannot jump to the target, or empty when it can (forwards, up to the end).
std::string JumpTargetProblem(const PlaybackPosition& position, int64_t target);
// One line of the marker list: the name and its time as hours, minutes and seconds.
std::string MarkerLineText(const DemoMarker& marker, int32_t updatePeriodMs);

class PlaybackDialog : public Dialog {
 public:
  // Results once closed: cancelled (button or Escape) or a jump target chosen.
  static constexpr int32_t kCancelled = 0;
  static constexpr int32_t kJumpChosen = 1;
  static constexpr int32_t kWidth = 300;

  // Ids of the two dialogs.
  static constexpr int32_t kJumpToTimeId = 0x4A54;
  static constexpr int32_t kMarkerListId = 0x4D4C;

  PlaybackDialog(const std::string& title, FontHost* fontHost, const PlaybackPosition& position);
  ~PlaybackDialog() override;

  bool IsModal() override { return true; }
  // Centres the dialog, of the height its content needs, on a screen of that size.
  void CentreOn(int32_t screenWidth, int32_t screenHeight);

  void Draw(Graphics* g) override;
  // Enter accepts, Escape cancels; the rest goes to the content.
  void KeyPressed(int key) override;
  // Positions in widget coordinates; a button acts when the left button goes up on it.
  void MousePressed(int x, int y, int clickCode) override;
  void MouseReleased(int x, int y, int clickCode) override;
  void MouseMoved(int x, int y) override;

  const std::string& Title() const { return title_; }
  // The chosen target in updates, once the result is kJumpChosen.
  int32_t Target() const { return target_; }
  // Why the last OK was refused; empty when it was not.
  const std::string& Problem() const { return problem_; }
  // The buttons in screen coordinates.
  Rect OkButtonRect() const;
  Rect CancelButtonRect() const;
  bool IsOkEnabled() const { return OkEnabled(); }

 protected:
  // Layout in widget coordinates, 8 pixels of margin all round.
  static constexpr int32_t kMargin = 8;
  static constexpr int32_t kTitleHeight = 20;
  static constexpr int32_t kButtonWidth = 75;
  static constexpr int32_t kButtonHeight = 23;
  static constexpr int32_t kContentTop = kTitleHeight + kMargin;

  // Height of the content between the title bar and the refusal line.
  virtual int32_t ContentHeight() const = 0;
  virtual void DrawContent(Graphics* g) = 0;
  // The target the content names, or false with the refusal to show.
  virtual bool ChooseTarget(int64_t* target, std::string* problem) = 0;
  virtual bool OkEnabled() const { return true; }
  virtual void ContentKey(int key) { (void)key; }
  virtual void ContentPressed(int x, int y, int clickCode) { (void)x, (void)y, (void)clickCode; }

  // OK: the content's target if playback can jump there, else the refusal is shown.
  void Accept();
  void Cancel();
  void SetProblem(const std::string& problem);
  SysFont* TextFont() const { return font_.get(); }
  const PlaybackPosition& Position() const { return position_; }
  int32_t ProblemTop() const { return kContentTop + ContentHeight() + 4; }

 private:
  enum class Button { kNone, kOk, kCancel };
  Rect LocalButtonRect(Button button) const;
  Button ButtonAt(int x, int y) const;
  void DrawButton(Graphics* g, Button button, const std::string& label);

  std::string title_;
  std::unique_ptr<SysFont> font_;
  PlaybackPosition position_;
  int32_t target_ = -1;
  std::string problem_;
  // The button the left button went down on, and whether the mouse is still over it.
  Button pressedButton_ = Button::kNone;
  bool pressedInside_ = false;
};

// A text field for the time; it starts with the last time entered, which the first character
// typed replaces.
class JumpToTimeDialog : public PlaybackDialog {
 public:
  static constexpr size_t kMaxTextLength = 32;

  JumpToTimeDialog(FontHost* fontHost, const PlaybackPosition& position, const std::string& lastTime);

  // Printable characters are typed into the field.
  void CharInput(int character) override;
  const std::string& Text() const { return text_; }

 protected:
  int32_t ContentHeight() const override;
  void DrawContent(Graphics* g) override;
  bool ChooseTarget(int64_t* target, std::string* problem) override;
  // Backspace removes the last character (or the whole offered text).
  void ContentKey(int key) override;

 private:
  std::string text_;
  // The offered text is still untouched: typing replaces it.
  bool offered_ = false;
};

// The named positions, one line each; Up, Down, Home, End, a click or the wheel choose one, and
// OK, Enter or a double click jump to it. An empty list offers nothing and OK stays disabled.
class MarkerListDialog : public PlaybackDialog {
 public:
  static constexpr int32_t kVisibleRows = 8;

  MarkerListDialog(FontHost* fontHost, const PlaybackPosition& position, const std::vector<DemoMarker>& markers);

  void WheelMoved(int delta) override;
  const std::vector<std::string>& Lines() const { return lines_; }
  // The chosen line, -1 when the list is empty.
  int32_t Selected() const { return selected_; }
  // A line's rectangle in screen coordinates (also for lines scrolled out of view).
  Rect RowRect(int32_t row) const;

 protected:
  int32_t ContentHeight() const override;
  void DrawContent(Graphics* g) override;
  bool ChooseTarget(int64_t* target, std::string* problem) override;
  bool OkEnabled() const override { return selected_ >= 0; }
  void ContentKey(int key) override;
  void ContentPressed(int x, int y, int clickCode) override;

 private:
  int32_t RowHeight() const;
  Rect LocalListRect() const;
  void Select(int32_t row);

  std::vector<int32_t> targets_;
  std::vector<std::string> lines_;
  int32_t selected_ = -1;
  int32_t top_ = 0;
};

}  // namespace Frost
