// A decoded image file: width, height and 32-bit ARGB pixels (alpha in the top byte, then red,
// green, blue), row after row without padding.
#pragma once

#include <cstdint>

namespace ImageLib {

// Largest image any reader accepts, in pixels (256 MB of pixels); a larger size in a header is
// taken as a damaged file.
inline constexpr int64_t kMaxImagePixels = int64_t{1} << 26;

// width x height zero-filled words from new[], and one spare word past the last pixel (so that a
// drawing image can take the array over and keep its guard word there); null when either size is
// below 1, the product passes kMaxImagePixels or memory is exhausted.
uint32_t* AllocatePixels(int64_t width, int64_t height);

class Image {
 public:
  // Takes the pixels: width x height words and the spare one past them, from AllocatePixels or
  // new[] of that size.
  Image(int width, int height, uint32_t* pixels) : width_(width), height_(height), pixels_(pixels) {}
  virtual ~Image() { delete[] pixels_; }
  Image(const Image&) = delete;
  Image& operator=(const Image&) = delete;

  int Width() const { return width_; }
  int Height() const { return height_; }
  uint32_t* Pixels() { return pixels_; }
  const uint32_t* Pixels() const { return pixels_; }
  // Hands the pixel array (from AllocatePixels) to the caller, who deletes it with delete[]; the
  // image is left without pixels.
  uint32_t* ReleasePixels() {
    uint32_t* pixels = pixels_;
    pixels_ = nullptr;
    return pixels;
  }

 private:
  int width_;
  int height_;
  uint32_t* pixels_;
};

}  // namespace ImageLib
