// The cursor widget: an overlay that draws its image at its top-left corner.
#include "framework/widgets/cursor_widget.h"

namespace Frost {

CursorWidget::CursorWidget() {
  hitTestable_ = false;
  SetOverlay(true);
}

void CursorWidget::SetCursorImage(Image* image) {
  image_ = image;
  if (image != nullptr) SetBounds(x_, y_, image->GetWidth(), image->GetHeight());
  Invalidate();
}

Point CursorWidget::GetHotspot() const {
  if (image_ == nullptr) return Point{0, 0};
  return Point{image_->GetWidth() / 2, image_->GetHeight() / 2};
}

void CursorWidget::Draw(Graphics* g) {
  if (image_ != nullptr) g->DrawImage(image_, 0, 0);
}

}  // namespace Frost
