// The display device: pixel-format tables, refresh rate, every initialisation result, images
// across a re-initialisation, presenting and the capability test.
#include <gtest/gtest.h>

#include "display_fixture.h"
#include "support/planned_failures.h"

namespace Frost {
namespace {

// Brings a DDInterface up on a configurable test driver and checks its public fields, result
// codes, last error text and the pixels that reach the primary surface. Start expects a working
// windowed display, while Make leaves Init to the test so that driver settings or planned failures
// can come first. A planned failure names a driver call and which occurrence of it fails, which
// ties these tests to the order of calls inside Init and Redraw. Several tests call Init again on
// the same display, which must then recover from a failure, switch mode or carry its images over.
TEST_F(DisplayTest, PixelFormatTables) {
  struct Case {
    int bits;
    bool fiveFiveFive;
    int32_t shifts[3];
    int32_t widths[3];
    // Scale table entries hold the channel already shifted into place. For 128 in five bits, 128 *
    // 31 / 255 is 15.6 and truncates to 15, so 15 << 11 = 0x7800; in eight bits 128 stays 128.
    int32_t red255, red128;
  };
  for (const Case& c : {Case{16, false, {11, 5, 0}, {5, 6, 5}, 0xF800, 0x7800},
                        Case{16, true, {10, 5, 0}, {5, 5, 5}, 0x7C00, 0x3C00},
                        Case{32, false, {16, 8, 0}, {8, 8, 8}, 0xFF0000, 0x800000}}) {
    Start(c.bits, c.fiveFiveFive);
    const DDInterface& d = *display_;
    EXPECT_EQ(d.bitCount, c.bits);
    EXPECT_EQ(d.redShift, c.shifts[0]);
    EXPECT_EQ(d.greenShift, c.shifts[1]);
    EXPECT_EQ(d.blueShift, c.shifts[2]);
    EXPECT_EQ(d.redBits, c.widths[0]);
    EXPECT_EQ(d.greenBits, c.widths[1]);
    EXPECT_EQ(d.blueBits, c.widths[2]);
    EXPECT_EQ(d.GetRedScale()[255], c.red255);
    EXPECT_EQ(d.GetRedScale()[128], c.red128);
    // Saturation: 2 * max + 1 entries, entry i = min(i, max).
    const int32_t greenMax = (1 << c.widths[1]) - 1;
    // With six green bits the maximum is 63: entry 62 is still 62, and the last entry, 126, the
    // sum of two full channels, is held at 63.
    EXPECT_EQ(d.GetGreenSaturation()[greenMax - 1], greenMax - 1);
    EXPECT_EQ(d.GetGreenSaturation()[2 * greenMax], greenMax);
    if (c.bits == 32) {
      // Eight-bit channels lose nothing, so the table is a plain shift.
      for (int v : {0, 1, 77, 255}) EXPECT_EQ(d.GetRedScale()[v], v << 16);
    }
  }
}

TEST_F(DisplayTest, RefreshRateIsClamped) {
  // Rates are held between 60 and 100, and the frame time is 1000 / rate cut to whole
  // milliseconds: 1000 / 75 = 13.3 gives 13. An unknown rate of 0 counts as 60.
  for (auto [hz, rate, frame] : {std::tuple{0, 60u, 16u}, {50, 60u, 16u}, {75, 75u, 13u}, {120, 100u, 10u}}) {
    driver_ = std::make_unique<dd::Driver>(TestDriverConfig(16));
    // Set before Init, which reads the rate; Start would have initialised already.
    driver_->MutableConfig().refreshHz = hz;
    display_ = std::make_unique<DDInterface>(&host_, driver_.get());
    ASSERT_EQ(display_->Init(nullptr, true), RESULT_OK);
    EXPECT_EQ(display_->refreshRate, rate) << hz;
    EXPECT_EQ(display_->frameTime, frame) << hz;
    // The display holds a plain pointer to the driver, so it must go before the next pass replaces
    // the driver.
    display_.reset();
  }
}

struct InitCase {
  bool windowed;
  const char* operation;  // the failing stand-in call
  // Counted from 1 per operation. For CreateSurface it selects the surface: windowed, 1 is the
  // primary, 2 the draw surface, 3 and 4 the cursor areas. A new surface created earlier in Init
  // shifts these numbers.
  int nth;
  DisplayResult code;
  const char* error;  // the last error's start
};

TEST_F(DisplayTest, EveryInitResultByInjection) {
  const InitCase cases[] = {
      {true, "DirectDrawCreateEx", 1, RESULT_DD_CREATE_FAIL, "DirectDrawCreateEx: DDERR_OUTOFVIDEOMEMORY"},
      {true, "QueryInterface", 1, RESULT_DD_CREATE_FAIL, "QueryrInterface IID_IDirectDraw: DDERR_OUTOFVIDEOMEMORY"},
      {true, "CreateSurface", 1, RESULT_SURFACE_FAIL, "CreateSurface Windowed Primary: DDERR_OUTOFVIDEOMEMORY"},
      {true, "CreateSurface", 2, RESULT_SURFACE_FAIL, "CreateSurface Windowed DrawSurface: DDERR_OUTOFVIDEOMEMORY"},
      {true, "CreateClipper", 1, RESULT_FAIL, "CreateClipper Windowed: DDERR_OUTOFVIDEOMEMORY"},
      {true, "CreateSurface", 3, RESULT_SURFACE_FAIL, "CreateSurface OldCursorArea: DDERR_OUTOFVIDEOMEMORY"},
      {true, "CreateSurface", 4, RESULT_SURFACE_FAIL, "CreateSurface NewCursorArea: DDERR_OUTOFVIDEOMEMORY"},
      {false, "SetCooperativeLevel", 1, RESULT_EXCLUSIVE_FAIL, "SetCooperativeLevel FullScreen: DDERR_OUTOFVIDEOMEMORY"},
      {false, "SetDisplayMode", 1, RESULT_DISPCHANGE_FAIL, "SetDisplayMode FullScreen: DDERR_OUTOFVIDEOMEMORY"},
      {false, "CreateSurface", 1, RESULT_SURFACE_FAIL, "CreateSurface FullScreen Primary: DDERR_OUTOFVIDEOMEMORY"},
      {false, "GetAttachedSurface", 1, RESULT_SURFACE_FAIL, "GetAttachedSurface: DDERR_OUTOFVIDEOMEMORY"},
      {false, "CreateSurface", 2, RESULT_SURFACE_FAIL, "CreateSurface FullScreen DrawSurface: DDERR_OUTOFVIDEOMEMORY"},
      {false, "CreateClipper", 1, RESULT_FAIL, "CreateClipper FullScreen: DDERR_OUTOFVIDEOMEMORY"},
  };
  for (const InitCase& c : cases) {
    // A fresh driver per case keeps one case's call counts and planned failure out of the next.
    Make(TestDriverConfig(16));
    dd::Plan(*driver_).Fail(c.operation, c.nth, dd::DDERR_OUTOFVIDEOMEMORY);
    EXPECT_EQ(display_->Init(nullptr, c.windowed), c.code) << c.error;
    // The whole text must match: the step, a colon and the name of the driver's code.
    EXPECT_EQ(display_->lastError, c.error);
    EXPECT_FALSE(display_->IsInitialized());
    // A display whose Init failed must refuse to present rather than use surfaces it lacks.
    EXPECT_FALSE(display_->Redraw(nullptr));
    // Without the fault the next initialisation succeeds.
    EXPECT_EQ(display_->Init(nullptr, c.windowed), RESULT_OK) << c.error;
    display_.reset();
  }
}

TEST_F(DisplayTest, RefusedConfigurationsAndTheVersionOnePath) {
  // A desktop at 24 bits: code 6 without an error text.
  Make(TestDriverConfig(24));
  EXPECT_EQ(display_->Init(nullptr, true), RESULT_INVALID_COLORDEPTH);
  // The depth is turned down by a check of Init's own, not by a failed driver call, so there is no
  // step to report.
  EXPECT_EQ(display_->lastError, "");
  // Exclusive level and mode change refused by the driver.
  dd::DriverConfig exclusive = TestDriverConfig(32);
  exclusive.exclusiveAllowed = false;
  Make(exclusive);
  EXPECT_EQ(display_->Init(nullptr, false), RESULT_EXCLUSIVE_FAIL);
  EXPECT_EQ(display_->lastError, "SetCooperativeLevel FullScreen: DDERR_NOEXCLUSIVEMODE");
  dd::DriverConfig mode = TestDriverConfig(32);
  mode.modeChangeAllowed = false;
  Make(mode);
  EXPECT_EQ(display_->Init(nullptr, false), RESULT_DISPCHANGE_FAIL);
  // Only the version-1 entry point: surfaces through the version-1 description.
  dd::DriverConfig v1 = TestDriverConfig(32);
  v1.hasDirectDrawCreateEx = false;
  Make(v1);
  ASSERT_EQ(display_->Init(nullptr, true), RESULT_OK);
  // Null is the normal state on this path; code that needs the newer interface has to test for it.
  EXPECT_EQ(display_->GetDirectDraw7(), nullptr);
  // The size comes from the host's 160, not from the 320 wide desktop.
  EXPECT_EQ(display_->GetScreenImage()->GetWidth(), 160);
  // Counting starts with the plan, so 1 means the next call although Init has already run once.
  dd::Plan(*driver_).Fail("DirectDrawCreate", 1, dd::DDERR_GENERIC);
  EXPECT_EQ(display_->Init(nullptr, true), RESULT_DD_CREATE_FAIL);
  EXPECT_EQ(display_->lastError, "DirectDrawCreate: DSERR_GENERIC");
  // No entry point at all.
  dd::DriverConfig none = v1;
  none.hasDirectDrawCreate = false;
  Make(none);
  EXPECT_EQ(display_->Init(nullptr, true), RESULT_DD_CREATE_FAIL);
  // 3D without a device: code 7.
  Start(16);
  // Asks for 3D on a display built without a renderer of its own, so the second Init gets through
  // the 2D setup and fails at the 3D step.
  display_->is3D = true;
  EXPECT_EQ(display_->Init(nullptr, true), RESULT_UNKNOWN);
  EXPECT_EQ(display_->lastError, "3D init error: No 3D device");
  EXPECT_EQ(DDInterface::GetResultName(7), "RESULT_UNKNOWN");
  // Numbers outside the known codes share the name of code 7.
  EXPECT_EQ(DDInterface::GetResultName(42), "RESULT_UNKNOWN");
  EXPECT_EQ(DDInterface::GetResultName(6), "RESULT_INVALID_COLORDEPTH");
}

TEST_F(DisplayTest, ImagesKeepTheirPixelsAcrossReinitialisation) {
  Start(16);
  const std::vector<uint32_t> pixels = {0xFF000000, 0xFFFFFFFF, 0xFF00FF00, 0x00000000};
  auto kept = Source(pixels, 2, 2);
  ASSERT_TRUE(kept->CreateSurfaceFromBits());
  auto freed = Source(pixels, 2, 2);
  freed->CreateSurfaceAndFreeBits();
  ASSERT_EQ(freed->PeekBits(), nullptr);
  // Released from its unique_ptr because the host callback below deletes it; a second owner would
  // free it twice.
  DDImage* doomed = Source(pixels, 2, 2).release();
  doomed->CreateSurfaceFromBits();
  // The capability test runs during the next initialisation; its new results destroy one image.
  struct Tester : D3DCapabilityTest {
    void SetVideoMemoryThresholds(int32_t, int32_t) override {}
    void Run(dd::HWND, dd::IDirectDraw7*) override {}
    bool HasFailureReason() const override { return false; }
    bool HasWarning() const override { return true; }
    bool HasNewResults() const override { return true; }
  };
  display_->makeTester = [] { return std::make_unique<Tester>(); };
  // The deletion happens in the middle of Init, so Init must not hold on to a list of images taken
  // before the callback.
  host_.onNewResults = [&] { delete doomed; };
  ASSERT_EQ(display_->Init(nullptr, true), RESULT_OK);
  EXPECT_EQ(host_.newResults, 1);
  EXPECT_FALSE(display_->is3D);  // a warning keeps 2D
  // Each comes back on a surface, the pixels read back (opaque; the key colour stays).
  ASSERT_NE(kept->PeekSurface(), nullptr);
  ASSERT_NE(freed->PeekSurface(), nullptr);
  EXPECT_EQ(freed->PeekBits(), nullptr);
  // Exact green shows that this image kept its memory copy: a trip through 16 bits would have made
  // it 0xFF00FC00.
  EXPECT_EQ(kept->GetBits()[2], 0xFF00FF00u);
  // This one had only its surface, so white comes back with the low bits lost.
  EXPECT_EQ(freed->GetBits()[1], 0xFFF8FCF8u);
  // A second capability test does not run.
  display_->is3D = true;
  EXPECT_FALSE(display_->RunCapabilityTest(nullptr));
  EXPECT_TRUE(display_->is3D);
}

TEST_F(DisplayTest, DisplayDestroyedBeforeItsImages) {
  Start(16);
  auto image = Source({0xFF123456, 0xFF654321}, 2, 1);
  // The surface now holds the only copy, so the display's destruction has to read the pixels back
  // before the surface goes.
  image->CreateSurfaceAndFreeBits();
  display_.reset();  // the image is detached and keeps its pixels in memory
  EXPECT_EQ(image->GetDisplay(), nullptr);
  EXPECT_EQ(image->PeekSurface(), nullptr);
  ASSERT_NE(image->GetBits(), nullptr);
  const uint32_t before = image->GetBits()[0];
  // With no display left, drawing must not reach for one; the image itself is destroyed later
  // still.
  image->FillRect(Rect(0, 0, 1, 1), Color(1, 2, 3), kDrawNormal);  // the memory path
  EXPECT_NE(image->GetBits()[0], before);
}

TEST_F(DisplayTest, RedrawShowsTheDrawSurfaceAtTheClientOrigin) {
  dd::DriverConfig config = TestDriverConfig(16);
  config.clientOriginX = 30;
  config.clientOriginY = 20;
  Make(config);
  EXPECT_FALSE(display_->Redraw(nullptr));  // before initialisation
  ASSERT_EQ(display_->Init(nullptr, true), RESULT_OK);
  display_->GetScreenImage()->FillRect(Rect(0, 0, 160, 120), Color(255, 255, 255), kDrawNormal);
  ASSERT_TRUE(display_->Redraw(nullptr));
  EXPECT_EQ(At(display_->GetPrimary(), 30, 20), 0xFFFFu);
  // The 160 x 120 client area covers x 30 to 189 and y 20 to 139, so x 29 is the first pixel
  // outside and must stay untouched.
  EXPECT_EQ(At(display_->GetPrimary(), 29, 20), 0u);
  EXPECT_EQ(At(display_->GetPrimary(), 189, 139), 0xFFFFu);
  // A failed copy is a failed present, with its step in the last error.
  dd::Plan(*driver_).Fail("Blt", 1, dd::DDERR_SURFACELOST);
  EXPECT_FALSE(display_->Redraw(nullptr));
  EXPECT_EQ(display_->lastError, "Redraw Windowed: DDERR_SURFACELOST");
  // Full screen flips (the flipped frame is the primary's), or blits while a dialog shows.
  ASSERT_EQ(display_->Init(nullptr, false), RESULT_OK);
  display_->GetScreenImage()->FillRect(Rect(0, 0, 160, 120), Color(0, 0, 255), kDrawNormal);
  ASSERT_TRUE(display_->Redraw(nullptr));
  EXPECT_EQ(At(display_->GetPrimary(), 0, 0), 0x1Fu);
  dd::Plan(*driver_).Fail("Flip", 1, dd::DDERR_SURFACELOST);
  EXPECT_FALSE(display_->Redraw(nullptr));
  EXPECT_EQ(display_->lastError, "Redraw FullScreen Flip: DDERR_SURFACELOST");
}

}  // namespace
}  // namespace Frost
