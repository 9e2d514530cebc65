// Icon images by resource name: a window of a class that names one is given it.
#include "platform/win/icons.h"

#include <gtest/gtest.h>

#include <vector>

#include "window_test_support.h"

namespace {

class IconTest : public WindowTest {
 protected:
  void TearDown() override {
    win::SetIconImage("IDI_MAIN_ICON", 0, 0, nullptr);
    WindowTest::TearDown();
  }
};

TEST_F(IconTest, AWindowOfAClassNamingAStoredIconShowsIt) {
  const std::vector<uint32_t> pixels = {0xFF102030u, 0x80FFFFFFu, 0x00000000u, 0xFF0000FFu, 0xFFFFFFFFu, 0xFF00FF00u};
  // The name is compared without case; the class names "IDI_MAIN_ICON".
  ASSERT_TRUE(win::SetIconImage("idi_main_icon", 3, 2, pixels.data()));
  win::IconImage stored;
  ASSERT_TRUE(win::GetIconImage("IDI_Main_Icon", &stored));
  EXPECT_EQ(stored.pixels, pixels);

  win::HWND main = Make("MainWindow");
  ASSERT_NE(main, nullptr);
  win::IconImage icon;
  ASSERT_TRUE(win::GetWindowIcon(main, &icon));
  EXPECT_EQ(icon.width, 3);
  EXPECT_EQ(icon.height, 2);
  EXPECT_EQ(icon.pixels, pixels);

  // No icon for a class without one, for a message-only window, or for a dead handle.
  EXPECT_FALSE(win::GetWindowIcon(Make("PlainWindow"), &icon));
  EXPECT_FALSE(win::GetWindowIcon(Make("InvisWindow"), &icon));
  win::DestroyWindow(main);
  EXPECT_FALSE(win::GetWindowIcon(main, &icon));
}

TEST_F(IconTest, WithoutAStoredImageTheWindowHasNoIcon) {
  const uint32_t pixel = 0xFFFFFFFFu;
  EXPECT_FALSE(win::SetIconImage("", 1, 1, &pixel));
  ASSERT_TRUE(win::SetIconImage("IDI_MAIN_ICON", 1, 1, &pixel));
  ASSERT_TRUE(win::SetIconImage("IDI_MAIN_ICON", 0, 0, nullptr));  // removed
  EXPECT_FALSE(win::GetIconImage("IDI_MAIN_ICON", nullptr));
  win::HWND main = Make("MainWindow");
  ASSERT_NE(main, nullptr);
  EXPECT_FALSE(win::GetWindowIcon(main, nullptr));
}

}  // namespace
