// Memory surfaces: layout, lock, colour key, Blt, Flip and the device context.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>

#include "framework/util/directx_error_name.h"
#include "platform/ddraw/direct_draw.h"
#include "platform/ddraw/driver.h"
#include "platform/ddraw/pixel_format.h"
#include "platform/ddraw/row_set.h"
#include "platform/ddraw/surface.h"
#include "platform/gdi/gdi.h"
#include "support/planned_failures.h"

namespace dd {
namespace {

// Exercises memory surfaces from pixel layout up to flips, with one Driver per test that every
// surface is made on. Tests put pixels in through Blt or straight into Bits(), then read them back
// by pitch. Whoever makes a surface holds its reference and ends it with Release. Changed rows of
// the primary collect in the driver until TakePrimaryDirty empties them, so a test that counts
// rows takes the marks once before it starts measuring.
class SurfaceTest : public ::testing::Test {
 protected:
  // Config is static because it runs while driver_ is still being built.
  SurfaceTest() : driver_(Config()) {}
  static DriverConfig Config() {
    DriverConfig config;
    // Padding makes the pitch differ from width times pixel size, so a copy that steps by width
    // lands on wrong pixels. A 4-pixel 16-bit row is 8 + 12 = 20 bytes.
    config.pitchPadding = 12;
    return config;
  }
  // The fixture keeps no list of these surfaces, so each test must release what it makes.
  Surface* Make(int w, int h, const DDPIXELFORMAT& format) {
    return new Surface(&driver_, w, h, format, DDSCAPS_OFFSCREENPLAIN | DDSCAPS_SYSTEMMEMORY);
  }
  // The offset is in bytes: with a pitch of 20, pixel (3, 1) is at 20 + 6 = 26. Coordinates are
  // not checked, so they must lie on a 16-bit surface.
  static uint16_t At16(Surface* s, int x, int y) {
    uint16_t v;
    std::memcpy(&v, s->Bits() + y * s->Pitch() + x * 2, 2);
    return v;
  }
  // Takes no lock and names no changed row. A test that depends on row marks has to report the row
  // itself, as the flip test does with a Lock.
  static void Put16(Surface* s, int x, int y, uint16_t v) {
    std::memcpy(s->Bits() + y * s->Pitch() + x * 2, &v, 2);
  }
  // A failed ASSERT returns from this helper only, not from the calling test, and needs the void
  // return type.
  static void Fill(Surface* s, DWORD colour) {
    // The colour is a raw pixel value in the surface's own format, not an RGB triple.
    DDBLTFX fx{sizeof(DDBLTFX), colour};
    ASSERT_EQ(s->Blt(nullptr, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &fx), DD_OK);
  }
  Driver driver_;
};

TEST_F(SurfaceTest, DescribesPitchAndMasks) {
  struct Case {
    DDPIXELFORMAT format;
    int width;
    int32_t pitch;
  };
  // Rows are rounded up to 4 bytes before the padding: 5 pixels of 2 bytes are 10, rounded to 12,
  // plus 12 gives 24. The other two rows, 20 and 4 bytes, are already multiples of 4.
  for (const Case& c : {Case{Rgb565Format(), 5, 12 + 12}, Case{Xrgb8888Format(), 5, 20 + 12},
                        Case{Xrgb1555Format(), 2, 4 + 12}}) {
    Surface* s = Make(c.width, 3, c.format);
    DDSURFACEDESC desc{};
    // DirectDraw descriptions carry their own size, which has to be set before the call.
    desc.dwSize = sizeof(desc);
    ASSERT_EQ(s->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr), DD_OK);
    EXPECT_EQ(desc.lPitch, c.pitch);
    EXPECT_EQ(desc.dwWidth, static_cast<DWORD>(c.width));
    EXPECT_EQ(desc.dwHeight, 3u);
    EXPECT_EQ(desc.ddpfPixelFormat.dwRGBBitCount, c.format.dwRGBBitCount);
    EXPECT_EQ(desc.ddpfPixelFormat.dwRBitMask, c.format.dwRBitMask);
    EXPECT_EQ(desc.ddpfPixelFormat.dwGBitMask, c.format.dwGBitMask);
    // A lock without a rectangle points at the first byte of the surface.
    EXPECT_EQ(desc.lpSurface, s->Bits());
    EXPECT_EQ(s->Unlock(nullptr), DD_OK);
    s->Release();
  }
}

TEST_F(SurfaceTest, SecondLockAndLockedBltAreRefused) {
  Surface* a = Make(4, 4, Rgb565Format());
  Surface* b = Make(4, 4, Rgb565Format());
  DDSURFACEDESC2 desc{};
  desc.dwSize = sizeof(desc);
  // This lock stays held until the first Unlock below, so the calls in between all meet a locked
  // surface.
  ASSERT_EQ(a->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr), DD_OK);
  EXPECT_EQ(a->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr), DDERR_SURFACEBUSY);
  // The locked surface is tried as source here and as destination next; either role is enough to
  // refuse the copy.
  EXPECT_EQ(b->Blt(nullptr, a, nullptr, DDBLT_WAIT, nullptr), DDERR_SURFACEBUSY);
  EXPECT_EQ(a->Blt(nullptr, b, nullptr, DDBLT_WAIT, nullptr), DDERR_SURFACEBUSY);
  EXPECT_EQ(a->Unlock(nullptr), DD_OK);
  EXPECT_EQ(a->Unlock(nullptr), DDERR_NOTLOCKED);
  // Success here also shows that the refused calls left neither surface marked as busy.
  EXPECT_EQ(b->Blt(nullptr, a, nullptr, DDBLT_WAIT, nullptr), DD_OK);
  a->Release();
  b->Release();
}

