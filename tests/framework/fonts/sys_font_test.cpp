// The system font's stand-in: metrics at 96 pixels per inch, measuring, and drawing nothing.
#include "framework/fonts/sys_font.h"

#include <gtest/gtest.h>

#include <memory>

#include "framework/graphics/graphics.h"
#include "framework/graphics/memory_image.h"

namespace {

TEST(SysFontTest, MetricsFollowThePointSizeAt96Dpi) {
  Frost::SysFont font(nullptr, "Arial", 12, 0, false, false, false);
  EXPECT_EQ(font.GetRequestedHeight(), -16);
  EXPECT_EQ(font.GetHeight(), 16);
  EXPECT_EQ(font.GetLineSpacing(), font.GetHeight());
  EXPECT_EQ(font.GetDescent(), font.GetHeight() - font.GetAscent());
  EXPECT_GT(font.GetAscent(), 0);
  EXPECT_EQ(font.GetAscentPadding(), 0);
}

TEST(SysFontTest, MeasuresEveryCharacterAndCopies) {
  Frost::SysFont font(nullptr, "Arial", 12, 0, false, false, false);
  const int32_t one = font.StringWidth("a");
  EXPECT_GT(one, 0);
  EXPECT_EQ(font.StringWidth("a&b"), 3 * one);
  EXPECT_EQ(font.CharWidth('&'), one);
  EXPECT_EQ(font.StringWidth("ab\r\nabcd"), 4 * one);
  Frost::SysFont bold(nullptr, "Arial", 12, 0, true, false, false);
  EXPECT_GT(bold.StringWidth("abc"), font.StringWidth("abc"));
  std::unique_ptr<Frost::Font> copy(font.Duplicate());
  EXPECT_EQ(copy->StringWidth("a&b"), 3 * one);
  EXPECT_EQ(copy->GetAscent(), font.GetAscent());
}

TEST(SysFontTest, DrawingIntoAMemoryImageDrawsNothing) {
  Frost::MemoryImage image(nullptr);
  image.Create(32, 32);
  image.GetBits();
  const int32_t changes = image.GetChangeCount();
  Frost::Graphics g(&image);
  Frost::SysFont font(nullptr, "Arial", 12, 0, false, false, false);
  font.DrawString(&g, 0, 20, "Hi", Color::White, g.GetClip());
  EXPECT_EQ(image.GetChangeCount(), changes);
  for (int i = 0; i < 32 * 32; ++i) ASSERT_EQ(image.PixelAt(i), 0u);
}

}  // namespace
