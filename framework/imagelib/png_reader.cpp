// PNG files through libpng: every colour type and depth is expanded to 8-bit blue, green, red,
// alpha bytes (the ARGB words), interlaced files through all passes. The file is decoded from
// memory, so libpng never reads past its end, and sizes that the file cannot hold are refused
// before anything of that size is allocated.
#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "framework/imagelib/file_bytes.h"
#include "framework/imagelib/image_readers.h"

namespace ImageLib {
namespace {

// Deflate gives at most 1032 bytes for each byte of its stream (a 258-byte match in two bits);
// the allowance covers the stream's headers and a block's end.
constexpr uint64_t kMaxInflateRatio = 1032;
constexpr uint64_t kInflateAllowance = 1024;
// What libpng may allocate for one chunk beyond the file's own size: the decompressed text and
// colour profile chunks, which the reader does not use.
constexpr png_alloc_size_t kChunkAllowance = png_alloc_size_t{1} << 20;

uint32_t Big32(const unsigned char* p) {
  return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | p[3];
}

// Walks the chunks after the signature up to IEND: false when one runs past the file's end (libpng
// would allocate its claimed length first) or IEND is missing. Sums the IDAT lengths.
bool ChunksInsideFile(const unsigned char* data, size_t size, uint64_t* imageDataBytes) {
  constexpr size_t kSignature = 8;
  constexpr size_t kFrame = 12;  // length, type and CRC
  if (size < kSignature || png_sig_cmp(data, 0, kSignature) != 0) return false;
  *imageDataBytes = 0;
  size_t position = kSignature;
  while (size - position >= kFrame) {
    const uint32_t length = Big32(data + position);
    if (length > size - position - kFrame) return false;
    const unsigned char* type = data + position + 4;
    if (std::memcmp(type, "IDAT", 4) == 0) *imageDataBytes += length;
    if (std::memcmp(type, "IEND", 4) == 0) return true;
    position += kFrame + length;
  }
  return false;
}

struct PngMemoryCursor {
  const unsigned char* data;
  size_t size;
  size_t position;
};

// Everything the decode touches after the recovery point lives here, outside the frame that
// libpng's longjmp unwinds, and none of it has a destructor.
struct PngDecode {
  PngMemoryCursor cursor;
  png_structp png;
  png_infop info;
  uint64_t imageDataBytes;
  png_uint_32 width;
  png_uint_32 height;
  uint32_t* pixels;
  png_bytep* rows;
};

void ReadFromMemory(png_structp png, png_bytep out, png_size_t length) {
  auto* cursor = static_cast<PngMemoryCursor*>(png_get_io_ptr(png));
  if (length > cursor->size - cursor->position) png_error(png, "Read past the end of the file");
  std::memcpy(out, cursor->data + cursor->position, length);
  cursor->position += length;
}

bool RunPngDecode(PngDecode* d) {
  // The library checks the version string it was built with against its own. Its own handlers
  // tell an error or a warning on stderr; an error jumps back to the recovery point below.
  d->png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (d->png == nullptr) return false;
  d->info = png_create_info_struct(d->png);
  if (d->info == nullptr) return false;
  if (setjmp(png_jmpbuf(d->png)) != 0) return false;
  png_set_read_fn(d->png, &d->cursor, ReadFromMemory);
  // Neither side can pass the pixels that the image data holds at one bit each (nor libpng's own
  // limit), and no chunk needs much more memory than the file's size.
  const uint64_t maxBytes = kMaxInflateRatio * d->imageDataBytes + kInflateAllowance;
  const uint64_t maxSide = std::min<uint64_t>(maxBytes * 8, PNG_USER_WIDTH_MAX);
  png_set_user_limits(d->png, static_cast<png_uint_32>(maxSide), static_cast<png_uint_32>(maxSide));
  png_set_chunk_malloc_max(d->png, d->cursor.size + kChunkAllowance);
  png_read_info(d->png, d->info);
  int depth = 0;
  int colorType = 0;
  png_get_IHDR(d->png, d->info, &d->width, &d->height, &depth, &colorType, nullptr, nullptr, nullptr);
  // The filtered rows inflate from the image data: at least width x height x bits per pixel (the
  // pixel cap first, which keeps that product in range).
  const uint64_t pixelBits = uint64_t{png_get_channels(d->png, d->info)} * static_cast<uint64_t>(depth);
  if (uint64_t{d->width} * d->height > static_cast<uint64_t>(kMaxImagePixels)) return false;
  if (uint64_t{d->width} * d->height * pixelBits / 8 > maxBytes) return false;
  png_set_expand(d->png);
  png_set_strip_16(d->png);
  png_set_filler(d->png, 0xFF, PNG_FILLER_AFTER);
  png_set_expand(d->png);
  png_set_gray_to_rgb(d->png);
  png_set_bgr(d->png);
  png_set_interlace_handling(d->png);
  png_read_update_info(d->png, d->info);
  if (png_get_rowbytes(d->png, d->info) != static_cast<size_t>(d->width) * 4) return false;
  d->pixels = AllocatePixels(d->width, d->height);
  if (d->pixels == nullptr) return false;
  d->rows = static_cast<png_bytep*>(std::malloc(sizeof(png_bytep) * d->height));
  if (d->rows == nullptr) return false;
  for (png_uint_32 y = 0; y < d->height; ++y) {
    d->rows[y] = reinterpret_cast<png_bytep>(d->pixels + static_cast<size_t>(y) * d->width);
  }
  png_read_image(d->png, d->rows);
  png_read_end(d->png, nullptr);
  return true;
}

}  // namespace

Image* DecodePngImage(const unsigned char* data, size_t size) {
  if (data == nullptr) return nullptr;
  PngDecode d{};
  if (!ChunksInsideFile(data, size, &d.imageDataBytes)) return nullptr;
  d.cursor = PngMemoryCursor{data, size, 0};
  const bool ok = RunPngDecode(&d);
  if (d.png != nullptr) png_destroy_read_struct(&d.png, d.info != nullptr ? &d.info : nullptr, nullptr);
  std::free(d.rows);
  if (!ok) {
    delete[] d.pixels;
    return nullptr;
  }
  return new Image(static_cast<int>(d.width), static_cast<int>(d.height), d.pixels);
}

Image* ReadPngImage(const std::string& name) { return DecodePackFile(name, DecodePngImage); }

}  // namespace ImageLib
