// Image files made by the tests.
#include "image_test_files.h"

#include <jpeglib.h>
#include <png.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace imagetest {
namespace {

// Low byte first, as TGA and GIF store their numbers: 0x1234 becomes 34 12. Bits above the
// sixteenth are dropped.
void Put16(std::string& out, int value) {
  out += static_cast<char>(value & 0xFF);
  out += static_cast<char>((value >> 8) & 0xFF);
}
// Overwrites four bytes in place, low byte first, so the string must already reach at + 4.
void Put32At(std::string& out, size_t at, uint32_t value) {
  for (int i = 0; i < 4; ++i) out[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

// The words are 0xAARRGGBB. The cast keeps only the low eight bits after the shift, so no mask is
// needed: Red(0xFF2040C0) is 0x20.
uint8_t Red(uint32_t c) { return static_cast<uint8_t>(c >> 16); }
uint8_t Green(uint32_t c) { return static_cast<uint8_t>(c >> 8); }
uint8_t Blue(uint32_t c) { return static_cast<uint8_t>(c); }
uint8_t Alpha(uint32_t c) { return static_cast<uint8_t>(c >> 24); }

// libpng hands its output over in pieces; the io pointer is the string that PngBytes registered.
void AppendToString(png_structp png, png_bytep data, png_size_t length) {
  static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), length);
}
// Given a null flush function, libpng would use its own, which takes the io pointer for a FILE.
void NoFlush(png_structp) {}

}  // namespace

// The header states whatever size and depth the caller gives, and nothing checks them against
// argb, so a 4000 x 4000 file with one pixel can be made. Pixels take four bytes each whatever
// depth says.
std::string TgaBytes(int width, int height, const std::vector<uint32_t>& argb, int depth, int descriptor) {
  std::string out;
  out += '\0';  // id length
  out += '\0';  // colour map type
  out += '\2';  // uncompressed true colour
  // The colour map's first entry and length, then its entry size in one byte: all zero, as there
  // is no map. The image's x and y origin follow.
  Put16(out, 0);
  Put16(out, 0);
  out += '\0';
  Put16(out, 0);
  Put16(out, 0);
  Put16(out, width);
  Put16(out, height);
  out += static_cast<char>(depth);
  out += static_cast<char>(descriptor);
  for (uint32_t c : argb) {
    out += static_cast<char>(Blue(c));
    out += static_cast<char>(Green(c));
    out += static_cast<char>(Red(c));
    out += static_cast<char>(Alpha(c));
  }
  return out;
}

// Layout: the header at 0, 768 palette bytes at 68, the indices from 836 on.
std::string LscBytes(int width, int height, const std::vector<uint32_t>& paletteRgb,
                     const std::vector<uint8_t>& indices) {
  std::string out(68, '\0');
  out[0] = 'L';
  // Seven bytes take in the literal's closing zero.
  std::memcpy(&out[1], "SCREEN", 7);
  out[16] = static_cast<char>(width & 0xFF);
  out[17] = static_cast<char>(width >> 8);
  out[18] = static_cast<char>(height & 0xFF);
  out[19] = static_cast<char>(height >> 8);
  Put32At(out, 20, 68);
  Put32At(out, 28, 68 + 768);
  // The data length comes from the claimed size, not from indices.size(): 4000 x 4000 states
  // 16,000,000 even when two indices follow.
  Put32At(out, 32, static_cast<uint32_t>(width * height));
  // Missing entries are written as black, which keeps the indices at the offset stored above.
  for (int i = 0; i < 256; ++i) {
    const uint32_t c = i < static_cast<int>(paletteRgb.size()) ? paletteRgb[i] : 0;
    out += static_cast<char>(Red(c));
    out += static_cast<char>(Green(c));
    out += static_cast<char>(Blue(c));
  }
  for (uint8_t index : indices) out += static_cast<char>(index);
  return out;
}

