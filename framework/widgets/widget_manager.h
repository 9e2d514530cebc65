// Holds the application's widgets in one z-ordered list and delivers updates, drawing and input to
// them: hover, press, focus and a base modal widget, invalidation between overlapping widgets, and
// the draw pass (straight into the screen image, or through a cached back image when overlay
// widgets exist).
#pragma once

#include <array>
#include <cstdint>
#include <list>
#include <memory>
#include <vector>

#include "framework/graphics/draw_list.h"
#include "framework/widgets/widget.h"

namespace Frost {

class CursorWidget;
class WidgetHost;

class WidgetManager {
 public:
  static constexpr int kKeyCount = 255;
  // Bits of the held-buttons and buttons-down sets.
  static constexpr int kLeftButton = 1;
  static constexpr int kRightButton = 2;
  static constexpr int kMiddleButton = 4;

  // app: the owner, which gives the back image, the surface lock and the cursor shapes.
  explicit WidgetManager(WidgetHost* app);
  WidgetManager(const WidgetManager&) = delete;
  WidgetManager& operator=(const WidgetManager&) = delete;
  // Deletes the cursor widget and the back image; never the widgets it holds.
  ~WidgetManager();

  // A change of either deletes the back image.
  void SetScreenSize(int width, int height);
  // Destination of the draw pass; the caller invalidates everything after a new one.
  void SetScreenImage(Image* screen) {
    screenImage_ = screen;
    ForceFullDraw();
  }

  void AddWidget(Widget* widget);
  void RemoveWidget(Widget* widget);
  bool HasWidget(const Widget* widget) const;
  void BringToFront(Widget* widget);
  void SetFocus(Widget* widget);
  // Takes hover, press and focus from the widget and everything below it; null only clears it.
  void SetModalWidget(Widget* widget);
  void AppFocusGained();
  // Releases every key still down to the focus widget, then takes the focus from it.
  void AppFocusLost();
  void ReleaseHeldButtons();

  // Both mark the pass dirty.
  void Invalidate(Widget* widget);
  void InvalidateWithBelow(Widget* widget);
  // Invalidates every visible widget above the given one that overlaps it.
  void InvalidateAbove(Widget* widget);
  void InvalidateAll();

  // Runs Update once on every widget, also on widgets added meanwhile; safe against widgets
  // removed or raised meanwhile. Returns whether anything was invalidated during the pass.
  bool UpdateAll();
  bool UpdateAllFraction(float fraction);
  // Draws what is dirty; returns whether anything was drawn. The widgets draw into a recording,
  // which is played onto the screen; on a screen that keeps what it showed (the host says so) only
  // where the screen would change, and not at all when nothing would: the result is then false.
  bool DrawDirty();
  // Whether DrawDirty would draw nothing now: no widget is dirty and the overlays are as they were.
  bool NothingToDraw() const;
  // The next frame is drawn even when its recording equals the last one: something the recording
  // does not describe has changed the screen or may have (a new screen image, a restored window).
  void ForceFullDraw() { fullDrawDue_ = true; }
  // Frames played onto the screen, and frames found equal to the last one and not drawn.
  int64_t FramesComposed() const { return framesComposed_; }
  int64_t FramesUnchanged() const { return framesUnchanged_; }

  Widget* FindWidgetAt(int x, int y);

  // Input in screen coordinates; each returns true.
  bool HandleMouseDown(int x, int y, int clickCode);
  bool HandleMouseUp(int x, int y, int clickCode);
  bool HandleMouseMove(int x, int y);
  bool HandleMouseExit(int x, int y);
  bool HandleMouseWheel(int delta);
  bool HandleChar(int character);
  bool HandleKeyDown(int key);
  bool HandleKeyUp(int key);

  // Whether a is met before b walking up from the bottom; a widget is below itself.
  bool IsBelow(const Widget* a, const Widget* b) const;
  // MouseReleased for bits 0, 1, 2 of mask, in that order, at the last mouse position.
  void SendButtonReleases(Widget* widget, int mask);
  // Drops hover, press, focus and modal references to the widget, with their notifications.
  void DropReferencesTo(Widget* widget);
  void TrackMouse(int x, int y);
  // Re-evaluates hover at the last mouse position (never moving it off a pressed widget).
  void RecheckHover();
  void HandleMouseDrag(int x, int y);
  void RemovePopup();
  void DeleteBackImage();

