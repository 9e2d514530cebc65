// libpng writing and reading for the generator.
#include "tools/kivra-art/png_io.h"

#include <png.h>

#include <cstdio>
#include <filesystem>

namespace art {

namespace {

// Moves images between memory and PNG files through libpng. Both writers build a table of row
// pointers into pixel data that outlives the call, then hand it to one shared routine that creates
// the folders, opens the file and writes the chunks. Reading expands whatever layout the file has
// back into the same 0xAARRGGBB words. The struct here closes the file on every return path,
// including those taken after a libpng error.
struct PngFile {
  std::FILE* file = nullptr;
  ~PngFile() {
    if (file != nullptr) std::fclose(file);
  }
};

bool WriteRows(const std::string& path, int width, int height, int colourType, const std::vector<png_bytep>& rows,
               const std::vector<png_color>* palette, const std::vector<png_byte>* alphas) {
  if (!MakeParentFolders(path)) return false;
  PngFile out;
  out.file = std::fopen(path.c_str(), "wb");
  if (out.file == nullptr) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
  if (info == nullptr) {
    png_destroy_write_struct(&png, nullptr);
    return false;
  }
  // With no error callbacks given, libpng reports a failure by jumping back here with a non-zero
  // value, so this must stand before the first call that can fail.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_init_io(png, out.file);
  png_set_compression_level(png, 6);
  png_set_IHDR(png, info, width, height, 8, colourType, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  if (palette != nullptr) {
    png_set_PLTE(png, info, palette->data(), static_cast<int>(palette->size()));
    if (alphas != nullptr && !alphas->empty()) {
      png_set_tRNS(png, info, alphas->data(), static_cast<int>(alphas->size()), nullptr);
    }
  }
  png_write_info(png, info);
  png_write_image(png, const_cast<png_bytepp>(rows.data()));
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  // Flushing brings out write errors still waiting in the stdio buffer, such as a full disk, while
  // they can still be returned.
  return std::fflush(out.file) == 0;
}

}  // namespace

bool MakeParentFolders(const std::string& path) {
  const std::filesystem::path parent = std::filesystem::path(path).parent_path();
  if (parent.empty()) return true;
  std::error_code error;
  std::filesystem::create_directories(parent, error);
  return !error;
}

bool WritePngArgb(const std::string& path, const ArgbImage& image) {
  std::vector<png_byte> bytes(static_cast<size_t>(image.width) * image.height * 4);
  // PNG wants bytes in the order R, G, B, A: 0x80FF4020 becomes FF 40 20 80. The vector must hold
  // width * height pixels to match the buffer.
  for (size_t i = 0; i < image.pixels.size(); ++i) {
    const uint32_t p = image.pixels[i];
    bytes[i * 4 + 0] = static_cast<png_byte>(p >> 16);
    bytes[i * 4 + 1] = static_cast<png_byte>(p >> 8);
    bytes[i * 4 + 2] = static_cast<png_byte>(p);
    bytes[i * 4 + 3] = static_cast<png_byte>(p >> 24);
  }
  std::vector<png_bytep> rows(image.height);
  for (int y = 0; y < image.height; ++y) rows[y] = &bytes[static_cast<size_t>(y) * image.width * 4];
  return WriteRows(path, image.width, image.height, PNG_COLOR_TYPE_RGBA, rows, nullptr, nullptr);
}

bool WritePngPalette(const std::string& path, int width, int height, const std::vector<uint8_t>& indices,
                     const std::vector<uint32_t>& palette) {
  if (palette.empty() || palette.size() > 256) return false;
  std::vector<png_color> colours(palette.size());
  std::vector<png_byte> alphas(palette.size());
  // PNG treats palette entries beyond the end of the transparency chunk as opaque, so the list is
  // cut after the last translucent one. Alphas 0, 255, 128, 255 give 3 here and only 0, 255, 128
  // are written.
  size_t lastTranslucent = 0;
  for (size_t i = 0; i < palette.size(); ++i) {
    colours[i] = {static_cast<png_byte>(palette[i] >> 16), static_cast<png_byte>(palette[i] >> 8),
                  static_cast<png_byte>(palette[i])};
    alphas[i] = static_cast<png_byte>(palette[i] >> 24);
    if (alphas[i] != 255) lastTranslucent = i + 1;
  }
  alphas.resize(lastTranslucent);
  std::vector<png_bytep> rows(height);
  for (int y = 0; y < height; ++y) rows[y] = const_cast<png_bytep>(&indices[static_cast<size_t>(y) * width]);
  return WriteRows(path, width, height, PNG_COLOR_TYPE_PALETTE, rows, &colours, &alphas);
}

bool ReadPng(const std::string& path, ArgbImage& image, int* paletteSize) {
  image = {};
  PngFile in;
  in.file = std::fopen(path.c_str(), "rb");
  if (in.file == nullptr) return false;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
  if (info == nullptr) {
    png_destroy_read_struct(&png, nullptr, nullptr);
    return false;
  }
  std::vector<png_byte> bytes;
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    image = {};
    return false;
  }
  png_init_io(png, in.file);
  png_read_info(png, info);
  // Taken before the expansion below is requested, so this is the file's own count, and 0 when it
  // has no palette chunk.
  if (paletteSize != nullptr) {
    png_colorp colours = nullptr;
    int count = 0;
    *paletteSize = png_get_PLTE(png, info, &colours, &count) != 0 ? count : 0;
  }
  // Together these four requests bring each layout to 8-bit R, G, B, A: palettes and low bit
  // depths are expanded, 16-bit samples cut, grey tripled, and a missing alpha channel filled with
  // 255. The buffer size of 4 bytes per pixel relies on all of them.
  png_set_expand(png);
  png_set_strip_16(png);
  png_set_gray_to_rgb(png);
  png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
  png_read_update_info(png, info);
  const int width = static_cast<int>(png_get_image_width(png, info));
  const int height = static_cast<int>(png_get_image_height(png, info));
  bytes.resize(static_cast<size_t>(width) * height * 4);
  std::vector<png_bytep> rows(height);
  for (int y = 0; y < height; ++y) rows[y] = &bytes[static_cast<size_t>(y) * width * 4];
  png_read_image(png, rows.data());
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  // The image is filled only after the last libpng call, so a damaged file cannot leave half a
  // picture.
  image.width = width;
  image.height = height;
  image.pixels.resize(static_cast<size_t>(width) * height);
  for (size_t i = 0; i < image.pixels.size(); ++i) {
    const png_byte* p = &bytes[i * 4];
    image.pixels[i] = static_cast<uint32_t>(p[3]) << 24 | static_cast<uint32_t>(p[0]) << 16 |
                      static_cast<uint32_t>(p[1]) << 8 | p[2];
  }
  return true;
}

}  // namespace art
