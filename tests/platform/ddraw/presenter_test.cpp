// The presenter under the dummy video driver: it shows the primary's client area when dirty.
#include <gtest/gtest.h>

#include <memory>

#include "platform/ddraw/direct_draw.h"
#include "platform/ddraw/driver.h"
#include "platform/ddraw/presenter.h"
#include "platform/ddraw/surface.h"
#include "platform/win/window.h"

namespace dd {
namespace {

// A DirectDraw object of the driver and its primary surface.
struct PrimaryOf {
  explicit PrimaryOf(Driver& driver) {
    void* out = nullptr;
    EXPECT_EQ(driver.DirectDrawCreateEx(nullptr, &out, IID_IDirectDraw7, nullptr), DD_OK);
    ddraw = static_cast<DirectDraw*>(out);
    DDSURFACEDESC2 desc{};
    desc.dwSize = sizeof(desc);
    desc.dwFlags = DDSD_CAPS;
    desc.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE;
    if (ddraw != nullptr) {
      EXPECT_EQ(ddraw->CreateSurface(&desc, &primary, nullptr), DD_OK);
    }
  }
  ~PrimaryOf() {
    if (primary != nullptr) primary->Release();
    if (ddraw != nullptr) ddraw->Release();
  }
  DirectDraw* ddraw = nullptr;
  Surface* primary = nullptr;
};

TEST(PresenterTest, PresentsThePrimaryWhenDirty) {
  DriverConfig config;
  config.desktopWidth = 320;
  config.desktopHeight = 200;
  config.desktopBits = 16;
  config.clientOriginX = 100;
  config.clientOriginY = 40;
  Driver driver(config);
  Presenter presenter(&driver);
  if (!presenter.Open("presenter test", 160, 120)) GTEST_SKIP() << presenter.LastError();

  auto made = std::make_unique<PrimaryOf>(driver);
  Surface* primary = made->primary;
  ASSERT_NE(primary, nullptr);
  // Red outside the client area, blue inside it, green in its top-left quarter.
  DDBLTFX red{sizeof(DDBLTFX), 0xF800};
  DDBLTFX blue{sizeof(DDBLTFX), 0x001F};
  DDBLTFX green{sizeof(DDBLTFX), 0x07E0};
  RECT client{100, 40, 260, 160};
  RECT quarter{100, 40, 180, 100};
  ASSERT_EQ(primary->Blt(nullptr, nullptr, nullptr, DDBLT_COLORFILL, &red), DD_OK);
  ASSERT_EQ(primary->Blt(&client, nullptr, nullptr, DDBLT_COLORFILL, &blue), DD_OK);
  ASSERT_EQ(primary->Blt(&quarter, nullptr, nullptr, DDBLT_COLORFILL, &green), DD_OK);

  EXPECT_TRUE(presenter.PresentIfDirty());
  EXPECT_FALSE(presenter.PresentIfDirty());
  EXPECT_EQ(presenter.PresentCount(), 1);

  std::vector<uint32_t> frame;
  int w = 0;
  int h = 0;
  ASSERT_TRUE(presenter.ReadFrame(&frame, &w, &h));
  ASSERT_EQ(w, 160);
  ASSERT_EQ(h, 120);
  // Channels widen from 5 or 6 bits, so full intensity reads as at least 0xF8.
  auto strongest = [](uint32_t argb) {
    return (argb & 0xF8F8F8) == 0xF80000 ? 'r' : (argb & 0xF8F8F8) == 0xF800 ? 'g'
                                                 : (argb & 0xF8F8F8) == 0xF8 ? 'b' : '?';
  };
  EXPECT_EQ(strongest(frame[10 * w + 10]), 'g');
  EXPECT_EQ(strongest(frame[110 * w + 150]), 'b');

  // A write from elsewhere marks it dirty again.
  ASSERT_EQ(primary->Blt(&client, nullptr, nullptr, DDBLT_COLORFILL, &red), DD_OK);
  EXPECT_TRUE(presenter.PresentIfDirty());
  made.reset();
  // Without a primary nothing is presented.
  driver.MarkPrimaryDirty();
  EXPECT_FALSE(presenter.PresentIfDirty());
}

}  // namespace
}  // namespace dd

