// The controls of the crash windows, as widgets: the window's face, push buttons, and text fields
// (read-only or editable, multi-line with word wrap and a vertical scroll bar, or bare text).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "framework/crash/crash_text_layout.h"
#include "framework/widgets/widget.h"

namespace Frost {

class CrashWindowFont;

// The colours of the crash windows.
struct CrashWindowColors {
  static inline const Color kFace{240, 240, 240};
  static inline const Color kText{0, 0, 0};
  static inline const Color kGrayText{160, 160, 160};
  static inline const Color kFieldBorder{122, 122, 122};
  static inline const Color kEditBackground{255, 255, 255};
  static inline const Color kButton{225, 225, 225};
  static inline const Color kButtonBorder{173, 173, 173};
  static inline const Color kButtonHover{229, 241, 251};
  static inline const Color kButtonPressed{204, 228, 247};
  static inline const Color kFocusBorder{0, 120, 215};
  static inline const Color kScrollTrack{240, 240, 240};
  static inline const Color kScrollThumb{205, 205, 205};
  static inline const Color kScrollArrow{96, 96, 96};
};

// A control that Tab and Shift+Tab move the focus from.
class CrashControl : public Widget {
 public:
  void LinkFocus(Widget* previous, Widget* next) {
    previousFocus_ = previous;
    nextFocus_ = next;
  }
};

// The window's background.
class CrashFace : public Widget {
 public:
  CrashFace() { hitTestable_ = false; }
  void Draw(Graphics* g) override;
};

class CrashButton : public CrashControl {
 public:
  CrashButton(const std::string& label, CrashWindowFont* font, std::function<void()> onClick);
  bool CanTakeFocus() override { return true; }
  void Draw(Graphics* g) override;
  // Space or Enter press the button.
  void KeyPressed(int key) override;
  void ButtonPressed(int x, int y, int button, int clickCount) override;
  // A left button let go over the button presses it.
  void ButtonReleased(int x, int y, int button, int clickCount) override;
  void MouseEntered() override;
  void MouseLeft() override;
  void FocusGained() override;
  void FocusLost() override;
  void SetDisabled(bool disabled) override;
  // What the button does when pressed.
  void Press();

 private:
  std::string label_;
  CrashWindowFont* font_;
  std::function<void()> onClick_;
};

class CrashTextField : public CrashControl {
 public:
  struct Style {
    bool editable = false;
    bool border = false;
    bool scrollBar = false;
    bool takesFocus = false;
    bool faceBackground = true;  // the window's face colour behind the text, else the edit colour
    size_t maxLength = 0;        // for typing; 0: no limit
  };
  static constexpr int kScrollBarWidth = 17;
  static constexpr int kMinThumb = 8;
  // Lines a wheel notch scrolls.
  static constexpr int kWheelLines = 3;

  CrashTextField(CrashWindowFont* font, const Style& style);

  void SetText(const std::string& text);
  const std::string& Text() const { return text_; }
  const std::vector<TextLine>& Lines() const { return lines_; }
  const ScrollState& Scroll() const { return scroll_; }

  // Input as a person gives it.
  bool CanTakeFocus() override { return style_.takesFocus; }
  void SetBounds(int x, int y, int width, int height) override;
  void Draw(Graphics* g) override;
  void KeyPressed(int key) override;
  void CharInput(int character) override;
  // Characters typed at once; those that are not printable are left out.
  void Type(const std::string& text);
  void WheelMoved(int delta) override;
  void ButtonPressed(int x, int y, int button, int clickCount) override;
  void ButtonReleased(int x, int y, int button, int clickCount) override;
  void MouseDragged(int x, int y) override;
  void FocusGained() override;
  void FocusLost() override;

  // The parts of the scroll bar, in the field's coordinates.
  Rect UpArrowRect() const;
  Rect DownArrowRect() const;
  Rect TrackRect() const;
  Rect ThumbRect() const;
  // The text's area, inside the border and left of the scroll bar.
  Rect TextRect() const;

 private:
  int LineHeight() const;
  int Inset() const { return style_.border ? 1 : 0; }
  bool HasScrollBar() const { return style_.scrollBar; }
  void Relayout();
  void ChangedScroll(bool changed);
  // Puts text at the caret, cut to the room left; whether anything was typed.
  bool Insert(const std::string& text);
  void EraseAt(size_t begin, size_t end);
  void CaretMoved();
  // The byte positions of the character before and after the caret (a line end counts as one).
  size_t Before(size_t at) const;
  size_t After(size_t at) const;
  void MoveCaretLines(int lines);

  CrashWindowFont* font_;
  Style style_;
  std::string text_;
  std::vector<TextLine> lines_;
  ScrollState scroll_;
  size_t caret_ = 0;
  // The caret's x kept over up and down moves, -1 when not kept.
  int caretX_ = -1;
  // The thumb is being dragged, grabbed this many pixels below its top.
  bool dragging_ = false;
  int dragGrab_ = 0;
  // Wheel movement short of a whole notch.
  int wheelRest_ = 0;
};

}  // namespace Frost
