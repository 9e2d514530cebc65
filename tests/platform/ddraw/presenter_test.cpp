// The presenter under the dummy video driver: it shows the primary's client area when dirty.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "platform/ddraw/direct_draw.h"
#include "platform/ddraw/driver.h"
#include "platform/ddraw/presenter.h"
#include "platform/ddraw/surface.h"
#include "platform/win/window.h"
#include "support/direct_draw_fixture.h"
#include "support/planned_failures.h"
#include "support/presenter_window.h"
#include "support/scoped_env.h"

namespace dd {
namespace {

// A DirectDraw object of the driver and its primary surface.
struct PrimaryOf : test_dd::DirectDrawFixture {
  explicit PrimaryOf(Driver& driver) : DirectDrawFixture(driver, true) {}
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
  test_dd::PresenterWindow shown(presenter, "presenter test", 160, 120);
  if (!shown.ok) GTEST_SKIP() << shown.Error();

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

using test_dd::LayerWindow;

// On a window of the window layer the presenter follows the display mode: the exclusive level
// with a mode makes the window full screen, leaving it makes it a window again.
TEST(PresenterTest, FollowsTheDisplayModeOnALayerWindow) {
  LayerWindow layer("PresenterTestWindow", win::WS_CAPTION, 160, 120);
  win::HWND window = layer.hwnd;
  if (window == nullptr) GTEST_SKIP() << "no window";
  DriverConfig config;
  config.desktopWidth = 320;
  config.desktopHeight = 200;
  config.desktopBits = 32;
  Driver driver(config);
  Presenter presenter(&driver);
  ASSERT_TRUE(presenter.Attach(window, 160, 120)) << presenter.LastError();
  DirectDraw* ddraw = test_dd::NewDirectDraw(driver);
  ASSERT_NE(ddraw, nullptr);
  ASSERT_EQ(ddraw->SetCooperativeLevel(window, DDSCL_FULLSCREEN | DDSCL_EXCLUSIVE), DD_OK);
  ASSERT_EQ(ddraw->SetDisplayMode(160, 120, 32), DD_OK);
  Surface* primary = test_dd::NewSurface(ddraw, DDSCAPS_PRIMARYSURFACE);
  ASSERT_NE(primary, nullptr);
  EXPECT_EQ(primary->Width(), 160);
  EXPECT_TRUE(presenter.PresentIfDirty());
  EXPECT_TRUE(win::IsWindowFullScreen(window));
  primary->Release();
  ASSERT_EQ(ddraw->SetCooperativeLevel(window, DDSCL_NORMAL), DD_OK);
  presenter.PresentIfDirty();
  EXPECT_FALSE(win::IsWindowFullScreen(window));
  ddraw->Release();
  presenter.Close();
}

// Forces one way of presenting while a presenter opens.
struct ForcedPath {
  explicit ForcedPath(const char* path) : forced("KIVRA_PRESENT", path) {}
  ScopedEnv forced;
};

// A wait for the vertical blank or a flip makes the next present the renderer's vsync present; a
// Blt alone (the software cursor between frames) presents at once. The window surface never waits.
TEST(PresenterTest, WaitsForTheVerticalBlankOnlyWhenTheDisplayAsked) {
  DriverConfig config;
  config.desktopWidth = 160;
  config.desktopHeight = 120;
  config.desktopBits = 16;
  Driver driver(config);
  Presenter presenter(&driver);
  std::optional<ForcedPath> renderer("renderer");
  test_dd::PresenterWindow shown(presenter, "vsync test", 160, 120);
  if (!shown.ok) GTEST_SKIP() << shown.Error();
  renderer.reset();
  ASSERT_EQ(presenter.Path(), PresentPath::kRenderer);
  auto made = std::make_unique<PrimaryOf>(driver);
  DirectDraw* ddraw = made->ddraw;
  Surface* primary = made->primary;
  ASSERT_NE(primary, nullptr);
  // Each frame differs from the last: a frame like the one shown is not presented again.
  DWORD colour = 0x001F;
  auto next = [&] {
    DDBLTFX fill{sizeof(DDBLTFX), colour++};
    return primary->Blt(nullptr, nullptr, nullptr, DDBLT_COLORFILL, &fill);
  };

  ASSERT_EQ(next(), DD_OK);
  ASSERT_TRUE(presenter.PresentIfDirty());
  EXPECT_FALSE(presenter.LastPresentSynced());

  ASSERT_EQ(ddraw->WaitForVerticalBlank(DDWAITVB_BLOCKBEGIN, nullptr), DD_OK);
  ASSERT_EQ(next(), DD_OK);
  ASSERT_TRUE(presenter.PresentIfDirty());
  EXPECT_TRUE(presenter.LastPresentSynced());
  // The request is used up by that present.
  ASSERT_EQ(next(), DD_OK);
  ASSERT_TRUE(presenter.PresentIfDirty());
  EXPECT_FALSE(presenter.LastPresentSynced());
  // A failed wait asks for nothing.
  Plan(driver).Fail("WaitForVerticalBlank", 1, DDERR_GENERIC);
  EXPECT_NE(ddraw->WaitForVerticalBlank(DDWAITVB_BLOCKBEGIN, nullptr), DD_OK);
  ASSERT_EQ(next(), DD_OK);
  ASSERT_TRUE(presenter.PresentIfDirty());
  EXPECT_FALSE(presenter.LastPresentSynced());

  presenter.Close();
  made.reset();
  ForcedPath surface("surface");
  test_dd::PresenterWindow shownAgain(presenter, "vsync test, window surface", 160, 120);
  ASSERT_TRUE(shownAgain.ok) << shownAgain.Error();
  ASSERT_EQ(presenter.Path(), PresentPath::kWindowSurface);
  PrimaryOf again(driver);
  primary = again.primary;
  ASSERT_NE(primary, nullptr);
  ASSERT_EQ(again.ddraw->WaitForVerticalBlank(DDWAITVB_BLOCKBEGIN, nullptr), DD_OK);
  ASSERT_EQ(next(), DD_OK);
  ASSERT_TRUE(presenter.PresentIfDirty());
  EXPECT_FALSE(presenter.LastPresentSynced());
}

// Without graphics hardware (the dummy video driver has none) frames go to the window surface;
// a frame like the one shown is not presented again, a changed one is, and both ways show the
// same pixels.
TEST(PresenterTest, PresentsOnlyChangedFramesAndBothWaysShowTheSamePixels) {
  DriverConfig config;
  config.desktopWidth = 160;
  config.desktopHeight = 120;
  config.desktopBits = 16;
  Driver driver(config);
  std::vector<uint32_t> shown[2];
  for (int way = 0; way < 2; ++way) {
    Presenter presenter(&driver);
    ForcedPath forced(way == 0 ? "surface" : "renderer");
    test_dd::PresenterWindow window(presenter, "changed frames", 160, 120);
    if (!window.ok) GTEST_SKIP() << window.Error();
    EXPECT_EQ(presenter.Path(), way == 0 ? PresentPath::kWindowSurface : PresentPath::kRenderer);
    PrimaryOf made(driver);
    Surface* primary = made.primary;
    ASSERT_NE(primary, nullptr);
    DDBLTFX grey{sizeof(DDBLTFX), 0x8410};
    DDBLTFX orange{sizeof(DDBLTFX), 0xFC00};
    RECT small{30, 50, 37, 52};
    ASSERT_EQ(primary->Blt(nullptr, nullptr, nullptr, DDBLT_COLORFILL, &grey), DD_OK);
    EXPECT_TRUE(presenter.PresentIfDirty());
    ASSERT_EQ(primary->Blt(nullptr, nullptr, nullptr, DDBLT_COLORFILL, &grey), DD_OK);
    EXPECT_FALSE(presenter.PresentIfDirty());
    EXPECT_EQ(presenter.PresentCount(), 1);
    ASSERT_EQ(primary->Blt(&small, nullptr, nullptr, DDBLT_COLORFILL, &orange), DD_OK);
    EXPECT_TRUE(presenter.PresentIfDirty());
    EXPECT_EQ(presenter.PresentCount(), 2);
    // A present asked for goes out even with nothing changed.
    EXPECT_TRUE(presenter.Present());
    int w = 0;
    int h = 0;
    ASSERT_TRUE(presenter.ReadFrame(&shown[way], &w, &h));
    ASSERT_EQ(w, 160);
    ASSERT_EQ(h, 120);
    EXPECT_EQ(shown[way][51 * 160 + 36] & 0xF0F0F0, 0xF08000u);
    EXPECT_EQ(shown[way][51 * 160 + 37] & 0xF0F0F0, 0x808080u);
  }
  EXPECT_TRUE(shown[0] == shown[1]);
}

// On a window larger than the picture, the window surface shows it scaled to fit with its aspect
// kept, centred between black bars, each window pixel from the picture pixel under its centre.
TEST(PresenterTest, LetterboxesThePictureInALargerWindow) {
  LayerWindow layer("PresenterLetterbox", win::WS_POPUP, 400, 180);
  win::HWND window = layer.hwnd;
  if (window == nullptr) GTEST_SKIP() << "no window";
  DriverConfig config;
  config.desktopWidth = 160;
  config.desktopHeight = 120;
  config.desktopBits = 32;
  Driver driver(config);
  Presenter presenter(&driver);
  ForcedPath surface("surface");
  ASSERT_TRUE(presenter.Attach(window, 160, 120)) << presenter.LastError();
  PrimaryOf made(driver);
  Surface* primary = made.primary;
  ASSERT_NE(primary, nullptr);
  {
    // A picture whose every pixel tells where it is.
    std::lock_guard<std::mutex> lock(primary->ContentMutex());
    for (int y = 0; y < 120; ++y) {
      auto* row = reinterpret_cast<uint32_t*>(primary->Bits() + static_cast<size_t>(y) * primary->Pitch());
      for (int x = 0; x < 160; ++x) row[x] = static_cast<uint32_t>(x << 8 | y);
    }
  }
  driver.MarkPrimaryDirty();
  ASSERT_TRUE(presenter.PresentIfDirty());
  std::vector<uint32_t> frame;
  int w = 0;
  int h = 0;
  ASSERT_TRUE(presenter.ReadFrame(&frame, &w, &h));
  ASSERT_EQ(w, 400);
  ASSERT_EQ(h, 180);
  // Scale 1.5: a picture of 240 x 180 from x = 80.
  const std::vector<int> columns = NearestSources(240, 160);
  const std::vector<int> rows = NearestSources(180, 120);
  int wrong = 0;
  for (int y = 0; y < 180; ++y) {
    for (int x = 0; x < 400; ++x) {
      const uint32_t want = x < 80 || x >= 320 ? 0u : static_cast<uint32_t>(columns[x - 80] << 8 | rows[y]);
      if ((frame[static_cast<size_t>(y) * 400 + x] & 0xFFFFFF) != want) ++wrong;
    }
  }
  EXPECT_EQ(wrong, 0);
  // One changed pixel is scaled into its window pixels only.
  {
    std::lock_guard<std::mutex> lock(primary->ContentMutex());
    reinterpret_cast<uint32_t*>(primary->Bits() + 60 * primary->Pitch())[100] = 0xFF0000;
  }
  driver.MarkPrimaryDirty();
  ASSERT_TRUE(presenter.PresentIfDirty());
  ASSERT_TRUE(presenter.ReadFrame(&frame, &w, &h));
  int red = 0;
  for (uint32_t pixel : frame) red += (pixel & 0xFFFFFF) == 0xFF0000 ? 1 : 0;
  const auto covering = [](const std::vector<int>& sources, int source) {
    return std::count(sources.begin(), sources.end(), source);
  };
  EXPECT_EQ(red, covering(columns, 100) * covering(rows, 60));
  EXPECT_GT(red, 0);
  presenter.Close();
}

// Changed rows come as bands of adjacent rows with the columns that changed in them.
TEST(PresenterTest, FindsTheChangedRowsAndColumns) {
  struct Case {
    const char* what;
    std::vector<std::pair<int, int>> changed;  // (x, y) pixels changed
    bool whole;
    size_t maxBands;
    std::vector<Presenter::Band> bands;
  };
  const std::vector<Case> cases = {
      {"nothing", {}, false, 32, {}},
      {"one pixel", {{5, 3}}, false, 32, {{3, 4, 5, 6}}},
      {"adjacent rows merge", {{2, 3}, {7, 4}}, false, 32, {{3, 5, 2, 8}}},
      {"apart rows stay apart", {{2, 1}, {7, 6}}, false, 32, {{1, 2, 2, 3}, {6, 7, 7, 8}}},
      {"too many bands become one", {{2, 1}, {7, 6}}, false, 1, {{1, 7, 2, 8}}},
      {"whole", {}, true, 32, {{0, 8, 0, 10}}},
  };
  for (const Case& c : cases) {
    for (int bytes : {2, 4}) {
      const int pitch = 10 * bytes + 6;
      std::vector<uint8_t> frame(static_cast<size_t>(pitch) * 8, 7);
      std::vector<uint8_t> shadow(static_cast<size_t>(10 * bytes) * 8, 7);
      for (auto [x, y] : c.changed) frame[static_cast<size_t>(y) * pitch + x * bytes + bytes - 1] = 9;
      const std::vector<Presenter::Band> bands =
          CopyChangedRows(frame.data(), pitch, shadow.data(), 10 * bytes, 10, 8, bytes, c.whole, c.maxBands);
      ASSERT_EQ(bands.size(), c.bands.size()) << c.what;
      for (size_t i = 0; i < bands.size(); ++i) {
        EXPECT_EQ(bands[i].top, c.bands[i].top) << c.what;
        EXPECT_EQ(bands[i].bottom, c.bands[i].bottom) << c.what;
        EXPECT_EQ(bands[i].left, c.bands[i].left) << c.what;
        EXPECT_EQ(bands[i].right, c.bands[i].right) << c.what;
      }
      // The shadow now holds the frame.
      for (int y = 0; y < 8; ++y) {
        EXPECT_EQ(std::memcmp(&frame[static_cast<size_t>(y) * pitch], &shadow[static_cast<size_t>(y) * 10 * bytes],
                              static_cast<size_t>(10 * bytes)), 0) << c.what;
      }
    }
  }
}

// In a wide row the changed columns are found past whole blocks of equal bytes, from both ends.
TEST(PresenterTest, FindsTheChangedColumnsOfAWideRow) {
  struct Case {
    std::vector<int> changed;  // columns changed in row 0
    int left, right;
  };
  const Case cases[] = {{{0}, 0, 1}, {{15}, 15, 16}, {{16}, 16, 17}, {{31, 32}, 31, 33}, {{99}, 99, 100},
                        {{0, 99}, 0, 100}, {{17, 70}, 17, 71}};
  constexpr int kWidth = 100;
  for (const Case& c : cases) {
    for (int bytes : {2, 4}) {
      const int pitch = kWidth * bytes;
      std::vector<uint8_t> frame(static_cast<size_t>(pitch), 7);
      std::vector<uint8_t> shadow(frame);
      for (int x : c.changed) frame[static_cast<size_t>(x * bytes)] = 9;
      const std::vector<Presenter::Band> bands =
          CopyChangedRows(frame.data(), pitch, shadow.data(), pitch, kWidth, 1, bytes, false, 32);
      ASSERT_EQ(bands.size(), 1u) << c.left << " " << bytes;
      EXPECT_EQ(bands[0].left, c.left) << bytes;
      EXPECT_EQ(bands[0].right, c.right) << bytes;
      EXPECT_EQ(shadow, frame);
    }
  }
}

TEST(PresenterTest, ScalesFromThePixelUnderEachCentre) {
  EXPECT_EQ(NearestSources(4, 4), (std::vector<int>{0, 1, 2, 3}));
  EXPECT_EQ(NearestSources(4, 2), (std::vector<int>{0, 0, 1, 1}));
  EXPECT_EQ(NearestSources(3, 2), (std::vector<int>{0, 1, 1}));
  EXPECT_EQ(NearestSources(2, 4), (std::vector<int>{1, 3}));
  const std::vector<int> wide = NearestSources(1440, 800);
  EXPECT_EQ(wide.front(), 0);
  EXPECT_EQ(wide.back(), 799);
  EXPECT_TRUE(std::is_sorted(wide.begin(), wide.end()));
}

}  // namespace
}  // namespace dd
