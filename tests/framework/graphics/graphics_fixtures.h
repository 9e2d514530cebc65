// Test stand-ins for the graphics tests: an application that records image registration, an image
// that records its fill calls, pixel helpers and display formats.
#pragma once

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "framework/graphics/font.h"
#include "framework/graphics/graphics.h"
#include "framework/graphics/image.h"
#include "framework/graphics/image_registry.h"
#include "framework/graphics/memory_image.h"
#include "framework/graphics/native_display.h"

namespace graphics_test {

// Keeps the registered images as plain pointers that it does not own. Registering an image twice
// leaves one entry.
class FakeImageRegistry : public Frost::ImageRegistry {
 public:
  void RegisterImage(Frost::MemoryImage* image) override { images.insert(image); }
  void UnregisterImage(Frost::MemoryImage* image) override {
    images.erase(image);
    // Unregistering also counts as dropping textures, even for an image that was not in the set,
    // so a test sees one more drop for each image that goes.
    DropImageTextures(image);
  }
  void DropImageTextures(Frost::MemoryImage*) override { ++texturesDropped; }

  std::set<Frost::MemoryImage*> images;
  // Counts calls, not textures.
  int texturesDropped = 0;
};

// Records every FillRect and Blt it is given.
class RecordingImage : public Frost::Image {
 public:
  // The source image and the draw mode are not kept, so tests cannot tell calls apart by them. The
  // defaulted comparison lets whole lists be compared at once.
  struct BltCall {
    int32_t x, y;
    Rect source;
    Color color;
    bool operator==(const BltCall&) const = default;
  };
  // Leaves the size at the base image's 0 by 0, which is enough where just the recorded calls
  // matter.
  RecordingImage() = default;
  RecordingImage(int32_t width, int32_t height) {
    width_ = width;
    height_ = height;
  }
  void SetCels(int32_t rows, int32_t columns) {
    celRows_ = rows;
    celColumns_ = columns;
  }
  // Keeps the rectangle alone. The base image's DrawRect and FillSpans end up here, which is how
  // their work becomes visible as a list.
  void FillRect(const Rect& rect, const Color&, int32_t) override { fills.push_back(rect); }
  void Blt(Frost::Image*, int32_t x, int32_t y, const Rect& source, const Color& color,
           int32_t) override {
    blts.push_back(BltCall{x, y, source, color});
  }
  // The float, rotated and stretched forms: position, source, and centre or destination size.
  struct FloatCall {
    // The three forms share one list in call order. A rotated blit about (0, 0) leaves the same
    // entry as a blit at a float position; rotatedScales, which grows with rotated blits alone,
    // tells them apart. For the same reason its indices do not match those of this list when the
    // forms are mixed.
    float x, y;
    Rect source;
    int32_t a, b;
    bool operator==(const FloatCall&) const = default;
  };
  void BltRotated(Frost::Image*, float x, float y, const Rect& source, const Rect&, const Color&,
                  int32_t, double, int32_t centerX, int32_t centerY) override {
    floats.push_back(FloatCall{x, y, source, centerX, centerY});
    // The scale is not an argument of the call, so it is read at this moment; a later read could
    // find another value.
    rotatedScales.push_back(ImageDrawScale);
  }
  void BltAtFloat(Frost::Image*, float x, float y, const Rect& source, const Rect&, const Color&,
                  int32_t) override {
    floats.push_back(FloatCall{x, y, source, 0, 0});
  }
  void StretchBlt(Frost::Image*, const Rect& dest, const Rect& source, const Rect&, const Color&,
                  int32_t, bool) override {
    // The integer corner is stored as float, which is exact up to 2^24 in size, far beyond the
    // coordinates of an ordinary image.
    floats.push_back(FloatCall{static_cast<float>(dest.x), static_cast<float>(dest.y), source,
                               dest.width, dest.height});
  }
  std::vector<Rect> fills;
  std::vector<BltCall> blts;
  std::vector<FloatCall> floats;
  std::vector<float> rotatedScales;  // the image draw scale as each rotated blit came
};

// A font whose every character is 10 pixels wide; it records what it is asked to draw.
class FakeFont : public Frost::Font {
 public:
  struct Drawn {
    std::string text;
    int32_t x, y;
    Color color;
    bool operator==(const Drawn&) const = default;
  };
  // The four metrics all differ, so a layout that uses one in place of another comes out at a
  // different position.
  FakeFont() {
    ascent_ = 8;
    ascentPadding_ = 1;
    height_ = 12;
    lineSpacingOffset_ = 2;
  }
  int32_t StringWidth(const std::string& text) override {
    // Counts bytes, with no special treatment of line breaks or ampersands: "a&b" is 30 wide.
    return static_cast<int32_t>(text.size()) * 10;
  }
  void DrawString(Frost::Graphics*, int32_t x, int32_t y, const std::string& text,
                  const Color& color, const Rect&) override {
    // Empty strings leave no entry, so tests need not expect one for an empty piece of text.
    if (!text.empty()) {
      drawn.push_back(Drawn{text, x, y, color});
    }
  }
  // The caller owns the copy. It starts with the text drawn so far, and from then on each font
  // records its own.
  Frost::Font* Duplicate() override { return new FakeFont(*this); }
  std::vector<Drawn> drawn;
};

// A memory image, registered nowhere, holding the given pixels.
inline std::unique_ptr<Frost::MemoryImage> ImageOf(const std::vector<uint32_t>& pixels,
                                                   int32_t width, int32_t height) {
  auto image = std::make_unique<Frost::MemoryImage>(nullptr);
  // The vector must hold at least width * height pixels, row after row, since SetBits gets a bare
  // pointer without a length.
  image->SetBits(pixels.data(), width, height);
  return image;
}

// Channels are not masked, so each must be at most 255: a green of 256 would become a red of 1.
inline uint32_t Argb(uint32_t a, uint32_t r, uint32_t g, uint32_t b) {
  return a << 24 | r << 16 | g << 8 | b;
}

// Mask, bit count and shift of a channel describe the same bits and must change together: green
// has 6 bits at shift 5, and 0x3F << 5 is 0x07E0. The three masks together fill all 16 bits.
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

// Three channels of 8 bits take the lower 24 of the 32 bits; the top byte belongs to none of the
// masks.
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
