// The draw pass: dirty widgets straight into the screen image, or, when overlay widgets exist,
// into a cached back image that is copied to the screen before the overlays are drawn over it.
#include "framework/widgets/widget_host.h"
#include "framework/widgets/widget_manager.h"

namespace Frost {

void WidgetManager::DeleteBackImage() { backImage_.reset(); }

void WidgetManager::DrawWidget(const Graphics& target, Widget* widget) {
  Graphics g(target);
  if (widget->clipped_) g.ClipToRect(widget->x_, widget->y_, widget->width_, widget->height_);
  g.Translate(widget->x_, widget->y_);
  widget->Draw(&g);
  widget->dirty_ = false;
}

bool WidgetManager::DrawDirty() {
  int dirtyCount = 0;
  bool hasOverlays = false;
  for (const Widget* widget : widgets_) {
    if (widget->dirty_) ++dirtyCount;
    if (widget->overlay_) hasOverlays = true;
  }
  if (screenImage_ == nullptr) return false;

  Graphics screen(screenImage_);
  bool locked = app_ != nullptr && app_->LockScreenSurface(screenImage_);
  bool overlaysChanged = hasOverlays != hadOverlays_;
  int drawn = 0;

  if (dirtyCount > 0 || overlaysChanged) {
    if (hasOverlays && backImage_ == nullptr && app_ != nullptr) {
      backImage_.reset(app_->CreateBackImage(screenWidth_, screenHeight_));
    }
    // Without a back image the background goes straight to the screen.
    Graphics back(hasOverlays && backImage_ != nullptr ? backImage_.get() : screenImage_);
    for (Widget* widget : widgets_) {
      if (widget->overlay_) break;
      if (widget->visible_ && (widget->dirty_ || overlaysChanged)) {
        DrawWidget(back, widget);
        ++drawn;
      }
    }
  }

  if (hasOverlays && (dirtyCount > 0 || drawn > 0 || !hadOverlays_)) {
    if (backImage_ != nullptr) screen.DrawImage(backImage_.get(), 0, 0);
    bool overlaysReached = false;
    for (Widget* widget : widgets_) {
      if (!widget->visible_) continue;
      if (widget->overlay_) overlaysReached = true;
      if (overlaysReached) {
        DrawWidget(screen, widget);
        ++drawn;
      }
    }
  }

  if (locked) app_->UnlockScreenSurface(screenImage_);
  hadOverlays_ = hasOverlays;
  return drawn > 0;
}

}  // namespace Frost
