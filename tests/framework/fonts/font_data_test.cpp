// Loading font descriptors: the commands, the value rules and the error texts.
#include "framework/fonts/font_data.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "font_test_support.h"
#include "framework/fonts/image_font.h"

namespace {

using fonttest::ErrorText;
using fonttest::U;

// Each test writes a descriptor into a test folder and loads it through a stub host, which records
// the images asked for and the errors shown. The host outlives the single loads, so its records
// add up within a test until they are cleared.
class FontDataTest : public testing::Test {
 protected:
  // The size matters: the out-of-bounds cases below are measured against these 40 by 20 pixels.
  FontDataTest() { host_.AddImage("fonts/glyphs", 40, 20); }

  // Loads `text` as fonts/test.txt into a fresh font data.
  bool Load(const std::string& text) {
    folder_.Write("fonts/test.txt", text);
    // A font data takes only one load, so each call needs a new one. This frees the previous one,
    // and layers fetched from it must not be used afterwards.
    data_ = std::make_unique<Frost::FontData>();
    return data_->LoadDescriptor(&host_, "fonts/test.txt");
  }
  // The name is looked up without regard to case. The reference holds until the next Load.
  Frost::FontLayer& Layer(const std::string& name) {
    Frost::FontLayer* layer = data_->FindLayer(name);
    EXPECT_NE(layer, nullptr) << name;
    return *layer;
  }
  std::string Define(const std::string& name) {
    const Frost::DataElement* define = data_->FindDefine(name);
    return define == nullptr ? "<none>" : Frost::DataElementText(*define);
  }
  // The error texts, each with the prefix and location of `path`.
  std::vector<std::string> Errors(const std::vector<std::string>& messages, int line, const std::string& statement) {
    // One statement can report several messages; they share its line and text and are listed in
    // the order they are shown.
    std::vector<std::string> texts;
    // A statement holds the newline after the previous ";".
    for (const std::string& m : messages) texts.push_back(ErrorText("fonts/test.txt", m, line, "\n" + statement));
    return texts;
  }

