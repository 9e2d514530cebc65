// Rectangles, points and scan spans of the drawing code, in signed pixels.
#pragma once

#include <algorithm>
#include <cstdint>

#include "platform/win/win_defs.h"

// x, y, width, height; the right edge x + width and the bottom edge y + height are exclusive.
struct Rect {
  constexpr Rect() = default;
  constexpr Rect(int32_t x0, int32_t y0, int32_t w, int32_t h) : x(x0), y(y0), width(w), height(h) {}

  // The overlap of the two. A negative extent gives (0, 0, 0, 0); a zero extent is kept in place,
  // so rectangles that touch give an empty result at their common edge.
  constexpr Rect Intersection(const Rect& other) const {
    int32_t left = std::max(x, other.x);
    int32_t top = std::max(y, other.y);
    int32_t right = std::min(x + width, other.x + other.width);
    int32_t bottom = std::min(y + height, other.y + other.height);
    if (right - left < 0 || bottom - top < 0) {
      return Rect();
    }
    return Rect(left, top, right - left, bottom - top);
  }
  // The Win32 form: left, top, right, bottom.
  constexpr win::RECT ToWinRect() const { return win::RECT{x, y, x + width, y + height}; }
  constexpr bool IsEmpty() const { return width <= 0 || height <= 0; }
  constexpr bool operator==(const Rect& other) const = default;

  int32_t x = 0;
  int32_t y = 0;
  int32_t width = 0;
  int32_t height = 0;
};

// A vertex of a filled polygon.
struct Point {
  int32_t x = 0;
  int32_t y = 0;
};

// One horizontal run of pixels.
struct ScanSpan {
  int32_t y = 0;
  int32_t x = 0;
  int32_t width = 0;
};
