// Files that claim a size their bytes cannot fill, the inputs found by fuzzing among them: every
// reader refuses them before it (or its library) allocates anything of the claimed size.
#include <gtest/gtest.h>
#include <png.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework/imagelib/image_readers.h"
#include "image_test_files.h"
#include "support/largest_allocation.h"

namespace {

using Decoder = ImageLib::Image* (*)(const unsigned char*, size_t);

std::string CorpusFile(const std::string& harness, const std::string& name) {
  std::ifstream in(std::string(KIVRA_FUZZ_DIR) + "/" + harness + "/corpus/" + name, std::ios::binary);
  EXPECT_TRUE(in) << harness << "/" << name;
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void PutBig16(std::string& bytes, size_t at, uint32_t value) {
  bytes[at] = static_cast<char>(value >> 8);
  bytes[at + 1] = static_cast<char>(value);
}
void PutBig32(std::string& bytes, size_t at, uint32_t value) {
  PutBig16(bytes, at, value >> 16);
  PutBig16(bytes, at + 2, value & 0xFFFF);
}

uint32_t Crc32(const std::string& bytes, size_t at, size_t length) {
  uint32_t crc = 0xFFFFFFFFu;
  for (size_t i = at; i < at + length; ++i) {
    crc ^= static_cast<unsigned char>(bytes[i]);
    for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1)));
  }
  return ~crc;
}

// A good PNG with its header's size replaced (and the header's CRC made to match).
std::string PngClaiming(uint32_t width, uint32_t height) {
  std::string bytes = imagetest::PngBytes(2, 2, std::vector<uint32_t>(4, 0xFF000000), {PNG_COLOR_TYPE_GRAY, 8});
  PutBig32(bytes, 16, width);
  PutBig32(bytes, 20, height);
  PutBig32(bytes, 29, Crc32(bytes, 12, 17));
  return bytes;
}

// A good one-scan JPEG with its frame header's size replaced.
std::string JpegClaiming(uint16_t width, uint16_t height) {
  std::string bytes = imagetest::JpegBytes(8, 8, std::vector<uint32_t>(64, 0xFF808080), 3);
  const size_t frame = bytes.find("\xFF\xC0");
  PutBig16(bytes, frame + 5, height);
  PutBig16(bytes, frame + 7, width);
  return bytes;
}

TEST(ClaimedSizeTest, SizesTheBytesCannotFillAreRefusedBeforeTheyAreAllocated) {
  struct Case {
    const char* what;
    Decoder decode;
    std::string bytes;
  };
  // A frame on a screen left unset (0 x 0), its data two codes long.
  imagetest::GifSpec gif;
  gif.width = 4000;
  gif.height = 4000;
  gif.screenWidth = 0;
  gif.screenHeight = 0;
  gif.globalRgb = {0xFF0000, 0x00FF00};
  gif.codes = imagetest::LiteralCodes({1}, 2);
  // Data for a few thousand pixels: more than the bound lets through, not the claimed 4 M.
  imagetest::GifSpec longerGif = gif;
  longerGif.width = 2000;
  longerGif.height = 2000;
  longerGif.codes = imagetest::LiteralCodes(std::vector<int>(3000, 1), 2);
  const Case cases[] = {
      // Found by fuzzing: five progressive scans cut short; an image descriptor of 9549 x 4627 on
      // a 9 x 9 screen with no data; a text chunk whose length is 1,649,672,229.
      {"progressive JPEG 1041 x 62217", ImageLib::DecodeJpegImage,
       CorpusFile("jpeg_reader", "progressive-1041x62217.jpg")},
      {"GIF 9549 x 4627", ImageLib::DecodeGifImage, CorpusFile("gif_reader", "descriptor-9549x4627-no-data.gif")},
      {"PNG text chunk", ImageLib::DecodePngImage, CorpusFile("png_reader", "text-chunk-length-1649672229.png")},
      {"JPEG 8000 x 8000", ImageLib::DecodeJpegImage, JpegClaiming(8000, 8000)},
      {"PNG 60000 x 1000", ImageLib::DecodePngImage, PngClaiming(60000, 1000)},
      {"GIF 4000 x 4000", ImageLib::DecodeGifImage, imagetest::GifBytes(gif)},
      {"GIF 2000 x 2000", ImageLib::DecodeGifImage, imagetest::GifBytes(longerGif)},
      {"TGA 4000 x 4000", ImageLib::DecodeTgaImage, imagetest::TgaBytes(4000, 4000, {0xFF000000})},
      {"LSC 4000 x 4000", ImageLib::DecodeLscImage, imagetest::LscBytes(4000, 4000, {0xFFFFFF}, {1, 1})},
  };
  testing::internal::CaptureStderr();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::unique_ptr<ImageLib::Image> image;
    const std::optional<size_t> largest = allocation_test::LargestAllocationDuring([&] {
      image.reset(c.decode(reinterpret_cast<const unsigned char*>(c.bytes.data()), c.bytes.size()));
    });
    EXPECT_EQ(image, nullptr);
    // The claimed sizes need 64 MB and more; the refusals a few kilobytes.
    if (largest) {
      EXPECT_LT(*largest, size_t{1} << 20);
    }
  }
  testing::internal::GetCapturedStderr();
}

}  // namespace
