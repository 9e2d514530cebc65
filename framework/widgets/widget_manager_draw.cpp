// The draw pass: dirty widgets straight into the screen image, or, when overlay widgets exist,
// into a cached back image that is copied to the screen before the overlays are drawn over it.
// The widgets draw into a recording first; a recording equal to the last frame's is not drawn
// (the screen shows it already), any other is played onto the screen and the back image, and the
// host is told where it changed the screen.
#include "framework/widgets/widget_host.h"
#include "framework/widgets/widget_manager.h"

#include <utility>

namespace Frost {

namespace {
// Targets of the frame's recording.
constexpr int kScreenTarget = 0;
constexpr int kBackTarget = 1;
}  // namespace

void WidgetManager::DeleteBackImage() {
  backImage_.reset();
  ForceFullDraw();
}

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

  frame_.Clear();
  Graphics screen(screenImage_);
  screen.RecordInto(&frame_, kScreenTarget);
  bool overlaysChanged = hasOverlays != hadOverlays_;
  int drawn = 0;

  if (dirtyCount > 0 || overlaysChanged) {
    if (hasOverlays && backImage_ == nullptr && app_ != nullptr) {
      backImage_.reset(app_->CreateBackImage(screenWidth_, screenHeight_));
      ForceFullDraw();
    }
    // Without a back image the background goes straight to the screen.
    const bool toBack = hasOverlays && backImage_ != nullptr;
    Graphics back(toBack ? backImage_.get() : screenImage_);
    back.RecordInto(&frame_, toBack ? kBackTarget : kScreenTarget);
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
  hadOverlays_ = hasOverlays;
  if (drawn == 0) return false;

  // The screen keeps the last frame, which drew the same: nothing to compose. A frame that differs
  // is drawn where it differs.
  // Only a frame that gives the same picture drawn over itself (it starts by covering the screen
  // opaquely) may be left undrawn: any other changes the screen each time it is drawn.
  // (The last frame's images may be gone: its opacity was taken when it was drawn.)
  const bool opaque = frame_.StartsOpaque();
  const bool keepsPicture = app_ != nullptr && app_->ScreenKeepsPicture(screenImage_) && opaque && lastFrameOpaque_;
  if (!fullDrawDue_ && keepsPicture && frame_.SameAs(lastFrame_)) {
    ++framesUnchanged_;
    return false;
  }
  // Only the part that differs from the last frame, when it can be told.
  Rect changed;
  const bool partly = !fullDrawDue_ && keepsPicture && frame_.ChangedArea(lastFrame_, &changed);
  const bool locked = app_ != nullptr && app_->LockScreenSurface(screenImage_);
  const uint32_t changesBefore = screenImage_->GetChanges();
  if (partly) {
    Graphics::PlayInside(frame_, changed);
  } else {
    Graphics::Play(frame_);
  }
  if (locked) app_->UnlockScreenSurface(screenImage_);
  if (app_ != nullptr) {
    app_->OnScreenComposed(screenImage_, partly ? changed : Rect(0, 0, screenImage_->GetWidth(), screenImage_->GetHeight()),
                           changesBefore);
  }
  std::swap(frame_, lastFrame_);
  lastFrameOpaque_ = opaque;
  fullDrawDue_ = false;
  ++framesComposed_;
  return true;
}

}  // namespace Frost
