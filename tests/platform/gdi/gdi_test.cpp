// The text subset of the drawing service: font files by face name, fonts and their metrics,
// measuring, and text drawn onto 16- and 32-bit pixels inside the clip.
#include "platform/gdi/gdi.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/gdi/font_files.h"
#include "support/temp_dir.h"

namespace win {
namespace {

// Covers the text part of the drawing service, from choosing a font file to pixels in a buffer. A
// face name and style lead to a list of candidate files, a font handle is made from the first
// usable one, and the handle is selected into a context to measure or draw. Font folders are
// shared by the whole process, so the folder tests reset them afterwards. The other tests use the
// installed DejaVu Sans files and compare measurements with each other where exact widths would
// depend on the font.
const char* const kDejaVuSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// Drops the folder, so expectations do not depend on where the fonts or the temporary directory
// are.
std::string FileName(const std::string& path) { return std::filesystem::path(path).filename().string(); }

// A negative height asks for the character height, a positive one for the whole cell. The caller
// must delete the font.
HFONT Font(const char* face, int height, int weight = FW_NORMAL, bool italic = false, bool underline = false) {
  return CreateFontA(height, 0, 0, 0, weight, italic, underline, 0, DEFAULT_CHARSET, OUT_TT_PRECIS,
                     CLIP_DEFAULT_PRECIS, ANTIALIASED_QUALITY, DEFAULT_PITCH, face);
}

// The width DrawTextExA gives the text with the font in a measuring context, and its height.
RECT Measure(HFONT font, const std::string& text, UINT format = DT_NOPREFIX) {
  HDC dc = GetDC(nullptr);
  // The old font is selected back before the context goes, since a font that is still selected
  // cannot be deleted.
  HGDIOBJ previous = SelectObject(dc, font);
  RECT rect{0, 0, 0, 0};
  // With DT_CALCRECT nothing is drawn; the call only extends the empty rectangle to the size of
  // the text.
  DrawTextExA(dc, text.data(), static_cast<int>(text.size()), &rect, format | DT_CALCRECT, nullptr);
  SelectObject(dc, previous);
  ReleaseDC(nullptr, dc);
  return rect;
}

// Uses a context of its own and restores its font, so it can be called while the font is selected
// elsewhere.
TEXTMETRICA Metrics(HFONT font) {
  HDC dc = GetDC(nullptr);
  HGDIOBJ previous = SelectObject(dc, font);
  TEXTMETRICA tm{};
  EXPECT_NE(GetTextMetricsA(dc, &tm), 0);
  SelectObject(dc, previous);
  ReleaseDC(nullptr, dc);
  return tm;
}

class FontFolderTest : public ::testing::Test {
 protected:
  // Removes the test's folders from the shared setting, so that later tests do not search a
  // temporary directory.
  void TearDown() override { SetFontFolders({}); }
  TempWorkDir dir_;
};

TEST_F(FontFolderTest, FacesFindTheirStyleFilesAndOthersFallBackToDejaVuSans) {
  for (const char* name : {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf", "DejaVuSans-Oblique.ttf",
                           "DejaVuSans-ExtraLight.ttf", "sub/Comfortaa-Regular.ttf", "sub/Comfortaa-Bold.ttf",
                           "Comfortaa-Light.ttf", "notes.txt"}) {
    // The content is no font at all, so the candidates can only have been chosen by file name.
    WriteTestFile(dir_.path() / name, "x");
  }
  struct Case {
    const char* face;
    bool bold;
    bool italic;
    std::vector<std::string> files;
  };
  // The wanted style comes first, then the face's other styles, then the DejaVu Sans files for a
  // different face. Letter case does not matter, subfolders are searched, and notes.txt is never
  // listed. Tahoma has no file here, so only the fallback remains.
  const Case cases[] = {
      {"DejaVu Sans", false, false, {"DejaVuSans.ttf", "DejaVuSans-Oblique.ttf", "DejaVuSans-Bold.ttf", "DejaVuSans-ExtraLight.ttf"}},
      {"dejavu sans", true, false, {"DejaVuSans-Bold.ttf", "DejaVuSans.ttf", "DejaVuSans-Oblique.ttf", "DejaVuSans-ExtraLight.ttf"}},
      {"DejaVu Sans", false, true, {"DejaVuSans-Oblique.ttf", "DejaVuSans.ttf", "DejaVuSans-Bold.ttf", "DejaVuSans-ExtraLight.ttf"}},
      {"Comfortaa", true, false, {"Comfortaa-Bold.ttf", "Comfortaa-Regular.ttf", "Comfortaa-Light.ttf",
                                  "DejaVuSans-Bold.ttf", "DejaVuSans.ttf", "DejaVuSans-Oblique.ttf", "DejaVuSans-ExtraLight.ttf"}},
      {"Tahoma", false, false, {"DejaVuSans.ttf", "DejaVuSans-Oblique.ttf", "DejaVuSans-Bold.ttf", "DejaVuSans-ExtraLight.ttf"}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> files;
    for (const detail::FontFileChoice& choice :
         detail::FontFileCandidates({dir_.path().string()}, c.face, c.bold, c.italic)) {
      files.push_back(FileName(choice.path));
    }
    EXPECT_EQ(files, c.files) << c.face << " bold " << c.bold << " italic " << c.italic;
  }
  // A folder that does not exist gives an empty list.
  EXPECT_TRUE(detail::FontFileCandidates({(dir_.path() / "missing").string()}, "DejaVu Sans", false, false).empty());
}

TEST_F(FontFolderTest, MissingOrDamagedFilesMeasureNothingOrFallBack) {
  // Garbage and a real file cut short, under the fallback face's name; a garbage Tahoma.
  std::string real = ReadTestFile(kDejaVuSans);
  // Makes sure the real file was read and is long enough to be cut and scrambled below.
  ASSERT_GT(real.size(), 100000u);
  WriteTestFile(dir_.path() / "damaged/DejaVuSans.ttf", std::string(5000, '\x7F'));
  // The first third of a real font: its header is genuine, but the file ends early.
  WriteTestFile(dir_.path() / "damaged/DejaVuSans-Bold.ttf", real.substr(0, real.size() / 3));
  // Begins with the signature of an OpenType font and has only zeros after it.
  WriteTestFile(dir_.path() / "damaged/Tahoma.ttf", "OTTO" + std::string(200, '\0'));
  SetFontFolders({(dir_.path() / "damaged").string()});
  // The two weights lead to different damaged files, the garbage one for normal and the shortened
  // one for bold.
  for (int weight : {FW_NORMAL, FW_BOLD}) {
    HFONT font = Font("Tahoma", -16, weight);
    // Making a font gives a handle even if no file could be read for it.
    ASSERT_NE(font, nullptr);
    const RECT r = Measure(font, "Hello");
    const TEXTMETRICA tm = Metrics(font);
    // Either nothing could be read, or what was read measures and draws without a fault.
    if (GetFontFilePath(font).empty()) {
      EXPECT_EQ(r.right, 0);
      EXPECT_EQ(tm.tmHeight, 0);
    }
    std::vector<uint32_t> pixels(64 * 32, 0x123456);
    // The numbers are width 64, height 32, pitch 64 x 4 = 256 bytes and 32 bits per pixel,
    // followed by the red, green and blue masks.
    HDC dc = CreatePixelDC(PixelBuffer{pixels.data(), 64, 32, 256, 32, 0xFF0000, 0xFF00, 0xFF});
    HGDIOBJ previous = SelectObject(dc, font);
    // Drawing reports success even without a readable font; the check below then wants every pixel
    // unchanged. The last character lies outside ASCII.
    EXPECT_NE(TextOutA(dc, 1, 1, "Hello \xE9", 7), 0);
    SelectObject(dc, previous);
    if (GetFontFilePath(font).empty()) {
      EXPECT_EQ(pixels, std::vector<uint32_t>(64 * 32, 0x123456));
    }
    DeletePixelDC(dc);
    EXPECT_NE(DeleteObject(font), 0);
  }
  // Tables that read but glyph data overwritten: every character measures and draws without a fault.
  std::string scrambled = real;
  // Overwrites the bytes between 40% and 60% of the file and leaves the table directory at its
  // start alone.
  for (size_t i = scrambled.size() * 2 / 5; i < scrambled.size() * 3 / 5; ++i) scrambled[i] = static_cast<char>(i * 37);
  WriteTestFile(dir_.path() / "scrambled/DejaVuSans.ttf", scrambled);
  SetFontFolders({(dir_.path() / "scrambled").string()});
  {
    HFONT font = Font("DejaVu Sans", -40);
    std::string all;
    // Every byte value except 0.
    for (int c = 1; c < 256; ++c) all += static_cast<char>(c);
    EXPECT_FALSE(GetFontFilePath(font).empty());  // the tables read
    // The size is ignored; what counts is that each damaged glyph can be processed.
    Measure(font, all);
    std::vector<uint16_t> pixels(200 * 100);
    HDC dc = CreatePixelDC(PixelBuffer{pixels.data(), 200, 100, 400, 16, 0xF800, 0x07E0, 0x001F});
    HGDIOBJ previous = SelectObject(dc, font);
    // Starts 50 pixels left of the buffer, so glyphs are also cut at its edge.
    EXPECT_NE(TextOutA(dc, -50, 10, all.data(), static_cast<int>(all.size())), 0);
    SelectObject(dc, previous);
    DeletePixelDC(dc);
    DeleteObject(font);
  }
  // A readable DejaVu Sans beside the damaged Tahoma: the face falls back to it.
  WriteTestFile(dir_.path() / "good/DejaVuSans.ttf", real);
  WriteTestFile(dir_.path() / "good/Tahoma.ttf", std::string(100, '\0'));
  SetFontFolders({(dir_.path() / "good").string()});
  HFONT font = Font("Tahoma", -16);
  // The unreadable Tahoma file is tried by name but passed over for the next candidate that reads.
  EXPECT_EQ(GetFontFilePath(font), (dir_.path() / "good/DejaVuSans.ttf").string());
  EXPECT_GT(Measure(font, "Hello").right, 0);
  DeleteObject(font);
}

TEST(GdiFontTest, HeightsStylesAndTheCopyOfTheRequest) {
  HFONT font = Font("Tahoma", -16);
  const TEXTMETRICA tm = Metrics(font);
  // Relies on Tahoma not being installed, so the request ends at the fallback face.
  EXPECT_EQ(FileName(GetFontFilePath(font)), "DejaVuSans.ttf");
  EXPECT_EQ(tm.tmHeight, tm.tmAscent + tm.tmDescent);
  // Internal leading is the part of the cell beyond the character height.
  EXPECT_EQ(tm.tmInternalLeading, tm.tmHeight - 16);  // -16 asks for a 16-pixel character height
  EXPECT_GT(tm.tmDescent, 0);
  EXPECT_EQ(tm.tmWeight, FW_NORMAL);
  // A positive height asks for the cell.
  HFONT cell = Font("Tahoma", 16);
  EXPECT_EQ(Metrics(cell).tmHeight, 16);
  DeleteObject(cell);

  HFONT bold = Font("Tahoma", -16, FW_BOLD);
  HFONT italic = Font("Tahoma", -16, FW_NORMAL, true);
  EXPECT_EQ(FileName(GetFontFilePath(bold)), "DejaVuSans-Bold.ttf");
  EXPECT_EQ(FileName(GetFontFilePath(italic)), "DejaVuSans-Oblique.ttf");
  EXPECT_GT(Measure(bold, "Hello").right, Measure(font, "Hello").right);
  EXPECT_EQ(Metrics(bold).tmWeight, FW_BOLD);

  LOGFONTA request{};
  // With no buffer the call returns the size that is needed.
  EXPECT_EQ(GetObjectA(italic, 0, nullptr), static_cast<int>(sizeof(LOGFONTA)));
  ASSERT_EQ(GetObjectA(italic, sizeof(request), &request), static_cast<int>(sizeof(LOGFONTA)));
  EXPECT_EQ(request.lfHeight, -16);
  EXPECT_EQ(request.lfItalic, 1);
  // The font remembers the request as it was made, not the fallback face that was used.
  EXPECT_STREQ(request.lfFaceName, "Tahoma");
  HFONT copy = CreateFontIndirectA(&request);
  EXPECT_EQ(GetFontFilePath(copy), GetFontFilePath(italic));
  EXPECT_EQ(Measure(copy, "Hello").right, Measure(italic, "Hello").right);
  // Deleting succeeds only because the helpers selected each font out again.
  for (HFONT f : {font, bold, italic, copy}) EXPECT_NE(DeleteObject(f), 0);
}

TEST(GdiFontTest, MeasuringLinesAndPrefixes) {
  HFONT font = Font("DejaVu Sans", -16);
  const LONG a = Measure(font, "a").right;
  const LONG amp = Measure(font, "&").right;
  const LONG b = Measure(font, "b").right;
  const LONG height = Metrics(font).tmHeight;
  ASSERT_GT(amp, 0);
  // Widths simply add up, with no kerning between the characters, which lets single letters
  // predict whole strings.
  EXPECT_EQ(Measure(font, "a&b").right, a + amp + b);                  // no prefix: '&' is a character
  EXPECT_EQ(Measure(font, "a&b", 0).right, a + b);                     // prefix: dropped
  EXPECT_EQ(Measure(font, "a&&b", 0).right, a + amp + b);              // "&&" is one '&'
  const RECT lines = Measure(font, "b\r\nbaba\naa");
  // The widest line counts: "baba" is two of each letter.
  EXPECT_EQ(lines.right, 2 * a + 2 * b);
  // "\r\n" is one line break, so there are three lines, not four.
  EXPECT_EQ(lines.bottom, 3 * height);
  // With DT_SINGLELINE the line break does not add a line.
  EXPECT_EQ(Measure(font, "b\nb", DT_NOPREFIX | DT_SINGLELINE).bottom, height);
  EXPECT_EQ(Measure(font, "").right, 0);
  DeleteObject(font);
}

TEST(GdiContextTest, HandlesAreCheckedAndSelectedFontsStay) {
  HDC screen = GetDC(nullptr);
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(GetDeviceCaps(screen, LOGPIXELSY), 96);
  // Only a null window is given a context.
  EXPECT_EQ(GetDC(reinterpret_cast<HWND>(uintptr_t{0x1234})), nullptr);
  HFONT font = Font("DejaVu Sans", -12);
  HGDIOBJ previous = SelectObject(screen, font);
  ASSERT_NE(previous, nullptr);
  EXPECT_EQ(DeleteObject(font), 0);      // selected
  EXPECT_EQ(DeleteObject(previous), 0);  // the contexts' default
  // Returns the font that was replaced, which frees it for deletion on the next line.
  EXPECT_EQ(SelectObject(screen, previous), font);
  EXPECT_NE(DeleteObject(font), 0);
  // Stale handles fail.
  EXPECT_EQ(DeleteObject(font), 0);
  EXPECT_EQ(GetObjectA(font, 0, nullptr), 0);
  // A dead font in a live context gives null, while a live font in a dead context gives HGDI_ERROR
  // further down.
  EXPECT_EQ(SelectObject(screen, font), nullptr);
  EXPECT_EQ(DeletePixelDC(screen), 0);  // not a pixel context
  EXPECT_EQ(ReleaseDC(nullptr, screen), 1);
  EXPECT_EQ(ReleaseDC(nullptr, screen), 0);
  EXPECT_EQ(SelectObject(screen, previous), HGDI_ERROR);
  EXPECT_EQ(GetDeviceCaps(screen, LOGPIXELSY), 0);
  EXPECT_EQ(TextOutA(screen, 0, 0, "a", 1), 0);
  // Buffers a context cannot draw into.
  std::vector<uint32_t> pixels(16);
  // Each of these buffers has one fault: 24 bits per pixel, a pitch of 8 where 4 pixels need 16,
  // equal red and green masks, or no memory.
  EXPECT_EQ(CreatePixelDC(PixelBuffer{pixels.data(), 4, 4, 16, 24, 0xFF0000, 0xFF00, 0xFF}), nullptr);
  EXPECT_EQ(CreatePixelDC(PixelBuffer{pixels.data(), 4, 4, 8, 32, 0xFF0000, 0xFF00, 0xFF}), nullptr);
  EXPECT_EQ(CreatePixelDC(PixelBuffer{pixels.data(), 4, 4, 16, 32, 0xFF0000, 0xFF0000, 0xFF}), nullptr);
  EXPECT_EQ(CreatePixelDC(PixelBuffer{nullptr, 4, 4, 16, 32, 0xFF0000, 0xFF00, 0xFF}), nullptr);
}

// Text drawn onto pixels of each depth: the text colour inside the clip, nothing outside it.
TEST(GdiTextTest, TextOnSixteenAndThirtyTwoBitPixelsStaysInsideTheClip) {
  struct Case {
    int bits;
    DWORD r, g, b;
    uint32_t background;
    uint32_t red;       // RGB(255, 0, 0) in the format
    uint32_t cellFill;  // RGB(0, 0, 255)
  };
  for (const Case& c : {Case{16, 0xF800, 0x07E0, 0x001F, 0x4208, 0xF800, 0x001F},
                        Case{32, 0xFF0000, 0xFF00, 0xFF, 0x00404040, 0x00FF0000, 0x000000FF}}) {
    SCOPED_TRACE(c.bits);
    const int width = 80;
    const int height = 40;
    // Gives 80 x 2 + 12 = 172 or 80 x 4 + 12 = 332 bytes, so drawing has to step by pitch and not
    // by width.
    const int pitch = width * c.bits / 8 + 12;
    std::vector<uint8_t> bytes(static_cast<size_t>(pitch * height));
    // Copies 2 or 4 bytes into a zeroed value; with 2 bytes this relies on little-endian order.
    auto at = [&](int x, int y) {
      uint32_t v = 0;
      std::memcpy(&v, bytes.data() + y * pitch + x * c.bits / 8, static_cast<size_t>(c.bits / 8));
      return v;
    };
    // Resets the pixels but leaves the row padding alone.
    auto clear = [&] {
      for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) std::memcpy(bytes.data() + y * pitch + x * c.bits / 8, &c.background, c.bits / 8);
      }
    };
    clear();
    HFONT font = Font("DejaVu Sans", -16);
    const TEXTMETRICA tm = Metrics(font);
    HDC dc = CreatePixelDC(PixelBuffer{bytes.data(), width, height, pitch, c.bits, c.r, c.g, c.b});
    ASSERT_NE(dc, nullptr);
    HGDIOBJ previous = SelectObject(dc, font);
    // The setters return the previous value, which shows the defaults of a new context: opaque
    // background and black text.
    EXPECT_EQ(SetBkMode(dc, TRANSPARENT), OPAQUE);
    EXPECT_EQ(SetTextColor(dc, RGB(255, 0, 0)), RGB(0, 0, 0));
    const RECT clip{10, 5, 60, 30};
    EXPECT_EQ(IntersectClipRect(dc, clip.left, clip.top, clip.right, clip.bottom), SIMPLEREGION);
    // The text starts left of and above the clip, so its first glyphs are partly cut off.
    const int x = 4;
    const int y = 2;
    ASSERT_NE(TextOutA(dc, x, y, "HoHoHoHo", 8), 0);
    int full = 0;
    int partial = 0;
    int lowest = -1;
    for (int py = 0; py < height; ++py) {
      for (int px = 0; px < width; ++px) {
        const uint32_t v = at(px, py);
        // Any pixel that changed must lie inside the clip, with right and bottom exclusive.
        if (v == c.background) continue;
        const bool inside = px >= clip.left && px < clip.right && py >= clip.top && py < clip.bottom;
        ASSERT_TRUE(inside) << px << "," << py;
        if (v == c.red) {
          ++full;
          // Rows are visited from the top down. Only fully red pixels count, so a blended one
          // below the baseline does not move the result.
          lowest = std::max(lowest, py);
        } else {
          ++partial;
        }
      }
    }
    EXPECT_GT(full, 20);
    EXPECT_GT(partial, 0);  // anti-aliased edges of the 'o'
    // No descenders: the last row of glyphs lies just above the baseline.
    EXPECT_EQ(lowest, y + tm.tmAscent - 1);

    // An opaque background fills the text's cell inside the clip.
    clear();
    EXPECT_EQ(SetBkMode(dc, OPAQUE), TRANSPARENT);
    SetBkColor(dc, RGB(0, 0, 255));
    TextOutA(dc, 12, 6, "H", 1);
    // The cell starts exactly at the drawing position and is tm.tmHeight rows high; the row after
    // it and the column before it keep the background.
    EXPECT_EQ(at(12, 6), c.cellFill);
    EXPECT_EQ(at(12, 6 + tm.tmHeight - 1), c.cellFill);
    EXPECT_EQ(at(12, 6 + tm.tmHeight), c.background);
    EXPECT_EQ(at(11, 6), c.background);
    // A clip with nothing left draws nothing.
    clear();
    // Clips only shrink: the current one ends at column 60 and this one starts at 70, so nothing
    // is left.
    EXPECT_EQ(IntersectClipRect(dc, 70, 0, 80, 40), NULLREGION);
    TextOutA(dc, 60, 10, "HHH", 3);
    for (int py = 0; py < height; ++py) {
      for (int px = 0; px < width; ++px) ASSERT_EQ(at(px, py), c.background);
    }
    // The font must leave the context before it can be deleted.
    SelectObject(dc, previous);
    EXPECT_NE(DeletePixelDC(dc), 0);
    DeleteObject(font);
  }
}

TEST(GdiTextTest, UnderlineAndDrawnLinesOfDrawTextEx) {
  std::vector<uint32_t> pixels(100 * 60, 0);
  HDC dc = CreatePixelDC(PixelBuffer{pixels.data(), 100, 60, 400, 32, 0xFF0000, 0xFF00, 0xFF});
  HFONT font = Font("DejaVu Sans", -12, FW_NORMAL, false, true);
  HGDIOBJ previous = SelectObject(dc, font);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, RGB(255, 255, 255));
  const TEXTMETRICA tm = Metrics(font);
  RECT rect{2, 3, 100, 60};
  // A length of -1 means the text ends at its null byte. The result is the height drawn, here two
  // lines.
  const int drawn = DrawTextExA(dc, "ii\nii", -1, &rect, DT_NOPREFIX, nullptr);
  EXPECT_EQ(drawn, 2 * tm.tmHeight);
  // The underline runs under the whole line, between the letters too, on both lines.
  for (int line = 0; line < 2; ++line) {
    int underlined = 0;
    // Looks only from the baseline to the bottom of the cell. "i" has no part down there, so a row
    // that is white throughout must be the underline.
    for (int py = 3 + line * tm.tmHeight + tm.tmAscent; py < 3 + (line + 1) * tm.tmHeight; ++py) {
      bool whole = true;
      // Starts at column 2, the left edge of the rectangle, and covers the measured width; one gap
      // between the letters would fail the row.
      for (int px = 2; px < 2 + Measure(font, "ii").right; ++px) whole = whole && pixels[py * 100 + px] == 0xFFFFFF;
      underlined += whole;
    }
    // At least one row is enough, as the thickness of the line depends on the font.
    EXPECT_GE(underlined, 1) << line;
  }
  SelectObject(dc, previous);
  DeletePixelDC(dc);
  DeleteObject(font);
}

}  // namespace
}  // namespace win