std::string GifBytes(const GifSpec& spec) {
  std::string out = "GIF89a";
  // Only a negative value falls back to the image's size; 0 is written as it is, which leaves the
  // screen unset.
  Put16(out, spec.screenWidth < 0 ? spec.width : spec.screenWidth);
  Put16(out, spec.screenHeight < 0 ? spec.height : spec.screenHeight);
  // The format stores the table's size as an exponent, 2 << bits entries. Three colours give bits
  // = 1 and a table of four, the last one black. The field has three bits, so 256 entries are the
  // limit.
  int bits = 0;
  while ((2 << bits) < static_cast<int>(spec.globalRgb.size())) ++bits;
  out += static_cast<char>(spec.globalRgb.empty() ? 0 : 0x80 | bits);
  out += '\0';
  out += '\0';
  if (!spec.globalRgb.empty()) {
    for (int i = 0; i < (2 << bits); ++i) {
      const uint32_t c = i < static_cast<int>(spec.globalRgb.size()) ? spec.globalRgb[i] : 0;
      out += static_cast<char>(Red(c));
      out += static_cast<char>(Green(c));
      out += static_cast<char>(Blue(c));
    }
  }
  // A comment first: skipped by every reader.
  out += "!\xFE\x03" "abc";
  // Zero bytes are appended on their own because appending a literal stops at its first zero.
  out += '\0';
  if (spec.transparent >= 0) {
    out += "!\xF9\x04\x01";
    out += '\0';
    out += '\0';
    out += static_cast<char>(spec.transparent);
    out += '\0';
  }
  out += ',';
  Put16(out, 0);
  Put16(out, 0);
  Put16(out, spec.width);
  Put16(out, spec.height);
  // Sets the flag only: the codes are written in the order given, so the caller has to put the
  // rows in interlaced order.
  out += static_cast<char>(spec.interlaced ? 0x40 : 0);
  out += static_cast<char>(spec.minimumCodeSize);
  std::string stream;
  uint32_t accumulator = 0;
  int count = 0;
  for (const auto& [code, width] : spec.codes) {
    // Codes are packed from the lowest bit up. The three-bit codes 4, 1, 5 add up to 4 + (1 << 3)
    // + (5 << 6) = 0x14C, which gives the byte 4C and leaves one bit for the final byte 01.
    accumulator |= static_cast<uint32_t>(code) << count;
    count += width;
    while (count >= 8) {
      stream += static_cast<char>(accumulator & 0xFF);
      accumulator >>= 8;
      count -= 8;
    }
  }
  if (count > 0) stream += static_cast<char>(accumulator & 0xFF);
  // A sub-block's length is a single byte, hence at most 255 bytes in each; the zero length after
  // the loop ends the data.
  for (size_t at = 0; at < stream.size(); at += 255) {
    const size_t n = std::min<size_t>(255, stream.size() - at);
    out += static_cast<char>(n);
    out += stream.substr(at, n);
  }
  out += '\0';
  if (spec.trailer) out += ';';
  return out;
}

// Indices must be below 1 << minimumCodeSize, as that value is the clear code and the next one the
// end code.
std::vector<GifCode> LiteralCodes(const std::vector<int>& indices, int minimumCodeSize) {
  const int clear = 1 << minimumCodeSize;
  const int width = minimumCodeSize + 1;
  std::vector<GifCode> codes{{clear, width}};
  int sinceClear = 0;
  for (int index : indices) {
    // A decoder adds a table entry for each literal after the first since a clear. With
    // minimumCodeSize 2 the first free entry is 6: two literals fill it, and a third would fill 7
    // and make the next code four bits wide. So a clear follows every second literal.
    if (sinceClear == clear - 2) {
      codes.push_back({clear, width});
      sinceClear = 0;
    }
    codes.push_back({index, width});
    ++sinceClear;
  }
  codes.push_back({clear + 1, width});
  return codes;
}