TEST_F(SurfaceTest, BltRefusesBadRectanglesAndFormats) {
  Surface* src = Make(4, 4, Rgb565Format());
  Surface* dst = Make(8, 8, Rgb565Format());
  Surface* wide = Make(4, 4, Xrgb8888Format());
  // Each rectangle breaks one rule against a 4x4 source: the right edge 5 is past the width, the
  // left edge is negative, or left equals right so that nothing is enclosed.
  RECT outside{2, 2, 5, 4};
  RECT negative{-1, 0, 2, 2};
  RECT empty{1, 1, 1, 3};
  RECT destOff{6, 6, 10, 10};
  EXPECT_EQ(dst->Blt(nullptr, src, &outside, DDBLT_WAIT, nullptr), DDERR_INVALIDRECT);
  EXPECT_EQ(dst->Blt(nullptr, src, &negative, DDBLT_WAIT, nullptr), DDERR_INVALIDRECT);
  EXPECT_EQ(dst->Blt(nullptr, src, &empty, DDBLT_WAIT, nullptr), DDERR_INVALIDRECT);
  // No clipper is attached, so a destination reaching 10 on an 8-pixel surface is an error and is
  // not trimmed.
  EXPECT_EQ(dst->Blt(&destOff, src, nullptr, DDBLT_WAIT, nullptr), DDERR_INVALIDRECT);
  // Blt does not convert between 32-bit and 16-bit pixels.
  EXPECT_EQ(dst->Blt(nullptr, wide, nullptr, DDBLT_WAIT, nullptr), DDERR_INVALIDPIXELFORMAT);
  // Asking for a source key fails while the source has none set.
  EXPECT_EQ(dst->Blt(nullptr, src, nullptr, DDBLT_KEYSRC, nullptr), DDERR_NOCOLORKEY);
  src->Release();
  dst->Release();
  wide->Release();
}

