// The crash windows' controls: drawing, and the input a person gives them.
#include "framework/crash/crash_window_widgets.h"

#include <algorithm>

#include "framework/crash/crash_window_font.h"
#include "framework/graphics/graphics.h"
#include "framework/widgets/widget_manager.h"
#include "platform/win/dialogs.h"
#include "platform/win/win_defs.h"

namespace Frost {
namespace {

void Fill(Graphics* g, const Rect& r, const Color& color) {
  g->SetColor(color);
  g->FillRect(r.x, r.y, r.width, r.height);
}

// A one-pixel outline inside the rectangle.
void Outline(Graphics* g, const Rect& r, const Color& color, int thickness = 1) {
  g->SetColor(color);
  g->FillRect(r.x, r.y, r.width, thickness);
  g->FillRect(r.x, r.y + r.height - thickness, r.width, thickness);
  g->FillRect(r.x, r.y, thickness, r.height);
  g->FillRect(r.x + r.width - thickness, r.y, thickness, r.height);
}

// A small solid triangle pointing up or down, centred in the rectangle.
void Arrow(Graphics* g, const Rect& r, bool up, const Color& color) {
  g->SetColor(color);
  const int cx = r.x + r.width / 2;
  const int cy = r.y + r.height / 2;
  // Each row is 2 * half + 1 pixels wide: pointing up, the rows are 1, 3, 5 and 7 wide, and
  // pointing down the same in reverse.
  for (int row = 0; row < 4; ++row) {
    const int half = up ? row : 3 - row;
    g->FillRect(cx - half, cy - 2 + row, 2 * half + 1, 1);
  }
}

// The right and bottom edges are outside, so rectangles that touch, such as an arrow and the
// track, never both claim a point.
bool Inside(const Rect& r, int x, int y) { return x >= r.x && x < r.x + r.width && y >= r.y && y < r.y + r.height; }

// A widget that belongs to no manager has no key state to ask, and counts as Control not held.
bool ControlDown(const Widget& w) { return w.Manager() != nullptr && w.Manager()->IsKeyDown(win::VK_CONTROL); }

}  // namespace

void CrashFace::Draw(Graphics* g) { Fill(g, Rect(0, 0, width_, height_), CrashWindowColors::kFace); }

// ---- Buttons ----------------------------------------------------------------------------------

CrashButton::CrashButton(const std::string& label, CrashWindowFont* font, std::function<void()> onClick)
    : label_(label), font_(font), onClick_(std::move(onClick)) {}

void CrashButton::Draw(Graphics* g) {
  const Rect all(0, 0, width_, height_);
  // A held button looks pressed only while the mouse is over it, which shows that letting go
  // outside will not trigger it.
  const bool down = pressed_ && hovered_ && !disabled_;
  Fill(g, all, disabled_ ? CrashWindowColors::kFace
               : down    ? CrashWindowColors::kButtonPressed
               : hovered_ ? CrashWindowColors::kButtonHover
                          : CrashWindowColors::kButton);
  const bool marked = !disabled_ && (hasFocus_ || hovered_);
  Outline(g, all, marked ? CrashWindowColors::kFocusBorder : CrashWindowColors::kButtonBorder);
  // A second outline one pixel further in tells focus from hover, which share the outer colour.
  if (hasFocus_ && !disabled_) Outline(g, Rect(1, 1, width_ - 2, height_ - 2), CrashWindowColors::kFocusBorder);
  g->SetFont(font_);
  g->SetColor(disabled_ ? CrashWindowColors::kGrayText : CrashWindowColors::kText);
  const int textWidth = font_->StringWidth(label_);
  // Centres the font's height and goes down by the ascent to the baseline: height 24 with a font
  // 15 high and ascent 12 gives 4 + 12 = 16. A pressed label moves one pixel right and down.
  const int baseline = (height_ - font_->GetHeight()) / 2 + font_->GetAscent() + (down ? 1 : 0);
  g->DrawString(label_, (width_ - textWidth) / 2 + (down ? 1 : 0), baseline);
}

// Keyboard and mouse both end here, so the check for a disabled or hidden button is made in one
// place.
void CrashButton::Press() {
  if (!disabled_ && visible_ && onClick_) onClick_();
}

void CrashButton::KeyPressed(int key) {
  if (key == win::VK_SPACE || key == win::VK_RETURN) {
    Press();
    return;
  }
  Widget::KeyPressed(key);
}

void CrashButton::ButtonPressed(int, int, int, int) { Invalidate(); }

void CrashButton::ButtonReleased(int x, int y, int button, int) {
  Invalidate();
  // Coordinates are relative to the button. A release outside it cancels the click, and buttons
  // other than 0 do nothing.
  if (button == 0 && x >= 0 && y >= 0 && x < width_ && y < height_) Press();
}

void CrashButton::MouseEntered() {
  Widget::MouseEntered();
  Invalidate();
}

void CrashButton::MouseLeft() {
  Widget::MouseLeft();
  Invalidate();
}

void CrashButton::FocusGained() {
  Widget::FocusGained();
  Invalidate();
}

void CrashButton::FocusLost() {
  Widget::FocusLost();
  Invalidate();
}

void CrashButton::SetDisabled(bool disabled) {
  Widget::SetDisabled(disabled);
  Invalidate();
}

// ---- Text fields ------------------------------------------------------------------------------

CrashTextField::CrashTextField(CrashWindowFont* font, const Style& style) : font_(font), style_(style) {
  // A field without focus or scroll bar, like a plain label, has no use for the mouse and is left
  // out of hit testing.
  if (!style.takesFocus) hitTestable_ = style.scrollBar;
}

// Callers divide by this, so a font whose metrics could not be read must not give 0.
int CrashTextField::LineHeight() const { return std::max(font_->GetHeight(), 1); }

// The space inside the border, less the scroll bar and a small margin. Both sizes stay at least 1,
// so wrapping and the line count have a positive size however small the field is.
Rect CrashTextField::TextRect() const {
  const int inset = Inset();
  const int left = inset + (style_.border ? 2 : 0);
  const int bar = HasScrollBar() ? kScrollBarWidth : 0;
  return Rect(left, inset + (style_.border ? 1 : 0), std::max(width_ - left - inset - bar - 2, 1),
              std::max(height_ - 2 * inset - (style_.border ? 2 : 0), 1));
}

Rect CrashTextField::UpArrowRect() const {
  const int inset = Inset();
  // In a field too short for two full arrows each gets half of the inner height, so they do not
  // overlap.
  const int size = std::min(kScrollBarWidth, (height_ - 2 * inset) / 2);
  return Rect(width_ - inset - kScrollBarWidth, inset, kScrollBarWidth, size);
}

Rect CrashTextField::DownArrowRect() const {
  const Rect up = UpArrowRect();
  return Rect(up.x, height_ - Inset() - up.height, up.width, up.height);
}

Rect CrashTextField::TrackRect() const {
  const Rect up = UpArrowRect();
  const Rect down = DownArrowRect();
  // The track is what lies between the arrows; its height stops at 0 when they meet.
  return Rect(up.x, up.y + up.height, up.width, std::max(down.y - (up.y + up.height), 0));
}

Rect CrashTextField::ThumbRect() const {
  const Rect track = TrackRect();
  int offset = 0, length = 0;
  // The offset counts from the top of the track. MouseDragged passes the same track height and
  // kMinThumb for the way back, and the two must agree or the thumb would drift from the mouse.
  scroll_.Thumb(track.height, kMinThumb, &offset, &length);
  return Rect(track.x + 1, track.y + offset, track.width - 2, length);
}

void CrashTextField::SetBounds(int x, int y, int width, int height) {
  Widget::SetBounds(x, y, width, height);
  Relayout();
}

void CrashTextField::SetText(const std::string& text) {
  text_ = text;
  // A shorter text would leave the caret past its end; otherwise the caret keeps its position.
  caret_ = std::min(caret_, text_.size());
  Relayout();
  Invalidate();
}

// lines_ holds offsets into text_, so this must run after each change of the text or the bounds,
// before anything looks up a line. Only whole lines count as visible: an area 168 high with lines
// of 14 shows 12.
void CrashTextField::Relayout() {
  const Rect area = TextRect();
  lines_ = WrapText(text_, area.width, font_->Advances());
  scroll_.SetLines(static_cast<int>(lines_.size()), area.height / LineHeight());
}

// Takes the result of a scroll_ call, so that a scroll which moved nothing causes no redraw.
void CrashTextField::ChangedScroll(bool changed) {
  if (changed) Invalidate();
}

void CrashTextField::Draw(Graphics* g) {
  const Rect all(0, 0, width_, height_);
  Fill(g, all, style_.faceBackground ? CrashWindowColors::kFace : CrashWindowColors::kEditBackground);
  if (style_.border) Outline(g, all, hasFocus_ && style_.editable ? CrashWindowColors::kFocusBorder
                                                                    : CrashWindowColors::kFieldBorder);
  const Rect area = TextRect();
  // The clip, font and colour are set on a copy, so the scroll bar drawn through g afterwards is
  // not clipped to the text.
  Graphics text(*g);
  // The two extra pixels leave room for the caret behind a line that fills the whole width.
  text.ClipToRect(area.x, area.y, area.width + 2, area.height);
  text.SetFont(font_);
  text.SetColor(CrashWindowColors::kText);
  const int lineHeight = LineHeight();
  // One line more than fits is drawn, so a partly visible line shows at the bottom, cut off by the
  // clip.
  const int last = std::min(static_cast<int>(lines_.size()), scroll_.Top() + scroll_.Visible() + 1);
  for (int i = scroll_.Top(); i < last; ++i) {
    const TextLine& line = lines_[static_cast<size_t>(i)];
    const int top = area.y + (i - scroll_.Top()) * lineHeight;
    text.DrawString(text_.substr(line.begin, line.end - line.begin), area.x, top + font_->GetAscent());
  }
  if (style_.editable && hasFocus_) {
    const size_t lineIndex = LineOfCaret(lines_, caret_);
    const int row = static_cast<int>(lineIndex) - scroll_.Top();
    if (row >= 0 && row < scroll_.Visible()) {
      const TextLine& line = lines_[lineIndex];
      // The caret may stand behind the drawn part of its line, for instance within the line end;
      // it is then shown at the end of the drawn text.
      const int x = area.x + TextWidth(text_, line.begin, std::min(caret_, line.end), font_->Advances());
      text.SetColor(CrashWindowColors::kText);
      text.FillRect(x, area.y + row * lineHeight, 1, lineHeight);
    }
  }
  if (!HasScrollBar()) return;
  const Rect track = TrackRect();
  Fill(g, Rect(track.x, UpArrowRect().y, track.width, DownArrowRect().y + DownArrowRect().height - UpArrowRect().y),
       CrashWindowColors::kScrollTrack);
  const Color arrow = scroll_.CanScroll() ? CrashWindowColors::kScrollArrow : CrashWindowColors::kGrayText;
  Arrow(g, UpArrowRect(), true, arrow);
  Arrow(g, DownArrowRect(), false, arrow);
  if (scroll_.CanScroll()) Fill(g, ThumbRect(), CrashWindowColors::kScrollThumb);
}

void CrashTextField::FocusGained() {
  Widget::FocusGained();
  Invalidate();
}

void CrashTextField::FocusLost() {
  Widget::FocusLost();
  Invalidate();
}

void CrashTextField::WheelMoved(int delta) {
  // Fine-grained wheels send less than 120 at a time, so the remainder is kept: three steps of 50
  // make 150, which is one notch with 30 left over. A positive delta means up, hence the minus
  // sign when scrolling.
  wheelRest_ += delta;
  const int notches = wheelRest_ / 120;
  wheelRest_ -= notches * 120;
  ChangedScroll(scroll_.ScrollBy(-notches * kWheelLines));
}

void CrashTextField::ButtonPressed(int x, int y, int button, int) {
  if (button != 0) return;
  // Presses on the bar end here and never move the caret. The arrows are tested before the thumb,
  // and what remains of the track scrolls by a page towards the mouse.
  if (HasScrollBar() && x >= UpArrowRect().x) {
    const Rect thumb = ThumbRect();
    if (Inside(UpArrowRect(), x, y)) {
      ChangedScroll(scroll_.ScrollBy(-1));
    } else if (Inside(DownArrowRect(), x, y)) {
      ChangedScroll(scroll_.ScrollBy(1));
    } else if (scroll_.CanScroll() && y >= thumb.y && y < thumb.y + thumb.height) {
      dragging_ = true;
      // Remembers how far down the thumb was grabbed, so it does not jump to the mouse when the
      // drag begins.
      dragGrab_ = y - thumb.y;
    } else if (scroll_.CanScroll() && y < thumb.y) {
      ChangedScroll(scroll_.PageUp());
    } else if (scroll_.CanScroll()) {
      ChangedScroll(scroll_.PageDown());
    }
    return;
  }
  if (!style_.editable) return;
  const Rect area = TextRect();
  // A press above the text counts as the first visible row, and one below the last line as the
  // last line. The lookup needs at least one entry in lines_, for an empty text too.
  const int row = std::max(y - area.y, 0) / LineHeight();
  const size_t line = static_cast<size_t>(std::min(scroll_.Top() + row, static_cast<int>(lines_.size()) - 1));
  caret_ = CaretAtX(text_, lines_[line], x - area.x, font_->Advances());
  // -1 means that no column is remembered; the next move up or down measures it again from the new
  // caret position.
  caretX_ = -1;
  Invalidate();
}

void CrashTextField::ButtonReleased(int, int, int button, int) {
  if (button == 0) dragging_ = false;
}

void CrashTextField::MouseDragged(int, int y) {
  if (!dragging_) return;
  const Rect track = TrackRect();
  // The thumb's wanted offset in the track: with the track starting at 17 and the thumb grabbed 5
  // down, the mouse at 60 asks for 60 - 17 - 5 = 38.
  ChangedScroll(scroll_.ScrollTo(scroll_.TopForThumb(track.height, kMinThumb, y - track.y - dragGrab_)));
}

// Before and After treat "\r\n" as one step, so the caret never stops inside it. In "a\r\nb",
// After(1) is 3 and Before(3) is 1.
size_t CrashTextField::Before(size_t at) const {
  if (at == 0) return 0;
  if (at >= 2 && text_[at - 1] == '\n' && text_[at - 2] == '\r') return at - 2;
  return at - 1;
}

size_t CrashTextField::After(size_t at) const {
  if (at >= text_.size()) return text_.size();
  if (text_[at] == '\r' && at + 1 < text_.size() && text_[at + 1] == '\n') return at + 2;
  return at + 1;
}

// Looks the caret up in lines_, so after an edit Relayout has to come first.
void CrashTextField::CaretMoved() {
  ChangedScroll(scroll_.ShowLine(static_cast<int>(LineOfCaret(lines_, caret_))));
  Invalidate();
}

void CrashTextField::MoveCaretLines(int count) {
  const size_t line = LineOfCaret(lines_, caret_);
  if (caretX_ < 0) caretX_ = TextWidth(text_, lines_[line].begin, caret_, font_->Advances());
  const int target = std::clamp(static_cast<int>(line) + count, 0, static_cast<int>(lines_.size()) - 1);
  caret_ = CaretAtX(text_, lines_[static_cast<size_t>(target)], caretX_, font_->Advances());
  CaretMoved();
}

bool CrashTextField::Insert(const std::string& typed) {
  std::string text = typed;
  if (style_.maxLength > 0) {
    // A text already over the limit gives no room, where the bare subtraction would wrap to a huge
    // number. With a limit of 8191 and 8189 characters present, 2 more fit; if only 1 fits,
    // Return's "\r\n" is cut to "\r", which is then dropped too, and nothing is inserted.
    const size_t room = text_.size() < style_.maxLength ? style_.maxLength - text_.size() : 0;
    if (text.size() > room) text.resize(room);
    // A line end is never cut in half.
    if (!text.empty() && text.back() == '\r' && typed.size() > text.size()) text.pop_back();
  }
  if (text.empty()) return false;
  text_.insert(caret_, text);
  caret_ += text.size();
  caretX_ = -1;
  Relayout();
  CaretMoved();
  return true;
}

void CrashTextField::EraseAt(size_t begin, size_t end) {
  // Backspace at the start and Delete at the end give an empty range and change nothing.
  if (end <= begin) return;
  text_.erase(begin, end - begin);
  caret_ = begin;
  caretX_ = -1;
  Relayout();
  CaretMoved();
}

void CrashTextField::KeyPressed(int key) {
  // Tab is left to the base class for moving the focus, in editable fields too, so it is never
  // typed.
  if (key == win::VK_TAB) {
    Widget::KeyPressed(key);
    return;
  }
  if (!style_.editable) {
    // A read-only field only scrolls.
    switch (key) {
      case win::VK_UP: ChangedScroll(scroll_.ScrollBy(-1)); break;
      case win::VK_DOWN: ChangedScroll(scroll_.ScrollBy(1)); break;
      case win::VK_PRIOR: ChangedScroll(scroll_.PageUp()); break;
      case win::VK_NEXT: ChangedScroll(scroll_.PageDown()); break;
      case win::VK_HOME: ChangedScroll(scroll_.ScrollTo(0)); break;
      case win::VK_END: ChangedScroll(scroll_.ScrollTo(scroll_.MaxTop())); break;
      default: break;
    }
    return;
  }
  const size_t line = LineOfCaret(lines_, caret_);
  switch (key) {
    case win::VK_LEFT:
      caret_ = Before(caret_);
      caretX_ = -1;
      CaretMoved();
      break;
    case win::VK_RIGHT:
      caret_ = After(caret_);
      caretX_ = -1;
      CaretMoved();
      break;
    case win::VK_UP: MoveCaretLines(-1); break;
    case win::VK_DOWN: MoveCaretLines(1); break;
    // A page is one line less than is visible, so a line of the old page stays in sight, but at
    // least one line, so a very low field still moves.
    case win::VK_PRIOR: MoveCaretLines(-std::max(scroll_.Visible() - 1, 1)); break;
    case win::VK_NEXT: MoveCaretLines(std::max(scroll_.Visible() - 1, 1)); break;
    case win::VK_HOME:
      // With Control held, Home and End go to the ends of the whole text, otherwise to those of
      // the wrapped line.
      caret_ = ControlDown(*this) ? 0 : lines_[line].begin;
      caretX_ = -1;
      CaretMoved();
      break;
    case win::VK_END:
      caret_ = ControlDown(*this) ? text_.size() : lines_[line].end;
      caretX_ = -1;
      CaretMoved();
      break;
    // Both deletions take their range from Before or After, so a line end is removed whole.
    case win::VK_BACK: EraseAt(Before(caret_), caret_); break;
    case win::VK_DELETE: EraseAt(caret_, After(caret_)); break;
    case win::VK_RETURN: Insert("\r\n"); break;
    // Without Control nothing happens here: the letter itself arrives as a character through
    // CharInput.
    case 'V':
      if (ControlDown(*this)) {
        // Pasted text keeps its printable characters; its line ends become "\r\n".
        std::string pasted;
        const std::string clip = win::GetClipboardText();
        for (size_t i = 0; i < clip.size(); ++i) {
          const unsigned char c = static_cast<unsigned char>(clip[i]);
          if (c == '\r' || c == '\n') {
            // Skipping the '\n' makes a pair count as one line end, while a lone '\r' or '\n' also
            // becomes one. Tabs and other control characters are dropped.
            if (c == '\r' && i + 1 < clip.size() && clip[i + 1] == '\n') ++i;
            pasted += "\r\n";
          } else if (c >= 32 && c != 127) {
            pasted += static_cast<char>(c);
          }
        }
        // Inserted as one piece, so the length limit cuts the end of the paste and the text is
        // wrapped only once.
        Insert(pasted);
      }
      break;
    default: break;
  }
}

void CrashTextField::CharInput(int character) {
  if (character >= 0 && character <= 255) Type(std::string(1, static_cast<char>(character)));
}

void CrashTextField::Type(const std::string& text) {
  // With Control held the characters belong to a shortcut such as Ctrl+V, which KeyPressed
  // handles.
  if (!style_.editable || ControlDown(*this)) return;
  std::string printable;
  for (char c : text) {
    const unsigned char byte = static_cast<unsigned char>(c);
    // Return and Backspace are handled as keys in KeyPressed; dropping their control characters
    // here keeps them from going into the text as well.
    if (byte >= 32 && byte != 127) printable += c;
  }
  Insert(printable);
}

}  // namespace Frost
