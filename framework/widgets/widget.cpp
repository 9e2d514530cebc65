// Widget state, input defaults and the hooks into the manager.
#include "framework/widgets/widget.h"

#include <algorithm>

#include "framework/widgets/widget_host.h"
#include "framework/widgets/widget_manager.h"
#include "platform/win/win_defs.h"

namespace Frost {

void Widget::AttachedToManager(WidgetManager* manager) { manager_ = manager; }

void Widget::DetachedFromManager(WidgetManager* manager) {
  (void)manager;
  manager_ = nullptr;
}

void Widget::SetVisible(bool visible) {
  if (visible_ == visible) return;
  visible_ = visible;
  if (visible) {
    Invalidate();
  } else {
    // Hiding exposes what lay beneath, so Invalidate alone would not ask for enough.
    InvalidateWithBelow();
  }
  // Visibility can change what is under a mouse that has not moved.
  if (manager_ != nullptr) manager_->RecheckHover();
}

void Widget::SetColorsRGBA(const int rows[][4], int count) {
  colors_.clear();
  for (int i = 0; i < count; ++i) colors_.emplace_back(rows[i][0], rows[i][1], rows[i][2], rows[i][3]);
  Invalidate();
}

void Widget::SetColorsRGB(const int rows[][3], int count) {
  colors_.clear();
  for (int i = 0; i < count; ++i) colors_.emplace_back(rows[i][0], rows[i][1], rows[i][2], 255);
  Invalidate();
}

void Widget::SetColor(int index, const Color& color) {
  if (index < 0) return;
  // Index 4 on an empty table makes five entries.
  if (static_cast<size_t>(index) >= colors_.size()) colors_.resize(static_cast<size_t>(index) + 1);
  colors_[static_cast<size_t>(index)] = color;
  Invalidate();
}

Color& Widget::GetColor(int index) {
  if (index < 0) {
    // Reset on each call, so that a colour written through an earlier reference does not come
    // back.
    scratchColor_ = Color();
    return scratchColor_;
  }
  if (static_cast<size_t>(index) >= colors_.size()) colors_.resize(static_cast<size_t>(index) + 1);
  // The reference points into the vector: growing or replacing the table invalidates it. A write
  // through it asks for no repaint, unlike SetColor.
  return colors_[static_cast<size_t>(index)];
}

void Widget::SetOverlay(bool overlay) {
  if (overlay_ == overlay) return;
  if (overlay) {
    // What it covered in the cached background is repainted without it.
    InvalidateWithBelow();
    overlay_ = true;
  } else {
    // Cleared before Invalidate, just as the other branch sets it after invalidating: both
    // requests run while the widget counts as part of the background.
    overlay_ = false;
    Invalidate();
  }
}

void Widget::SetDisabled(bool disabled) {
  if (disabled_ == disabled) return;
  disabled_ = disabled;
  if (disabled && manager_ != nullptr) manager_->DropReferencesTo(this);
  Invalidate();
  // A widget enabled under a resting mouse gets the current position now, without waiting for the
  // next movement.
  if (!disabled && manager_ != nullptr && ContainsPoint(manager_->MouseX(), manager_->MouseY())) {
    manager_->TrackMouse(manager_->MouseX(), manager_->MouseY());
  }
}

void Widget::ShowHandCursor(bool show) {
  if (manager_ != nullptr && manager_->App() != nullptr) manager_->App()->SetCursorNumber(show ? 1 : 0);
}

void Widget::SetBoundsFromRect(const Rect& rect) { SetBounds(rect.x, rect.y, rect.width, rect.height); }

void Widget::SetBounds(int x, int y, int width, int height) {
  if (x == x_ && y == y_ && width == width_ && height == height_) return;
  // This must come before the fields change, since it repaints the area being left; the Invalidate
  // after them covers the new one.
  InvalidateWithBelow();
  x_ = x;
  y_ = y;
  width_ = width;
  height_ = height;
  Invalidate();
  if (manager_ != nullptr) {
    // The widget is dirty already, so Invalidate stopped short of the widgets above that overlap
    // only the new bounds (an overlay repaints nothing but itself).
    if (!overlay_) manager_->InvalidateAbove(this);
    manager_->RecheckHover();
  }
}

// Moves go through the virtual SetBounds, so an override of that sees them too.
void Widget::MoveTo(int x, int y) { SetBounds(x, y, width_, height_); }

void Widget::Update() { ++updateCount_; }

// An override that skips this base method leaves HasFocus() false.
void Widget::FocusGained() { hasFocus_ = true; }

void Widget::FocusLost() { hasFocus_ = false; }

void Widget::KeyPressed(int key) {
  if (key != win::VK_TAB || manager_ == nullptr) return;
  // A missing link leaves the focus where it is.
  Widget* target = manager_->IsKeyDown(win::VK_SHIFT) ? previousFocus_ : nextFocus_;
  if (target != nullptr) manager_->SetFocus(target);
}

void Widget::MouseEntered() {
  hovered_ = true;
  if (handCursorOnHover_) ShowHandCursor(true);
}

void Widget::MouseLeft() {
  hovered_ = false;
  if (handCursorOnHover_) ShowHandCursor(false);
}

namespace {

// Button (0 left, 1 right, 2 middle) and click count of a click code.
struct ButtonClick {
  int button;
  int count;
};

ButtonClick FromClickCode(int clickCode) {
  // Code 3 is tested first, or it would read as a left click with count 3. Code -2 becomes button
  // 1, count 2.
  if (clickCode == 3) return {2, 1};
  if (clickCode < 0) return {1, -clickCode};
  return {0, clickCode};
}

}  // namespace

void Widget::MousePressed(int x, int y, int clickCode) {
  // Set before the handler runs, so ButtonPressed already sees IsPressed() true.
  pressed_ = true;
  ButtonClick click = FromClickCode(clickCode);
  ButtonPressed(x, y, click.button, click.count);
}

void Widget::MouseReleased(int x, int y, int clickCode) {
  // Cleared first, so ButtonReleased sees the widget as no longer pressed, unless an override of
  // ClearPressedState differs.
  ClearPressedState(x, y);
  ButtonClick click = FromClickCode(clickCode);
  ButtonReleased(x, y, click.button, click.count);
}

void Widget::ClearPressedState(int x, int y) {
  (void)x, (void)y;
  pressed_ = false;
}

bool Widget::ContainsPoint(int x, int y) {
  // With x_ 10 and width_ 5 the columns 10 to 14 are inside; a zero width or height contains no
  // point.
  return x >= x_ && x < x_ + width_ && y >= y_ && y < y_ + height_;
}

Rect Widget::GetHitRect() {
  // The left inset counts twice, moving the edge and narrowing the width: x 20, width 100, insets
  // 10 and 5 give x 30, width 85.
  return Rect(x_ + hitInsets_.left, y_ + hitInsets_.top, width_ - hitInsets_.left - hitInsets_.right,
              height_ - hitInsets_.top - hitInsets_.bottom);
}

Rect Widget::GetBounds() { return Rect(x_, y_, width_, height_); }

bool Widget::Overlaps(const Widget* other) {
  // Only the bounds are compared; visibility and hit insets play no part.
  return x_ < other->x_ + other->width_ && other->x_ < x_ + width_ && y_ < other->y_ + other->height_ &&
         other->y_ < y_ + height_;
}

void Widget::InvalidateWithBelow() {
  if (manager_ != nullptr) {
    manager_->InvalidateWithBelow(this);
  } else {
    dirty_ = true;
  }
}

void Widget::Invalidate() {
  if (manager_ != nullptr) {
    manager_->Invalidate(this);
  } else {
    dirty_ = true;
  }
}

}  // namespace Frost
