// The PNG and JPEG readers on files written with libpng and libjpeg.
#include <gtest/gtest.h>
#include <png.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "framework/imagelib/image_readers.h"
#include "image_test_files.h"

namespace {

using imagetest::Decode;
using imagetest::PixelsOf;

// 9 x 9 grey pixels with varied alpha: every pass of an interlaced file holds some of them.
constexpr int kSide = 9;
std::vector<uint32_t> GreyPixels(bool withAlpha) {
  std::vector<uint32_t> pixels;
  for (int y = 0; y < kSide; ++y) {
    for (int x = 0; x < kSide; ++x) {
      const uint32_t grey = (x * 29 + y * 13) & 0xFF;
      const uint32_t alpha = withAlpha ? (x * y * 7 + 3) & 0xFF : 0xFF;
      pixels.push_back(alpha << 24 | grey << 16 | grey << 8 | grey);
    }
  }
  return pixels;
}

TEST(PngReaderTest, EveryFormGivesTheSameArgbWords) {
  struct Case {
    const char* what;
    imagetest::PngSpec spec;
    bool alpha;
  };
  const Case cases[] = {
      {"RGBA", {PNG_COLOR_TYPE_RGB_ALPHA, 8}, true},
      {"RGB", {PNG_COLOR_TYPE_RGB, 8}, false},
      {"palette and tRNS", {PNG_COLOR_TYPE_PALETTE, 8, false, true}, true},
      {"palette", {PNG_COLOR_TYPE_PALETTE, 8}, false},
      {"grey", {PNG_COLOR_TYPE_GRAY, 8}, false},
      {"grey and alpha", {PNG_COLOR_TYPE_GRAY_ALPHA, 8}, true},
      {"16-bit RGBA", {PNG_COLOR_TYPE_RGB_ALPHA, 16}, true},
      {"16-bit grey", {PNG_COLOR_TYPE_GRAY, 16}, false},
      {"interlaced RGBA", {PNG_COLOR_TYPE_RGB_ALPHA, 8, true}, true},
      {"interlaced 16-bit grey and alpha", {PNG_COLOR_TYPE_GRAY_ALPHA, 16, true}, true},
      {"interlaced palette and tRNS", {PNG_COLOR_TYPE_PALETTE, 8, true, true}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<uint32_t> pixels = GreyPixels(c.alpha);
    auto image = Decode(ImageLib::DecodePngImage, imagetest::PngBytes(kSide, kSide, pixels, c.spec));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->Width(), kSide);
    EXPECT_EQ(image->Height(), kSide);
    EXPECT_EQ(PixelsOf(*image), pixels);
  }
}

TEST(PngReaderTest, DamagedFilesGiveNull) {
  const std::string good =
      imagetest::PngBytes(kSide, kSide, GreyPixels(true), {PNG_COLOR_TYPE_RGB_ALPHA, 8});
  std::string badCrc = good;
  badCrc[30] ^= 0x55;  // inside the IHDR chunk
  for (const std::string& bytes : {std::string(), good.substr(0, 8), good.substr(0, good.size() / 2),
                                   good.substr(0, good.size() - 12)}) {
    EXPECT_EQ(Decode(ImageLib::DecodePngImage, bytes), nullptr);
  }
  // What libpng refuses is told in its own words.
  testing::internal::CaptureStderr();
  EXPECT_EQ(Decode(ImageLib::DecodePngImage, badCrc), nullptr);
  const std::string told = testing::internal::GetCapturedStderr();
  EXPECT_NE(told.find("libpng error: IHDR: CRC error"), std::string::npos) << told;
}

// JPEG is lossy: flat colours in 8 x 8 blocks come back within a step or two.
void ExpectNear(const std::vector<uint32_t>& actual, const std::vector<uint32_t>& expected) {
  ASSERT_EQ(actual.size(), expected.size());
  for (size_t i = 0; i < actual.size(); ++i) {
    EXPECT_EQ(actual[i] >> 24, 0xFFu) << i;
    for (int shift : {0, 8, 16}) {
      const int a = (actual[i] >> shift) & 0xFF;
      const int e = (expected[i] >> shift) & 0xFF;
      EXPECT_LE(std::abs(a - e), 3) << i << " shift " << shift;
    }
  }
}

std::vector<uint32_t> Blocks(bool grey) {
  const uint32_t colors[4] = {0xFF2040C0, 0xFFE0A010, 0xFF10E050, 0xFF808080};
  std::vector<uint32_t> pixels;
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 16; ++x) {
      uint32_t c = colors[(y / 8) * 2 + x / 8];
      if (grey) {
        const uint32_t g = (c >> 8) & 0xFF;
        c = 0xFF000000u | g << 16 | g << 8 | g;
      }
      pixels.push_back(c);
    }
  }
  return pixels;
}