TEST_F(SurfaceTest, BltCopiesKeysAndStretches) {
  Surface* src = Make(2, 1, Rgb565Format());
  Put16(src, 0, 0, 0x1234);
  Put16(src, 1, 0, 0xF81F);
  Surface* dst = Make(6, 2, Rgb565Format());
  Fill(dst, 0x0101);

  // Right and bottom edges are exclusive, so this covers columns 1 and 2 and column 0 must keep
  // the fill.
  RECT at{1, 0, 3, 1};
  ASSERT_EQ(dst->Blt(&at, src, nullptr, DDBLT_WAIT, nullptr), DD_OK);
  EXPECT_EQ(At16(dst, 0, 0), 0x0101);
  EXPECT_EQ(At16(dst, 1, 0), 0x1234);
  EXPECT_EQ(At16(dst, 2, 0), 0xF81F);

  // The key is a range from low to high; equal ends select a single colour.
  DDCOLORKEY key{0xF81F, 0xF81F};
  ASSERT_EQ(src->SetColorKey(DDCKEY_SRCBLT, &key), DD_OK);
  RECT row1{0, 1, 2, 2};
  ASSERT_EQ(dst->Blt(&row1, src, nullptr, DDBLT_WAIT | DDBLT_KEYSRC, nullptr), DD_OK);
  EXPECT_EQ(At16(dst, 0, 1), 0x1234);
  EXPECT_EQ(At16(dst, 1, 1), 0x0101);  // the key pixel is skipped

  RECT stretched{0, 0, 4, 1};  // 2 -> 4 samples columns 0, 0, 1, 1
  // The key is still set on the source, but without DDBLT_KEYSRC it has no effect and 0xF81F is
  // copied.
  ASSERT_EQ(dst->Blt(&stretched, src, nullptr, DDBLT_WAIT, nullptr), DD_OK);
  EXPECT_EQ(At16(dst, 0, 0), 0x1234);
  EXPECT_EQ(At16(dst, 1, 0), 0x1234);
  EXPECT_EQ(At16(dst, 2, 0), 0xF81F);
  EXPECT_EQ(At16(dst, 3, 0), 0xF81F);
  src->Release();
  dst->Release();
}

TEST_F(SurfaceTest, ClipperClipsTheDestination) {
  DirectDraw* ddraw = nullptr;
  ASSERT_EQ(driver_.DirectDrawCreate(nullptr, &ddraw, nullptr), DD_OK);
  Clipper* clipper = nullptr;
  ASSERT_EQ(ddraw->CreateClipper(0, &clipper, nullptr), DD_OK);
  Surface* src = Make(4, 4, Rgb565Format());
  Fill(src, 0x00FF);
  Put16(src, 0, 0, 0x7777);
  Put16(src, 3, 3, 0x5555);
  Surface* dst = Make(4, 4, Rgb565Format());
  ASSERT_EQ(dst->SetClipper(clipper), DD_OK);
  // The surface goes on clipping after this Release, so it must hold a reference of its own.
  clipper->Release();
  // Destination (x, y) takes source (x + 2, y + 2). Only the 2x2 corner that falls on the surface
  // is written, where the same rectangle without a clipper would be refused.
  RECT off{-2, -2, 2, 2};
  ASSERT_EQ(dst->Blt(&off, src, nullptr, DDBLT_WAIT, nullptr), DD_OK);
  EXPECT_EQ(At16(dst, 0, 0), 0x00FF);  // source (2, 2)
  EXPECT_EQ(At16(dst, 1, 1), 0x5555);  // source (3, 3)
  // Outside the rectangle, so it still has the zero a new surface starts with.
  EXPECT_EQ(At16(dst, 2, 2), 0);
  src->Release();
  dst->Release();
  ddraw->Release();
}

TEST_F(SurfaceTest, OverlappingCopyWithinOneSurface) {
  Surface* s = Make(4, 1, Rgb565Format());
  for (int x = 0; x < 4; ++x) Put16(s, x, 0, static_cast<uint16_t>(x + 1));
  // The row starts as 1 2 3 4. Copying left to right in place would reread pixels already
  // overwritten and give 1 1 1 1; the right result is 1 1 2 3.
  RECT from{0, 0, 3, 1};
  RECT to{1, 0, 4, 1};
  ASSERT_EQ(s->Blt(&to, s, &from, DDBLT_WAIT, nullptr), DD_OK);
  EXPECT_EQ(At16(s, 0, 0), 1);
  EXPECT_EQ(At16(s, 1, 0), 1);
  EXPECT_EQ(At16(s, 2, 0), 2);
  EXPECT_EQ(At16(s, 3, 0), 3);
  s->Release();
}

