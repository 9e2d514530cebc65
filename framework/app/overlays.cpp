// The overlays' texts, positions and frame counting, and the application's two overlay passes:
// writing the texts into their images before the widgets draw, and drawing the images onto the
// screen before it is presented.
#include "framework/app/overlays.h"

#include <cmath>

#include "framework/app/app_base.h"
#include "framework/fonts/sys_font.h"
#include "framework/graphics/graphics.h"
#include "framework/graphics/memory_image.h"
#include "framework/util/string_utils.h"
#include "framework/widgets/widget_manager.h"

namespace Frost {

// DrawOverlays counts a frame, picks the text and lets WriteOverlay render it into a small image,
// which DrawOverlayImages later copies to the screen. The images in the shared overlay state link
// the two passes: a null one is skipped, and a filled one is reused until its text changes. Both
// passes return at once while frameRateOverlay is off, so no frames are counted then.
std::string FrameRateText(int32_t framesPerSecond) { return FormatString("FPS: %d", framesPerSecond); }

std::string MousePositionText(int32_t x, int32_t y) { return FormatString("%d,%d", x, y); }

std::string DemoTimeText(int64_t updates, int32_t updatePeriodMs) {
  // Multiplying in 64 bits before dividing keeps the fractions of a second: 366100 updates of 10
  // ms are 3661 seconds, "01:01:01". Hours do not wrap and simply grow wider from 100 on.
  const int64_t seconds = updates * updatePeriodMs / 1000;
  return FormatString("%02d:%02d:%02d", static_cast<int>(seconds / 3600), static_cast<int>(seconds / 60 % 60),
                      static_cast<int>(seconds % 60));
}

Point OverlayPosition(int32_t screenWidth, int32_t screenHeight, int32_t imageWidth, int32_t imageHeight,
                      bool demoTime) {
  // On an 800x600 screen a 60x15 image lands at (730, 575), the demo time's at (730, 560).
  Point p{screenWidth - kOverlayMargin - imageWidth, screenHeight - kOverlayMargin - imageHeight};
  if (demoTime) p.y -= kOverlayDemoTimeRise;
  return p;
}

void FrameRateCounter::CountFrame(double nowMs) {
  if (!started_) {
    started_ = true;
    lastMs_ = nowMs;
  }
  ++frames_;
  const double elapsed = nowMs - lastMs_;
  // Dividing by the time that really passed keeps a late frame from inflating the rate: 61 frames
  // in 1016 ms give 60. Until the first full second is over the rate reads 0.
  if (elapsed >= 1000.0) {
    framesPerSecond_ = static_cast<int32_t>(std::lround(frames_ * 1000.0 / elapsed));
    frames_ = 0;
    lastMs_ = nowMs;
  }
}

// The header only forward-declares Font and MemoryImage; unique_ptr needs the complete types to
// delete them, so these four are defined here.
OverlayImage::OverlayImage() = default;
OverlayImage::~OverlayImage() = default;
OverlayState::OverlayState() = default;
OverlayState::~OverlayState() = default;

namespace {

// Writes the text into a fresh image of the display, white on black, when it changed.
void WriteOverlay(AppDisplay* display, Font* font, const std::string& text, OverlayImage* overlay) {
  // A null image is tried again even for unchanged text, which lets a released overlay come back.
  if (overlay->image != nullptr && overlay->text == text) return;
  overlay->text = text;
  overlay->image.reset(display != nullptr ? display->NewImage() : nullptr);
  if (overlay->image == nullptr) return;
  // The extra 4 and 2 pixels leave a border of two pixels at the sides and one above and below.
  overlay->image->Create(font->StringWidth(text) + 4, font->GetHeight() + 2);
  Graphics g(overlay->image.get());
  g.SetColor(Color(0, 0, 0));
  g.FillRect(0, 0, overlay->image->GetWidth(), overlay->image->GetHeight());
  g.SetFont(font);
  g.SetColor(Color(255, 255, 255));
  g.DrawString(text, 2, 1 + font->GetAscent());
}

}  // namespace

void AppBase::DrawOverlays() {
  if (!frameRateOverlay) return;
  if (!overlay.stopwatch.IsRunning()) overlay.stopwatch.Start();
  overlay.counter.CountFrame(overlay.stopwatch.GetDuration());
  if (overlay.font == nullptr) overlay.font = std::make_unique<SysFont>(this, "Tahoma", 8, 0, false, false, false);

  std::string text;
  // Without a widget manager the mouse mode falls back to the frame rate.
  if (overlayMode == kOverlayMousePosition && widgetManager != nullptr) {
    text = MousePositionText(widgetManager->MouseX(), widgetManager->MouseY());
  } else {
    text = FrameRateText(overlay.counter.FramesPerSecond());
  }
  WriteOverlay(display, overlay.font.get(), text, &overlay.main);
  if (demoPlayback) {
    WriteOverlay(display, overlay.font.get(), DemoTimeText(updateCount, updatePeriod), &overlay.demoTime);
  } else {
    // Dropping the image is what makes DrawOverlayImages stop showing the time once playback ends.
    overlay.demoTime.image.reset();
    overlay.demoTime.text.clear();
  }
}

// The texts may stay: a null image makes WriteOverlay draw again, and DrawOverlays makes a new
// font.
void AppBase::ReleaseOverlays() {
  overlay.main.image.reset();
  overlay.demoTime.image.reset();
  overlay.font.reset();
}

void AppBase::DrawOverlayImages() {
  if (!frameRateOverlay || display == nullptr || display->ScreenImage() == nullptr) return;
  Image* screen = display->ScreenImage();
  Graphics g(screen);
  for (OverlayImage* item : {&overlay.main, &overlay.demoTime}) {
    if (item->image == nullptr) continue;
    // Computed from the current screen size at each draw, so the overlays follow a resize.
    item->position = OverlayPosition(screen->GetWidth(), screen->GetHeight(), item->image->GetWidth(),
                                     item->image->GetHeight(), item == &overlay.demoTime);
    g.DrawImage(item->image.get(), item->position.x, item->position.y);
  }
}

}  // namespace Frost
