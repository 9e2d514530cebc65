// Cursors: the mask rules, and that handles work where the video driver shows no cursor.
#include "platform/win/cursor.h"

#include <gtest/gtest.h>

#include <vector>

#include "window_test_support.h"

namespace {

using namespace win;

// The first argument is the AND bit and the second the XOR bit: the screen is ANDed with one, then
// XORed with the other. So (true, false) keeps the screen and (true, true) inverts it.
TEST(CursorTest, MaskPairsGiveTheFourPixelKinds) {
  EXPECT_EQ(CursorMaskPixel(true, false), CursorPixel::kScreen);
  EXPECT_EQ(CursorMaskPixel(false, false), CursorPixel::kBlack);
  EXPECT_EQ(CursorMaskPixel(false, true), CursorPixel::kWhite);
  EXPECT_EQ(CursorMaskPixel(true, true), CursorPixel::kInverted);
}

TEST_F(WindowTest, CursorsFromMasksAndSystemCursors) {
  Make("MainWindow");  // brings video up
  // One bit a pixel makes 32 / 8 = 4 bytes a row, and 32 rows make 128. AND bits set with XOR bits
  // clear leave the whole cursor transparent.
  std::vector<unsigned char> andMask(128, 0xFF), xorMask(128, 0x00);
  andMask[0] = 0x00;  // a black corner
  HCURSOR hand = CreateCursor(nullptr, 11, 4, 32, 32, andMask.data(), xorMask.data());
  ASSERT_NE(hand, nullptr);
  EXPECT_EQ(CreateCursor(nullptr, 0, 0, 30, 32, andMask.data(), xorMask.data()), nullptr) << "width not whole bytes";
  EXPECT_EQ(CreateCursor(nullptr, 0, 0, 32, 32, nullptr, xorMask.data()), nullptr);

  HCURSOR arrow = LoadCursor(nullptr, IDC_ARROW);
  ASSERT_NE(arrow, nullptr);
  // System cursors are shared: loading the same one again gives the same handle.
  EXPECT_EQ(LoadCursor(nullptr, IDC_ARROW), arrow);
  EXPECT_NE(LoadCursor(nullptr, IDC_IBEAM), arrow);
  EXPECT_NE(LoadCursor(nullptr, IDC_NO), arrow);

  SetCursor(arrow);
  // SetCursor returns the handle it replaces, so each call here also checks the one before it.
  EXPECT_EQ(SetCursor(hand), arrow);
  EXPECT_EQ(SetCursor(nullptr), hand);  // hidden
  EXPECT_EQ(GetCursor(), nullptr);
  SetCursor(hand);
  EXPECT_TRUE(DestroyCursor(hand));
  EXPECT_EQ(GetCursor(), arrow) << "the destroyed cursor is no longer shown";
  EXPECT_FALSE(DestroyCursor(hand));
  // ShowCursor returns a running count, lowered by 0 and raised by 1. The pair brings it back to
  // 0, leaving nothing changed for later tests.
  EXPECT_EQ(ShowCursor(0), -1);
  EXPECT_EQ(ShowCursor(1), 0);
}

TEST_F(WindowTest, DefaultCursorRequestShowsTheClassCursor) {
  HCURSOR beam = LoadCursor(nullptr, IDC_IBEAM);
  WNDCLASS textClass{0, DefWindowProc, "TextWindow", nullptr, beam};
  ASSERT_NE(RegisterClass(&textClass), 0);
  HWND w = CreateWindowEx(0, "TextWindow", "", WS_POPUP | WS_CAPTION, 0, 0, 100, 100, nullptr, nullptr);
  ASSERT_NE(w, nullptr);
  // Another cursor is set first, so that finding the beam afterwards proves the message changed
  // it.
  SetCursor(LoadCursor(nullptr, IDC_ARROW));
  // The low word carries the hit-test area and the high word the mouse message. The result 1 says
  // that the request was handled.
  EXPECT_EQ(SendMessage(w, WM_SETCURSOR, reinterpret_cast<WPARAM>(w), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE)), 1);
  EXPECT_EQ(GetCursor(), beam);
  // The window goes before its class, since a class with a living window cannot be unregistered on
  // Windows.
  DestroyWindow(w);
  UnregisterClass("TextWindow");
}

}  // namespace