TEST_F(SurfaceTest, OneDeviceContextAtATimeWritesThePixels) {
  Surface* a = Make(40, 20, Rgb565Format());
  Surface* b = Make(40, 20, Rgb565Format());
  EXPECT_EQ(a->GetDC(nullptr), DDERR_INVALIDPARAMS);
  // Had while the surface is locked (a frame keeps the screen locked).
  DDSURFACEDESC desc{};
  desc.dwSize = sizeof(desc);
  ASSERT_EQ(a->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr), DD_OK);
  HDC dc = nullptr;
  ASSERT_EQ(a->GetDC(&dc), DD_OK);
  ASSERT_NE(dc, nullptr);
  // A non-null start value makes the null check below prove that a refused GetDC clears the
  // handle.
  HDC second = reinterpret_cast<HDC>(uintptr_t{1});
  EXPECT_EQ(a->GetDC(&second), DDERR_DCALREADYCREATED);
  EXPECT_EQ(second, nullptr);
  // Unlocking does not end the context; the copies that follow are still refused because of it.
  EXPECT_EQ(a->Unlock(nullptr), DD_OK);
  // While it is out the pixels stay where the context writes them.
  EXPECT_EQ(a->Blt(nullptr, b, nullptr, DDBLT_WAIT, nullptr), DDERR_SURFACEBUSY);
  EXPECT_EQ(b->Blt(nullptr, a, nullptr, DDBLT_WAIT, nullptr), DDERR_SURFACEBUSY);
  EXPECT_EQ(win::GetDeviceCaps(dc, win::LOGPIXELSY), 96);
  // White has every bit set in 5-6-5, so drawn pixels can be found later by comparing with 0xFFFF.
  win::SetTextColor(dc, win::RGB(255, 255, 255));
  win::SetBkMode(dc, win::TRANSPARENT);
  ASSERT_NE(win::TextOutA(dc, 2, 0, "II", 2), 0);
  // Read after the drawing and before the release, so the later increase cannot come from TextOutA
  // alone.
  const uint32_t version = a->ContentVersion();
  // second is null by now, and the next line offers a real context to the wrong surface; neither
  // may end the context of a.
  EXPECT_EQ(a->ReleaseDC(second), DDERR_NODC);
  EXPECT_EQ(b->ReleaseDC(dc), DDERR_NODC);
  EXPECT_EQ(a->ReleaseDC(dc), DD_OK);
  EXPECT_EQ(a->ReleaseDC(dc), DDERR_NODC);
  EXPECT_GT(a->ContentVersion(), version);
  EXPECT_EQ(win::TextOutA(dc, 2, 0, "II", 2), 0);  // the released context is gone
  int white = 0;
  for (int y = 0; y < 20; ++y) {
    for (int x = 0; x < 40; ++x) white += At16(a, x, y) == 0xFFFF;
  }
  // The bound is loose on purpose of the check: it asks that text arrived, not for an exact glyph
  // shape.
  EXPECT_GT(white, 10);
  EXPECT_EQ(b->Blt(nullptr, a, nullptr, DDBLT_WAIT, nullptr), DD_OK);
  // A planned failure; a surface released with its context out ends the context.
  Plan(driver_).Fail("GetDC", 1, DDERR_CANTCREATEDC);
  EXPECT_EQ(a->GetDC(&dc), DDERR_CANTCREATEDC);
  ASSERT_EQ(b->GetDC(&dc), DD_OK);
  b->Release();
  // A context that has ended reports 0 where a live one reports 96.
  EXPECT_EQ(win::GetDeviceCaps(dc, win::LOGPIXELSY), 0);
  a->Release();
}

