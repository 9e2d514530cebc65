// The diagnostic overlays: the frame rate or the mouse position, and during playback of an input
// recording the time played, each written in white on black into a small image that is drawn near
// the screen's bottom-right corner.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "framework/graphics/rect.h"
#include "framework/util/high_res_timer.h"

namespace Frost {

class Font;
class MemoryImage;

inline constexpr int32_t kOverlayFrameRate = 0;
inline constexpr int32_t kOverlayMousePosition = 1;
// Distance of the overlay image from the screen's right and bottom edges, and how much higher the
// demo time's image sits.
inline constexpr int32_t kOverlayMargin = 10;
inline constexpr int32_t kOverlayDemoTimeRise = 15;

std::string FrameRateText(int32_t framesPerSecond);
std::string MousePositionText(int32_t x, int32_t y);
// Hours, minutes and seconds of the updates of updatePeriodMs each.
std::string DemoTimeText(int64_t updates, int32_t updatePeriodMs);
// Where the overlay image of that size goes; the demo time's image is kOverlayDemoTimeRise higher.
Point OverlayPosition(int32_t screenWidth, int32_t screenHeight, int32_t imageWidth, int32_t imageHeight,
                      bool demoTime);

// Frames counted per draw attempt; the rate is recomputed at most once a second.
class FrameRateCounter {
 public:
  void CountFrame(double nowMs);
  int32_t FramesPerSecond() const { return framesPerSecond_; }

 private:
  bool started_ = false;
  double lastMs_ = 0;
  int32_t frames_ = 0;
  int32_t framesPerSecond_ = 0;
};

// One overlay: its text and the image it was written into.
struct OverlayImage {
  OverlayImage();
  ~OverlayImage();
  OverlayImage(const OverlayImage&) = delete;
  OverlayImage& operator=(const OverlayImage&) = delete;

  std::string text;
  std::unique_ptr<MemoryImage> image;
  Point position;  // where it was drawn last
};

struct OverlayState {
  OverlayState();
  ~OverlayState();
  OverlayState(const OverlayState&) = delete;
  OverlayState& operator=(const OverlayState&) = delete;

  FrameRateCounter counter;
  HighResTimer stopwatch;
  // 8-point Tahoma, made on first use.
  std::unique_ptr<Font> font;
  OverlayImage main;      // frame rate or mouse position
  OverlayImage demoTime;  // only during playback
};

}  // namespace Frost
