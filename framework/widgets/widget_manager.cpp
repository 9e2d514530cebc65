// The widget list: z order, focus, the modal widget, invalidation and the update pass.
#include "framework/widgets/widget_manager.h"

#include <algorithm>

#include "framework/widgets/cursor_widget.h"

namespace Frost {

// Routes focus, repaint marks and update calls through an ordered list of widgets it does not own.
// Invalidation only sets dirty flags and spreads them to overlapping widgets; the draw pass clears
// each flag as it draws the widget. Removal drops the hover, press, focus and modal pointers
// before the widget is told it is detached. Callbacks may change the list during an update, so the
// walk keeps its position in a member that unlinking moves on.
WidgetManager::WidgetManager(WidgetHost* app)
    : app_(app), cursorWidget_(std::make_unique<CursorWidget>()), updateIterator_(widgets_.end()) {}

WidgetManager::~WidgetManager() { DeleteBackImage(); }

void WidgetManager::SetScreenSize(int width, int height) {
  // An unchanged size keeps the back image; after a change the next draw pass that needs one
  // creates it at the new size.
  if (width == screenWidth_ && height == screenHeight_) return;
  screenWidth_ = width;
  screenHeight_ = height;
  DeleteBackImage();
}

WidgetManager::WidgetList::iterator WidgetManager::Find(const Widget* widget) {
  return std::find(widgets_.begin(), widgets_.end(), widget);
}

WidgetManager::WidgetList::const_iterator WidgetManager::Find(const Widget* widget) const {
  return std::find(widgets_.begin(), widgets_.end(), widget);
}

bool WidgetManager::HasWidget(const Widget* widget) const { return Find(widget) != widgets_.end(); }

void WidgetManager::Unlink(WidgetList::iterator position) {
  // Erasing a list element invalidates only iterators to that element, so the walk needs help only
  // when it stands on this one. Outside a walk the iterator is end(), which no element matches.
  if (position == updateIterator_) {
    ++updateIterator_;
    listChanged_ = true;
  }
  widgets_.erase(position);
}

void WidgetManager::RaiseCursorWidget(const Widget* besides) {
  // The check on besides ends the recursion: BringToFront calls back here with the cursor widget
  // itself.
  if (cursorWidgetInUse_ && besides != cursorWidget_.get()) BringToFront(cursorWidget_.get());
}

void WidgetManager::AddWidget(Widget* widget) {
  if (widget == nullptr) return;
  // A widget already in the list keeps its place and is not attached again.
  if (!HasWidget(widget)) {
    widgets_.push_back(widget);
    widget->AttachedToManager(this);
    Invalidate(widget);
  }
  RaiseCursorWidget(widget);
  // The new widget may now lie under a mouse that has not moved.
  RecheckHover();
}

void WidgetManager::RemoveWidget(Widget* widget) {
  auto position = Find(widget);
  if (position == widgets_.end()) return;
  // What it covered is repainted.
  InvalidateWithBelow(widget);
  // Must come after the invalidation above, which finds the widgets below by this one's position
  // in the list.
  Unlink(position);
  DropReferencesTo(widget);
  // A popup that has left the list is no longer one (it may be deleted next).
  if (popup_ == widget) popup_ = nullptr;
  widget->DetachedFromManager(this);
}

// Moves the widget to the end of the list without detaching it, so hover, press and focus stay as
// they are. The cursor widget, when in use, is then raised over it again.
void WidgetManager::BringToFront(Widget* widget) {
  auto position = Find(widget);
  if (position == widgets_.end()) return;
  Unlink(position);
  widgets_.push_back(widget);
  RaiseCursorWidget(widget);
  widget->ZOrderChanged();
}

// Each pointer is cleared before its notification, so a callback that asks the manager for hover,
// press or focus no longer finds this widget there.
void WidgetManager::DropReferencesTo(Widget* widget) {
  if (widget == nullptr) return;
  if (hover_ == widget) {
    hover_ = nullptr;
    widget->MouseLeft();
  }
  if (pressed_ == widget) {
    int held = heldButtons_;
    pressed_ = nullptr;
    heldButtons_ = 0;
    SendButtonReleases(widget, held);
  }
  if (focus_ == widget) {
    focus_ = nullptr;
    widget->FocusLost();
  }
  if (baseModal_ == widget) baseModal_ = nullptr;
}

void WidgetManager::RemovePopup() {
  if (popup_ == nullptr) return;
  Widget* popup = popup_;
  // Cleared first, so callbacks run by the removal already see no popup.
  popup_ = nullptr;
  RemoveWidget(popup);
}

void WidgetManager::SetCursorWidgetInUse(bool inUse) {
  if (inUse == cursorWidgetInUse_) return;
  // Set before AddWidget or RemoveWidget, since both can run code that reads the flag.
  cursorWidgetInUse_ = inUse;
  if (inUse) {
    AddWidget(cursorWidget_.get());
    MoveCursorWidgetToMouse();
  } else {
    RemoveWidget(cursorWidget_.get());
  }
}

void WidgetManager::MoveCursorWidgetToMouse() {
  Point hotspot = cursorWidget_->GetHotspot();
  // Puts the hotspot, not the corner, on the mouse: mouse (100, 80) with hotspot (4, 2) places the
  // widget at (96, 78).
  cursorWidget_->MoveTo(mouseX_ - hotspot.x, mouseY_ - hotspot.y);
}

void WidgetManager::SetFocus(Widget* widget) {
  if (focus_ == widget) return;
  Widget* old = focus_;
  focus_ = nullptr;
  if (old != nullptr) old->FocusLost();
  // A widget outside the list cannot take focus; the old one has lost it by then, so nobody has
  // it.
  if (widget != nullptr && HasWidget(widget)) {
    focus_ = widget;
    // While the application is inactive the widget is only remembered, and AppFocusGained notifies
    // it later.
    if (appHasFocus_) widget->FocusGained();
  }
}

bool WidgetManager::IsBelow(const Widget* a, const Widget* b) const {
  for (const Widget* widget : widgets_) {
    if (widget == a) return true;
    if (widget == b) return false;
  }
  return false;
}

void WidgetManager::SetModalWidget(Widget* widget) {
  baseModal_ = widget;
  // Clearing the modal widget takes nothing from anyone: every widget would count as below null.
  if (widget == nullptr) return;
  // IsBelow also counts the widget itself, so a modal widget that is hovered, pressed or focused
  // loses that state too.
  if (hover_ != nullptr && IsBelow(hover_, widget)) {
    Widget* hover = hover_;
    hover_ = nullptr;
    hover->MouseLeft();
  }
  if (pressed_ != nullptr && IsBelow(pressed_, widget)) {
    Widget* pressed = pressed_;
    int held = heldButtons_;
    pressed_ = nullptr;
    heldButtons_ = 0;
    SendButtonReleases(pressed, held);
  }
  if (focus_ != nullptr && IsBelow(focus_, widget)) {
    Widget* focus = focus_;
    focus_ = nullptr;
    focus->FocusLost();
  }
}

void WidgetManager::AppFocusGained() {
  if (appHasFocus_) return;
  appHasFocus_ = true;
  if (focus_ != nullptr) focus_->FocusGained();
}

void WidgetManager::AppFocusLost() {
  if (!appHasFocus_) return;
  buttonsDown_ = 0;
  for (int key = 0; key < kKeyCount; ++key) {
    // Runs before the focus widget hears FocusLost, so key releases reach it while it still has
    // the focus.
    if (keyDown_[key]) HandleKeyUp(key);
  }
  appHasFocus_ = false;
  // The pointer stays set, so the same widget gets FocusGained when the application becomes active
  // again.
  if (focus_ != nullptr) focus_->FocusLost();
}

void WidgetManager::ReleaseHeldButtons() {
  if (pressed_ == nullptr || heldButtons_ == 0) return;
  Widget* pressed = pressed_;
  int held = heldButtons_;
  pressed_ = nullptr;
  heldButtons_ = 0;
  SendButtonReleases(pressed, held);
}

void WidgetManager::SendButtonReleases(Widget* widget, int mask) {
  // Click codes by bit position, the reverse of ButtonBit: mask 5 (left and middle) sends 1, then
  // 3.
  static constexpr int kCodes[3] = {1, -1, 3};
  for (int bit = 0; bit < 3; ++bit) {
    if (mask & (1 << bit)) widget->MouseReleased(mouseX_ - widget->x_, mouseY_ - widget->y_, kCodes[bit]);
  }
}

void WidgetManager::Invalidate(Widget* widget) {
  passDirty_ = true;
  // Already dirty means already spread. This also ends the recursion between Invalidate,
  // InvalidateAbove and InvalidateWithBelow.
  if (widget->dirty_) return;
  widget->dirty_ = true;
  if (widget->overlay_) return;
  // What lies under a translucent widget must be redrawn first, or it would blend with its own
  // earlier pixels.
  if (widget->translucent_) {
    InvalidateWithBelow(widget);
    return;
  }
  InvalidateAbove(widget);
}

void WidgetManager::InvalidateAbove(Widget* widget) {
  auto position = Find(widget);
  if (position == widgets_.end()) return;
  for (auto it = std::next(position); it != widgets_.end(); ++it) {
    Widget* above = *it;
    if (above->visible_ && above->Overlaps(widget)) Invalidate(above);
  }
}

void WidgetManager::InvalidateWithBelow(Widget* widget) {
  passDirty_ = true;
  // Set before the walk, so a neighbour that spreads back to this widget stops at its dirty flag.
  widget->dirty_ = true;
  if (widget->overlay_) return;
  auto position = Find(widget);
  if (position == widgets_.end()) return;

  // The part of the widget on the screen.
  int left = std::max(widget->x_, 0);
  int top = std::max(widget->y_, 0);
  // The right edge is clipped before left is subtracted: x -10 and width 50 on an 800 wide screen
  // give left 0 and width 40.
  int width = std::min(widget->x_ + widget->width_, screenWidth_) - left;
  int height = std::min(widget->y_ + widget->height_, screenHeight_) - top;
  if (width < 0 || height < 0) left = top = width = height = 0;

  // Goes down from the widget just beneath; the decrement before the read skips the widget itself.
  for (auto it = position; it != widgets_.begin();) {
    Widget* below = *--it;
    if (!below->visible_) continue;
    if (!below->hasSeeThroughParts_ && !below->translucent_ && below->ContainsPoint(left, top) &&
        below->ContainsPoint(left + width - 1, top + height - 1)) {
      // It covers everything the widget could have shown: nothing further down shows through.
      Invalidate(below);
      break;
    }
    if (below->Overlaps(widget)) Invalidate(below);
  }
  InvalidateAbove(widget);
}

void WidgetManager::InvalidateAll() {
  // With every flag set there is no overlap to work out, so the flags are written directly and
  // passDirty_ is left alone.
  for (Widget* widget : widgets_) widget->dirty_ = true;
  ForceFullDraw();
}

// The iterator is a member so that Unlink can move it when fn removes the element it stands on.
// Widgets appended while the walk stands on an element are reached later in the same walk.
template <typename Fn>
void WidgetManager::WalkForUpdate(Fn fn) {
  updateIterator_ = widgets_.begin();
  while (updateIterator_ != widgets_.end()) {
    listChanged_ = false;
    fn(*updateIterator_);
    // A widget that removed or raised itself (or the one under the iterator) has moved the
    // iterator on already.
    if (!listChanged_) ++updateIterator_;
  }
  listChanged_ = false;
}

bool WidgetManager::UpdateAll() {
  passDirty_ = false;
  ++updateStep_;
  WalkForUpdate([this](Widget* widget) {
    // A widget raised during the pass is met again at the end of the list; the step number stops a
    // second Update.
    if (widget->lastUpdateStep_ == updateStep_) return;
    widget->lastUpdateStep_ = updateStep_;
    widget->Update();
  });
  return passDirty_;
}

bool WidgetManager::AnyDirty(bool* hasOverlays) const {
  bool dirty = false;
  *hasOverlays = false;
  for (const Widget* widget : widgets_) {
    if (widget->dirty_) dirty = true;
    if (widget->overlay_) *hasOverlays = true;
  }
  return dirty;
}

bool WidgetManager::NothingToDraw() const {
  bool hasOverlays = false;
  // Losing the last overlay or gaining the first needs a draw even with no dirty widget, because
  // the drawing route changes.
  return !AnyDirty(&hasOverlays) && hasOverlays == hadOverlays_;
}

bool WidgetManager::UpdateAllFraction(float fraction) {
  WalkForUpdate([fraction](Widget* widget) { widget->UpdateFraction(fraction); });
  // The flag is not reset here, so the result also covers what was invalidated since the last
  // UpdateAll began.
  return passDirty_;
}

}  // namespace Frost
