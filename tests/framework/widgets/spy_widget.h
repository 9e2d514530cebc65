// Test widgets that log every notification they get, and a stand-in for the application's side of
// the widget layer.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/widgets/widget.h"
#include "framework/widgets/widget_host.h"
#include "framework/widgets/widget_manager.h"

namespace widgets_test {

using Log = std::vector<std::string>;

// Logs "<name>:<event>" into a shared log; the fields of the base are open to the test.
class SpyWidget : public Frost::Widget {
 public:
  SpyWidget(std::string name, Log* log, int x = 0, int y = 0, int width = 0, int height = 0)
      : name_(std::move(name)), log_(log) {
    x_ = x, y_ = y, width_ = width, height_ = height;
  }

  using Frost::Widget::clipped_;
  using Frost::Widget::dirty_;
  using Frost::Widget::handCursorOnHover_;
  using Frost::Widget::hasSeeThroughParts_;
  using Frost::Widget::hitInsets_;
  using Frost::Widget::hitTestable_;
  using Frost::Widget::nextFocus_;
  using Frost::Widget::previousFocus_;
  using Frost::Widget::translucent_;

  void Update() override {
    Frost::Widget::Update();
    Note("update");
    if (onUpdate) onUpdate();
  }
  void Draw(Frost::Graphics* g) override {
    (void)g;
    Note("draw");
    if (onDraw) onDraw(g);
  }
  void FocusGained() override { Frost::Widget::FocusGained(), Note("focus"); }
  void FocusLost() override { Frost::Widget::FocusLost(), Note("unfocus"); }
  void CharInput(int c) override { Note("char " + std::to_string(c)); }
  void KeyPressed(int key) override {
    Note("key " + std::to_string(key));
    Frost::Widget::KeyPressed(key);
  }
  void KeyReleased(int key) override { Note("keyup " + std::to_string(key)); }
  void MouseEntered() override { Frost::Widget::MouseEntered(), Note("enter"); }
  void MouseLeft() override { Frost::Widget::MouseLeft(), Note("leave"); }
  void MouseMoved(int x, int y) override { Note("move " + Pos(x, y)); }
  void MouseDragged(int x, int y) override { Note("drag " + Pos(x, y)); }
  void ButtonPressed(int x, int y, int button, int count) override {
    Note("press " + Pos(x, y) + " b" + std::to_string(button) + " n" + std::to_string(count));
  }
  void ButtonReleased(int x, int y, int button, int count) override {
    Note("release " + Pos(x, y) + " b" + std::to_string(button) + " n" + std::to_string(count));
  }
  void WheelMoved(int delta) override { Note("wheel " + std::to_string(delta)); }
  bool CanTakeFocus() override { return takesFocus; }
  bool HitTestLocal(int x, int y) override { return hitLocal ? Frost::Widget::HitTestLocal(x, y) : false; }
  void ZOrderChanged() override { Note("raised"); }

  bool takesFocus = false;
  bool hitLocal = true;
  std::function<void()> onUpdate;
  std::function<void(Frost::Graphics*)> onDraw;

 private:
  static std::string Pos(int x, int y) { return std::to_string(x) + "," + std::to_string(y); }
  void Note(const std::string& event) {
    if (log_ != nullptr) log_->push_back(name_ + ":" + event);
  }

  std::string name_;
  Log* log_;
};

// The application's side: records cursor numbers and surface locks, and makes back images.
class FakeHost : public Frost::WidgetHost {
 public:
  void SetCursorNumber(int number) override { cursorNumbers.push_back(number); }
  Frost::Image* CreateBackImage(int width, int height) override;
  bool LockScreenSurface(Frost::Image* screen) override {
    (void)screen;
    ++locks;
    return lockable;
  }
  void UnlockScreenSurface(Frost::Image* screen) override {
    (void)screen;
    ++unlocks;
  }
  bool ScreenKeepsPicture(Frost::Image* screen) override {
    (void)screen;
    return keepsPicture;
  }
  void OnScreenComposed(Frost::Image* screen, const Rect& area, uint32_t changesBefore) override {
    (void)screen;
    composedArea = area;
    composedFrom = changesBefore;
    ++composed;
  }

  std::vector<int> cursorNumbers;
  std::vector<std::pair<int, int>> backImageSizes;
  bool lockable = true;
  bool keepsPicture = false;
  int locks = 0;
  int unlocks = 0;
  // The last frame composed: where it changed the screen and the screen's change count before it.
  Rect composedArea;
  uint32_t composedFrom = 0;
  int composed = 0;
};

// Every event logged since the last call, and the log emptied.
inline Log Take(Log& log) {
  Log taken;
  taken.swap(log);
  return taken;
}

}  // namespace widgets_test