TEST_F(SurfaceTest, WritesToThePrimaryMarkTheRowsTheyChanged) {
  Surface* primary = new Surface(&driver_, 8, 6, Rgb565Format(), DDSCAPS_PRIMARYSURFACE);
  Surface* frame = Make(8, 6, Rgb565Format());
  Fill(frame, 0x1234);
  // Drops whatever making the surface may have marked.
  driver_.TakePrimaryDirty();
  int top = -1;
  int bottom = -1;
  ASSERT_EQ(primary->Blt(nullptr, frame, nullptr, DDBLT_WAIT, nullptr), DD_OK);
  EXPECT_TRUE(driver_.TakePrimaryDirty(&top, &bottom));
  EXPECT_EQ(top, 0);
  // The bottom is exclusive: all six rows are 0 to 6.
  EXPECT_EQ(bottom, 6);

  // The same frame again changes nothing; one changed pixel marks its row alone.
  ASSERT_EQ(primary->Blt(nullptr, frame, nullptr, DDBLT_WAIT, nullptr), DD_OK);
  EXPECT_FALSE(driver_.TakePrimaryDirty());
  Put16(frame, 3, 4, 0xFFFF);
  ASSERT_EQ(primary->Blt(nullptr, frame, nullptr, DDBLT_WAIT, nullptr), DD_OK);
  EXPECT_TRUE(driver_.TakePrimaryDirty(&top, &bottom));
  EXPECT_EQ(top, 4);
  EXPECT_EQ(bottom, 5);
  EXPECT_EQ(At16(primary, 3, 4), 0xFFFF);
  EXPECT_EQ(At16(primary, 2, 4), 0x1234);

  // Marks add up until taken: a fill of rows 1-2 and a lock of row 5.
  DDBLTFX fx{sizeof(DDBLTFX), 0x0F0F};
  RECT rows{0, 1, 8, 3};
  ASSERT_EQ(primary->Blt(&rows, nullptr, nullptr, DDBLT_COLORFILL, &fx), DD_OK);
  RECT last{2, 5, 4, 6};
  DDSURFACEDESC desc{};
  desc.dwSize = sizeof(desc);
  // Nothing is written under this lock, yet its row counts as changed, since a caller could have
  // written through the pointer.
  ASSERT_EQ(primary->Lock(&last, &desc, DDLOCK_WAIT, nullptr), DD_OK);
  ASSERT_EQ(primary->Unlock(nullptr), DD_OK);
  EXPECT_TRUE(driver_.TakePrimaryDirty(&top, &bottom));
  // This form of the call gives one span around all marks: rows 1-2 and row 5 become 1 to 6,
  // including the untouched rows 3 and 4.
  EXPECT_EQ(top, 1);
  EXPECT_EQ(bottom, 6);
  frame->Release();
  primary->Release();
}

// The rows of the picture marked after each flip, as "top-bottom" bands.
std::string Marked(Driver& driver) {
  RowSet rows;
  // "none" means nothing is waiting to be presented, while an empty string means a present is due
  // although no row changed. Either way the marks are used up by the call.
  if (!driver.TakePrimaryDirty(&rows)) return "none";
  std::string text;
  for (const RowSet::Band& band : rows.Bands()) text += std::to_string(band.top) + "-" + std::to_string(band.bottom) + " ";
  return text;
}

TEST(RowSetTest, BandsMergeWhereTheyOverlapOrTouch) {
  RowSet rows;
  // The order is mixed to force merging: 4-5 touches 2-4 and gives 2-5, 7-11 bridges 6-8 and 10-12
  // into 6-12, and 20-20 is empty and leaves no band.
  for (const auto& [top, bottom] : {std::pair{10, 12}, std::pair{2, 4}, std::pair{20, 20}, std::pair{6, 8},
                                    std::pair{4, 5}, std::pair{7, 11}, std::pair{30, 31}}) {
    rows.Add(top, bottom);
  }
  std::string text;
  for (const RowSet::Band& band : rows.Bands()) text += std::to_string(band.top) + "-" + std::to_string(band.bottom) + " ";
  EXPECT_EQ(text, "2-5 6-12 30-31 ");
  // Bands are cut to the range: 2-5 becomes 3-5, 6-12 becomes 6-7, and 30-31 drops out.
  const RowSet inside = rows.Within(3, 7);
  ASSERT_EQ(inside.Bands().size(), 2u);
  EXPECT_EQ(inside.Bands()[0].top, 3);
  EXPECT_EQ(inside.Bands()[1].bottom, 7);
  rows.Add(0, 40);
  EXPECT_EQ(rows.Bands().size(), 1u);
}

