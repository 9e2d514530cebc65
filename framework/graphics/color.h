// An RGBA colour of four 0..255 components, not premultiplied, passed to every drawing operation.
#pragma once

#include <cstdint>

class Color {
 public:
  // Opaque black.
  constexpr Color() = default;
  constexpr Color(int32_t r, int32_t g, int32_t b, int32_t a = 255)
      : red(r), green(g), blue(b), alpha(a) {}
  // From 0xAARRGGBB; a value with a zero top byte is opaque, so a packed colour is never fully
  // transparent.
  constexpr explicit Color(uint32_t packed)
      : red(static_cast<int32_t>((packed >> 16) & 0xFF)),
        green(static_cast<int32_t>((packed >> 8) & 0xFF)),
        blue(static_cast<int32_t>(packed & 0xFF)),
        alpha(packed < 0x01000000u ? 255 : static_cast<int32_t>(packed >> 24)) {}

  // alpha << 24 | red << 16 | green << 8 | blue.
  constexpr uint32_t ToInt() const {
    return static_cast<uint32_t>(alpha) << 24 | static_cast<uint32_t>(red) << 16 |
           static_cast<uint32_t>(green) << 8 | static_cast<uint32_t>(blue);
  }
  constexpr int32_t GetRed() const { return red; }
  constexpr int32_t GetGreen() const { return green; }
  constexpr int32_t GetBlue() const { return blue; }

  constexpr bool operator==(const Color& other) const = default;

  static const Color Black;
  // Drawing with White (compared by value) means no colourising.
  static const Color White;

  // Never clamped: every operation assumes 0..255.
  int32_t red = 0;
  int32_t green = 0;
  int32_t blue = 0;
  int32_t alpha = 255;
};

inline constexpr Color Color::Black{0, 0, 0, 255};
inline constexpr Color Color::White{255, 255, 255, 255};
