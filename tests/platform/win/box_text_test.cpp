// A message box's text fitted to the screen: the box's size as SDL's X11 box makes it, the wrapping
// of lines and long paths, and the fit to a placement, cut short where the screen is too low.
#include "platform/win/box_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace win;
using namespace win::detail;

// A font of `advance` pixels a character (a UTF-8 sequence counts once), 21 pixels a line: the
// height of the font that SDL's box took on the test's X server.
BoxFont FixedFont(int advance) {
  return BoxFont{[advance](std::string_view text) {
                   int width = 0;
                   for (char c : text) width += (static_cast<unsigned char>(c) & 0xC0) == 0x80 ? 0 : advance;
                   return width;
                 },
                 21};
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (true) {
    const size_t end = text.find('\n', start);
    lines.push_back(text.substr(start, end - start));
    if (end == std::string::npos) return lines;
    start = end + 1;
  }
}

// SDL's box centred on a screen of this size (the whole of it usable), with the frame room that a
// window manager's title bar and borders take.
BoxPlacement OnScreen(int width, int height) {
  return BoxPlacement{POINT{0, 0}, SIZE{width, height}, RECT{8, 40, 8, 8}, RECT{0, 0, width, height}};
}

// Where the box and its frame would stand, per SDL's placement.
RECT FrameOf(const SIZE& box, const BoxPlacement& place) {
  const LONG left = place.origin.x + (place.over.cx - box.cx) / 2;
  const LONG top = place.origin.y + (place.over.cy - box.cy) / 3;
  return RECT{left, top, left + place.frame.left + box.cx + place.frame.right,
              top + place.frame.top + box.cy + place.frame.bottom};
}

bool Inside(const RECT& inner, const RECT& outer) {
  return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
         inner.bottom <= outer.bottom;
}

// The longest notice of the game: the score file damaged and kept aside with the saved games of
// all eight players, in a data folder of `folder`.
std::string LongestNotice(const std::string& folder) {
  std::string text = "The score file " + folder + "/KIVRA.SCO is damaged (it is cut short) and could not be read, so "
                     "the players, their progress and the high scores start afresh. It was kept as " + folder +
                     "/KIVRA.SCO.bad. The saved games of its players were kept aside as ";
  for (int player = 0; player < 8; ++player) {
    for (const char* mode : {"quest", "arcade"}) {
      text += folder + "/data/" + mode + std::to_string(player) + ".sav.bad";
      text += player == 7 && std::string(mode) == "arcade" ? "." : ", ";
    }
  }
  return text;
}

// Sizes that SDL's box took on an X server whose font was 21 pixels high, for a line 1,740 pixels
// wide, three short lines, and a line of 800 pixels with an empty one and a short one.
TEST(BoxTextTest, BoxSizeIsWhatSdlsBoxTakes) {
  const BoxFont font = FixedFont(10);
  struct Case {
    std::vector<std::string> lines;
    SIZE size;
  } cases[] = {
      {{std::string(174, 'a')}, {1786, 153}},
      {{"a", "b", "c"}, {200, 199}},
      {{std::string(80, 'W'), "", "x"}, {846, 199}},
  };
  for (const Case& c : cases) {
    const SIZE size = MessageBoxSize(c.lines, {"OK"}, font);
    EXPECT_EQ(size.cx, c.size.cx) << c.lines[0];
    EXPECT_EQ(size.cy, c.size.cy) << c.lines[0];
  }
  // Three buttons of long labels are wider than the least box.
  EXPECT_EQ(MessageBoxSize({"a"}, {"Abort", "Retry", std::string(10, 'I')}, font).cx, 3 * (100 + 21) + 2 * 21 + 2 * 21);
}