  // Members are destroyed in reverse order, so the font data goes while the host it was loaded
  // through still exists.
  fonttest::FontFolder folder_;
  fonttest::StubHost host_;
  std::unique_ptr<Frost::FontData> data_;
};

const char* const kBase =
    "SetDefaultPointSize 20;\n"
    "CreateLayer Main;\n"
    "LayerSetImage Main 'glyphs';\n";

TEST_F(FontDataTest, ACompleteDescriptorBuildsItsLayer) {
  // Order matters in this text: a define must exist before a command names it, and the layer needs
  // its image before its image map.
  ASSERT_TRUE(Load(std::string(kBase) +
                   "# glyphs A, B and a space\n"
                   "Define Chars ('A', 'B', ' ');\n"
                   "CreateHorzSpanRectList Rects (0, 2, 0, 18) (10, 12, 5);\n"
                   "LayerSetImageMap Main Chars Rects;\n"
                   "LayerSetCharWidths Main Chars (11, 13, 6);\n"
                   "LayerSetCharOffsets Main ('A') ((1, -2));\n"
                   "LayerSetCharOrders Main ('B') (3);\n"
                   "LayerSetKerningPairs Main ('AB', 'BA') (-2, 300);\n"
                   "LayerSetAscent Main 15; LayerSetAscentPadding Main 2; LayerSetLineSpacingOffset Main -1;\n"
                   "LayerSetSpacing Main 1; LayerSetBaseOrder Main -4; LayerSetDrawMode Main 1;\n"
                   "LayerSetPointSize Main 20; LayerPointRange Main 10 -1;\n"
                   "LayerSetOffset Main (3, 4);\n"
                   "LayerSetColorMult Main (1, 0.5, 0, 1); LayerSetColorAdd Main (0, 0, 0.2, 0);\n"
                   "layerrequiretags main ('bold', 'Big'); LayerExcludeTags MAIN ('small');\n"
                   "SetCharMap ('a', 'b') ('A', 'B');\n"))
      << testing::PrintToString(host_.errors);
  EXPECT_TRUE(host_.errors.empty());
  EXPECT_TRUE(data_->IsLoaded());
  EXPECT_EQ(data_->GetDefaultPointSize(), 20);
  // The descriptor says only 'glyphs'; the path is completed with the descriptor's own folder.
  EXPECT_EQ(host_.loads, std::vector<std::string>{"fonts/glyphs"});
  const Frost::FontLayer& main = Layer("main");
  ASSERT_NE(main.image, nullptr);
  EXPECT_TRUE(static_cast<Frost::MemoryImage*>(main.image)->IsPalettized());
  // Chars and Rects are paired by position. The spans lie side by side from x = 0, so the widths
  // 10, 12 and 5 put the glyphs at 0, 10 and 22, with the y of 2 and height of 18 shared.
  EXPECT_EQ(main.chars[U('A')].imageRect, Rect(0, 2, 10, 18));
  EXPECT_EQ(main.chars[U('B')].imageRect, Rect(10, 2, 12, 18));
  EXPECT_EQ(main.chars[U(' ')].imageRect, Rect(22, 2, 5, 18));
  // The character width is set apart from the rectangle: B is 12 pixels wide in the image but has
  // a width of 13.
  EXPECT_EQ(main.chars[U('B')].width, 13);
  EXPECT_EQ(main.chars[U('A')].offsetX, 1);
  EXPECT_EQ(main.chars[U('A')].offsetY, -2);
  EXPECT_EQ(main.chars[U('B')].order, 3);
  EXPECT_EQ(main.chars[U('A')].kerning[U('B')], -2);
  EXPECT_EQ(main.chars[U('B')].kerning[U('A')], 44);  // 300 as a signed byte
  // The offsets were set after the image map: the default height was taken without them.
  EXPECT_EQ(main.defaultHeight, 18);
  EXPECT_EQ(main.ascent, 15);
  EXPECT_EQ(main.ascentPadding, 2);
  EXPECT_EQ(main.lineSpacingOffset, -1);
  EXPECT_EQ(main.spacing, 1);
  EXPECT_EQ(main.baseOrder, -4);
  EXPECT_EQ(main.drawMode, 1);
  EXPECT_EQ(main.pointSize, 20);
  EXPECT_EQ(main.minPointSize, 10);
  EXPECT_EQ(main.maxPointSize, -1);
  EXPECT_EQ(main.offsetX, 3);
  EXPECT_EQ(main.offsetY, 4);
  // Colour parts are given from 0 to 1 and scaled by 255 with the fraction dropped: 0.5 gives
  // 127.5 and so 127, while 0.2 gives 51.
  EXPECT_EQ(main.colorMult, Color(255, 127, 0, 255));
  EXPECT_EQ(main.colorAdd, Color(0, 0, 51, 0));
  // Tags are stored in upper case, whatever case the descriptor uses. Command and layer names
  // ignore case as well, as "layerrequiretags main" shows.
  EXPECT_EQ(main.requiredTags, (std::vector<std::string>{"BOLD", "BIG"}));
  EXPECT_EQ(main.excludedTags, std::vector<std::string>{"SMALL"});
  // A character with no entry in the map stands for itself.
  EXPECT_EQ(data_->MapChar('a'), 'A');
  EXPECT_EQ(data_->MapChar('c'), 'c');
  // A second load is refused.
  EXPECT_FALSE(data_->LoadDescriptor(&host_, "fonts/test.txt"));
}

TEST_F(FontDataTest, DefinesAndDereferencing) {
  // Names are resolved when their statement runs, and their values are taken then. The later
  // "Define abc" therefore replaces ABC, since case is ignored, but changes neither the offset nor
  // the copies made from it.
  ASSERT_TRUE(Load(std::string(kBase) +
                   "Define ABC (1, 2);\n"
                   "LayerSetOffset Main ABC;\n"
                   "Define Copy ABC;\n"
                   "Define Nested (ABC, 'x', \"y\", 3);\n"
                   "Define Quoted 'a''b';\n"
                   "Define Word hello;\n"
                   "Define abc (5, 6);\n"
                   "CreateHorzSpanRectList R (0, 0, 0, 20) (3, 4);\n"
                   "Define Widths (2, 2); CreateHorzSpanRectList Spans (5, 1, 99, 7) Widths;\n"));
  EXPECT_EQ(Layer("Main").offsetX, 1);
  EXPECT_EQ(Layer("Main").offsetY, 2);
  EXPECT_EQ(Define("copy"), "(1, 2)");
  // Inside a list, names are replaced by their values and strings lose their quotes. A string that
  // is the whole value keeps its quotes and its doubled quote, as Quoted shows below.
  EXPECT_EQ(Define("NESTED"), "((1, 2), x, y, 3)");
  EXPECT_EQ(Define("Quoted"), "'a''b'");
  // A bare word that names no define is kept as the value itself. Inside a list the same word
  // would be an error.
  EXPECT_EQ(Define("Word"), "hello");
  // Redefined: the copy keeps the old value.
  EXPECT_EQ(Define("ABC"), "(5, 6)");
  EXPECT_EQ(Define("Copy"), "(1, 2)");
  // Span lists: the rectangle's own width is not used.
  EXPECT_EQ(Define("R"), "((0, 0, 3, 20), (3, 0, 4, 20))");
  // The first span starts at x = 5 and the next at 5 + 2 = 7; the 99 appears nowhere. The widths
  // come from a define here, not from a list in place.
  EXPECT_EQ(Define("Spans"), "((5, 1, 2, 7), (7, 1, 2, 7))");

  // The font reads the same file, which the Load above left in the folder. It answers an unknown
  // name with an empty string.
  Frost::ImageFont font(&host_, "fonts/test.txt");
  EXPECT_EQ(font.GetDefine("nested"), "((1, 2), x, y, 3)");
  EXPECT_EQ(font.GetDefine("Quoted"), "'a''b'");
  EXPECT_EQ(font.GetDefine("none"), "");
}

TEST_F(FontDataTest, ErrorsCarryTheirTextAndStopLoading) {
  struct Case {
    std::string statement;
    std::vector<std::string> messages;
  };
  // When a name inside a parameter can't be resolved, that message comes first and the command's
  // own type error second; Define reports only the first. The rectangles miss the 40 by 20 image
  // narrowly: 0 + 41 is past 40, 15 + 6 = 21 is past 20, and -1 starts before the left edge.
  const Case cases[] = {
      {"LayerSetOffset Main UNDEF", {"Unable to Dereference \"UNDEF\"", "Invalid Paramater Type"}},
      {"LayerSetOffset Main (1, UNDEF)", {"Unable to Dereference \"UNDEF\"", "Invalid Paramater Type"}},
      {"Define X (1, UNDEF)", {"Unable to Dereference \"UNDEF\""}},
      {"Define 1x 5", {"Invalid Paramater Type"}},
      {"Define (a) 5", {"Invalid Paramater Type"}},
      {"LayerSetAscent Other 5", {"Undefined Layer", "Invalid Paramater Type"}},
      {"LayerSetAscent Main five", {"Invalid Paramater Type"}},
      {"LayerSetAscent Main +5", {"Invalid Paramater Type"}},
      {"LayerSetAscent Main", {"Invalid Number of Parameters"}},
      {"LayerSetOffset Main (1, 2, 3)", {"Invalid Paramater Type"}},
      {"LayerSetOffset Main 5", {"Invalid Paramater Type"}},
      {"LayerSetCharWidths Main ('a', 'b') (1)", {"List Size Mismatch"}},
      {"LayerSetImageMap Main ('a') ((0, 0, 41, 5))", {"Image rectangle out of bounds"}},
      {"LayerSetImageMap Main ('a') ((0, 15, 5, 6))", {"Image rectangle out of bounds"}},
      {"LayerSetImageMap Main ('a') ((-1, 0, 5, 5))", {"Image rectangle out of bounds"}},
      {"LayerSetImageMap Main ('a') ((0, 0, 5))", {"Invalid Paramater Type"}},
      {"LayerSetImage Main 'missing'", {"Failed to Load Image"}},
      {"(LayerSetAscent) Main 5", {"Missing Command"}},
      {"LayerSetSize Main 5", {"Unknown Command"}},
      {"SetCharMap ('a', 'bc') ('A', 'B')", {"Invalid Paramater Type"}},
      {"LayerSetKerningPairs Main ('AVX') (1)", {"Invalid Paramater Type"}},
      {"CreateHorzSpanRectList R (0, 0, 20) (1)", {"Invalid Paramater Type"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.statement);
    // Without this the errors of the earlier cases would still be in the list compared below.
    host_.errors.clear();
    // The layer made after the failing statement is the probe: it must not exist, since nothing
    // past the failure may run.
    EXPECT_FALSE(Load(std::string(kBase) + c.statement + ";\nCreateLayer After;\n"));
    // The whole list is compared, so an extra message fails the case as well.
    EXPECT_EQ(host_.errors, Errors(c.messages, 4, c.statement));
    // Loading stopped at the failing statement; what was made before stays.
    EXPECT_FALSE(data_->IsLoaded());
    EXPECT_NE(data_->FindLayer("Main"), nullptr);
    EXPECT_EQ(data_->FindLayer("After"), nullptr);
  }
}

TEST_F(FontDataTest, SomeErrorsLetTheStatementRunOrSucceed) {
  // An open quote swallows the rest of the file: no statement ends, nothing fails.
  ASSERT_TRUE(Load(std::string(kBase) + "LayerSetAscent Main 7 'x;\nCreateLayer B;\n"));
  EXPECT_TRUE(host_.errors.empty());
  // The statement that would make B lies inside the open quote.
  EXPECT_EQ(data_->FindLayer("B"), nullptr);
  // A syntax error is shown and the statement still runs with the tokens read before it. Outside
  // quotes the splitter takes a backslash as it is, the tokeniser as an escape: this quote stays open.
  EXPECT_TRUE(Load(std::string(kBase) + "Define Q a\\'';\n"));
  EXPECT_EQ(host_.errors, Errors({"Unterminated Single Quotes"}, 4, "Define Q a\\''"));
  // The value keeps both quotes: the escaped one as a plain character and the second as the start
  // of the string that never closed.
  EXPECT_EQ(Define("Q"), "a''");
  host_.errors.clear();
  EXPECT_TRUE(Load(std::string(kBase) + "LayerSetOffset Main (8, 9;\n"));
  EXPECT_EQ(host_.errors, Errors({"Unterminated List"}, 4, "LayerSetOffset Main (8, 9"));
  // The list is closed at the end of the statement with what it holds, so the command gets (8, 9)
  // as if the bracket were there.
  EXPECT_EQ(Layer("Main").offsetY, 9);

  // A layer name that is taken: the error is shown, a nameless layer is added, loading goes on.
  host_.errors.clear();
  // The new name differs from its source only in case, so it counts as taken.
  EXPECT_TRUE(Load(std::string(kBase) + "LayerSetAscent Main 3;\nCreateLayerFrom MAIN Main;\nCreateLayer B;\n"));
  EXPECT_EQ(host_.errors, Errors({"Layer Already Exists"}, 5, "CreateLayerFrom MAIN Main"));
  // The three are Main, the nameless copy and B, in the order they were made.
  ASSERT_EQ(data_->GetLayers().size(), 3u);
  // The nameless layer is still a full copy of its source, with its ascent and its image.
  EXPECT_EQ(data_->GetLayers()[1]->ascent, 3);
  EXPECT_EQ(data_->GetLayers()[1]->image, Layer("Main").image);
  EXPECT_EQ(data_->FindLayer("Main"), data_->GetLayers()[0].get());

  // Character entries of the wrong length: the others take effect, then the type error.
  host_.errors.clear();
  // Widths go by position, so 'd' gets 3 even though the two-character 'bc' before it is passed
  // over.
  EXPECT_FALSE(Load(std::string(kBase) + "LayerSetCharWidths Main ('a', 'bc', 'd') (1, 2, 3);\n"));
  EXPECT_EQ(Layer("Main").chars[U('a')].width, 1);
  EXPECT_EQ(Layer("Main").chars[U('d')].width, 3);
  // The bad entry gives one error for the statement, shown even though the other widths were set.
  EXPECT_EQ(host_.errors.size(), 1u);
}

TEST_F(FontDataTest, ImageMapNeedsAnImageAndSetsTheDefaultHeight) {
  EXPECT_FALSE(Load("CreateLayer Main;\nLayerSetImageMap Main ('a') ((0, 0, 1, 1));\n"));
  EXPECT_EQ(host_.errors, Errors({"Layer image not set"}, 2, "LayerSetImageMap Main ('a') ((0, 0, 1, 1))"));
  ASSERT_TRUE(Load(std::string(kBase) +
                   "LayerSetCharOffsets Main ('a', 'b') ((0, 5), (0, -3));\n"
                   "LayerSetImageMap Main ('a', 'b') ((0, 0, 40, 10), (0, 0, 1, 20));\n"));
  // The default height is the lowest point any mapped glyph reaches, offset included: a ends at 5
  // + 10 = 15 and b at -3 + 20 = 17. The offsets count because they were set before the image map.
  EXPECT_EQ(Layer("Main").defaultHeight, 17);
}

TEST_F(FontDataTest, LayerImagesResolveAgainstTheDescriptorFolderAndLoadOnce) {
  host_.AddImage("fonts/sub/other", 4, 4);
  ASSERT_TRUE(Load(std::string(kBase) +
                   "CreateLayer Shadow;\nLayerSetImage Shadow \"glyphs\";\n"
                   "Define Other 'sub/other';\nCreateLayer Third;\nLayerSetImage Third Other;\n"));
  // Three layers set an image but only two loads happen, because Shadow names the image Main
  // already has. Quote style makes no difference.
  EXPECT_EQ(host_.loads, (std::vector<std::string>{"fonts/glyphs", "fonts/sub/other"}));
  // Both layers point to the same image object, so a change to its pixels would show in both.
  EXPECT_EQ(Layer("Shadow").image, Layer("Main").image);
  EXPECT_EQ(Layer("Third").image->GetWidth(), 4);
}

TEST_F(FontDataTest, AMissingFileFailsWithoutAMessage) {
  // A file that can't be read is reported by the return value alone.
  Frost::FontData data;
  EXPECT_FALSE(data.LoadDescriptor(&host_, "fonts/none.txt"));
  EXPECT_TRUE(host_.errors.empty());
  // Without an application errors are not shown.
  folder_.Write("bad.txt", "Bad;");
  Frost::FontData quiet;
  // The unknown command still makes the load fail; with a null host the error just has nowhere to
  // go.
  EXPECT_FALSE(quiet.LoadDescriptor(nullptr, "bad.txt"));
}

TEST_F(FontDataTest, SelfDoublingDefinesAreRefused) {
  std::string text = "Define A (1);\n";
  // Each step at least doubles the define, so 40 of them would need over 10^12 items. The load has
  // to fail by a limit long before memory runs out.
  for (int i = 0; i < 40; ++i) text += "Define A (A, A);\n";
  EXPECT_FALSE(Load(text));
  ASSERT_FALSE(host_.errors.empty());
  // Only part of the last error is compared, because the step at which the limit strikes is not
  // fixed here.
  EXPECT_NE(host_.errors.back().find("Invalid Paramater Type"), std::string::npos);
}

TEST_F(FontDataTest, LayersAndDefinedItemsHaveLimits) {
  // Each layer holds the tables of 256 characters, whatever its statement's size.
  std::string layers;
  for (int i = 0; i < 257; ++i) layers += "CreateLayer L" + std::to_string(i) + ";\n";
  EXPECT_FALSE(Load(layers));
  EXPECT_EQ(data_->GetLayers().size(), 256u);
  ASSERT_FALSE(host_.errors.empty());
  EXPECT_EQ(host_.errors.back(), Errors({"Too Many Layers"}, 257, "CreateLayer L256")[0]);

  // A define of 49,150 items may be copied under four more names, not a fifth; a name defined
  // anew gives its items back.
  std::string copies = "Define A (1);\n";
  // A step turns n items into 2n + 2, two copies plus the two lists that hold them: 1 becomes 4,
  // then 10, and 49,150 after 14 steps.
  for (int i = 0; i < 14; ++i) copies += "Define A (A, A);\n";
  // A to E hold five times 49,150 items. Setting B to 1 frees one share, which F then takes, so
  // the total is back at about five shares and G would be the sixth.
  copies += "Define B A;\nDefine C A;\nDefine D A;\nDefine E A;\nDefine B 1;\nDefine F A;\n";
  ASSERT_TRUE(Load(copies)) << testing::PrintToString(host_.errors);
  EXPECT_FALSE(Load(copies + "Define G A;\n"));
  ASSERT_FALSE(host_.errors.empty());
  EXPECT_EQ(host_.errors.back(), Errors({"Invalid Paramater Type"}, 22, "Define G A")[0]);
  EXPECT_EQ(Define("G"), "<none>");
}

TEST_F(FontDataTest, TheDefaultHeightOfAnOffsetAtTheEndOfTheRangeStaysThere) {
  ASSERT_TRUE(Load(std::string(kBase) + "LayerSetCharOffsets Main ('A') ((0, 2147483647));\n"
                                        "LayerSetImageMap Main ('A') ((0, 0, 10, 20));\n"));
  // The sum 2147483647 + 20 doesn't fit in 32 bits. It stops at the largest value instead of
  // wrapping to a negative height.
  EXPECT_EQ(Layer("Main").defaultHeight, INT32_MAX);
}

TEST_F(FontDataTest, WidthFilesBuildOneLayerAndMapMissingCases) {
  Frost::MemoryImage strip(nullptr);
  strip.Create(30, 12);
  // The first line gives the width of the space and the ascent. Each later line gives a character
  // and its width, and the glyphs lie next to each other in the strip in that order.
  folder_.Write("widths.txt", "4 10\na 5\nb 6\nC 7\n");
  Frost::FontData data;
  ASSERT_TRUE(data.LoadWidthFile(&strip, "widths.txt"));
  const Frost::FontLayer* layer = data.FindLayer("");
  ASSERT_NE(layer, nullptr);
  // The layer points to the caller's strip, not to a copy, so the strip must live as long as the
  // layer is used.
  EXPECT_EQ(layer->image, &strip);
  EXPECT_EQ(layer->ascent, 10);
  EXPECT_EQ(layer->defaultHeight, 12);
  EXPECT_EQ(layer->chars[U(' ')].width, 4);
  // Each glyph starts where the last one ended, at 0, 5 and 5 + 6 = 11, and is as tall as the
  // strip. The space takes no room in the strip.
  EXPECT_EQ(layer->chars[U('a')].imageRect, Rect(0, 0, 5, 12));
  EXPECT_EQ(layer->chars[U('b')].imageRect, Rect(5, 0, 6, 12));
  EXPECT_EQ(layer->chars[U('C')].imageRect, Rect(11, 0, 7, 12));
  // A letter listed in one case only is also used for the other: A is drawn as a, and c as C. The
  // letter d is listed in neither case and stays itself.
  EXPECT_EQ(data.MapChar('A'), 'a');
  EXPECT_EQ(data.MapChar('B'), 'b');
  EXPECT_EQ(data.MapChar('c'), 'C');
  EXPECT_EQ(data.MapChar('d'), 'd');
  // As with descriptors, a font data that is loaded refuses another file.
  EXPECT_FALSE(data.LoadWidthFile(&strip, "widths.txt"));

  folder_.Write("negative.txt", "4 10\na 5\nb -6\nc 7\n");
  Frost::FontData negative;
  // One negative width refuses the whole file, although the line before it was good.
  EXPECT_FALSE(negative.LoadWidthFile(&strip, "negative.txt"));
  EXPECT_FALSE(negative.IsLoaded());
  Frost::FontData missing;
  EXPECT_FALSE(missing.LoadWidthFile(&strip, "none.txt"));
}

TEST_F(FontDataTest, WidthFileGlyphsEndWhereTheStripEnds) {
  Frost::MemoryImage strip(nullptr);
  strip.Create(30, 12);
  // 9966666669 wraps to 1,376,732,077 as an int; a glyph never reaches past the strip's 30 pixels.
  folder_.Write("huge.txt", "5 2 D 9966666669");
  folder_.Write("past.txt", "4 10\na 20\nb 20\nc 5\n");
  Frost::FontData huge;
  ASSERT_TRUE(huge.LoadWidthFile(&strip, "huge.txt"));
  // The glyph is cut to the strip's 30 pixels, and its width is cut with it.
  EXPECT_EQ(huge.FindLayer("")->chars[U('D')].imageRect, Rect(0, 0, 30, 12));
  EXPECT_EQ(huge.FindLayer("")->chars[U('D')].width, 30);
  Frost::FontData past;
  ASSERT_TRUE(past.LoadWidthFile(&strip, "past.txt"));
  const Frost::FontLayer* layer = past.FindLayer("");
  // Glyph b would run from 20 to 40 and keeps the 10 pixels up to the strip's end. Nothing is left
  // for c, which starts at 30 with a width of 0 but does not fail the load.
  EXPECT_EQ(layer->chars[U('b')].imageRect, Rect(20, 0, 10, 12));
  EXPECT_EQ(layer->chars[U('c')].imageRect, Rect(30, 0, 0, 12));
  EXPECT_EQ(layer->chars[U('c')].width, 0);

  // Drawn, the string advances by what the strip holds.
  Frost::ImageFont font(&strip, "huge.txt");
  // The d has no entry of its own and is measured as D, so the string is 4 times 30 wide.
  EXPECT_EQ(font.StringWidth("DdDd"), 120);
  Frost::MemoryImage target(nullptr);
  target.Create(64, 16);
  Frost::Graphics g(&target);
  int32_t width = 0;
  font.DrawStringWithRects(&g, 4, 10, std::string(200, 'D'), Color::White, g.GetClip(), nullptr, &width);
  // All 200 glyphs of 30 pixels count, although the target is only 64 pixels wide. The width is
  // the full advance, neither cut by the clip nor including the starting x of 4.
  EXPECT_EQ(width, 6000);
}

}  // namespace