namespace dd {
namespace {

win::LRESULT TestWindowProc(win::HWND hwnd, win::UINT message, win::WPARAM wParam, win::LPARAM lParam) {
  return win::DefWindowProc(hwnd, message, wParam, lParam);
}

// On a window of the window layer the presenter follows the display mode: the exclusive level
// with a mode makes the window full screen, leaving it makes it a window again.
TEST(PresenterTest, FollowsTheDisplayModeOnALayerWindow) {
  win::WNDCLASS windowClass{0, TestWindowProc, "PresenterTestWindow", nullptr, nullptr};
  win::RegisterClass(&windowClass);
  win::HWND window = win::CreateWindowEx(0, "PresenterTestWindow", "presenter", win::WS_CAPTION,
                                         0, 0, 160, 120, nullptr, nullptr);
  if (window == nullptr) GTEST_SKIP() << "no window";
  DriverConfig config;
  config.desktopWidth = 320;
  config.desktopHeight = 200;
  config.desktopBits = 32;
  Driver driver(config);
  Presenter presenter(&driver);
  ASSERT_TRUE(presenter.Attach(window, 160, 120)) << presenter.LastError();
  void* out = nullptr;
  ASSERT_EQ(driver.DirectDrawCreateEx(nullptr, &out, IID_IDirectDraw7, nullptr), DD_OK);
  auto* ddraw = static_cast<DirectDraw*>(out);
  ASSERT_EQ(ddraw->SetCooperativeLevel(window, DDSCL_FULLSCREEN | DDSCL_EXCLUSIVE), DD_OK);
  ASSERT_EQ(ddraw->SetDisplayMode(160, 120, 32), DD_OK);
  DDSURFACEDESC2 desc{};
  desc.dwSize = sizeof(desc);
  desc.dwFlags = DDSD_CAPS;
  desc.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE;
  Surface* primary = nullptr;
  ASSERT_EQ(ddraw->CreateSurface(&desc, &primary, nullptr), DD_OK);
  EXPECT_EQ(primary->Width(), 160);
  EXPECT_TRUE(presenter.PresentIfDirty());
  EXPECT_TRUE(win::IsWindowFullScreen(window));
  primary->Release();
  ASSERT_EQ(ddraw->SetCooperativeLevel(window, DDSCL_NORMAL), DD_OK);
  presenter.PresentIfDirty();
  EXPECT_FALSE(win::IsWindowFullScreen(window));
  ddraw->Release();
  presenter.Close();
  win::DestroyWindow(window);
  win::UnregisterClass("PresenterTestWindow");
}

// A wait for the vertical blank or a flip makes the next present SDL's vsync present; a Blt
// alone (the software cursor between frames) presents at once.
TEST(PresenterTest, WaitsForTheVerticalBlankOnlyWhenTheDisplayAsked) {
  DriverConfig config;
  config.desktopWidth = 160;
  config.desktopHeight = 120;
  config.desktopBits = 16;
  Driver driver(config);
  Presenter presenter(&driver);
  if (!presenter.Open("vsync test", 160, 120)) GTEST_SKIP() << presenter.LastError();
  PrimaryOf made(driver);
  DirectDraw* ddraw = made.ddraw;
  Surface* primary = made.primary;
  ASSERT_NE(primary, nullptr);
  DDBLTFX blue{sizeof(DDBLTFX), 0x001F};

  ASSERT_EQ(primary->Blt(nullptr, nullptr, nullptr, DDBLT_COLORFILL, &blue), DD_OK);
  ASSERT_TRUE(presenter.PresentIfDirty());
  EXPECT_FALSE(presenter.LastPresentSynced());

  ASSERT_EQ(ddraw->WaitForVerticalBlank(DDWAITVB_BLOCKBEGIN, nullptr), DD_OK);
  ASSERT_EQ(primary->Blt(nullptr, nullptr, nullptr, DDBLT_COLORFILL, &blue), DD_OK);
  ASSERT_TRUE(presenter.PresentIfDirty());
  EXPECT_TRUE(presenter.LastPresentSynced());
  // The request is used up by that present.
  ASSERT_EQ(primary->Blt(nullptr, nullptr, nullptr, DDBLT_COLORFILL, &blue), DD_OK);
  ASSERT_TRUE(presenter.PresentIfDirty());
  EXPECT_FALSE(presenter.LastPresentSynced());
  // A failed wait asks for nothing.
  driver.Plan().Fail("WaitForVerticalBlank", 1, DDERR_GENERIC);
  EXPECT_NE(ddraw->WaitForVerticalBlank(DDWAITVB_BLOCKBEGIN, nullptr), DD_OK);
  ASSERT_EQ(primary->Blt(nullptr, nullptr, nullptr, DDBLT_COLORFILL, &blue), DD_OK);
  ASSERT_TRUE(presenter.PresentIfDirty());
  EXPECT_FALSE(presenter.LastPresentSynced());
}

}  // namespace
}  // namespace dd
