// JPEG files through libjpeg: decoded from memory to RGB and stored as opaque ARGB words; files
// that cannot give three components (CMYK) are refused.
#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>

#include "framework/imagelib/file_bytes.h"
#include "framework/imagelib/image_readers.h"

namespace ImageLib {
namespace {

struct JpegErrorManager {
  jpeg_error_mgr base;
  jmp_buf jump;
};

// Everything the decode touches after the recovery point lives here, outside the frame that the
// error exit's longjmp unwinds, and none of it has a destructor.
struct JpegDecode {
  jpeg_decompress_struct info;
  JpegErrorManager error;
  uint32_t* pixels;
};

// The library's message goes out, then the decode is abandoned.
[[noreturn]] void JpegErrorExit(j_common_ptr info) {
  (*info->err->output_message)(info);
  std::longjmp(reinterpret_cast<JpegErrorManager*>(info->err)->jump, 1);
}

bool RunJpegDecode(JpegDecode* d, const unsigned char* data, size_t size) {
  d->info.err = jpeg_std_error(&d->error.base);
  d->error.base.error_exit = JpegErrorExit;
  if (setjmp(d->error.jump) != 0) return false;
  jpeg_create_decompress(&d->info);
  jpeg_mem_src(&d->info, data, static_cast<unsigned long>(size));
  if (jpeg_read_header(&d->info, TRUE) != JPEG_HEADER_OK) return false;
  if (uint64_t{d->info.image_width} * d->info.image_height > kMaxImagePixels) return false;
  d->info.out_color_space = JCS_RGB;
  jpeg_start_decompress(&d->info);
  if (d->info.output_components != 3) return false;
  const JDIMENSION width = d->info.output_width;
  JSAMPARRAY line = (*d->info.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&d->info), JPOOL_IMAGE,
                                                  width * 3, 1);
  d->pixels = AllocatePixels(width, d->info.output_height);
  if (d->pixels == nullptr) return false;
  while (d->info.output_scanline < d->info.output_height) {
    uint32_t* row = d->pixels + static_cast<size_t>(d->info.output_scanline) * width;
    if (jpeg_read_scanlines(&d->info, line, 1) != 1) return false;
    const JSAMPLE* rgb = line[0];
    for (JDIMENSION x = 0; x < width; ++x, rgb += 3) {
      row[x] = 0xFF000000u | (uint32_t{rgb[0]} << 16) | (uint32_t{rgb[1]} << 8) | rgb[2];
    }
  }
  jpeg_finish_decompress(&d->info);
  return true;
}

}  // namespace

Image* DecodeJpegImage(const unsigned char* data, size_t size) {
  if (data == nullptr || size == 0) return nullptr;
  JpegDecode d{};
  const bool ok = RunJpegDecode(&d, data, size);
  const int width = static_cast<int>(d.info.output_width);
  const int height = static_cast<int>(d.info.output_height);
  jpeg_destroy_decompress(&d.info);
  if (!ok) {
    delete[] d.pixels;
    return nullptr;
  }
  return new Image(width, height, d.pixels);
}

Image* ReadJpegImage(const std::string& name) { return DecodePackFile(name, DecodeJpegImage); }

}  // namespace ImageLib
