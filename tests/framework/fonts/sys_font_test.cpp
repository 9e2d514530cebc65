// The system font: metrics at 96 pixels per inch, measuring, and drawing onto display images
// through their surfaces' device contexts (nowhere else).
#include "framework/fonts/sys_font.h"
#include "support/planned_failures.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "framework/display/display_fixture.h"
#include "framework/graphics/graphics.h"
#include "framework/graphics/memory_image.h"
#include "platform/gdi/gdi.h"

namespace Frost {
namespace {

// A point is 1/72 inch, so at 96 pixels per inch the height is points * 96 / 72, rounded to the
// nearest pixel: 8 points give 10.67 and so 11, 10 points give 13.33 and so 13. The requested
// height is negative because GDI then takes it as the character height without internal leading,
// where a positive one would mean the whole cell.
TEST(SysFontTest, MetricsFollowThePointSizeAt96Dpi) {
  struct Case {
    int32_t points;
    int32_t requested;
  };
  for (const Case& c : {Case{12, -16}, Case{8, -11}, Case{9, -12}, Case{10, -13}}) {
    SysFont font(nullptr, "Arial", c.points, 0, false, false, false);
    EXPECT_EQ(font.GetRequestedHeight(), c.requested) << c.points;
    // The text metrics of the same request, read straight from the drawing service.
    win::HFONT same = win::CreateFontA(c.requested, 0, 0, 0, win::FW_NORMAL, 0, 0, 0, 0, win::OUT_TT_PRECIS,
                                       win::CLIP_DEFAULT_PRECIS, win::ANTIALIASED_QUALITY, win::DEFAULT_PITCH, "Arial");
    win::HDC dc = win::GetDC(nullptr);
    win::HGDIOBJ previous = win::SelectObject(dc, same);
    win::TEXTMETRICA tm{};
    ASSERT_NE(win::GetTextMetricsA(dc, &tm), 0);
    // The earlier font goes back into the context first: GDI does not delete a font that is still
    // selected.
    win::SelectObject(dc, previous);
    win::ReleaseDC(nullptr, dc);
    win::DeleteObject(same);
    EXPECT_EQ(font.GetHeight(), tm.tmHeight);
    EXPECT_EQ(font.GetAscent(), tm.tmAscent);
    // The cell height includes the internal leading, so it exceeds the 16, 11, 12 or 13 pixels
    // asked for.
    EXPECT_GT(font.GetHeight(), -c.requested);
    EXPECT_EQ(font.GetLineSpacing(), font.GetHeight());
    EXPECT_EQ(font.GetDescent(), font.GetHeight() - font.GetAscent());
    EXPECT_EQ(font.GetAscentPadding(), 0);
    EXPECT_EQ(font.GetLineSpacingOffset(), 0);
  }
}

TEST(SysFontTest, MeasuresEveryCharacterAndCopies) {
  SysFont font(nullptr, "Arial", 12, 0, false, false, false);
  const int32_t a = font.CharWidth('a');
  const int32_t amp = font.CharWidth('&');
  const int32_t b = font.CharWidth('b');
  ASSERT_GT(amp, 0);
  EXPECT_EQ(font.StringWidth("a&b"), a + amp + b);  // the ampersand is a character
  // The text holds three b's, yet the expected sum has two a's and two b's. That is the width of
  // "abba" alone: the line before the break is not added, and neither the carriage return nor the
  // line feed has a width.
  EXPECT_EQ(font.StringWidth("b\r\nabba"), a * 2 + b * 2);
  EXPECT_EQ(font.StringWidth(""), 0);
  SysFont bold(nullptr, "Arial", 12, 0, true, false, false);
  EXPECT_GT(bold.StringWidth("abc"), font.StringWidth("abc"));
  std::unique_ptr<Font> copy;
  {
    SysFont original(nullptr, "Arial", 12, 0, false, true, false);
    // Duplicate hands over a raw pointer that the caller owns, so it goes straight into the
    // unique_ptr.
    copy.reset(original.Duplicate());
    EXPECT_NE(static_cast<SysFont*>(copy.get())->GetHandle(), original.GetHandle());
    EXPECT_EQ(copy->GetAscent(), original.GetAscent());
    EXPECT_EQ(copy->GetHeight(), original.GetHeight());
  }
  // The copy has its own font: it outlives the original.
  EXPECT_GT(copy->StringWidth("a&b"), 0);
}

TEST(SysFontTest, DrawingIntoAMemoryImageDrawsNothing) {
  MemoryImage image(nullptr);
  image.Create(32, 32);
  image.GetBits();
  // Taken after GetBits, so that nothing this call may do to the count is held against the draw.
  const int32_t changes = image.GetChangeCount();
  Graphics g(&image);
  SysFont font(nullptr, "Arial", 12, 0, false, false, false);
  font.DrawString(&g, 0, 20, "Hi", Color::White, g.GetClip());
  // The count would show a draw that marks the image as changed without altering a pixel; the loop
  // below would show one that writes pixels without marking it.
  EXPECT_EQ(image.GetChangeCount(), changes);
  for (int i = 0; i < 32 * 32; ++i) ASSERT_EQ(image.PixelAt(i), 0u);
}

class SysFontSurfaceTest : public DisplayTest {
 protected:
  // Where the surface holds the colour, and where it holds anything but the fill.
  struct Found {
    int colour = 0;
    // Counts every value other than the fill, so the blended edge pixels of antialiased letters
    // count as well as the full colour.
    int changedOutside = 0;
    // The largest y at which the colour was found, as y grows downwards; -1 if it was not found.
    int lowestColourRow = -1;
  };
  // Reads the whole surface rather than just the clip, since a stray pixel could be anywhere. The
  // colour is counted both inside and outside the clip.
  static Found Scan(dd::IDirectDrawSurface* s, uint32_t fill, uint32_t colour, const Rect& clip) {
    Found found;
    for (int y = 0; y < s->Height(); ++y) {
      for (int x = 0; x < s->Width(); ++x) {
        const uint32_t v = At(s, x, y);
        // The right and bottom edges are exclusive: a clip of (15, 7, 60, 30) holds x from 15 to
        // 74 and y from 7 to 36.
        const bool inside = x >= clip.x && x < clip.x + clip.width && y >= clip.y && y < clip.y + clip.height;
        if (v != fill && !inside) ++found.changedOutside;
        if (v == colour) {
          ++found.colour;
          found.lowestColourRow = std::max(found.lowestColourRow, y);
        }
      }
    }
    return found;
  }
};

TEST_F(SysFontSurfaceTest, TextGoesInsideTheClipWithItsBaselineOneBelowY) {
  struct Case {
    int bits;
    uint32_t fill;
    uint32_t yellow;  // Color(255, 255, 0) in the surface format
  };
  for (const Case& c : {Case{16, 0x0000, 0xFFE0}, Case{32, 0x00000000, 0x00FFFF00}}) {
    SCOPED_TRACE(c.bits);
    Start(c.bits);
    std::unique_ptr<DDImage> image = SurfaceImage(120, 50, c.fill);
    SysFont font(nullptr, "Tahoma", 12, 0, false, false, false);
    Graphics g(image.get());
    g.Translate(5, 3);
    g.ClipToRect(10, 4, 60, 30);  // (15, 7, 60, 30) on the image
    const Rect clip = g.GetClip();
    // Kept locked as during a frame: the context draws all the same.
    ASSERT_TRUE(image->LockSurface());
    // The position is translated but the clip is already in image coordinates. The text starts at
    // x = 2 + 5 = 7, left of the clip's edge at 15, so its beginning has to be cut off. The alpha
    // of 17 does not weaken the text: full yellow is still looked for below.
    font.DrawString(&g, 2, 20, "HEHEHEHEHEHE", Color(255, 255, 0, 17), clip);
    EXPECT_FALSE(image->PeekSurface()->HasDC());
    // Succeeds only if the lock taken before the draw is in place again, so drawing must leave the
    // lock state as it found it.
    EXPECT_TRUE(image->UnlockSurface());
    const Found found = Scan(image->PeekSurface(), c.fill, c.yellow, clip);
    EXPECT_GT(found.colour, 30);
    EXPECT_EQ(found.changedOutside, 0);
    // H and E have no descenders, so their last row is the one just above the baseline: row 23,
    // with the baseline at 24.
    EXPECT_EQ(found.lowestColourRow, 20 + 3);  // the baseline is at y + 1 (translated)
  }
}

TEST_F(SysFontSurfaceTest, AnImageWithMemoryPixelsGetsItsSurfaceAndTheTextReadsBack) {
  Start(32);
  auto image = Source(std::vector<uint32_t>(40 * 20, 0xFF000000u), 40, 20);
  // Precondition of the test: the image starts with memory pixels only, so the surface found after
  // the draw was made by the draw.
  ASSERT_EQ(image->PeekSurface(), nullptr);
  SysFont font(nullptr, "Tahoma", 10, 0, true, false, false);
  Graphics g(image.get());
  font.DrawString(&g, 1, 15, "II", Color(255, 255, 255), g.GetClip());
  ASSERT_NE(image->PeekSurface(), nullptr);
  const uint32_t* bits = image->GetBits();  // read back from the surface: the memory copy was stale
  ASSERT_NE(bits, nullptr);
  int white = 0;
  // The comparison adds 1 for a match. It includes the alpha byte, so the text must read back as
  // opaque white.
  for (int i = 0; i < 40 * 20; ++i) white += bits[i] == 0xFFFFFFFFu;
  EXPECT_GT(white, 10);
}

TEST_F(SysFontSurfaceTest, NoSurfaceOrNoDeviceContextDrawsNothing) {
  Start(16);
  SysFont font(nullptr, "Tahoma", 12, 0, false, false, false);
  // Translucent pixels: the image never gets a surface.
  auto translucent = Source(std::vector<uint32_t>(16 * 16, 0x80FFFFFFu), 16, 16);
  Graphics onTranslucent(translucent.get());
  font.DrawString(&onTranslucent, 0, 12, "H", Color(0, 0, 0), onTranslucent.GetClip());
  EXPECT_EQ(translucent->PeekSurface(), nullptr);
  for (int i = 0; i < 16 * 16; ++i) ASSERT_EQ(translucent->PixelAt(i), 0x80FFFFFFu);
  // The surface refuses its device context.
  std::unique_ptr<DDImage> image = SurfaceImage(40, 20, 0x1234);
  // The planned refusal covers one call, so it meets the first draw below and is used up by it.
  dd::Plan(*driver_).Fail("GetDC", 1, dd::DDERR_CANTCREATEDC);
  Graphics g(image.get());
  font.DrawString(&g, 0, 15, "HHH", Color(255, 255, 255), g.GetClip());
  EXPECT_EQ(Scan(image->PeekSurface(), 0x1234, 0xFFFF, g.GetClip()).colour, 0);
  for (int y = 0; y < 20; ++y) {
    for (int x = 0; x < 40; ++x) ASSERT_EQ(At(image->PeekSurface(), x, y), 0x1234u);
  }
  // The same draw again, now with a context granted. It shows that the refusal leaves the font and
  // surface usable, and that the blank result above came from the refusal and not from text placed
  // out of sight.
  font.DrawString(&g, 0, 15, "HHH", Color(255, 255, 255), g.GetClip());
  EXPECT_GT(Scan(image->PeekSurface(), 0x1234, 0xFFFF, g.GetClip()).colour, 0);
}

}  // namespace
}  // namespace Frost
