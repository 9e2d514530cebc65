/*
 * Checks what a graphics context passes on, using a font and an image that record the calls they
 * receive. A typical test sets translation, clip, colour or font, draws, and compares the whole
 * recorded list, so a surplus, absent or reordered call fails as well as a wrong number. The
 * recording tests add a step: the context writes into a draw list, and playing that list must give
 * the screen the expected calls. Contexts, images and fonts are local to a test or table row, but
 * the image draw scale is a global that has to be back at 1 afterwards.
 */
#include "framework/graphics/graphics.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "framework/graphics/draw_list.h"
#include "graphics_fixtures.h"

namespace {

using graphics_test::FakeFont;
using graphics_test::RecordingImage;
using Blt = RecordingImage::BltCall;
using Drawn = FakeFont::Drawn;

TEST(GraphicsTest, ColourCodesTable) {
  const Color red(255, 0, 0, 200);
  const Color green(0, 255, 0, 200);
  // A code read by DrawStringJustified stays in force after the call, unlike in DrawStringWrapped,
  // so each row also states the colour left on the context.
  struct Case {
    std::string text;
    bool codes;
    std::vector<Drawn> expected;
    Color after;
  };
  // With codes on, a doubled caret stands for one literal caret. Hex digits may be in either case,
  // a pair such as GG reads as 0, and the alpha of 200 survives because a code carries red, green
  // and blue alone. In "x^00FF0" five characters follow the caret, too few for a code, so drawing
  // ends after x and the colour stays red.
  const std::vector<Case> cases = {
      {"a^^bcdefgh", true, {{"a^bcdefgh", 0, 5, red}}, red},
      {"a^^bcdefgh", false, {{"a^^bcdefgh", 0, 5, red}}, red},
      {"a^^b", true, {{"a", 0, 5, red}}, red},
      {"x^00FF00^y", true, {{"x", 0, 5, red}, {"y", 10, 5, green}}, green},
      {"x^00ff00^yz", true, {{"x", 0, 5, red}, {"yz", 10, 5, green}}, green},
      {"x^00FF0", true, {{"x", 0, 5, red}}, red},
      {"^GG0000^k", true, {{"k", 0, 5, Color(0, 0, 0, 200)}}, Color(0, 0, 0, 200)},
  };
  for (const Case& c : cases) {
    FakeFont font;
    Frost::Graphics g;
    g.SetFont(&font);
    g.SetColor(red);
    g.SetColorCodes(c.codes);
    g.DrawStringJustified(c.text, 0, 5, 0, Frost::kJustifyLeft);
    EXPECT_EQ(font.drawn, c.expected) << c.text;
    EXPECT_EQ(g.GetColor(), c.after) << c.text;
  }
}

TEST(GraphicsTest, JustificationAndWidths) {
  FakeFont font;
  Frost::Graphics g;
  g.SetFont(&font);
  // FakeFont makes each character 10 wide, so the text takes 40 of 101. Centring adds (101 - 40) /
  // 2 = 30 in integers, giving x = 37; right justification adds 61, giving 68.
  EXPECT_EQ(g.DrawStringJustified("abcd", 7, 0, 101, Frost::kJustifyCenter), 40);
  EXPECT_EQ(g.DrawStringJustified("abcd", 7, 0, 101, Frost::kJustifyRight), 40);
  // The value 5 gets no special placement and the text starts at the left edge, x = 7. The last
  // two arguments are a start and a length: 1 and 3 pick "bcd".
  EXPECT_EQ(g.DrawStringJustified("abcdef", 7, 0, 101, 5, true, 1, 3), 30);
  // Start 4 with length 9 runs past the six characters and is cut to "ef", 20 wide. With the draw
  // flag false the width is still returned but the font gets no call, hence three entries below.
  EXPECT_EQ(g.DrawStringJustified("abcdef", 7, 0, 101, 5, false, 4, 9), 20);
  EXPECT_EQ(font.drawn, (std::vector<Drawn>{{"abcd", 37, 0, Color::Black},
                                           {"abcd", 68, 0, Color::Black},
                                           {"bcd", 7, 0, Color::Black}}));
  // Widths are summed per segment around a colour code.
  EXPECT_EQ(g.DrawStringJustified("ab^102030^cd", 0, 0, 0, Frost::kJustifyLeft, false), 40);
  // Without a font there is nothing to measure with, and the width is 0.
  Frost::Graphics noFont;
  EXPECT_EQ(noFont.DrawStringJustified("abc", 0, 0, 10, Frost::kJustifyLeft), 0);
}

TEST(GraphicsTest, DrawImageClipsTranslatesAndChecksTheSource) {
  RecordingImage screen(100, 100);
  RecordingImage sprite(20, 10);
  Frost::Graphics g(&screen);
  g.Translate(5, 5);
  g.ClipToRect(0, 0, 50, 50);  // clip (5, 5, 50, 50)
  // Translated, the sprite spans x = -5 to 14. The clip begins at 5, so ten columns go and the
  // blit becomes position (5, 5) with source (10, 0, 10, 10).
  g.DrawImage(&sprite, -10, 0);
  g.DrawImage(&sprite, 0, 0, Rect(2, 3, 4, 5));
  // A source rectangle that leaves the 20 x 10 sprite rejects the whole blit, here because 2 + 19
  // = 21 exceeds 20. The float forms cut such a source instead.
  g.DrawImage(&sprite, 0, 0, Rect(2, 3, 19, 5));   // one past the right edge
  g.DrawImage(&sprite, 0, 0, Rect(-1, 0, 4, 5));   // before the left edge
  g.DrawImage(&sprite, 0, 0, Rect(0, -1, 4, 5));
  // In 32 bits 2 + INT32_MAX would wrap to a negative edge and pass a plain comparison, so the
  // bounds check has to hold for such sizes too.
  g.DrawImage(&sprite, 0, 0, Rect(2, 3, INT32_MAX, 5));  // edges past the int32 range
  g.DrawImage(&sprite, 0, 0, Rect(2, 3, 4, INT32_MAX - 1));
  g.DrawImage(&sprite, 60, 0);                     // outside the clip
  // Until this flag is set, blits carry white whatever the context's colour is.
  g.SetColorizeImages(true);
  g.SetColor(Color(1, 2, 3));
  // The position becomes (50, 53) and the clip ends at 55 on both axes, which leaves 5 columns and
  // 2 rows.
  g.DrawImage(&sprite, 45, 48);
  EXPECT_EQ(screen.blts, (std::vector<Blt>{{5, 5, Rect(10, 0, 10, 10), Color::White},
                                          {5, 5, Rect(2, 3, 4, 5), Color::White},
                                          {50, 53, Rect(0, 0, 5, 2), Color(1, 2, 3)}}));
}

TEST(GraphicsTest, TiledBlitsDrawWhatAsManyBlitsDraw) {
  // Tiles of 4 x 3 from (2, 1) of a 20 x 10 sprite, 5 across and 2 down, a step of (6, 4) apart.
  struct Case {
    const char* what;
    int32_t x, y, translate;
    // The clip is set before the translation and so is in screen coordinates; area is what
    // PlayInside is limited to.
    Rect clip, area;
    size_t ops;  // recorded: one operation where every tile lies inside the clip
  };
  // Tiles wholly outside the clip are not recorded. Columns start at 10, 16, 22, 28 and 34, so a
  // clip from x = 20 drops two and leaves 3 x 2 = 6 operations. From x = -8 the first column ends
  // at -5 and is dropped; the other four, in two rows, give 8.
  const Case cases[] = {
      {"inside the clip", 10, 10, 0, Rect(0, 0, 100, 100), Rect(15, 12, 9, 5), 1},
      {"translated", 10, 10, 7, Rect(0, 0, 100, 100), Rect(0, 0, 100, 100), 1},
      {"across the clip's edge", 10, 10, 0, Rect(20, 0, 80, 100), Rect(22, 11, 3, 3), 6},
      {"partly outside the screen", -8, 95, 0, Rect(0, 0, 100, 100), Rect(0, 90, 10, 10), 8},
  };
  const Rect source(2, 1, 4, 3);
  RecordingImage sprite(20, 10);
  for (const Case& c : cases) {
    const auto context = [&](RecordingImage* screen) {
      Frost::Graphics g(screen);
      g.ClipToRect(c.clip.x, c.clip.y, c.clip.width, c.clip.height);
      g.Translate(c.translate, c.translate);
      return g;
    };
    const auto oneByOne = [&](Frost::Graphics& g) {
      for (int row = 0; row < 2; ++row) {
        for (int column = 0; column < 5; ++column) g.DrawImage(&sprite, c.x + 6 * column, c.y + 4 * row, source);
      }
    };
    RecordingImage expected(100, 100), drawn(100, 100), played(100, 100), expectedInside(100, 100),
        playedInside(100, 100);
    Frost::Graphics plain = context(&expected);
    oneByOne(plain);
    Frost::Graphics direct = context(&drawn);
    direct.DrawImageTiled(&sprite, c.x, c.y, source, 5, 2, 6, 4);
    EXPECT_EQ(drawn.blts, expected.blts) << c.what;

    Frost::DrawList tiled;
    Frost::Graphics recording = context(&played);
    // While recording, the context must leave its screen alone: if it also drew, the list played
    // below would deliver the blits a second time.
    recording.RecordInto(&tiled, 0);
    recording.DrawImageTiled(&sprite, c.x, c.y, source, 5, 2, 6, 4);
    EXPECT_EQ(tiled.Ops().size(), c.ops) << c.what;
    Frost::Graphics::Play(tiled);
    EXPECT_EQ(played.blts, expected.blts) << c.what;
    // Target 0 is the number given to RecordInto. Pointing it at another image replays the same
    // list there, so playedInside starts without the blits of the full play.
    tiled.SetTarget(0, &playedInside);
    Frost::Graphics::PlayInside(tiled, c.area);

    Frost::DrawList single;
    // Single blits cut to the area serve as the reference: limiting a tiled operation must leave
    // the same blits as limiting its tiles one at a time.
    Frost::Graphics each = context(&expectedInside);
    each.RecordInto(&single, 0);
    oneByOne(each);
    Frost::Graphics::PlayInside(single, c.area);
    EXPECT_EQ(playedInside.blts, expectedInside.blts) << c.what;
  }

  // One tile more changes the area of all of them.
  RecordingImage screen(100, 100);
  Frost::DrawList three, four;
  for (auto [list, across] : {std::pair{&three, 3}, std::pair{&four, 4}}) {
    Frost::Graphics g(&screen);
    g.RecordInto(list, 0);
    g.DrawImageTiled(&sprite, 10, 10, source, across, 2, 6, 4);
  }
  Rect area;
  // The fourth column starts 18 to the right of the first and is 4 wide, so the area is 22 wide;
  // two rows make it 7 high.
  ASSERT_TRUE(four.ChangedArea(three, &area));
  EXPECT_EQ(area, Rect(10, 10, 3 * 6 + 4, 4 + 3));
}

TEST(GraphicsTest, PositionsAtTheEndsOfTheInt32RangeDrawNothing) {
  RecordingImage screen(100, 100);
  RecordingImage sprite(20, 10);
  Frost::Graphics g(&screen);
  // Adding 3 to INT32_MAX or -3 to INT32_MIN leaves the 32-bit range, and a wrapped sum would move
  // the position to the opposite end.
  g.Translate(3, -3);
  // INT32_MAX - 64 rounds up to 2^31 as a float, one past the range.
  for (const int32_t v : {INT32_MAX, INT32_MAX - 64, INT32_MIN}) {
    g.DrawImage(&sprite, v, 0);
    g.DrawImage(&sprite, 0, v);
    g.FillRect(v, v, 10, 10);
  }
  EXPECT_TRUE(screen.blts.empty());
  // Fills may still be passed on with an empty rectangle, so their sizes are checked and not their
  // number.
  for (const Rect& fill : screen.fills) EXPECT_TRUE(fill.IsEmpty());
  // An ordinary blit must still arrive, which shows that the empty list above is not due to a
  // context that draws nothing at all.
  g.DrawImage(&sprite, 10, 10);
  EXPECT_EQ(screen.blts.size(), 1u);
}

TEST(GraphicsTest, FloatFormsKeepFractionsAndCutTheirSources) {
  RecordingImage screen(100, 100);
  RecordingImage sprite(8, 6);
  Frost::Graphics g(&screen);
  g.Translate(3, 4);
  // The cut takes the two columns left of the sprite, but the position is not moved along with it:
  // it stays 0.75 + 3 = 3.75.
  g.DrawImageAtFloat(&sprite, 0.75f, -0.25f, Rect(-2, 0, 4, 4));
  // With no centre given, the turn is about half the sprite's size, (4, 3). The next call supplies
  // its own centre, (1, 2).
  g.DrawImageRotated(&sprite, 1.5f, 2.5f, 0.5);
  g.DrawImageRotated(&sprite, 1.5f, 2.5f, 0.5, 1, 2, nullptr);
  // The centre comes from the size before the cut: 5 / 2 = 2, although the 2 x 2 pixels left
  // inside the sprite would give 1.
  Rect part(6, 4, 5, 5);
  g.DrawImageRotated(&sprite, 0.0f, 0.0f, 0.5, &part);
  // Cutting the source from 9 rows to 6 leaves the destination at 30 x 20, which the last two
  // numbers of the recorded call hold for a stretch.
  g.DrawImageStretched(&sprite, Rect(10, 10, 30, 20), Rect(0, 0, 8, 9));
  g.DrawImageStretched(&sprite, Rect(10, 10, 30, 20), Rect(8, 0, 2, 2));  // nothing inside
  g.DrawImageAtFloat(&sprite, 0, 0, Rect(-5, 0, 5, 5));                   // nothing inside
  using Call = RecordingImage::FloatCall;
  EXPECT_EQ(screen.floats, (std::vector<Call>{{3.75f, 3.75f, Rect(0, 0, 2, 4), 0, 0},
                                             {4.5f, 6.5f, Rect(0, 0, 8, 6), 4, 3},
                                             {4.5f, 6.5f, Rect(0, 0, 8, 6), 1, 2},
                                             {3.0f, 4.0f, Rect(6, 4, 2, 2), 2, 2},
                                             {13.0f, 14.0f, Rect(0, 0, 8, 6), 30, 20}}));
}

// A frame is played after the drawing code has set the image draw scale back: each rotated blit
// takes the scale it was drawn with, and the area it may change grows with it.
TEST(GraphicsTest, RecordedRotatedBlitsKeepTheirDrawScale) {
  RecordingImage screen(200, 200);
  RecordingImage sprite(10, 10);
  // A sprite at five times its size at (x, 100), then one at its own size, as sprites are drawn.
  const auto record = [&](Frost::DrawList* list, float x) {
    Frost::Graphics g(&screen);
    g.RecordInto(list, 0);
    // Two scales within one list show whether an operation stores its own value; one that read the
    // global at play time would see 1 for both.
    ImageDrawScale = 5.0f;
    g.DrawImageRotated(&sprite, x, 100.0f, 0.5);
    ImageDrawScale = 1.0f;
    g.DrawImageRotated(&sprite, 20.0f, 20.0f, 0.5);
  };
  Frost::DrawList frame;
  record(&frame, 100.0f);
  Frost::Graphics::Play(frame);
  EXPECT_EQ(screen.rotatedScales, (std::vector<float>{5.0f, 1.0f}));
  EXPECT_EQ(ImageDrawScale, 1.0f);

  // The scaled sprite alone differs: its area holds the whole picture five times the size.
  Frost::DrawList moved;
  record(&moved, 101.0f);
  Rect area;
  ASSERT_TRUE(moved.ChangedArea(frame, &area));
  // Half the diagonal of the sprite is hypot(5, 5) = 7.07. Five times that is 35.4, rounded up to
  // 36, which holds the picture at whatever angle it is turned.
  const int reach = static_cast<int>(std::ceil(5.0 * std::hypot(5.0, 5.0)));
  // The centre is the moved position plus half the sprite's size, (101 + 5, 100 + 5), so the
  // square starts at (70, 69) and is 72 on a side.
  const Rect picture(106 - reach, 105 - reach, 2 * reach, 2 * reach);
  // Intersecting with the picture tests that the area contains it while allowing the area to be
  // larger.
  EXPECT_EQ(area.Intersection(picture), picture) << area.x << "," << area.y << " " << area.width << "x" << area.height;
}

TEST(GraphicsTest, FillRectSkipsAlphaZeroAndPassesEmptyClips) {
  RecordingImage screen(50, 50);
  Frost::Graphics g(&screen);
  g.SetColor(Color(0, 0, 0, 0));
  g.FillRect(0, 0, 10, 10);
  g.SetColor(Color::White);
  g.FillRect(40, 40, 20, 20);
  // This fill lies wholly off the screen yet still reaches the image, as a zero rectangle, so an
  // image has to accept empty fills.
  g.FillRect(60, 60, 5, 5);
  EXPECT_EQ(screen.fills, (std::vector<Rect>{Rect(40, 40, 10, 10), Rect(0, 0, 0, 0)}));
  g.ClipToRect(100, 100, 5, 5);
  EXPECT_EQ(g.GetClip(), Rect());
}

TEST(GraphicsTest, CelSelection) {
  struct Case {
    int32_t rows, columns, cel;
    bool drawn;
    Rect source;
  };
  // With one row the cel number moves across, 2 x 10 = 20 in x; with one column it moves down,
  // giving y = 20. A strip of four has cels 0 to 3, so 4 and -1 draw nothing.
  const Case cases[] = {
      {1, 4, 2, true, Rect(20, 0, 10, 40)},
      {4, 1, 2, true, Rect(0, 20, 40, 10)},
      {1, 4, 4, false, Rect()},
      {4, 1, 4, false, Rect()},
      {1, 4, -1, false, Rect()},
  };
  for (const Case& c : cases) {
    RecordingImage screen(200, 200);
    RecordingImage strip(c.columns == 4 ? 40 : 40, 40);
    strip.SetCels(c.rows, c.columns);
    Frost::Graphics g(&screen);
    g.DrawImageCel(&strip, 0, 0, c.cel);
    // A wrong count ends the test here, which keeps index 0 below valid.
    ASSERT_EQ(screen.blts.size(), c.drawn ? 1u : 0u) << c.rows << "x" << c.columns << " " << c.cel;
    if (c.drawn) {
      EXPECT_EQ(screen.blts[0].source, c.source);
    }
  }
  RecordingImage screen(200, 200);
  RecordingImage grid(40, 40);
  grid.SetCels(4, 4);
  Frost::Graphics g(&screen);
  // In the two-number form the column comes first: column 1, row 2 starts at (10, 20).
  g.DrawImageCel(&grid, 0, 0, 1, 2);
  g.DrawImageCelMaxHeight(&grid, 0, 0, 3, 3, 4);
  // The limit can shorten a cel but not widen it: 30 leaves the width at 10. The limit of 0 below
  // draws nothing, so four calls give three blits.
  g.DrawImageCelMaxWidth(&grid, 0, 0, 0, 0, 30);
  g.DrawImageCelMaxWidth(&grid, 0, 0, 0, 0, 0);
  EXPECT_EQ(screen.blts, (std::vector<Blt>{{0, 0, Rect(10, 20, 10, 10), Color::White},
                                          {0, 0, Rect(30, 30, 10, 4), Color::White},
                                          {0, 0, Rect(0, 0, 10, 10), Color::White}}));
}

TEST(GraphicsTest, WrappedText) {
  FakeFont font;
  Frost::Graphics g;
  g.SetFont(&font);
  int32_t widest = -1;
  // Lines start at ascent - padding = 7 and step by the font's spacing, 14.
  int32_t height = g.DrawStringWrapped(Rect(0, 100, 35, 0), "abcdefgh", -1, Frost::kJustifyLeft,
                                       &widest);
  // Three characters fit in 35 and a fourth does not; with no space to break at, the word itself
  // is split.
  EXPECT_EQ(font.drawn, (std::vector<Drawn>{{"abc", 0, 107, Color::Black},
                                           {"def", 0, 121, Color::Black},
                                           {"gh", 0, 135, Color::Black}}));
  EXPECT_EQ(widest, 30);
  EXPECT_EQ(height, 4 + 7 + 3 * 14 - 14);

  font.drawn.clear();
  g.DrawStringWrapped(Rect(0, 0, 100, 0), "a\nb", 20, Frost::kJustifyLeft);
  EXPECT_EQ(font.drawn, (std::vector<Drawn>{{"a", 0, 7, Color::Black}, {"b", 0, 27, Color::Black}}));

  font.drawn.clear();
  // "ab  " takes 40 of 45 and c would make it 50, so the line breaks at the second space and keeps
  // the first.
  g.DrawStringWrapped(Rect(0, 0, 45, 0), "ab  cd ef", -1, Frost::kJustifyLeft);
  // The line ends at the last break candidate; the spaces after it are skipped.
  EXPECT_EQ(font.drawn, (std::vector<Drawn>{{"ab ", 0, 7, Color::Black},
                                           {"cd", 0, 21, Color::Black},
                                           {"ef", 0, 35, Color::Black}}));

  // Colour codes take no room and do not outlast the call.
  font.drawn.clear();
  g.SetColor(Color(9, 9, 9));
  // The letters a, b and c exactly fill the 30. The d goes to the next line and is still red,
  // since a code's colour carries over line ends within the call.
  g.DrawStringWrapped(Rect(0, 0, 30, 0), "ab^FF0000^c d", -1, Frost::kJustifyLeft);
  EXPECT_EQ(font.drawn, (std::vector<Drawn>{{"ab", 0, 7, Color(9, 9, 9)},
                                           {"c", 20, 7, Color(255, 0, 0)},
                                           {"d", 0, 21, Color(255, 0, 0)}}));
  EXPECT_EQ(g.GetColor(), Color(9, 9, 9));

  // A short code at the end stops at the end of the text.
  font.drawn.clear();
  g.DrawStringWrapped(Rect(0, 0, 100, 0), std::string("ab^12"), -1, Frost::kJustifyLeft);
  EXPECT_EQ(font.drawn, (std::vector<Drawn>{{"ab", 0, 7, Color(9, 9, 9)}}));
}

TEST(GraphicsTest, LayoutOfRandomTextsStaysInsideTheText) {
  // Texts thick with carets, newlines and spaces, in narrow and wide rectangles; under the
  // sanitizers any read past a text is an error. Every drawn piece is a piece of the text.
  std::mt19937 random(5);
  const std::string alphabet = "^^^^ \n\nab0F";
  for (int trial = 0; trial < 2000; ++trial) {
    std::string text;
    int length = trial % 23;
    for (int i = 0; i < length; ++i) {
      text += alphabet[random() % alphabet.size()];
    }
    FakeFont font;
    Frost::Graphics g;
    g.SetFont(&font);
    // Casting before subtracting keeps the arithmetic signed, so widths run from -5 to 54 and
    // include negative ones.
    int32_t width = static_cast<int32_t>(random() % 60) - 5;
    int32_t widest = 0;
    int32_t height = g.DrawStringWrapped(Rect(0, 0, width, 0), text, -1,
                                         static_cast<int32_t>(random() % 3) - 1, &widest);
    // With no lines the height is 4 + 7 - 14 = -3, so a negative result is accepted.
    EXPECT_GE(height, 4 + 7 - 14) << text;
    EXPECT_GE(widest, 0);
    // Start and length run from -2 to 22, falling before, inside and past texts of 0 to 22
    // characters.
    g.DrawStringJustified(text, 0, 0, width, 0, true, static_cast<int32_t>(random() % 25) - 2,
                          static_cast<int32_t>(random() % 25) - 2);
    for (const Drawn& piece : font.drawn) {
      for (char c : piece.text) {
        EXPECT_NE(alphabet.find(c), std::string::npos) << text;
      }
    }
  }
}

TEST(GraphicsTest, MeasureWrappedHeight) {
  FakeFont font;
  Frost::Graphics g;
  g.SetFont(&font);
  g.SetColorCodes(false);
  // Empty text has no lines, so one spacing is taken off and none added.
  EXPECT_EQ(g.MeasureWrappedHeight(100, "", -1), 4 + 8 - 1 - 14);
  int32_t widest = 0;
  // The measuring context honours colour codes whatever this one's flag.
  EXPECT_EQ(g.MeasureWrappedHeight(100, "ab^FF0000^cd ef", 10, &widest), 4 + 7);
  // Seven visible characters make 70 and fit on one line of 100; counted with its code, the text
  // would be 150 wide and wrap.
  EXPECT_EQ(widest, 70);
}

}  // namespace
