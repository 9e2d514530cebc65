// One crash window as the crash reporter draws it itself: its controls laid out for a client size,
// the input a person gives it, what the person chose, and its picture. It knows nothing of the
// window system: a face (crash_window_face.cpp) opens the window, hands it the input and shows the
// picture.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "framework/crash/crash_window_font.h"
#include "framework/crash/crash_window_widgets.h"
#include "framework/graphics/memory_image.h"
#include "framework/widgets/widget_host.h"
#include "framework/widgets/widget_manager.h"

namespace Frost {

enum class CrashWindowKind { kReport, kDetails, kProgress };

struct CrashWindowContent {
  CrashWindowKind kind = CrashWindowKind::kReport;
  std::string caption;
  // The header text (report window), the help text (details window) or the waiting text.
  std::string header;
  // The report (report window).
  std::string report;
  // "Send Report" shown and enabled (report window); "Continue" enabled (details window).
  bool sendVisible = false;
  bool sendEnabled = false;
  bool continueEnabled = true;
};

// What the person did: a button, or the window's close button (also Escape).
enum class CrashWindowAction { kNone, kSendReport, kCloseNow, kContinue, kAbort, kClosed };

struct CrashWindowPlace {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
};

// The client size and position the windows are made with.
CrashWindowPlace DefaultCrashWindowPlace(CrashWindowKind kind);
// The smallest client size a window is laid out for.
constexpr int kMinCrashWindowWidth = 160;
constexpr int kMinCrashWindowHeight = 64;
// The client area placed inside the usable part of the display, with the frame the desktop draws
// around it: shrunk to fit (never below the smallest size), then moved in as far as needed.
CrashWindowPlace FitCrashWindow(const CrashWindowPlace& wanted, const CrashWindowPlace& usable, int frameLeft,
                                int frameTop, int frameRight, int frameBottom);

class CrashWindowView : private WidgetHost {
 public:
  CrashWindowView(const CrashWindowContent& content, int width, int height);
  ~CrashWindowView() override;
  CrashWindowView(const CrashWindowView&) = delete;
  CrashWindowView& operator=(const CrashWindowView&) = delete;

  // Lays the controls out again for a new client size (the picture is then drawn whole).
  void Resize(int width, int height);
  int Width() const { return width_; }
  int Height() const { return height_; }
  const std::string& Caption() const { return content_.caption; }

  // Input in client coordinates. button: 0 left, 1 right, 2 middle; delta: +120 a wheel notch up.
  void MouseDown(int x, int y, int button, int clicks);
  void MouseUp(int x, int y, int button);
  void MouseMove(int x, int y);
  void MouseLeave();
  // The wheel scrolls the text field under the mouse, else the one with the focus.
  void Wheel(int delta);
  // VK_ codes; Escape counts as the close button.
  void KeyDown(int key);
  void KeyUp(int key);
  // CP-1252 characters typed.
  void Text(const std::string& text);
  // The window's close button.
  void Close();

  // What was chosen since the last call (kNone: nothing yet).
  CrashWindowAction TakeAction();

  // The progress window's waiting text.
  void SetWaitingText(const std::string& text);
  // The details field's text.
  std::string DetailsText() const;

  // Draws what changed; whether anything was drawn.
  bool Draw();
  // The picture: Width() x Height() pixels 0xAARRGGBB; draws the whole of it first when needed.
  const uint32_t* Pixels();

  // The controls, for tests and the face.
  CrashTextField* ReportField() const { return reportField_.get(); }
  CrashTextField* DetailsField() const { return detailsField_.get(); }
  CrashTextField* HeaderField() const { return headerField_.get(); }
  CrashButton* FirstButton() const { return first_.get(); }
  CrashButton* SecondButton() const { return second_.get(); }
  WidgetManager& Manager() { return manager_; }

 private:
  // WidgetHost: no cursors, overlays or surface locks here.
  void SetCursorNumber(int) override {}
  Image* CreateBackImage(int, int) override { return nullptr; }
  bool LockScreenSurface(Image*) override { return false; }
  void UnlockScreenSurface(Image*) override {}

  void Build();
  void Layout();
  void Choose(CrashWindowAction action) {
    if (action_ == CrashWindowAction::kNone) action_ = action;
  }

  CrashWindowContent content_;
  int width_;
  int height_;
  CrashWindowAction action_ = CrashWindowAction::kNone;
  std::unique_ptr<CrashWindowFont> headerFont_;
  std::unique_ptr<CrashWindowFont> textFont_;
  std::unique_ptr<CrashWindowFont> buttonFont_;
  MemoryImage image_;
  WidgetManager manager_;
  std::unique_ptr<CrashFace> face_;
  std::unique_ptr<CrashTextField> headerField_;
  std::unique_ptr<CrashTextField> reportField_;
  std::unique_ptr<CrashTextField> detailsField_;
  std::unique_ptr<CrashButton> first_;
  std::unique_ptr<CrashButton> second_;
};

}  // namespace Frost
