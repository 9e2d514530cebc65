// Image files made by the tests: TGA, LSC and GIF bytes written by hand, PNG and JPEG written with
// libpng and libjpeg.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "framework/imagelib/image.h"

namespace imagetest {

// 18-byte header and the ARGB words as blue, green, red, alpha bytes.
std::string TgaBytes(int width, int height, const std::vector<uint32_t>& argb, int depth = 32,
                     int descriptor = 0x28);
// Header, palette (RGB triples, padded to 256 entries) and index bytes.
std::string LscBytes(int width, int height, const std::vector<uint32_t>& paletteRgb,
                     const std::vector<uint8_t>& indices);

// One LZW code and its width in bits.
using GifCode = std::pair<int, int>;
struct GifSpec {
  int width = 1;
  int height = 1;
  int screenWidth = -1;  // the logical screen; -1: the image's size
  int screenHeight = -1;
  std::vector<uint32_t> globalRgb;  // entries; the table's size is rounded up to a power of 2
  int transparent = -1;             // a graphic control extension when >= 0
  bool interlaced = false;
  int minimumCodeSize = 2;
  std::vector<GifCode> codes;  // packed into sub-blocks
  bool trailer = true;
};
std::string GifBytes(const GifSpec& spec);
// Codes that hold `indices` as literals, with a clear code before the table would widen the code.
std::vector<GifCode> LiteralCodes(const std::vector<int>& indices, int minimumCodeSize);

struct PngSpec {
  int colorType;  // PNG_COLOR_TYPE_*
  int bitDepth;
  bool interlaced = false;
  bool transparency = false;  // palette images: a tRNS chunk with each entry's alpha
};
// The ARGB words in the given form: grey colour types take the green channel, palette images
// collect the distinct words.
std::string PngBytes(int width, int height, const std::vector<uint32_t>& argb, const PngSpec& spec);
enum class JpegCoding {
  kOneScan,
  kProgressive,               // the library's series of progressive scans
  kArithmetic,                // one scan, arithmetic-coded
  kEveryCoefficientBitByBit,  // one component only: 631 scans
};
// components 1 (grey, from green), 3 (RGB) or 4 (CMYK); quality 100.
std::string JpegBytes(int width, int height, const std::vector<uint32_t>& argb, int components,
                      JpegCoding coding = JpegCoding::kOneScan);

std::vector<uint32_t> PixelsOf(const ImageLib::Image& image);

// `bytes` decoded by a reader; null where the reader refused them.
std::unique_ptr<ImageLib::Image> Decode(ImageLib::Image* (*decode)(const unsigned char*, size_t),
                                        const std::string& bytes);

}  // namespace imagetest
