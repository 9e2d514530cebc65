// What the widget layer asks of the application object, which implements this interface: the
// cursor shape, the cached background image on the display device, and the lock of the display
// surface behind the screen image during a draw pass, whether the screen keeps its picture, and
// what each frame changed on it.
#pragma once

#include <cstdint>

#include "framework/graphics/rect.h"

namespace Frost {

class Image;

class WidgetHost {
 public:
  virtual ~WidgetHost() = default;

  // Shows application cursor number n (0 the arrow, 1 the hand).
  virtual void SetCursorNumber(int number) = 0;
  // A new image of the given size on the display device, with both transparency flags forced off;
  // null when none can be made. The caller owns it.
  virtual Image* CreateBackImage(int width, int height) = 0;
  // Locks the display surface behind the screen image for a draw pass when it has one; returns
  // whether it locked, and only then is UnlockScreenSurface called.
  virtual bool LockScreenSurface(Image* screen) = 0;
  virtual void UnlockScreenSurface(Image* screen) = 0;
  // Whether the screen image still holds the frame last drawn into it when the next is drawn (no
  // flipping pair), so that an unchanged frame need not be drawn again.
  virtual bool ScreenKeepsPicture(Image* /*screen*/) { return false; }
  // A frame was composed onto the screen image: only `area` changed, from the image's change count
  // `changesBefore` on (the present need copy no more).
  virtual void OnScreenComposed(Image* /*screen*/, const Rect& /*area*/, uint32_t /*changesBefore*/) {}
};

}  // namespace Frost
