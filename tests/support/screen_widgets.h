// The widget layer as the game's board uses it, for tests and benchmarks that run frames of one
// screen: a widget that draws the screen on every update, and the application's side of the layer
// answered by a display as the application answers it.
#pragma once

#include <cstdint>
#include <functional>

#include "framework/app/app_display.h"
#include "framework/graphics/graphics.h"
#include "framework/widgets/widget.h"
#include "framework/widgets/widget_host.h"

// Draws one screen on every update, as the board does.
class ScreenWidget : public Frost::Widget {
 public:
  ScreenWidget() { SetBounds(0, 0, 800, 600); }
  void Update() override { Invalidate(); }
  void Draw(Frost::Graphics* g) override { draw(g); }
  std::function<void(Frost::Graphics*)> draw;
};

// The application's side of the widget layer, answered by the display as the application does.
class DisplayWidgetHost : public Frost::WidgetHost {
 public:
  explicit DisplayWidgetHost(Frost::AppDisplay* display) : display_(display) {}
  void SetCursorNumber(int) override {}
  Frost::Image* CreateBackImage(int, int) override { return nullptr; }
  bool LockScreenSurface(Frost::Image* screen) override { return display_->LockImageSurface(screen); }
  void UnlockScreenSurface(Frost::Image* screen) override { display_->UnlockImageSurface(screen); }
  bool ScreenKeepsPicture(Frost::Image*) override { return display_->ScreenKeepsPicture(); }
  void OnScreenComposed(Frost::Image* screen, const Rect& area, uint32_t changesBefore) override {
    display_->NoteScreenDrawn(screen, area, changesBefore);
  }

 private:
  Frost::AppDisplay* display_;
};