TEST(BoxTextTest, WrapsAtBlanksKeepingLineBreaksAndBreaksLongWords) {
  const BoxFont font = FixedFont(10);
  struct Case {
    const char* text;
    int characters;  // the width of a line
    std::vector<std::string> lines;
  } cases[] = {
      {"one\n\ntwo\r\nthree", 10, {"one", "", "two", "three"}},
      {"aaa bbb ccc", 7, {"aaa bbb", "ccc"}},
      {"aaa  bbb", 8, {"aaa  bbb"}},                      // a line that fits is kept as it is
      {"  aaa bbb ccc", 8, {"  aaa", "  bbb", "  ccc"}},  // continuation lines indented as the line
      {"see /aa/bbbbb/cc now", 8, {"see /aa/", "bbbbb/cc", "now"}},
      {"see /aaaaaaaaaaaa/cc", 8, {"see", "/aaaaaaa", "aaaaa/cc"}},  // no separator that fits
      {"/aaaa/bb/ccccccccc", 8, {"/aaaa/", "bb/ccccc", "cccc"}},  // a separator early in a line is passed
      {"abcdefghij", 4, {"abcd", "efgh", "ij"}},
      {"\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9", 2, {"\xC3\xA9\xC3\xA9", "\xC3\xA9\xC3\xA9", "\xC3\xA9"}},
      {"x", 0, {"x"}},  // a line narrower than a character still takes one
      // A separator followed by a byte that continues a character (malformed text) is passed over.
      {"/aaa/\xA9" "bbbbbbb", 8, {"/aaa/\xA9" "bbb", "bbbb"}},
      {"see \\aa\\\x80" "bbbbbb", 8, {"see", "\\aa\\\x80" "bbbb", "bb"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(WrapBoxText(c.text, c.characters * 10, font), c.lines) << c.text;
  }
}

// The longest notice fits an 800x600 and a 1024x768 screen: whole, or cut short with its last line
// saying so; whole on the larger screen with ordinary paths, cut short with a deep data folder.
TEST(BoxTextTest, LongestNoticeFitsBothScreens) {
  const BoxFont font = FixedFont(9);
  const std::string deep = "/home/player/" + std::string(60, 'd') + "/" + std::string(60, 'e') + "/kivra";
  enum Cut { kWhole, kCut, kEither };
  struct Case {
    std::string folder;
    int width, height;
    Cut cut;
  } cases[] = {
      {"/home/player/.local/share/kivra", 800, 600, kEither},
      {"/home/player/.local/share/kivra", 1024, 768, kWhole},
      {deep, 800, 600, kCut},
      {deep, 1024, 768, kCut},
  };
  for (const Case& c : cases) {
    const std::string text = LongestNotice(c.folder);
    const BoxPlacement place = OnScreen(c.width, c.height);
    const FittedBoxText fitted = FitBoxText(text, {"OK"}, font, place);
    const std::string name = std::to_string(c.width) + "x" + std::to_string(c.height) + " " + c.folder;
    ASSERT_TRUE(fitted.fits) << name;
    if (c.cut != kEither) {
      EXPECT_EQ(fitted.cut, c.cut == kCut) << name;
    }
    const std::vector<std::string> lines = Lines(fitted.text);
    const SIZE box = MessageBoxSize(lines, {"OK"}, font);
    EXPECT_TRUE(Inside(FrameOf(box, place), place.usable)) << name << ": " << box.cx << "x" << box.cy;
    // The box uses the screen's width rather than a narrow column.
    EXPECT_GT(box.cx, c.width * 9 / 10) << name;
    if (fitted.cut) {
      EXPECT_NE(lines.back().find("the whole of it is on the program's error output"), std::string::npos) << name;
    } else {
      EXPECT_NE(fitted.text.find("arcade7.sav.bad."), std::string::npos) << name;
    }
  }
}

// Over an owner window near the screen's right edge the box is centred across the owner, so its
// lines are narrower; a screen too small for one line leaves the text as it was.
TEST(BoxTextTest, FitsThePlacementOverItsOwner) {
  const BoxFont font = FixedFont(9);
  const std::string text = LongestNotice("/home/player/.local/share/kivra");
  BoxPlacement nearEdge = OnScreen(1024, 768);
  nearEdge.origin = POINT{624, 100};
  nearEdge.over = SIZE{300, 200};
  const FittedBoxText fitted = FitBoxText(text, {"OK"}, font, nearEdge);
  ASSERT_TRUE(fitted.fits);
  const SIZE box = MessageBoxSize(Lines(fitted.text), {"OK"}, font);
  EXPECT_TRUE(Inside(FrameOf(box, nearEdge), nearEdge.usable)) << box.cx << "x" << box.cy;
  EXPECT_LT(box.cx, 600);

  const FittedBoxText tiny = FitBoxText(text, {"OK"}, font, OnScreen(160, 120));
  EXPECT_FALSE(tiny.fits);
  EXPECT_EQ(tiny.text, text);
}

}  // namespace
