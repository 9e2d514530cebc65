// Golden images as 8-bit RGB PNG files through libpng.
#include "support/golden_image.h"

#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

// Turns a drawn frame into packed RGB bytes and either writes them as a PNG or compares them with
// the one on disk. Both PNG helpers report failure by returning false, which CompareWithGolden
// turns into a message; an empty string means success. The file handle closes itself on every
// return, while the libpng structs have to be destroyed by hand on each path.
struct FileCloser {
  void operator()(FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<FILE, FileCloser>;

bool WriteRgbPng(const std::string& path, const std::vector<uint8_t>& rgb, int width, int height) {
  File file(std::fopen(path.c_str(), "wb"));
  if (!file) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
  // libpng reports an error by jumping back to this setjmp, which then returns nonzero, so a
  // failure in any later png call ends in this cleanup. The null test comes first because
  // png_jmpbuf needs a valid struct.
  if (info == nullptr || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_init_io(png, file.get());
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8, PNG_COLOR_TYPE_RGB,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < height; ++y) png_write_row(png, &rgb[static_cast<size_t>(y * width * 3)]);
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

// The RGB pixels of an 8-bit RGB PNG; false for any other file.
bool ReadRgbPng(const std::string& path, std::vector<uint8_t>* rgb, int* width, int* height) {
  File file(std::fopen(path.c_str(), "rb"));
  if (!file) return false;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
  if (info == nullptr || setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    return false;
  }
  png_init_io(png, file.get());
  png_read_info(png, info);
  const bool rgb8 = png_get_color_type(png, info) == PNG_COLOR_TYPE_RGB && png_get_bit_depth(png, info) == 8;
  *width = static_cast<int>(png_get_image_width(png, info));
  *height = static_cast<int>(png_get_image_height(png, info));
  // Checked before the buffer is sized: no conversion is requested from libpng, so only 8-bit RGB
  // rows are exactly width * 3 bytes long. The 4096 limit keeps the buffer at or below 4096 * 4096
  // * 3 = 50331648 bytes.
  if (!rgb8 || *width <= 0 || *height <= 0 || *width > 4096 || *height > 4096) {
    png_destroy_read_struct(&png, &info, nullptr);
    return false;
  }
  rgb->assign(static_cast<size_t>(*width) * static_cast<size_t>(*height) * 3, 0);
  for (int y = 0; y < *height; ++y) png_read_row(png, &(*rgb)[static_cast<size_t>(y * *width * 3)], nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  return true;
}

}  // namespace

std::string CompareWithGolden(const uint32_t* pixels, int width, int height, const std::string& path) {
  std::vector<uint8_t> rgb(static_cast<size_t>(width) * static_cast<size_t>(height) * 3);
  for (size_t i = 0; i < static_cast<size_t>(width) * static_cast<size_t>(height); ++i) {
    // The alpha byte is dropped: 0xFF102030 becomes 0x10, 0x20, 0x30.
    rgb[i * 3] = static_cast<uint8_t>(pixels[i] >> 16);
    rgb[i * 3 + 1] = static_cast<uint8_t>(pixels[i] >> 8);
    rgb[i * 3 + 2] = static_cast<uint8_t>(pixels[i]);
  }
  const char* rewrite = std::getenv("KIVRA_REWRITE_GOLDEN");
  // Only the first character counts, and the kept image is not read at all in this case.
  if (rewrite != nullptr && rewrite[0] == '1') {
    return WriteRgbPng(path, rgb, width, height) ? "" : "cannot write " + path;
  }
  std::vector<uint8_t> kept;
  int keptWidth = 0, keptHeight = 0;
  if (!ReadRgbPng(path, &kept, &keptWidth, &keptHeight)) return "cannot read " + path;
  // Equal sizes make both buffers equally long, which the loop below relies on when it indexes
  // `kept` with positions of `rgb`.
  if (keptWidth != width || keptHeight != height) return "the kept image has another size";
  size_t differing = 0, first = 0;
  for (size_t i = 0; i < rgb.size(); i += 3) {
    if (rgb[i] == kept[i] && rgb[i + 1] == kept[i + 1] && rgb[i + 2] == kept[i + 2]) continue;
    // `i` steps through bytes, so i / 3 is the pixel's index. At width 640, index 1290 is reported
    // as (10, 2).
    if (differing++ == 0) first = i / 3;
  }
  if (differing == 0) return "";
  char text[160];
  std::snprintf(text, sizeof text, "%zu pixels differ, the first at (%zu, %zu)", differing, first % width,
                first / width);
  return text;
}
