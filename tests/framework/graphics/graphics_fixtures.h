// Test stand-ins for the graphics tests: an application that records image registration, an image
// that records its fill calls, pixel helpers and display formats.
#pragma once

#include <cstdint>
#include <set>
#include <vector>

#include "framework/graphics/image.h"
#include "framework/graphics/image_registry.h"
#include "framework/graphics/memory_image.h"
#include "framework/graphics/native_display.h"

namespace graphics_test {

class FakeImageRegistry : public Frost::ImageRegistry {
 public:
  void RegisterImage(Frost::MemoryImage* image) override { images.insert(image); }
  void UnregisterImage(Frost::MemoryImage* image) override {
    images.erase(image);
    DropImageTextures(image);
  }
  void DropImageTextures(Frost::MemoryImage*) override { ++texturesDropped; }

  std::set<Frost::MemoryImage*> images;
  int texturesDropped = 0;
};

// Records every FillRect it is given.
class RecordingImage : public Frost::Image {
 public:
  void FillRect(const Rect& rect, const Color&, int32_t) override { fills.push_back(rect); }
  std::vector<Rect> fills;
};

// A memory image holding the given pixels.
inline void Fill(Frost::MemoryImage& image, int32_t width, int32_t height,
                 const std::vector<uint32_t>& pixels) {
  image.SetBits(pixels.data(), width, height);
}

inline uint32_t Argb(uint32_t a, uint32_t r, uint32_t g, uint32_t b) {
  return a << 24 | r << 16 | g << 8 | b;
}

inline Frost::NativeDisplay Display565() {
  Frost::NativeDisplay display;
  display.bitCount = 16;
  display.redMask = 0xF800;
  display.greenMask = 0x07E0;
  display.blueMask = 0x001F;
  display.redBits = 5;
  display.greenBits = 6;
  display.blueBits = 5;
  display.redShift = 11;
  display.greenShift = 5;
  display.blueShift = 0;
  return display;
}

inline Frost::NativeDisplay Display8888() {
  Frost::NativeDisplay display;
  display.bitCount = 32;
  display.redMask = 0xFF0000;
  display.greenMask = 0xFF00;
  display.blueMask = 0xFF;
  display.redBits = display.greenBits = display.blueBits = 8;
  display.redShift = 16;
  display.greenShift = 8;
  display.blueShift = 0;
  return display;
}

}  // namespace graphics_test
