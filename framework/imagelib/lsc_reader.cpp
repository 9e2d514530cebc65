// LSC files: a 68-byte "SCREEN" header, a 256-entry RGB palette and one palette index per pixel;
// index 0 is always transparent black.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "framework/imagelib/file_bytes.h"
#include "framework/imagelib/image_readers.h"

namespace ImageLib {
namespace {

// The header as it lies in the file (little-endian).
struct LscHeader {
  uint8_t anyValue;
  char signature[7];  // "SCREEN" and a zero byte
  uint8_t unused1[8];
  uint16_t width;
  uint16_t height;
  uint32_t paletteOffset;
  uint8_t unused2[4];
  uint32_t pixelOffset;
  uint32_t pixelBytes;  // must equal width x height
  uint8_t unused3[32];
};
static_assert(sizeof(LscHeader) == 68);
static_assert(offsetof(LscHeader, signature) == 1);
static_assert(offsetof(LscHeader, width) == 16);
static_assert(offsetof(LscHeader, height) == 18);
static_assert(offsetof(LscHeader, paletteOffset) == 20);
static_assert(offsetof(LscHeader, pixelOffset) == 28);
static_assert(offsetof(LscHeader, pixelBytes) == 32);

constexpr size_t kLscPaletteBytes = 768;

// Whether `length` bytes from `offset` lie inside the file.
bool Inside(size_t size, uint64_t offset, uint64_t length) { return offset <= size && length <= size - offset; }

}  // namespace

Image* DecodeLscImage(const unsigned char* data, size_t size) {
  if (data == nullptr || size < sizeof(LscHeader)) return nullptr;
  LscHeader header;
  std::memcpy(&header, data, sizeof header);
  if (std::memcmp(header.signature, "SCREEN", 7) != 0) return nullptr;
  const uint64_t count = uint64_t{header.width} * header.height;
  if (count == 0 || header.pixelBytes != count) return nullptr;
  if (!Inside(size, header.paletteOffset, kLscPaletteBytes) || !Inside(size, header.pixelOffset, count)) {
    return nullptr;
  }
  uint32_t palette[256];
  const unsigned char* rgb = data + header.paletteOffset;
  for (int i = 0; i < 256; ++i) {
    palette[i] = 0xFF000000u | (uint32_t{rgb[i * 3]} << 16) | (uint32_t{rgb[i * 3 + 1]} << 8) | rgb[i * 3 + 2];
  }
  palette[0] = 0;
  uint32_t* pixels = AllocatePixels(header.width, header.height);
  if (pixels == nullptr) return nullptr;
  const unsigned char* indices = data + header.pixelOffset;
  for (uint64_t i = 0; i < count; ++i) pixels[i] = palette[indices[i]];
  return new Image(header.width, header.height, pixels);
}

Image* ReadLscImage(const std::string& name) { return DecodePackFile(name, DecodeLscImage); }

}  // namespace ImageLib