TEST_F(SurfaceTest, AFlipMarksTheRowsInWhichThePicturesDiffer) {
  Surface* primary = new Surface(&driver_, 8, 10, Rgb565Format(), DDSCAPS_PRIMARYSURFACE | DDSCAPS_FLIP);
  Surface* back = new Surface(&driver_, 8, 10, Rgb565Format(), DDSCAPS_BACKBUFFER);
  primary->AttachBackBuffer(back);
  driver_.TakePrimaryDirty();
  DDBLTFX grey{sizeof(DDBLTFX), 0x8410};
  DDBLTFX black{sizeof(DDBLTFX), 0};
  RECT rows2to4{0, 2, 8, 4};
  RECT row7{3, 7, 4, 8};
  // A frame drawn into rows 2-3 of the back buffer: those rows are shown.
  ASSERT_EQ(back->Blt(&rows2to4, nullptr, nullptr, DDBLT_COLORFILL, &grey), DD_OK);
  // A flip exchanges the two pictures, so the back buffer now has the black one that was shown
  // before.
  ASSERT_EQ(primary->Flip(nullptr, DDFLIP_WAIT), DD_OK);
  EXPECT_EQ(Marked(driver_), "2-4 ");
  EXPECT_EQ(At16(primary, 5, 3), 0x8410);
  // Nothing drawn: the pictures swap back, and differ in the same rows.
  ASSERT_EQ(primary->Flip(nullptr, DDFLIP_WAIT), DD_OK);
  EXPECT_EQ(Marked(driver_), "2-4 ");
  EXPECT_EQ(At16(primary, 5, 3), 0);
  // The back buffer given the picture shown: no row differs, though a present still follows.
  ASSERT_EQ(back->Blt(&rows2to4, nullptr, nullptr, DDBLT_COLORFILL, &black), DD_OK);
  ASSERT_EQ(primary->Flip(nullptr, DDFLIP_WAIT), DD_OK);
  EXPECT_EQ(Marked(driver_), "");
  // A write into the picture shown (the cursor between frames) and one into the back buffer.
  ASSERT_EQ(primary->Blt(&row7, nullptr, nullptr, DDBLT_COLORFILL, &grey), DD_OK);
  // Discards the mark of the direct write, so that the result below comes from the flip alone.
  driver_.TakePrimaryDirty();
  Put16(back, 0, 9, 0x1111);
  DDSURFACEDESC desc{};
  desc.dwSize = sizeof(desc);
  RECT row9{0, 9, 1, 10};
  // The pixel was stored directly in memory; locking its row is what reports the row as written.
  ASSERT_EQ(back->Lock(&row9, &desc, DDLOCK_WAIT, nullptr), DD_OK);
  ASSERT_EQ(back->Unlock(nullptr), DD_OK);
  ASSERT_EQ(primary->Flip(nullptr, DDFLIP_WAIT), DD_OK);
  // Row 7 differs because the outgoing picture had the grey pixel, row 9 because the incoming one
  // has 0x1111.
  EXPECT_EQ(Marked(driver_), "7-8 9-10 ");
  EXPECT_EQ(At16(primary, 0, 9), 0x1111);
  primary->Release();
}

TEST_F(SurfaceTest, ResultCodesHaveTheirNames) {
  EXPECT_EQ(DirectXErrorName(DDERR_INVALIDPIXELFORMAT), "DDERR_INVALIDPIXELFORMAT");
  EXPECT_EQ(DirectXErrorName(DDERR_SURFACEBUSY), "DDERR_SURFACEBUSY");
  EXPECT_EQ(DirectXErrorName(DDERR_INVALIDRECT), "DDERR_INVALIDRECT");
  EXPECT_EQ(DirectXErrorName(DDERR_SURFACELOST), "DDERR_SURFACELOST");
  EXPECT_EQ(DirectXErrorName(DDERR_NOEXCLUSIVEMODE), "DDERR_NOEXCLUSIVEMODE");
  EXPECT_EQ(DirectXErrorName(DDERR_INVALIDMODE), "DDERR_INVALIDMODE");
  EXPECT_EQ(DirectXErrorName(DDERR_UNSUPPORTED), "DDERR_UNSUPPORTED");
  // DDERR_OUTOFMEMORY and E_OUTOFMEMORY are the same number, so a lookup by value can give only
  // one of the names.
  EXPECT_EQ(DirectXErrorName(DDERR_OUTOFMEMORY), "E_OUTOFMEMORY");
  EXPECT_EQ(DirectXErrorName(DDERR_PRIMARYSURFACEALREADYEXISTS), "DDERR_PRIMARYSURFACEALREADYEXISTS");
  EXPECT_EQ(DirectXErrorName(DDERR_NOTFLIPPABLE), "DDERR_NOTFLIPPABLE");
  EXPECT_EQ(DirectXErrorName(DDERR_CANTCREATEDC), "DDERR_CANTCREATEDC");
  EXPECT_EQ(DirectXErrorName(DDERR_NODC), "DDERR_NODC");
  EXPECT_EQ(DirectXErrorName(DDERR_DCALREADYCREATED), "DDERR_DCALREADYCREATED");
}

}  // namespace
}  // namespace dd
