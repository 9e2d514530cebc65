// Pixel storage shared by the image readers.
#include "framework/imagelib/image.h"

#include <cstddef>
#include <new>

namespace ImageLib {

uint32_t* AllocatePixels(int64_t width, int64_t height) {
  if (width < 1 || height < 1 || width > kMaxImagePixels || height > kMaxImagePixels) return nullptr;
  if (width * height > kMaxImagePixels) return nullptr;
  return new (std::nothrow) uint32_t[static_cast<size_t>(width * height) + 1]();
}

}  // namespace ImageLib
