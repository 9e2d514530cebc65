// The draw pass: dirty widgets straight into the screen image, or, when overlay widgets exist,
// into a cached back image that is copied to the screen before the overlays are drawn over it.
// The widgets draw into a recording first, which is played onto the screen and the back image only
// where the screen would change (on a screen that keeps its picture: not at all when it equals the
// last frame's), and the host is told where it changed the screen.
#include "framework/widgets/widget_host.h"
#include "framework/widgets/widget_manager.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace Frost {

namespace {
// Targets of the frame's recording.
constexpr int kScreenTarget = 0;
constexpr int kBackTarget = 1;

// The smallest rectangle of `area` that holds every pixel in which the two copies of it differ.
Rect DifferingBounds(const std::vector<uint32_t>& before, const std::vector<uint32_t>& after, const Rect& area) {
  int32_t left = area.width, right = 0, top = area.height, bottom = 0;
  const auto width = static_cast<size_t>(area.width);
  for (int32_t y = 0; y < area.height; ++y) {
    const uint32_t* a = before.data() + static_cast<size_t>(y) * width;
    const uint32_t* b = after.data() + static_cast<size_t>(y) * width;
    if (std::equal(a, a + width, b)) continue;
    top = std::min(top, y);
    bottom = y + 1;
    int32_t first = 0;
    while (a[first] == b[first]) ++first;
    int32_t last = area.width - 1;
    while (a[last] == b[last]) --last;
    left = std::min(left, first);
    right = std::max(right, last + 1);
  }
  if (bottom == 0) return Rect();
  return Rect(area.x + left, area.y + top, right - left, bottom - top);
}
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
  bool hasOverlays = false;
  const bool anyDirty = AnyDirty(&hasOverlays);
  if (screenImage_ == nullptr) return false;

  frame_.Clear();
  Graphics screen(screenImage_);
  screen.RecordInto(&frame_, kScreenTarget);
  bool overlaysChanged = hasOverlays != hadOverlays_;
  int drawn = 0;

  if (anyDirty || overlaysChanged) {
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

  if (hasOverlays && (anyDirty || drawn > 0 || !hadOverlays_)) {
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

  // A frame is composed only where the screen would change: where it differs from the last frame,
  // and where the screen may not yet show what the last frame gives drawn over itself. Every other
  // pixel meets the same operations as the last time, which left it as they leave it.
  // (The last frame's images may be gone: what it left unsettled was taken when it was drawn.)
  const Rect whole(0, 0, screenImage_->GetWidth(), screenImage_->GetHeight());
  const bool opaque = frame_.StartsOpaque();
  const bool keepsPicture = app_ != nullptr && app_->ScreenKeepsPicture(screenImage_);
  Rect changed;
  const bool partly = !fullDrawDue_ && keepsPicture && frame_.ChangedArea(lastFrame_, &changed);
  const Rect area = partly ? frame_.Grown(changed.Union(unsettled_)).Intersection(whole) : whole;
  if (partly && area.IsEmpty()) {
    ++framesUnchanged_;
    std::swap(frame_, lastFrame_);
    return false;
  }
  const bool locked = app_ != nullptr && app_->LockScreenSurface(screenImage_);
  // A frame that does not start opaque leaves unsettled what it changed: drawn again, the same
  // operations over other pixels may give others (translucent pixels blend with what they cover).
  // What it did not change is settled, since the same operations over the same pixels give the same.
  const bool compares = keepsPicture && !opaque && frame_.DescribesFirstTarget() &&
                        screenImage_->ReadPixels(area, &pixelsBefore_);
  const uint32_t changesBefore = screenImage_->GetChanges();
  if (partly) {
    Graphics::PlayInside(frame_, area);
  } else {
    Graphics::Play(frame_);
  }
  Rect told = area;
  if (!keepsPicture) {
    // What the screen will hold next time is not known.
    unsettled_ = whole;
  } else if (opaque) {
    unsettled_ = Rect();
  } else if (compares && screenImage_->ReadPixels(area, &pixelsAfter_)) {
    unsettled_ = told = DifferingBounds(pixelsBefore_, pixelsAfter_, area);
  } else {
    unsettled_ = whole;
  }
  if (locked) app_->UnlockScreenSurface(screenImage_);
  if (app_ != nullptr) app_->OnScreenComposed(screenImage_, told, changesBefore);
  std::swap(frame_, lastFrame_);
  fullDrawDue_ = false;
  ++framesComposed_;
  return true;
}

}  // namespace Frost
