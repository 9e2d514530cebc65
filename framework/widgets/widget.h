// The base of everything shown on the screen that takes input: a rectangle in screen pixels with
// flags, a colour table and the manager that delivers updates, drawing and input to it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "framework/graphics/graphics.h"

namespace Frost {

class WidgetManager;

// Amounts that shrink the rectangle mouse hits are tested against, in pixels.
struct Insets {
  int32_t left = 0;
  int32_t top = 0;
  int32_t right = 0;
  int32_t bottom = 0;
};

class Widget {
 public:
  // Whether text drawn by the widget helpers honours inline colour codes; on for the process.
  static inline bool ColorCodesDefault = true;

  Widget() = default;
  Widget(const Widget&) = delete;
  Widget& operator=(const Widget&) = delete;
  virtual ~Widget() = default;

  // Called by the manager when it takes the widget in and lets it go.
  virtual void AttachedToManager(WidgetManager* manager);
  virtual void DetachedFromManager(WidgetManager* manager);
  // Called after the widget was brought to the front.
  virtual void ZOrderChanged() {}

  virtual void SetVisible(bool visible);
  // Replace the colour table by rows of (r, g, b, a) or (r, g, b) with alpha 255.
  virtual void SetColorsRGBA(const int rows[][4], int count);
  virtual void SetColorsRGB(const int rows[][3], int count);
  // Both grow the table to index + 1 entries of opaque black when needed. A negative index is
  // ignored by SetColor; GetColor then returns a scratch entry that belongs to no index.
  virtual void SetColor(int index, const Color& color);
  virtual Color& GetColor(int index);
  virtual void SetOverlay(bool overlay);
  virtual void SetDisabled(bool disabled);
  // Application cursor number 1 when shown, 0 when not.
  virtual void ShowHandCursor(bool show);
  virtual void SetBoundsFromRect(const Rect& rect);
  virtual void SetBounds(int x, int y, int width, int height);
  virtual void MoveTo(int x, int y);
  // Whether a mouse press gives the widget the focus.
  virtual bool CanTakeFocus() { return false; }

  // g is translated to the widget's position, and clipped to its bounds when the clipped flag is set.
  virtual void Draw(Graphics* g) { (void)g; }
  virtual void Update();
  // fraction: the part of an update period that has passed.
  virtual void UpdateFraction(float fraction) { (void)fraction; }
  virtual void FocusGained();
  virtual void FocusLost();
  virtual void CharInput(int character) { (void)character; }
  // Tab moves the focus along the focus links (Shift+Tab backwards).
  virtual void KeyPressed(int key);
  virtual void KeyReleased(int key) { (void)key; }
  virtual void MouseEntered();
  virtual void MouseLeft();
  // Positions in widget coordinates from here to HitTestLocal.
  virtual void MouseMoved(int x, int y) { (void)x, (void)y; }
  // button: 0 left, 1 right, 2 middle.
  virtual void ButtonPressed(int x, int y, int button, int clickCount) {
    (void)x, (void)y, (void)button, (void)clickCount;
  }
  // clickCode: 1 left single, 2 left double, -1 right single, -2 right double, 3 middle.
  virtual void MousePressed(int x, int y, int clickCode);
  virtual void ButtonReleased(int x, int y, int button, int clickCount) {
    (void)x, (void)y, (void)button, (void)clickCount;
  }
  virtual void MouseReleased(int x, int y, int clickCode);
  virtual void ClearPressedState(int x, int y);
  virtual void MouseDragged(int x, int y) { (void)x, (void)y; }
  virtual void WheelMoved(int delta) { (void)delta; }
  virtual bool HitTestLocal(int x, int y) { return (void)x, (void)y, true; }