// bitDepth must be 8 or 16, since samples are written as whole bytes.
std::string PngBytes(int width, int height, const std::vector<uint32_t>& argb, const PngSpec& spec) {
  std::string out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  png_set_write_fn(png, &out, AppendToString, NoFlush);
  png_set_IHDR(png, info, width, height, spec.bitDepth, spec.colorType,
               spec.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  std::vector<uint32_t> palette;
  if (spec.colorType == PNG_COLOR_TYPE_PALETTE) {
    // Entries keep the order of first appearance. Whole words are compared, so colours that differ
    // only in alpha get separate entries; there may be at most 256.
    for (uint32_t c : argb) {
      if (std::find(palette.begin(), palette.end(), c) == palette.end()) palette.push_back(c);
    }
    std::vector<png_color> colors;
    std::vector<png_byte> alphas;
    for (uint32_t c : palette) {
      colors.push_back(png_color{Red(c), Green(c), Blue(c)});
      alphas.push_back(Alpha(c));
    }
    png_set_PLTE(png, info, colors.data(), static_cast<int>(colors.size()));
    if (spec.transparency) png_set_tRNS(png, info, alphas.data(), static_cast<int>(alphas.size()), nullptr);
  }
  // Writes the chunks set so far, so the palette and its alphas must be set before this call.
  png_write_info(png, info);
  const int channels = spec.colorType == PNG_COLOR_TYPE_PALETTE ? 1
                       : spec.colorType == PNG_COLOR_TYPE_GRAY  ? 1
                       : spec.colorType == PNG_COLOR_TYPE_GRAY_ALPHA ? 2
                       : spec.colorType == PNG_COLOR_TYPE_RGB ? 3
                                                              : 4;
  const int bytesPerSample = spec.bitDepth == 16 ? 2 : 1;
  std::vector<std::vector<png_byte>> rows(height);
  for (int y = 0; y < height; ++y) {
    std::vector<png_byte>& row = rows[y];
    for (int x = 0; x < width; ++x) {
      const uint32_t c = argb[static_cast<size_t>(y) * width + x];
      std::vector<int> samples;
      switch (spec.colorType) {
        case PNG_COLOR_TYPE_PALETTE:
          samples = {static_cast<int>(std::find(palette.begin(), palette.end(), c) - palette.begin())};
          break;
        case PNG_COLOR_TYPE_GRAY: samples = {Green(c)}; break;
        case PNG_COLOR_TYPE_GRAY_ALPHA: samples = {Green(c), Alpha(c)}; break;
        case PNG_COLOR_TYPE_RGB: samples = {Red(c), Green(c), Blue(c)}; break;
        default: samples = {Red(c), Green(c), Blue(c), Alpha(c)}; break;
      }
      for (int s : samples) {
        if (bytesPerSample == 2) {
          row.push_back(static_cast<png_byte>(s));  // s * 257: high and low byte alike
          row.push_back(static_cast<png_byte>(s));
        } else {
          row.push_back(static_cast<png_byte>(s));
        }
      }
    }
    row.resize(static_cast<size_t>(width) * channels * bytesPerSample);
  }
  std::vector<png_bytep> pointers;
  for (auto& row : rows) pointers.push_back(row.data());
  // Takes complete rows and makes the Adam7 passes itself, so the rows are built alike for
  // interlaced files.
  png_write_image(png, pointers.data());
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return out;
}

std::string JpegBytes(int width, int height, const std::vector<uint32_t>& argb, int components, JpegCoding coding) {
  // Each coefficient of the one component on its own, first shifted by 9 bits, then refined.
  std::vector<jpeg_scan_info> bitByBit{{1, {0}, 0, 0, 0, 0}};
  // Each of the 63 AC coefficients takes one first scan and nine refinements, from bit 9 down to
  // 0: 63 x 10 scans and the DC scan make 631.
  for (int k = 1; k < 64; ++k) {
    bitByBit.push_back({1, {0}, k, k, 0, 9});
    for (int bit = 9; bit > 0; --bit) bitByBit.push_back({1, {0}, k, k, bit, bit - 1});
  }
  jpeg_compress_struct info;
  jpeg_error_mgr error;
  info.err = jpeg_std_error(&error);
  jpeg_create_compress(&info);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&info, &buffer, &size);
  info.image_width = width;
  info.image_height = height;
  info.input_components = components;
  info.in_color_space = components == 1 ? JCS_GRAYSCALE : components == 3 ? JCS_RGB : JCS_CMYK;
  // Picks the file's colour space from in_color_space, so that is set first, and resets the coding
  // parameters, so the changes to them come after.
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, 100, TRUE);
  // No chroma subsampling, so colours stay within their 8 x 8 blocks.
  info.comp_info[0].h_samp_factor = 1;
  info.comp_info[0].v_samp_factor = 1;
  if (coding == JpegCoding::kProgressive) jpeg_simple_progression(&info);
  if (coding == JpegCoding::kArithmetic) info.arith_code = TRUE;
  if (coding == JpegCoding::kEveryCoefficientBitByBit) {
    // libjpeg keeps the pointer, so bitByBit must live until compression has finished.
    info.scan_info = bitByBit.data();
    info.num_scans = static_cast<int>(bitByBit.size());
  }
  jpeg_start_compress(&info, TRUE);
  std::vector<JSAMPLE> line(static_cast<size_t>(width) * components);
  // jpeg_write_scanlines advances next_scanline, which also selects the source row.
  while (info.next_scanline < info.image_height) {
    for (int x = 0; x < width; ++x) {
      const uint32_t c = argb[static_cast<size_t>(info.next_scanline) * width + x];
      const JSAMPLE samples[4] = {Red(c), Green(c), Blue(c), 0};
      if (components == 1) {
        line[x] = Green(c);
      } else {
        for (int k = 0; k < components; ++k) line[static_cast<size_t>(x) * components + k] = samples[k];
      }
    }
    JSAMPROW row = line.data();
    jpeg_write_scanlines(&info, &row, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  // Buffer and size are final only after jpeg_finish_compress. The library leaves the buffer to
  // the caller, so it is copied and then freed here.
  std::string out(reinterpret_cast<char*>(buffer), size);
  std::free(buffer);
  return out;
}

std::vector<uint32_t> PixelsOf(const ImageLib::Image& image) {
  return std::vector<uint32_t>(image.Pixels(), image.Pixels() + static_cast<size_t>(image.Width()) * image.Height());
}

std::unique_ptr<ImageLib::Image> Decode(ImageLib::Image* (*decode)(const unsigned char*, size_t),
                                        const std::string& bytes) {
  // Takes ownership of the raw pointer the reader returns.
  return std::unique_ptr<ImageLib::Image>(decode(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()));
}

}  // namespace imagetest
