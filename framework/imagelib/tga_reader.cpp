// TGA files of one variant: 32-bit pixels in blue, green, red, alpha order, top row first, right
// after the 18-byte header (no image id, colour map or compression).
#include <cstdint>
#include <cstring>

#include "framework/imagelib/file_bytes.h"
#include "framework/imagelib/image_readers.h"

namespace ImageLib {
namespace {

// The 18-byte header; its 16-bit fields are unaligned, so it is read field by field.
struct TgaHeader {
  uint8_t idLength;
  uint8_t colorMapType;
  uint8_t imageType;
  uint16_t colorMapFirst;
  uint16_t colorMapLength;
  uint8_t colorMapEntrySize;
  uint16_t xOrigin;
  uint16_t yOrigin;
  uint16_t width;
  uint16_t height;
  uint8_t pixelDepth;
  uint8_t descriptor;
};
constexpr size_t kTgaHeaderSize = 18;
constexpr uint8_t kTgaDepth = 32;
constexpr uint8_t kTgaTopLeftAlpha8 = 0x28;  // top-left origin, 8 alpha bits

TgaHeader ParseHeader(const unsigned char* p) {
  TgaHeader h{};
  h.idLength = p[0];
  h.colorMapType = p[1];
  h.imageType = p[2];
  h.colorMapFirst = Little16(p + 3);
  h.colorMapLength = Little16(p + 5);
  h.colorMapEntrySize = p[7];
  h.xOrigin = Little16(p + 8);
  h.yOrigin = Little16(p + 10);
  h.width = Little16(p + 12);
  h.height = Little16(p + 14);
  h.pixelDepth = p[16];
  h.descriptor = p[17];
  return h;
}

}  // namespace

Image* DecodeTgaImage(const unsigned char* data, size_t size) {
  if (data == nullptr || size < kTgaHeaderSize) return nullptr;
  const TgaHeader header = ParseHeader(data);
  if (header.pixelDepth != kTgaDepth || header.descriptor != kTgaTopLeftAlpha8) return nullptr;
  const uint64_t count = uint64_t{header.width} * header.height;
  if (count == 0 || (size - kTgaHeaderSize) / 4 < count) return nullptr;
  uint32_t* pixels = AllocatePixels(header.width, header.height);
  if (pixels == nullptr) return nullptr;
  // Blue, green, red, alpha bytes are the ARGB words as they lie in (little-endian) memory.
  for (uint64_t i = 0; i < count; ++i) {
    const unsigned char* p = data + kTgaHeaderSize + i * 4;
    pixels[i] = static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
                (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
  }
  return new Image(header.width, header.height, pixels);
}

Image* ReadTgaImage(const std::string& name) { return DecodePackFile(name, DecodeTgaImage); }

}  // namespace ImageLib