  // Text helpers on any context; y is the baseline. They use nothing of the widget but its width.
  // Both copies, the shadow offset by offset, and the context keeps the main colour.
  virtual Rect DrawCenteredTextShadowed(Graphics* g, int y, const std::string& text,
                                        const Color& mainColor, const Color& shadowColor,
                                        const Point& offset);
  // Centred in the widget's width; returns the rectangle the text covers.
  virtual Rect DrawCenteredText(Graphics* g, int y, const std::string& text);
  // justification: 0 centred in width, 1 right, anything else left; length < 0 runs to the end.
  virtual int DrawTextAt(Graphics* g, const std::string& text, int x, int y, int width,
                         int justification, bool draw, int offset, int length);
  // Returns the height of the wrapped text.
  virtual int DrawWrappedText(Graphics* g, const Rect& rect, const std::string& text, int lineSpacing,
                              int justification);
  virtual int MeasureWrappedHeight(Graphics* g, int width, const std::string& text, int lineSpacing);
  // Decimal digits of n; 1 for every n below 10, negatives included.
  virtual int CountDigits(int n);
  // A number (negatives drawn as 0) from a strip of ten equal cells for the digits 0 to 9, the
  // digits spacing pixels apart.
  virtual void DrawDigitsFromStrip(Graphics* g, int value, int x, int y, Image* strip, int spacing);

  // Screen coordinates; the right and bottom edges are outside.
  virtual bool ContainsPoint(int x, int y);
  // The bounds shrunk by the hit insets.
  virtual Rect GetHitRect();
  virtual Rect GetBounds();
  // Strict overlap of the bounds: widgets that only share an edge do not overlap.
  virtual bool Overlaps(const Widget* other);
  // Repaint the widget and what lies below and above it; only the dirty flag while unmanaged.
  virtual void InvalidateWithBelow();
  // Repaint the widget and what overlaps it above; only the dirty flag while unmanaged.
  virtual void Invalidate();

  int X() const { return x_; }
  int Y() const { return y_; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  bool IsDirty() const { return dirty_; }
  bool IsVisible() const { return visible_; }
  bool IsHitTestable() const { return hitTestable_; }
  bool IsOverlay() const { return overlay_; }
  bool IsDisabled() const { return disabled_; }
  bool HasFocus() const { return hasFocus_; }
  bool IsPressed() const { return pressed_; }
  WidgetManager* Manager() const { return manager_; }
  int ColorCount() const { return static_cast<int>(colors_.size()); }
  int UpdateCount() const { return updateCount_; }

 protected:
  friend class WidgetManager;

  // The manager's update pass at which Update last ran on this widget.
  int32_t lastUpdateStep_ = 0;
  // Bounds in screen pixels.
  int32_t x_ = 0;
  int32_t y_ = 0;
  int32_t width_ = 0;
  int32_t height_ = 0;
  // Drawn in the next draw pass.
  bool dirty_ = true;
  // Drawn, hit by the mouse and considered by invalidation.
  bool visible_ = true;
  bool hitTestable_ = true;
  // Drawing is clipped to the bounds.
  bool clipped_ = true;
  // Drawn every frame above the cached background.
  bool overlay_ = false;
  // Swallows mouse hits: nothing below it is hit.
  bool disabled_ = false;
  bool hasFocus_ = false;
  // A button went down on it and has not come up yet.
  bool pressed_ = false;
  bool hovered_ = false;
  // Never taken as an opaque cover when invalidation searches downwards.
  bool hasSeeThroughParts_ = false;
  // Invalidating it always repaints what lies below it too.
  bool translucent_ = false;
  WidgetManager* manager_ = nullptr;
  std::vector<Color> colors_;
  Insets hitInsets_;
  // Entering shows application cursor 1, leaving cursor 0.
  bool handCursorOnHover_ = false;
  // Incremented by every base Update.
  int32_t updateCount_ = 0;
  // Where Shift+Tab and Tab move the focus.
  Widget* previousFocus_ = nullptr;
  Widget* nextFocus_ = nullptr;

 private:
  // What GetColor returns for a negative index.
  Color scratchColor_;
};

}  // namespace Frost
