// Reader choice by extension, the try order, alpha images, and where each type may lie.
#include <gtest/gtest.h>
#include <png.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/imagelib/image_readers.h"
#include "framework/pack/pack_test_support.h"
#include "image_test_files.h"

namespace {

using imagetest::PixelsOf;

// A 2 x 1 image of one colour in each format; the colour tells which file was read.
std::string Tga(uint32_t c) { return imagetest::TgaBytes(2, 1, {c, c}); }
std::string Png(uint32_t c) {
  return imagetest::PngBytes(2, 1, {c, c}, {PNG_COLOR_TYPE_RGB_ALPHA, 8});
}
std::string Lsc(uint32_t rgb) { return imagetest::LscBytes(2, 1, {0, rgb}, {1, 1}); }
std::string Gif(uint32_t rgb) {
  imagetest::GifSpec spec;
  spec.width = 2;
  spec.globalRgb = {0, rgb};
  spec.codes = imagetest::LiteralCodes({1, 1}, 2);
  return imagetest::GifBytes(spec);
}
std::string Jpeg() { return imagetest::JpegBytes(2, 1, {0xFF808080, 0xFF808080}, 3); }

// The first pixel of what ReadImage gives; 0 for no image.
uint32_t FirstPixel(const std::string& name, bool alpha = false) {
  std::unique_ptr<ImageLib::Image> image(ImageLib::ReadImage(name, alpha));
  return image == nullptr ? 0 : image->Pixels()[0];
}

class ReadImageTest : public testing::Test {
 protected:
  packtest::WorkFolder folder_;
};

TEST_F(ReadImageTest, ANameWithoutExtensionTriesTheFiveTypesInOrder) {
  packtest::WriteFile("pic.lsc", Lsc(0x000005));
  EXPECT_EQ(FirstPixel("pic"), 0xFF000005u);
  packtest::WriteFile("pic.gif", Gif(0x000004));
  EXPECT_EQ(FirstPixel("pic"), 0xFF000004u);
  packtest::WriteFile("pic.png", Png(0xFF000003));
  EXPECT_EQ(FirstPixel("pic"), 0xFF000003u);
  packtest::WriteFile("pic.jpg", Jpeg());
  EXPECT_EQ(FirstPixel("pic") >> 24, 0xFFu);
  EXPECT_NE(FirstPixel("pic"), 0xFF000003u);
  packtest::WriteFile("pic.tga", Tga(0xFF000001));
  EXPECT_EQ(FirstPixel("pic"), 0xFF000001u);
  // A damaged earlier file does not stop the search.
  packtest::WriteFile("pic.tga", "damaged");
  packtest::WriteFile("pic.jpg", "damaged");
  testing::internal::CaptureStderr();  // libjpeg's message
  EXPECT_EQ(FirstPixel("pic"), 0xFF000003u);
  testing::internal::GetCapturedStderr();
}

TEST_F(ReadImageTest, AnExtensionChoosesOneReaderAndIsWrittenInLowerCase) {
  packtest::WriteFile("dir.v2/pic.tga", Tga(0xFF000001));
  packtest::WriteFile("dir.v2/pic.png", Png(0xFF000003));
  EXPECT_EQ(FirstPixel("dir.v2/pic.PNG"), 0xFF000003u);
  EXPECT_EQ(FirstPixel("dir.v2/pic.Tga"), 0xFF000001u);
  // The dot of the folder is no extension; the backslash separates too.
  EXPECT_EQ(FirstPixel("dir.v2\\pic"), 0xFF000001u);
  EXPECT_EQ(FirstPixel("dir.v2/pic.bmp"), 0u);
  EXPECT_EQ(FirstPixel("dir.v2/pic.gif"), 0u);
}

TEST_F(ReadImageTest, AlphaComesFromTheBlueBytesOfTheUnderscoreImage) {
  packtest::WriteFile("d/f.tga", Tga(0x80123456));
  packtest::WriteFile("d/f_.tga", Tga(0xFF0000A1));
  EXPECT_EQ(FirstPixel("d/f", true), 0xA1123456u);
  // folder + "_" + file comes first.
  packtest::WriteFile("d/_f.tga", Tga(0xFF0000B2));
  EXPECT_EQ(FirstPixel("d/f", true), 0xB2123456u);
  // Without the flag nothing else is read.
  EXPECT_EQ(FirstPixel("d/f", false), 0x80123456u);
  // An alpha image of another size is ignored.
  packtest::WriteFile("d/_f.tga", imagetest::TgaBytes(1, 1, {0xFF0000C3}));
  EXPECT_EQ(FirstPixel("d/f", true), 0x80123456u);
  // Alone, it gives white with its alpha.
  packtest::WriteFile("d/_g.tga", Tga(0x123456D4));
  EXPECT_EQ(FirstPixel("d/g", true), 0xD4FFFFFFu);
  EXPECT_EQ(FirstPixel("d/h", true), 0u);
}

TEST_F(ReadImageTest, EveryTypeButGifIsReadFromThePack) {
  packtest::BuildArchive("test.dat", {{"images/a.tga", Tga(0xFF000001)},
                                      {"images/b.png", Png(0xFF000003)},
                                      {"images/c.jpg", Jpeg()},
                                      {"images/d.lsc", Lsc(0x000005)},
                                      {"images/e.gif", Gif(0x000004)}});
  ASSERT_EQ(MountPackFile("test.dat"), 1);
  EXPECT_EQ(FirstPixel("images/a"), 0xFF000001u);
  EXPECT_EQ(FirstPixel("images/b"), 0xFF000003u);
  EXPECT_EQ(FirstPixel("IMAGES/C") >> 24, 0xFFu);
  EXPECT_EQ(FirstPixel("images/d"), 0xFF000005u);
  EXPECT_EQ(FirstPixel("images/e"), 0u);
  packtest::WriteFile("images/e.gif", Gif(0x000004));
  EXPECT_EQ(FirstPixel("images/e"), 0xFF000004u);
  UnmountPackFile("test.dat");
}

}  // namespace
