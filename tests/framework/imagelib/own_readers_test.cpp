// The TGA, LSC and GIF readers on files written byte by byte.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "framework/imagelib/image_readers.h"
#include "image_test_files.h"

namespace {

using imagetest::Decode;
using imagetest::GifBytes;
using imagetest::GifSpec;
using imagetest::LiteralCodes;
using imagetest::PixelsOf;

const std::vector<uint32_t> kSix = {0x80112233, 0xFF445566, 0x00000000, 0x01020304, 0xFFFFFFFF, 0x7F8899AA};

TEST(TgaReaderTest, ReadsTopLeftThirtyTwoBitPixelsAsArgbWords) {
  auto image = Decode(ImageLib::DecodeTgaImage, imagetest::TgaBytes(3, 2, kSix));
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->Width(), 3);
  EXPECT_EQ(image->Height(), 2);
  EXPECT_EQ(PixelsOf(*image), kSix);
}

TEST(TgaReaderTest, RefusesOtherVariantsShortFilesAndEmptySizes) {
  struct Case {
    const char* what;
    std::string bytes;
  };
  const std::string good = imagetest::TgaBytes(3, 2, kSix);
  const Case cases[] = {
      {"bottom-left origin", imagetest::TgaBytes(3, 2, kSix, 32, 0x08)},
      {"24-bit depth", imagetest::TgaBytes(3, 2, kSix, 24, 0x28)},
      {"one byte short", good.substr(0, good.size() - 1)},
      {"header only", good.substr(0, 18)},
      {"short header", good.substr(0, 17)},
      {"zero width", imagetest::TgaBytes(0, 2, {})},
      {"zero height", imagetest::TgaBytes(3, 0, {})},
      // 65535 x 65535 pixels claimed with a few bytes behind the header.
      {"huge size", imagetest::TgaBytes(65535, 65535, kSix)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Decode(ImageLib::DecodeTgaImage, c.bytes), nullptr);
  }
}

TEST(LscReaderTest, IndexZeroIsTransparentEvenWhenItsPaletteEntryIsNot) {
  const std::vector<uint32_t> palette = {0x123456, 0xABCDEF, 0x010203};
  auto image = Decode(ImageLib::DecodeLscImage, imagetest::LscBytes(2, 2, palette, {0, 1, 2, 255}));
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(PixelsOf(*image), (std::vector<uint32_t>{0, 0xFFABCDEF, 0xFF010203, 0xFF000000}));
}

TEST(LscReaderTest, RefusesBadSignatureCountMismatchAndOffsetsPastTheEnd) {
  const std::string good = imagetest::LscBytes(2, 2, {0x112233}, {1, 1, 1, 1});
  std::string signature = good;
  signature[3] = 'X';
  std::string count = good;
  count[32] = 5;
  std::string palettePastEnd = good;
  palettePastEnd[21] = 0x10;  // offset 68 + 4096
  std::string pixelsPastEnd = good;
  pixelsPastEnd[28] = static_cast<char>(0xFF);
  pixelsPastEnd[29] = static_cast<char>(0xFF);
  pixelsPastEnd[30] = static_cast<char>(0xFF);
  pixelsPastEnd[31] = static_cast<char>(0xFF);
  for (const std::string& bytes : {signature, count, palettePastEnd, pixelsPastEnd, good.substr(0, good.size() - 1),
                                   good.substr(0, 67), imagetest::LscBytes(0, 2, {}, {})}) {
    EXPECT_EQ(Decode(ImageLib::DecodeLscImage, bytes), nullptr);
  }
}

constexpr uint32_t kRed = 0xFFFF0000;
constexpr uint32_t kGreen = 0xFF00FF00;
constexpr uint32_t kBlue = 0xFF0000FF;
constexpr uint32_t kWhite = 0xFFFFFFFF;

