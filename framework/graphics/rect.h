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
  // so rectangles that touch give an empty result at their common edge. The edges are summed in
  // 64 bits, so a rectangle at the end of the int32 range does not overflow; the overlap is never
  // wider than either rectangle and fits again.
  constexpr Rect Intersection(const Rect& other) const {
    const int64_t left = std::max(x, other.x);
    const int64_t top = std::max(y, other.y);
    const int64_t right = std::min(int64_t{x} + width, int64_t{other.x} + other.width);
    const int64_t bottom = std::min(int64_t{y} + height, int64_t{other.y} + other.height);
    if (right - left < 0 || bottom - top < 0) {
      return Rect();
    }
    return Rect(static_cast<int32_t>(left), static_cast<int32_t>(top), static_cast<int32_t>(right - left),
                static_cast<int32_t>(bottom - top));
  }
  // The smallest rectangle holding both; an empty one holds nothing.
  constexpr Rect Union(const Rect& other) const {
    if (IsEmpty()) return other;
    if (other.IsEmpty()) return *this;
    const int64_t left = std::min(x, other.x);
    const int64_t top = std::min(y, other.y);
    const int64_t right = std::max(int64_t{x} + width, int64_t{other.x} + other.width);
    const int64_t bottom = std::max(int64_t{y} + height, int64_t{other.y} + other.height);
    return Rect(static_cast<int32_t>(left), static_cast<int32_t>(top), static_cast<int32_t>(right - left),
                static_cast<int32_t>(bottom - top));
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
