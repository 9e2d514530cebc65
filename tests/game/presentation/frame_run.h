// Frames of one screen drawn as the board draws them, on every update through a widget manager,
// into an 800x600 image that keeps its picture (2D, windowed), so that an unchanged frame is not
// drawn again.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "framework/graphics/graphics.h"
#include "framework/graphics/memory_image.h"
#include "framework/widgets/widget.h"
#include "framework/widgets/widget_host.h"
#include "framework/widgets/widget_manager.h"
#include "support/screen_widgets.h"

// The application's side of the widget layer, with a screen that keeps its picture (2D, windowed).
class KeepingHost : public Frost::WidgetHost {
 public:
  void SetCursorNumber(int) override {}
  Frost::Image* CreateBackImage(int, int) override { return nullptr; }
  bool LockScreenSurface(Frost::Image*) override { return false; }
  void UnlockScreenSurface(Frost::Image*) override {}
  bool ScreenKeepsPicture(Frost::Image*) override { return true; }
  void OnScreenComposed(Frost::Image*, const Rect& area, uint32_t) override { composedArea = area; }
  // Where the last frame composed changed the screen.
  Rect composedArea;
};

// Runs frames of a screen through a widget manager into an 800x600 image, and draws each frame
// whole into a second image as well (as every frame was drawn before frames were compared): after
// every frame the two must be equal.
class FrameRun {
 public:
  // `replacing`: the screen is known to hold opaque pixels (as the display's screen is), so that a
  // blit of an opaque image replaces what it held; otherwise it keeps the flags it has, and a
  // memory image made by Create composes every blit "over" what it held.
  FrameRun(Frost::MemoryImage* screen, std::function<void(Frost::Graphics*)> draw, bool replacing = true)
      : screen_(screen), draw_(draw) {
    widget_.draw = std::move(draw);
    if (replacing) screen->UpdateTransparencyFlags();
    // Drawn once aside first: an image's first draw may scan its pixels and take another path.
    Frost::MemoryImage aside(nullptr);
    aside.SetBits(screen->GetBits(), 800, 600);
    Frost::Graphics g(&aside);
    draw_(&g);
    // The reference starts as the screen: its pixels and its flags.
    reference_.Create(800, 600);
    std::copy(screen->GetBits(), screen->GetBits() + 800 * 600, reference_.GetBits());
    if (!screen->HasTransparent() && !screen->HasTranslucent()) reference_.UpdateTransparencyFlags();
    manager_.SetScreenSize(800, 600);
    manager_.SetScreenImage(screen);
    manager_.AddWidget(&widget_);
  }
  ~FrameRun() { manager_.RemoveWidget(&widget_); }
  // One update and draw pass: whether it drew. Drawn or not, the screen must show what drawing
  // every frame whole shows.
  bool Frame() {
    manager_.UpdateAll();
    const uint32_t screenChanges = screen_->GetChanges();
    const uint32_t referenceChanges = reference_.GetChanges();
    const bool drew = manager_.DrawDirty();
    Frost::Graphics g(&reference_);
    draw_(&g);
    // Every operation drawn counts one change of its target.
    opsDrawn_ += screen_->GetChanges() - screenChanges;
    opsWhole_ += reference_.GetChanges() - referenceChanges;
    EXPECT_TRUE(SameAsDrawnWhole()) << "frame " << frames_;
    ++frames_;
    return drew;
  }
  // Operations drawn into the screen, and drawn into the image that takes every frame whole, since
  // the run began.
  int64_t OpsDrawn() const { return opsDrawn_; }
  int64_t OpsDrawnWhole() const { return opsWhole_; }
  // Where the last frame drawn changed the screen, as told to the host.
  const Rect& ComposedArea() const { return host_.composedArea; }
  // Whether the screen shows what drawing every frame whole shows.
  bool SameAsDrawnWhole() {
    return std::equal(screen_->GetBits(), screen_->GetBits() + 800 * 600, reference_.GetBits());
  }
  // Two frames with nothing changed: the second is not drawn and leaves the screen untouched.
  void ExpectUnchangedFrameNotDrawn(const char* what) {
    Frame();
    const uint32_t changes = screen_->GetChanges();
    EXPECT_FALSE(Frame()) << what;
    EXPECT_EQ(screen_->GetChanges(), changes) << what;
  }
  // One frame after a change: drawn, and the screen's pixels moved.
  void ExpectChangeDrawn(const char* what) {
    const std::vector<uint32_t> before(screen_->GetBits(), screen_->GetBits() + 800 * 600);
    EXPECT_TRUE(Frame()) << what;
    EXPECT_FALSE(std::equal(before.begin(), before.end(), screen_->GetBits())) << what;
  }

 private:
  Frost::MemoryImage* screen_;
  std::function<void(Frost::Graphics*)> draw_;
  Frost::MemoryImage reference_{nullptr};
  KeepingHost host_;
  Frost::WidgetManager manager_{&host_};
  ScreenWidget widget_;
  int frames_ = 0;
  int64_t opsDrawn_ = 0;
  int64_t opsWhole_ = 0;
};