TEST(GifReaderTest, DecodesTheCasesOfTheTable) {
  struct Case {
    const char* what;
    GifSpec spec;
    std::vector<uint32_t> expected;
  };
  GifSpec plain;
  plain.width = 2;
  plain.height = 2;
  plain.globalRgb = {kRed, kGreen, kBlue, kWhite};
  plain.codes = LiteralCodes({0, 1, 2, 3}, 2);

  GifSpec transparent = plain;
  transparent.transparent = 1;

  // Height 5, one column: decoded rows land in the order 0, 4, 2, 1, 3.
  GifSpec interlaced = plain;
  interlaced.width = 1;
  interlaced.height = 5;
  interlaced.interlaced = true;
  interlaced.codes = LiteralCodes({0, 1, 2, 3, 0}, 2);

  // KwKwK: after literal 1 the code 6 (the one being defined) stands for 1 1; then, at the
  // widened width, the table code 7 (1 1 2), of which only two pixels fit.
  GifSpec kwkwk = plain;
  kwkwk.width = 6;
  kwkwk.height = 1;
  kwkwk.codes = {{4, 3}, {1, 3}, {6, 3}, {2, 3}, {7, 4}};

  // A colour table of two entries and an index of 3: transparent black, nothing read past it.
  GifSpec beyondTable = plain;
  beyondTable.globalRgb = {kRed, kGreen};

  // More data than pixels: the writes stop at width x height.
  GifSpec tooMuch = plain;
  tooMuch.codes = LiteralCodes({0, 1, 2, 3, 0, 1, 2, 3, 3, 3}, 2);

  // Without a clear code first, and a clear in the middle: no prefix carries over it (code 6 is
  // defined anew as 2 2).
  GifSpec clearMidway = plain;
  clearMidway.codes = {{1, 3}, {2, 3}, {4, 3}, {2, 3}, {6, 3}, {5, 3}};

  // A logical screen left unset (0 x 0), and one larger than the image.
  GifSpec unsetScreen = plain;
  unsetScreen.screenWidth = 0;
  unsetScreen.screenHeight = 0;
  GifSpec largerScreen = plain;
  largerScreen.screenWidth = 9;
  largerScreen.screenHeight = 3;

  const Case cases[] = {
      {"plain", plain, {kRed, kGreen, kBlue, kWhite}},
      {"transparent index", transparent, {kRed, 0, kBlue, kWhite}},
      {"interlaced", interlaced, {kRed, kWhite, kBlue, kRed, kGreen}},
      {"KwKwK", kwkwk, {kGreen, kGreen, kGreen, kBlue, kGreen, kGreen}},
      {"index beyond the table", beyondTable, {kRed, kGreen, 0, 0}},
      {"more data than pixels", tooMuch, {kRed, kGreen, kBlue, kWhite}},
      {"clear midway", clearMidway, {kGreen, kBlue, kBlue, kBlue}},
      {"unset screen", unsetScreen, {kRed, kGreen, kBlue, kWhite}},
      {"larger screen", largerScreen, {kRed, kGreen, kBlue, kWhite}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto image = Decode(ImageLib::DecodeGifImage, GifBytes(c.spec));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->Width(), c.spec.width);
    EXPECT_EQ(image->Height(), c.spec.height);
    EXPECT_EQ(PixelsOf(*image), c.expected);
  }
}

TEST(GifReaderTest, DataThatStopsBeforeTheLastPixelIsRefused) {
  GifSpec good;
  good.width = 4;
  good.height = 4;
  good.globalRgb = {kRed, kGreen, kBlue, kWhite};
  good.codes = LiteralCodes({0, 1, 2, 3, 0, 1, 2, 3, 0, 1, 2, 3, 0, 1, 2, 3}, 2);
  ASSERT_NE(Decode(ImageLib::DecodeGifImage, GifBytes(good)), nullptr);
  // 25 codes of 3 bits: 10 data bytes. Keep 3 of them: the file ends inside the sub-block.
  const std::string bytes = GifBytes(good);
  const std::string cutShort = bytes.substr(0, bytes.size() - 9);

  GifSpec interlaced = good;
  interlaced.interlaced = true;
  interlaced.codes.erase(interlaced.codes.end() - 2);  // the last pixel (of the last pass)

  GifSpec endCode = good;
  endCode.codes = {{4, 3}, {0, 3}, {1, 3}, {5, 3}};
  // 6 right after the clear is past the next free code (also 6).
  GifSpec pastNextFree = good;
  pastNextFree.codes = {{1, 3}, {2, 3}, {4, 3}, {6, 3}, {0, 3}, {5, 3}};
  // A table code as the first code after a clear.
  GifSpec tableCodeFirst = good;
  tableCodeFirst.codes = {{4, 3}, {0, 3}, {1, 3}, {4, 3}, {6, 3}};
  // The sub-blocks end (an empty block) with no end code: then the file's trailer.
  GifSpec blocksEnd = good;
  blocksEnd.codes.resize(6);

  struct Case {
    const char* what;
    std::string bytes;
  };
  const Case cases[] = {
      {"file cut short", cutShort},
      {"interlaced, last pixel missing", GifBytes(interlaced)},
      {"end code", GifBytes(endCode)},
      {"code past the next free one", GifBytes(pastNextFree)},
      {"table code after a clear", GifBytes(tableCodeFirst)},
      {"sub-blocks end", GifBytes(blocksEnd)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Decode(ImageLib::DecodeGifImage, c.bytes), nullptr);
  }
}