TEST(JpegReaderTest, RgbAndGreyscaleFilesGiveOpaqueRgb) {
  for (int components : {3, 1}) {
    SCOPED_TRACE(components);
    const std::vector<uint32_t> pixels = Blocks(components == 1);
    auto image = Decode(ImageLib::DecodeJpegImage, imagetest::JpegBytes(16, 16, pixels, components));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->Width(), 16);
    EXPECT_EQ(image->Height(), 16);
    ExpectNear(PixelsOf(*image), pixels);
  }
}

TEST(JpegReaderTest, CmykAndDamagedFilesGiveNull) {
  testing::internal::CaptureStderr();
  const std::string good = imagetest::JpegBytes(16, 16, Blocks(false), 3);
  for (const std::string& bytes :
       {imagetest::JpegBytes(16, 16, Blocks(false), 4), std::string(), good.substr(0, 2), good.substr(0, 40)}) {
    EXPECT_EQ(Decode(ImageLib::DecodeJpegImage, bytes), nullptr);
  }
  testing::internal::GetCapturedStderr();
}

// The entropy-coded data of a file: from the end of the first scan header to the end marker.
size_t FirstScanData(const std::string& bytes) {
  const size_t sos = bytes.find("\xFF\xDA");
  return sos + 2 + ((static_cast<unsigned char>(bytes[sos + 2]) << 8) | static_cast<unsigned char>(bytes[sos + 3]));
}

TEST(JpegReaderTest, DataEndingInsideAScanIsRefused) {
  testing::internal::CaptureStderr();
  // Noise, so that every scan holds data (of a flat image the later scans are a byte or two).
  std::vector<uint32_t> pixels;
  for (uint32_t i = 0; i < 32 * 32; ++i) pixels.push_back(0xFF000000u | (i * 2654435761u >> 8));
  struct Case {
    const char* what;
    imagetest::JpegCoding coding;
    // Huffman-coded data shows where it ends short; of arithmetic-coded data only the file's end
    // marker tells that it is whole.
    bool needsEndMarker;
  };
  const Case cases[] = {{"one scan", imagetest::JpegCoding::kOneScan, false},
                        {"progressive", imagetest::JpegCoding::kProgressive, false},
                        {"arithmetic", imagetest::JpegCoding::kArithmetic, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string good = imagetest::JpegBytes(32, 32, pixels, 3, c.coding);
    ASSERT_EQ(good.substr(good.size() - 2), "\xFF\xD9");
    auto whole = Decode(ImageLib::DecodeJpegImage, good);
    ASSERT_NE(whole, nullptr);
    auto noEndMarker = Decode(ImageLib::DecodeJpegImage, good.substr(0, good.size() - 2));
    if (c.needsEndMarker) {
      EXPECT_EQ(noEndMarker, nullptr);
    } else {
      ASSERT_NE(noEndMarker, nullptr);
      EXPECT_EQ(PixelsOf(*noEndMarker), PixelsOf(*whole));
    }
    // Cut inside the first scan, and halfway (inside a later scan of the progressive series).
    for (size_t cut : {FirstScanData(good) + 2, good.size() / 2}) {
      SCOPED_TRACE(cut);
      EXPECT_EQ(Decode(ImageLib::DecodeJpegImage, good.substr(0, cut)), nullptr);
    }
  }
  testing::internal::GetCapturedStderr();
}

TEST(JpegReaderTest, ManyScansAreReadOverASmallImageAndRefusedOverALargeOne) {
  testing::internal::CaptureStderr();
  const auto bitByBit = [](int side) {
    return imagetest::JpegBytes(side, side, std::vector<uint32_t>(side * side, 0xFF606060), 1,
                                imagetest::JpegCoding::kEveryCoefficientBitByBit);
  };
  auto small = Decode(ImageLib::DecodeJpegImage, bitByBit(32));
  ASSERT_NE(small, nullptr);
  EXPECT_EQ(PixelsOf(*small), std::vector<uint32_t>(32 * 32, 0xFF606060));
  // 16384 blocks from a few kilobytes: some hundred scans over them, not 631.
  EXPECT_EQ(Decode(ImageLib::DecodeJpegImage, bitByBit(1024)), nullptr);
  testing::internal::GetCapturedStderr();
}

}  // namespace
