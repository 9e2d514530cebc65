// The DirectDraw object, its driver and the failure plan.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/ddraw/direct_draw.h"
#include "platform/ddraw/driver.h"
#include "platform/ddraw/surface.h"
#include "support/direct_draw_fixture.h"
#include "support/planned_failures.h"

namespace dd {
namespace {

// Creates DirectDraw objects over drivers of various configurations and checks the surfaces,
// display modes, device details and error codes they give back. Every test builds its own drivers,
// so modes, primaries and failure plans do not carry over. The order of calls matters: the
// cooperative level is set first, a full-screen mode needs the exclusive level, and a flip chain
// comes after both. Surfaces and clippers are released before their DirectDraw object, and that
// object before its driver goes out of scope.
DirectDraw* Create(Driver& driver) { return test_dd::NewDirectDraw(driver); }

// The flags say which fields count, so a width and height also need DDSD_WIDTH and DDSD_HEIGHT; a
// primary leaves them at 0. DirectDraw expects dwSize to be filled in.
DDSURFACEDESC2 Desc(DWORD flags, DWORD caps, DWORD w = 0, DWORD h = 0) {
  DDSURFACEDESC2 desc{};
  desc.dwSize = sizeof(desc);
  desc.dwFlags = flags;
  desc.ddsCaps.dwCaps = caps;
  desc.dwWidth = w;
  desc.dwHeight = h;
  return desc;
}

TEST(DirectDrawTest, PrimaryFollowsTheDesktop) {
  struct Case {
    int bits;
    bool fiveFiveFive;
    DWORD redMask;
  };
  // At 16 bits red is the top five bits in 5-6-5 (0xF800) but bits 10 to 14 in 5-5-5 (0x7C00),
  // where bit 15 is unused. At 24 and 32 bits the mask is the same.
  for (const Case& c : {Case{16, false, 0xF800}, Case{16, true, 0x7C00}, Case{24, false, 0xFF0000},
                        Case{32, false, 0xFF0000}}) {
    DriverConfig config;
    config.desktopWidth = 640;
    config.desktopHeight = 480;
    config.desktopBits = c.bits;
    config.fiveFiveFive = c.fiveFiveFive;
    Driver driver(config);
    DirectDraw* ddraw = Create(driver);
    ASSERT_EQ(ddraw->SetCooperativeLevel(nullptr, DDSCL_NORMAL), DD_OK);
    // No size is given, so the 640 x 480 checked below can come from the desktop alone.
    DDSURFACEDESC2 desc = Desc(DDSD_CAPS, DDSCAPS_PRIMARYSURFACE);
    Surface* primary = nullptr;
    ASSERT_EQ(ddraw->CreateSurface(&desc, &primary, nullptr), DD_OK);
    EXPECT_EQ(primary->Width(), 640);
    EXPECT_EQ(primary->Height(), 480);
    // The 5-5-5 case must still report 16 bits, not 15.
    EXPECT_EQ(primary->Format().dwRGBBitCount, static_cast<DWORD>(c.bits));
    EXPECT_EQ(primary->Format().dwRBitMask, c.redMask);
    Surface* second = nullptr;
    // The driver allows one primary at a time, even when the same object asks again.
    EXPECT_EQ(ddraw->CreateSurface(&desc, &second, nullptr), DDERR_PRIMARYSURFACEALREADYEXISTS);
    // An off-screen surface takes the display's format.
    DDSURFACEDESC2 plain = Desc(DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT, DDSCAPS_OFFSCREENPLAIN, 8, 2);
    Surface* offscreen = nullptr;
    ASSERT_EQ(ddraw->CreateSurface(&plain, &offscreen, nullptr), DD_OK);
    EXPECT_EQ(offscreen->Format().dwRBitMask, c.redMask);
    offscreen->Release();
    primary->Release();
    // Releasing the last reference must also clear the driver's record of the primary, or no other
    // could be created.
    EXPECT_FALSE(driver.HasPrimary());
    ddraw->Release();
  }
}

TEST(DirectDrawTest, FullScreenFlipChain) {
  Driver driver;
  DirectDraw* ddraw = Create(driver);
  // The same descriptor is refused below and accepted later, so the level and the mode alone make
  // the difference.
  DDSURFACEDESC2 chain =
      Desc(DDSD_CAPS | DDSD_BACKBUFFERCOUNT, DDSCAPS_PRIMARYSURFACE | DDSCAPS_FLIP | DDSCAPS_COMPLEX);
  chain.dwBackBufferCount = 1;
  Surface* primary = nullptr;
  // Flipping needs the exclusive level and a mode.
  EXPECT_EQ(ddraw->SetDisplayMode(800, 600, 16), DDERR_NOEXCLUSIVEMODE);
  EXPECT_EQ(ddraw->CreateSurface(&chain, &primary, nullptr), DDERR_NOEXCLUSIVEMODE);
  ASSERT_EQ(ddraw->SetCooperativeLevel(nullptr, DDSCL_FULLSCREEN | DDSCL_EXCLUSIVE), DD_OK);
  // A 24-bit desktop is accepted elsewhere, but 24 bits is not a mode that can be set here.
  EXPECT_EQ(ddraw->SetDisplayMode(800, 600, 24), DDERR_INVALIDMODE);
  ASSERT_EQ(ddraw->SetDisplayMode(800, 600, 16), DD_OK);
  EXPECT_TRUE(driver.Mode().fullScreen);
  ASSERT_EQ(ddraw->CreateSurface(&chain, &primary, nullptr), DD_OK);
  EXPECT_EQ(primary->Width(), 800);
  EXPECT_EQ(primary->Format().dwRBitMask, 0xF800u);

  DDSCAPS2 caps{DDSCAPS_BACKBUFFER, 0, 0, 0};
  Surface* back = nullptr;
  ASSERT_EQ(primary->GetAttachedSurface(&caps, &back), DD_OK);
  // The fill colour is a raw pixel in the surface's 16-bit format, so it can be compared with
  // memory unchanged.
  DDBLTFX fx{sizeof(DDBLTFX), 0x1234};
  ASSERT_EQ(back->Blt(nullptr, nullptr, nullptr, DDBLT_COLORFILL, &fx), DD_OK);
  // Taking the flag also clears it; without this, a mark left from before the flip could satisfy
  // the check after it.
  driver.TakePrimaryDirty();
  ASSERT_EQ(primary->Flip(nullptr, DDFLIP_WAIT), DD_OK);
  EXPECT_TRUE(driver.TakePrimaryDirty());
  uint16_t shown;
  // Byte 6 of row 7 is pixel 3 at two bytes each. The primary's pointer stays valid over the flip
  // and now gives the pixels that were filled in the back buffer.
  std::memcpy(&shown, primary->Bits() + 7 * primary->Pitch() + 6, 2);
  EXPECT_EQ(shown, 0x1234);
  // Flipping goes through the front surface; an attached back buffer refuses.
  EXPECT_EQ(back->Flip(nullptr, DDFLIP_WAIT), DDERR_NOTFLIPPABLE);
  // GetAttachedSurface gave the test a reference of its own, to be released apart from the
  // primary's.
  back->Release();
  primary->Release();
  // Leaving the exclusive level restores the desktop.
  ASSERT_EQ(ddraw->SetCooperativeLevel(nullptr, DDSCL_NORMAL), DD_OK);
  EXPECT_FALSE(driver.Mode().fullScreen);
  ddraw->Release();
}

TEST(DirectDrawTest, ConfigurationRefusals) {
  DriverConfig config;
  config.exclusiveAllowed = false;
  config.hasDirectDrawCreateEx = false;
  Driver driver(config);
  EXPECT_FALSE(driver.HasEntryPoint("DirectDrawCreateEx"));
  EXPECT_TRUE(driver.HasEntryPoint("DirectDrawCreate"));
  void* out = nullptr;
  EXPECT_TRUE(Failed(driver.DirectDrawCreateEx(nullptr, &out, IID_IDirectDraw7, nullptr)));
  DirectDraw* ddraw = nullptr;
  // The older entry point still works without the newer one, so the refusal of the exclusive level
  // can be tested on a real object.
  ASSERT_EQ(driver.DirectDrawCreate(nullptr, &ddraw, nullptr), DD_OK);
  EXPECT_EQ(ddraw->SetCooperativeLevel(nullptr, DDSCL_FULLSCREEN | DDSCL_EXCLUSIVE),
            DDERR_NOEXCLUSIVEMODE);
  ddraw->Release();

  // Here the exclusive level is granted and just the mode change fails, with 800 x 600 at 16 bits,
  // a mode the default configuration accepts.
  DriverConfig modes;
  modes.modeChangeAllowed = false;
  Driver fixedMode(modes);
  DirectDraw* other = Create(fixedMode);
  ASSERT_EQ(other->SetCooperativeLevel(nullptr, DDSCL_FULLSCREEN | DDSCL_EXCLUSIVE), DD_OK);
  EXPECT_EQ(other->SetDisplayMode(800, 600, 16), DDERR_INVALIDMODE);
  other->Release();
}

TEST(DirectDrawTest, DeviceQueries) {
  DriverConfig config;
  config.refreshHz = 75;
  config.videoMemoryBytes = 32u << 20;
  Driver driver(config);
  DirectDraw* ddraw = Create(driver);
  DWORD hz = 0;
  ASSERT_EQ(ddraw->GetMonitorFrequency(&hz), DD_OK);
  EXPECT_EQ(hz, 75u);
  DWORD total = 0;
  DWORD free = 0;
  DDSCAPS2 caps{DDSCAPS_VIDEOMEMORY, 0, 0, 0};
  ASSERT_EQ(ddraw->GetAvailableVidMem(&caps, &total, &free), DD_OK);
  // 32u << 20 is 33,554,432 bytes, and the total must match the configured amount exactly; the
  // free amount is left unchecked.
  EXPECT_EQ(total, 32u << 20);
  DDDEVICEIDENTIFIER2 first{};
  DDDEVICEIDENTIFIER2 again{};
  ASSERT_EQ(ddraw->GetDeviceIdentifier(&first, 0), DD_OK);
  ASSERT_EQ(ddraw->GetDeviceIdentifier(&again, 0), DD_OK);
  EXPECT_STREQ(first.szDescription, "Software display");
  // The identifier must be the same from call to call, so that a program can use it to recognise a
  // display it has seen.
  EXPECT_TRUE(first.guidDeviceIdentifier == again.guidDeviceIdentifier);
  EXPECT_EQ(ddraw->GetScanLine(&hz), DDERR_UNSUPPORTED);
  ddraw->Release();

  // The same driver is changed between two DirectDraw objects. A refresh rate of 0 makes the
  // frequency query fail instead of returning 0, and the changed display must get another
  // identifier.
  driver.MutableConfig().refreshHz = 0;
  driver.MutableConfig().description = "Another display";
  DirectDraw* second = Create(driver);
  EXPECT_TRUE(Failed(second->GetMonitorFrequency(&hz)));
  DDDEVICEIDENTIFIER2 other{};
  ASSERT_EQ(second->GetDeviceIdentifier(&other, 0), DD_OK);
  EXPECT_FALSE(other.guidDeviceIdentifier == first.guidDeviceIdentifier);
  second->Release();
}

TEST(DirectDrawTest, FailurePlanCountsCallsPerOperation) {
  Driver driver;
  DirectDraw* ddraw = Create(driver);
  // Just the second call fails: the first and third CreateSurface succeed.
  Plan(driver).Fail("CreateSurface", 2, DDERR_OUTOFMEMORY);
  // The final true makes the failure last, so both CreateClipper calls fail until the plan is
  // cleared.
  Plan(driver).Fail("CreateClipper", 1, DDERR_GENERIC, true);
  DDSURFACEDESC2 plain = Desc(DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT, DDSCAPS_OFFSCREENPLAIN, 2, 2);
  Surface* s = nullptr;
  ASSERT_EQ(ddraw->CreateSurface(&plain, &s, nullptr), DD_OK);
  s->Release();
  EXPECT_EQ(ddraw->CreateSurface(&plain, &s, nullptr), DDERR_OUTOFMEMORY);
  // The pointer still held the released first surface, so the failing call itself must have set it
  // to null.
  EXPECT_EQ(s, nullptr);
  ASSERT_EQ(ddraw->CreateSurface(&plain, &s, nullptr), DD_OK);
  s->Release();
  // The refused call counts too: two successes and one failure make 3.
  EXPECT_EQ(Plan(driver).Calls("CreateSurface"), 3);
  Clipper* clipper = nullptr;
  EXPECT_EQ(ddraw->CreateClipper(0, &clipper, nullptr), DDERR_GENERIC);
  EXPECT_EQ(ddraw->CreateClipper(0, &clipper, nullptr), DDERR_GENERIC);
  Plan(driver).Clear();
  ASSERT_EQ(ddraw->CreateClipper(0, &clipper, nullptr), DD_OK);
  clipper->Release();
  ddraw->Release();
}

}  // namespace
}  // namespace dd
