// An overlay widget that draws a cursor image and that the widget manager can keep on top of
// everything, following the mouse.
#pragma once

#include "framework/widgets/widget.h"

namespace Frost {

class CursorWidget : public Widget {
 public:
  // Not hit-testable, and an overlay.
  CursorWidget();

  // The image is not owned; the widget takes its size.
  void SetCursorImage(Image* image);
  // The image's centre, (0, 0) without an image.
  Point GetHotspot() const;

  void Draw(Graphics* g) override;

 private:
  Image* image_ = nullptr;
};

}  // namespace Frost
