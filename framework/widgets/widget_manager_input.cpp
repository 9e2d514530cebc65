// Mouse and keyboard input through the widget manager: hit testing, hover, press and held buttons,
// drags, keys and characters.
#include "framework/widgets/cursor_widget.h"
#include "framework/widgets/widget_manager.h"
#include "platform/win/win_defs.h"

namespace Frost {
namespace {

// Negative codes are the right button, 3 the middle one, every other code the left.
int ButtonBit(int clickCode) {
  if (clickCode < 0) return WidgetManager::kRightButton;
  if (clickCode == 3) return WidgetManager::kMiddleButton;
  return WidgetManager::kLeftButton;
}

bool InRect(const Rect& rect, int x, int y) {
  // Right and bottom edges are outside: x 10 with width 5 holds 10 to 14, and a zero width holds
  // nothing.
  return x >= rect.x && x < rect.x + rect.width && y >= rect.y && y < rect.y + rect.height;
}

}  // namespace

Widget* WidgetManager::FindWidgetAt(int x, int y) {
  // Goes from the top down, so the uppermost widget that accepts the point wins.
  for (auto it = widgets_.rbegin(); it != widgets_.rend(); ++it) {
    Widget* widget = *it;
    if (widget->visible_ && widget->hitTestable_ && InRect(widget->GetHitRect(), x, y)) {
      // A disabled widget swallows the hit.
      if (widget->disabled_) return nullptr;
      // The widget may refuse a point inside its hit rectangle; the search then goes on below it.
      if (widget->HitTestLocal(x - widget->x_, y - widget->y_)) return widget;
    }
    // Nothing below the modal widget takes mouse input.
    if (widget == baseModal_) break;
  }
  return nullptr;
}

void WidgetManager::TrackMouse(int x, int y) {
  // Compared before the position is overwritten; RecheckHover passes the stored position, so an
  // unmoved mouse sends no repeated MouseMoved.
  bool moved = x != mouseX_ || y != mouseY_;
  mouseX_ = x;
  mouseY_ = y;
  Widget* under = FindWidgetAt(x, y);
  if (under != hover_) {
    Widget* old = hover_;
    // Hover is empty while the old widget hears MouseLeft, so the two widgets are never both
    // recorded as hovered.
    hover_ = nullptr;
    if (old != nullptr) old->MouseLeft();
    hover_ = under;
    if (under != nullptr) {
      under->MouseEntered();
      under->MouseMoved(x - under->x_, y - under->y_);
    }
  } else if (under != nullptr && moved) {
    under->MouseMoved(x - under->x_, y - under->y_);
  }
  if (cursorWidgetInUse_ && moved) MoveCursorWidgetToMouse();
}

void WidgetManager::RecheckHover() {
  if (pressed_ != nullptr) {
    // While a button is held, hover never moves to another widget.
    if (hover_ != nullptr && FindWidgetAt(mouseX_, mouseY_) != pressed_) {
      Widget* hover = hover_;
      hover_ = nullptr;
      hover->MouseLeft();
    }
  } else if (mouseInside_) {
    TrackMouse(mouseX_, mouseY_);
  }
}

bool WidgetManager::HandleMouseDown(int x, int y, int clickCode) {
  lastInputStep_ = updateStep_;
  int bit = ButtonBit(clickCode);
  buttonsDown_ |= bit;
  // Stores the position and settles hover before the press is delivered.
  TrackMouse(x, y);
  // The press is not used up by closing the popup: the target is looked up afterwards and can be a
  // widget the popup had covered.
  if (popup_ != nullptr && !popup_->ContainsPoint(x, y)) RemovePopup();
  // Another button still held keeps its widget as the target.
  Widget* target = pressed_ != nullptr ? pressed_ : FindWidgetAt(x, y);
  // Stores a reduced code, unlike the raw one passed to MousePressed: -2 becomes -1, and 3 becomes
  // 2.
  lastClickCode_ = bit == kRightButton ? -1 : bit == kMiddleButton ? 2 : 1;
  // A press on empty space holds nothing, so later moves keep tracking hover.
  if (target == nullptr) return true;
  // Recorded before the focus and press callbacks, so they already see the button as held.
  heldButtons_ |= bit;
  pressed_ = target;
  if (target->CanTakeFocus()) SetFocus(target);
  target->MousePressed(x - target->x_, y - target->y_, clickCode);
  return true;
}

bool WidgetManager::HandleMouseUp(int x, int y, int clickCode) {
  lastInputStep_ = updateStep_;
  int bit = ButtonBit(clickCode);
  buttonsDown_ &= ~bit;
  // Read before the bit is cleared; a button pressed over empty space was never held, so its
  // release reaches no widget.
  bool wasHeld = (heldButtons_ & bit) != 0;
  heldButtons_ &= ~bit;
  if (pressed_ != nullptr && wasHeld) {
    Widget* pressed = pressed_;
    // With left and right held (3), releasing right leaves 1, and the widget goes on receiving
    // drags.
    if (heldButtons_ == 0) pressed_ = nullptr;
    pressed->MouseReleased(x - pressed->x_, y - pressed->y_, clickCode);
  }
  // Comes after the release, so hover moves to whatever lies under the mouse once the pressed
  // widget has let go.
  TrackMouse(x, y);
  return true;
}

bool WidgetManager::HandleMouseMove(int x, int y) {
  lastInputStep_ = updateStep_;
  // Tests the held buttons rather than buttonsDown_, so a press on empty space does not start a
  // drag.
  if (heldButtons_ != 0) {
    HandleMouseDrag(x, y);
  } else {
    mouseInside_ = true;
    TrackMouse(x, y);
  }
  return true;
}

// During a drag only the pressed widget can be hovered. It receives every drag, even outside its
// bounds, while hover switches on and off as the mouse crosses them.
void WidgetManager::HandleMouseDrag(int x, int y) {
  lastInputStep_ = updateStep_;
  mouseInside_ = true;
  mouseX_ = x;
  mouseY_ = y;
  if (hover_ != nullptr && hover_ != pressed_) {
    Widget* hover = hover_;
    hover_ = nullptr;
    hover->MouseLeft();
  }
  if (pressed_ != nullptr) {
    pressed_->MouseDragged(x - pressed_->x_, y - pressed_->y_);
    // The drag may have let go of the widget.
    if (pressed_ != nullptr) {
      Widget* under = FindWidgetAt(x, y);
      if (under == pressed_) {
        if (hover_ == nullptr) {
          hover_ = pressed_;
          hover_->MouseEntered();
        }
      } else if (hover_ != nullptr) {
        Widget* hover = hover_;
        hover_ = nullptr;
        hover->MouseLeft();
      }
    }
  }
  if (cursorWidgetInUse_) MoveCursorWidgetToMouse();
}

bool WidgetManager::HandleMouseExit(int x, int y) {
  (void)x, (void)y;
  lastInputStep_ = updateStep_;
  // Keeps RecheckHover from restoring hover at the last position; the pressed widget and its held
  // buttons are untouched.
  mouseInside_ = false;
  if (hover_ != nullptr) {
    Widget* hover = hover_;
    hover_ = nullptr;
    hover->MouseLeft();
  }
  return true;
}

bool WidgetManager::HandleMouseWheel(int delta) {
  lastInputStep_ = updateStep_;
  // The wheel goes to the focus widget, wherever the mouse is.
  if (focus_ != nullptr) focus_->WheelMoved(delta);
  return true;
}

bool WidgetManager::HandleChar(int character) {
  lastInputStep_ = updateStep_;
  // Ctrl+Tab never reaches the focus widget, even when no widget is set to receive it.
  if (character == win::VK_TAB && IsKeyDown(win::VK_CONTROL)) {
    if (ctrlTab_ != nullptr) ctrlTab_->CharInput(win::VK_TAB);
  } else if (focus_ != nullptr) {
    focus_->CharInput(character);
  }
  return true;
}

bool WidgetManager::HandleKeyDown(int key) {
  lastInputStep_ = updateStep_;
  // Codes outside 0 to 254 are not recorded but still reach the focus widget.
  if (key >= 0 && key < kKeyCount) keyDown_[key] = true;
  if (focus_ != nullptr) focus_->KeyPressed(key);
  return true;
}

bool WidgetManager::HandleKeyUp(int key) {
  lastInputStep_ = updateStep_;
  if (key >= 0 && key < kKeyCount) keyDown_[key] = false;
  // The Tab release is withheld just as its character is in HandleChar; its key state has already
  // been cleared.
  if (key == win::VK_TAB && IsKeyDown(win::VK_CONTROL)) return true;
  if (focus_ != nullptr) focus_->KeyReleased(key);
  return true;
}

}  // namespace Frost