  // Switches that nothing in the game turns on.
  void SetPopupWidget(Widget* widget) { popup_ = widget; }
  void SetCtrlTabWidget(Widget* widget) { ctrlTab_ = widget; }
  // In use, the cursor widget is in the list, stays on top and follows the mouse.
  void SetCursorWidgetInUse(bool inUse);

  bool IsKeyDown(int key) const { return key >= 0 && key < kKeyCount && keyDown_[key]; }
  int MouseX() const { return mouseX_; }
  int MouseY() const { return mouseY_; }
  bool IsMouseInside() const { return mouseInside_; }
  int LastInputStep() const { return lastInputStep_; }
  int LastClickCode() const { return lastClickCode_; }
  int HeldButtons() const { return heldButtons_; }
  int ButtonsDown() const { return buttonsDown_; }
  bool IsPassDirty() const { return passDirty_; }
  Widget* FocusWidget() const { return focus_; }
  Widget* PressedWidget() const { return pressed_; }
  Widget* HoverWidget() const { return hover_; }
  Widget* ModalWidget() const { return baseModal_; }
  Widget* PopupWidget() const { return popup_; }
  CursorWidget* GetCursorWidget() const { return cursorWidget_.get(); }
  Image* BackImage() const { return backImage_.get(); }
  WidgetHost* App() const { return app_; }

 private:
  using WidgetList = std::list<Widget*>;

  WidgetList::iterator Find(const Widget* widget);
  WidgetList::const_iterator Find(const Widget* widget) const;
  // Whether any widget is dirty; *hasOverlays: whether any is an overlay.
  bool AnyDirty(bool* hasOverlays) const;
  // Erases the element; an update pass standing on it moves on to the next one.
  void Unlink(WidgetList::iterator position);
  void RaiseCursorWidget(const Widget* besides);
  void MoveCursorWidgetToMouse();
  // Calls fn on every widget once, from the bottom up, with the update iterator's rules.
  template <typename Fn>
  void WalkForUpdate(Fn fn);
  void DrawWidget(const Graphics& target, Widget* widget);

  // Number of update passes run.
  int32_t updateStep_ = 0;
  // Gets CharInput(9) when Tab is typed with Ctrl down.
  Widget* ctrlTab_ = nullptr;
  WidgetHost* app_;
  Image* screenImage_ = nullptr;
  std::unique_ptr<Image> backImage_;
  // This frame's recording and the last one drawn; they swap, so a steady run allocates nothing.
  DrawList frame_;
  DrawList lastFrame_;
  // Where the screen may hold other pixels than drawing the last frame over it again would leave:
  // a frame that does not start by covering the screen opaquely draws over what was there, so the
  // pixels it changed may change again. Outside it, the screen is what the last frame gives drawn
  // over itself.
  Rect unsettled_;
  // The screen's pixels of the composed area before and after a frame that does not start opaque.
  std::vector<uint32_t> pixelsBefore_;
  std::vector<uint32_t> pixelsAfter_;
  bool fullDrawDue_ = true;
  int64_t framesComposed_ = 0;
  int64_t framesUnchanged_ = 0;
  // Whether the previous draw pass found any overlay widget.
  bool hadOverlays_ = false;
  int32_t screenWidth_ = 0;
  int32_t screenHeight_ = 0;
  // Removed from the list by a mouse press outside it.
  Widget* popup_ = nullptr;
  std::unique_ptr<CursorWidget> cursorWidget_;
  bool cursorWidgetInUse_ = false;
  // Bottom first: the last element is the top.
  WidgetList widgets_;
  bool appHasFocus_ = true;
  Widget* focus_ = nullptr;
  // Gets drags and releases while any of its buttons is held.
  Widget* pressed_ = nullptr;
  Widget* hover_ = nullptr;
  // Widgets below it get no mouse input.
  Widget* baseModal_ = nullptr;
  bool mouseInside_ = false;
  // Last mouse position in screen pixels.
  int32_t mouseX_ = 0;
  int32_t mouseY_ = 0;
  // Buttons held on the pressed widget, and all buttons down whatever the widget.
  int32_t heldButtons_ = 0;
  int32_t buttonsDown_ = 0;
  // The update step at the last mouse or keyboard event.
  int32_t lastInputStep_ = 0;
  // The element under the update iterator was removed or moved.
  bool listChanged_ = false;
  WidgetList::iterator updateIterator_;
  // By virtual-key code.
  std::array<bool, kKeyCount> keyDown_{};
  // 1 left, -1 right, 2 middle, of the last button press.
  int32_t lastClickCode_ = 0;
  // Something was invalidated since the current update pass began.
  bool passDirty_ = false;
};

}  // namespace Frost