TEST(GifReaderTest, AFullTableKeepsDecodingWithTheCodesItHolds) {
  // Literals only and never a clear: every code after the first adds an entry and the code
  // widens as the table grows, until its 4096 entries are taken; 12-bit codes follow.
  GifSpec spec;
  spec.width = 5000;
  spec.height = 1;
  spec.globalRgb = {kRed, kGreen, kBlue, kWhite};
  std::vector<uint32_t> expected;
  int width = 3;
  int nextFree = 6;
  for (int i = 0; i < spec.width; ++i) {
    const int index = (i * 5 / 3) % 4;
    spec.codes.push_back({index, width});
    expected.push_back(spec.globalRgb[index]);
    if (i > 0 && nextFree < 4096 && ++nextFree == (1 << width) && width < 12) ++width;
  }
  ASSERT_EQ(width, 12);
  spec.codes.push_back({5, width});
  auto image = Decode(ImageLib::DecodeGifImage, GifBytes(spec));
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(PixelsOf(*image), expected);
}

TEST(GifReaderTest, AnImageLargerThanItsLogicalScreenIsRefused) {
  GifSpec spec;
  spec.width = 4;
  spec.height = 4;
  spec.globalRgb = {kRed, kGreen};
  spec.codes = LiteralCodes(std::vector<int>(16, 1), 2);
  for (const auto& [screenWidth, screenHeight] : {std::pair{3, 4}, std::pair{4, 3}, std::pair{1, 1}}) {
    SCOPED_TRACE(testing::Message() << screenWidth << " x " << screenHeight);
    spec.screenWidth = screenWidth;
    spec.screenHeight = screenHeight;
    EXPECT_EQ(Decode(ImageLib::DecodeGifImage, GifBytes(spec)), nullptr);
  }
}

TEST(GifReaderTest, ReadsALongImageAcrossManySubBlocks) {
  GifSpec spec;
  spec.width = 40;
  spec.height = 30;
  spec.globalRgb = {kRed, kGreen, kBlue, kWhite};
  std::vector<int> indices;
  std::vector<uint32_t> expected;
  for (int i = 0; i < spec.width * spec.height; ++i) {
    indices.push_back((i * 7 / 3) % 4);
    expected.push_back(spec.globalRgb[indices.back()]);
  }
  spec.codes = LiteralCodes(indices, 2);
  auto image = Decode(ImageLib::DecodeGifImage, GifBytes(spec));
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(PixelsOf(*image), expected);
}

TEST(GifReaderTest, RefusesBadFiles) {
  GifSpec good;
  good.globalRgb = {kRed, kGreen};
  good.codes = LiteralCodes({1}, 2);
  const std::string bytes = GifBytes(good);
  std::string signature = bytes;
  signature[4] = '8';
  GifSpec zeroWidth = good;
  zeroWidth.width = 0;
  GifSpec bigCodeSize = good;
  bigCodeSize.minimumCodeSize = 12;
  // A trailer before any image descriptor.
  std::string trailerFirst = bytes.substr(0, 13 + 6) + ";";
  for (const std::string& b : {signature, GifBytes(zeroWidth), GifBytes(bigCodeSize), trailerFirst,
                               bytes.substr(0, 12), bytes.substr(0, 13 + 6 + 3)}) {
    EXPECT_EQ(Decode(ImageLib::DecodeGifImage, b), nullptr);
  }
}

}  // namespace
