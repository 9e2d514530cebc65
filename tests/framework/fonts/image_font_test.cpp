// Image fonts: layer selection and rescaling, metrics, kerning, and drawing through the glyph pool.
#include "framework/fonts/image_font.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "font_test_support.h"

namespace {

using fonttest::BltRecord;
using fonttest::RecordingImage;
using fonttest::U;

const char* const kFont =
    "SetDefaultPointSize 10;\n"
    "CreateLayer Main;\n"
    "LayerSetImage Main 'glyphs';\n"
    "LayerSetAscent Main 15;\n"
    "Define Chars ('A', 'V', 'x', '\xE9');\n"
    "LayerSetImageMap Main Chars ((0, 0, 10, 20), (10, 0, 12, 20), (22, 0, 5, 20), (27, 0, 3, 10));\n"
    "LayerSetCharWidths Main Chars (10, 12, 5, 9);\n"
    "LayerSetKerningPairs Main ('AV') (-2);\n"
    "LayerSetSpacing Main 1;\n";

class ImageFontTest : public testing::Test {
 protected:
  ImageFontTest() { host_.AddFlatImage("fonts/glyphs", 40, 20, 0xFF80C040); }
  ~ImageFontTest() override { TextExtraSpacing = 0; }

  std::unique_ptr<Frost::ImageFont> Load(const std::string& text) {
    folder_.Write("fonts/test.txt", text);
    auto font = std::make_unique<Frost::ImageFont>(&host_, "fonts/test.txt");
    EXPECT_TRUE(font->GetFontData()->IsLoaded()) << testing::PrintToString(host_.errors);
    return font;
  }
  // Draws and returns the blits the destination received.
  std::vector<BltRecord> Draw(Frost::ImageFont& font, const std::string& text, int32_t* width = nullptr,
                              const Color& color = Color::White) {
    RecordingImage target(1 << 20, 200);
    Frost::Graphics g(&target);
    font.DrawStringWithRects(&g, 100, 50, text, color, g.GetClip(), nullptr, width);
    return target.blits;
  }

  fonttest::FontFolder folder_;
  fonttest::StubHost host_;
};

TEST_F(ImageFontTest, KerningAndSpacingApplyBetweenCharacters) {
  auto font = Load(kFont);
  EXPECT_EQ(font->CharWidth('A'), 10);
  EXPECT_EQ(font->CharWidthKerned('V', 'A'), 12 + 1 - 2);
  EXPECT_EQ(font->StringWidth("AV"), 10 + 12 - 1);
  TextExtraSpacing = 3;
  EXPECT_EQ(font->StringWidth("AV"), 10 + 12 - 1 + 2 * 3);
  TextExtraSpacing = 0;
  int32_t width = 0;
  const auto blits = Draw(*font, "AV", &width);
  ASSERT_EQ(blits.size(), 2u);
  EXPECT_EQ(blits[0].x, 100);
  EXPECT_EQ(blits[1].x, 100 + 10 - 1);
  EXPECT_EQ(blits[0].y, 50 - 15);
  EXPECT_EQ(blits[1].sourceRect, Rect(10, 0, 12, 20));
  // The last character has no following one: no spacing after it.
  EXPECT_EQ(width, 10 - 1 + 12);
  EXPECT_EQ(font->GetAscent(), 15);
  EXPECT_EQ(font->GetHeight(), 20);
}

TEST_F(ImageFontTest, LowerOrdersDrawUnderEveryGlyphOfHigherOrders) {
  auto font = Load(std::string(kFont) +
                   "CreateLayerFrom Shadow Main;\n"
                   "LayerSetBaseOrder Shadow -1;\n"
                   "LayerSetOffset Shadow (2, 2);\n"
                   "LayerSetColorMult Shadow (0, 0, 0, 0.5);\n");
  const auto blits = Draw(*font, "AVx", nullptr, Color(200, 100, 50, 255));
  ASSERT_EQ(blits.size(), 6u);
  // Shadows of all three first (offset by 2), then the main glyphs.
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(blits[i].y, 50 - 15 + 2) << i;
    EXPECT_EQ(blits[i].color, Color(0, 0, 0, 127)) << i;
    EXPECT_EQ(blits[i + 3].y, 50 - 15) << i;
    EXPECT_EQ(blits[i + 3].color, Color(200, 100, 50, 255)) << i;
  }
  EXPECT_EQ(blits[0].x, blits[3].x + 2);
  EXPECT_LT(blits[3].x, blits[4].x);
}

TEST_F(ImageFontTest, OrdersBeyondTheBucketsClampToTheEnds) {
  auto font = Load(std::string(kFont) + "LayerSetCharOrders Main ('A', 'V', 'x', '\xE9') (300, 127, -300, -128);\n");
  const auto blits = Draw(*font, "AVx\xE9");
  ASSERT_EQ(blits.size(), 4u);
  // Bucket 0 holds x and the last glyph in queue order, bucket 255 holds A and V.
  const std::vector<Rect> expected = {Rect(22, 0, 5, 20), Rect(27, 0, 3, 10), Rect(0, 0, 10, 20), Rect(10, 0, 12, 20)};
  for (size_t i = 0; i < 4; ++i) EXPECT_EQ(blits[i].sourceRect, expected[i]) << i;
}

TEST_F(ImageFontTest, ThePoolHoldsAtMost4096DrawsAndThePenStopsThere) {
  auto font = Load(std::string(kFont) + "CreateLayerFrom Second Main;\n");
  int32_t width = 0;
  const auto blits = Draw(*font, std::string(3000, 'x'), &width);
  EXPECT_EQ(blits.size(), 4096u);
  EXPECT_EQ(width, 2048 * (5 + 1));
  // The pool starts again with every string.
  EXPECT_EQ(Draw(*font, "xx").size(), 4u);
}

TEST_F(ImageFontTest, HighBytesIndexTheTablesAsUnsigned) {
  auto font = Load(std::string(kFont) + "SetCharMap ('\xFF') ('\xE9');\n");
  EXPECT_EQ(font->CharWidth('\xE9'), 9);
  EXPECT_EQ(font->CharWidth('\xFF'), 9);
  EXPECT_EQ(font->StringWidth("\xE9\xE9\x80"), 9 + 10 + 1);
  const auto blits = Draw(*font, "\xE9\x80");
  // 0x80 has no rectangle: its empty glyph is not drawn.
  ASSERT_EQ(blits.size(), 1u);
  EXPECT_EQ(blits[0].sourceRect, Rect(27, 0, 3, 10));
}

TEST_F(ImageFontTest, ALayerDrawnForAnotherPointSizeIsRescaled) {
  auto font = Load(std::string(kFont) + "LayerSetPointSize Main 10;\n");
  EXPECT_EQ(font->GetActiveLayers()[0]->glyphImage, font->GetFontData()->FindLayer("Main")->image);
  font->SetPointSize(12);
  EXPECT_EQ(font->CharWidth('A'), 12);
  EXPECT_EQ(font->CharWidth('V'), 14);  // 1.2 x 12, truncated
  EXPECT_EQ(font->GetAscent(), 18);
  EXPECT_EQ(font->GetHeight(), 24);
  const auto& active = *font->GetActiveLayers()[0];
  ASSERT_NE(active.ownedImage, nullptr);
  EXPECT_TRUE(active.ownedImage->IsPalettized());
  EXPECT_EQ(active.ownedImage->GetWidth(), 12 + 14 + 6 + 3);
  EXPECT_EQ(active.ownedImage->GetHeight(), 24);
  EXPECT_EQ(active.sourceRects[U('V')], Rect(12, 0, 14, 24));
  // The glyphs were stretched into place (opaque); below the last, shorter glyph nothing was.
  EXPECT_EQ(active.ownedImage->PixelAt(13) >> 24, 0xFFu);
  EXPECT_EQ(active.ownedImage->PixelAt(23 * 35 + 31) >> 24, 0xFFu);
  EXPECT_EQ(active.ownedImage->PixelAt(23 * 35 + 34), 0u);
  const auto blits = Draw(*font, "AV");
  ASSERT_EQ(blits.size(), 2u);
  EXPECT_EQ(blits[0].source, active.ownedImage.get());
  EXPECT_EQ(blits[0].y, 50 - 18);
  EXPECT_EQ(blits[1].x, 100 + 12 + 1 * 0 - 1);  // trunc(1.2 x (1 - 2)) = -1
  // A scale rescales an unscaled layer too; copies keep their own rescaled image.
  font->SetScale(2.0);
  EXPECT_EQ(font->CharWidth('x'), 12);
  std::unique_ptr<Frost::Font> copy(font->Duplicate());
  font.reset();
  EXPECT_EQ(copy->CharWidth('x'), 12);
  EXPECT_EQ(copy->StringWidth("AV"), 24 + 28 - 2);
}

TEST_F(ImageFontTest, RescaledGlyphImagesStayWithinTheFontsBudget) {
  // At point size 2000 the Main layer's glyphs (30 x 20 pixels side by side) would need an image of
  // 6000 x 4000 pixels, past what a font's rescaled images may have: that layer's glyphs stay
  // undrawn, while a layer drawn for point size 1000 is still rescaled (60 x 40).
  auto font = Load(std::string(kFont) + "LayerSetPointSize Main 10;\nCreateLayerFrom Small Main;\n"
                                        "LayerSetPointSize Small 1000;\n");
  font->SetPointSize(2000);
  EXPECT_EQ(font->CharWidth('A'), 2000);
  ASSERT_EQ(font->GetActiveLayers().size(), 2u);
  const auto& main = *font->GetActiveLayers()[0];
  const auto& small = *font->GetActiveLayers()[1];
  ASSERT_NE(main.ownedImage, nullptr);
  EXPECT_EQ(main.ownedImage->GetWidth(), 0);
  ASSERT_NE(small.ownedImage, nullptr);
  EXPECT_EQ(small.ownedImage->GetWidth(), 60);
  EXPECT_EQ(small.ownedImage->GetHeight(), 40);
  const auto blits = Draw(*font, "A");
  ASSERT_EQ(blits.size(), 1u);
  EXPECT_EQ(blits[0].source, small.ownedImage.get());
}

TEST_F(ImageFontTest, LayersAreChosenByPointRangeAndTags) {
  auto font = Load(std::string(kFont) +
                   "CreateLayerFrom Big Main;\nLayerPointRange Big 10 -1;\nLayerSetCharWidths Big ('x') (50);\n"
                   "CreateLayerFrom Bold Main;\nLayerRequireTags Bold ('bold');\nLayerSetCharWidths Bold ('x') (60);\n"
                   "LayerExcludeTags Main ('Bold');\n");
  EXPECT_EQ(font->CharWidth('x'), 50);
  font->SetPointSize(9);
  EXPECT_EQ(font->CharWidth('x'), 5);
  font->SetPointSize(100);
  EXPECT_EQ(font->CharWidth('x'), 50);
  EXPECT_TRUE(font->AddTag("bold"));
  EXPECT_TRUE(font->HasTag("BoLd"));
  EXPECT_FALSE(font->AddTag("BOLD"));
  EXPECT_EQ(font->CharWidth('x'), 60);
  EXPECT_EQ(font->GetActiveLayers().size(), 2u);  // Big and Bold; Main excludes the tag
  EXPECT_TRUE(font->RemoveTag("Bold"));
  EXPECT_FALSE(font->RemoveTag("bold"));
  EXPECT_EQ(font->GetActiveLayers().size(), 2u);  // rebuilt only when measured
  EXPECT_EQ(font->CharWidth('x'), 50);
  EXPECT_EQ(font->GetActiveLayers().size(), 2u);  // Main and Big
}

TEST_F(ImageFontTest, ColoursAreModulatedAddedAndCapped) {
  auto font = Load(std::string(kFont) + "LayerSetColorMult Main (0.5, 1, 1, 1);\nLayerSetColorAdd Main (0, 0.5, 0, 0);\n");
  const auto blits = Draw(*font, "A", nullptr, Color(200, 200, 10, 128));
  ASSERT_EQ(blits.size(), 1u);
  EXPECT_EQ(blits[0].color, Color(127 * 200 / 255, 255, 10, 128));
}

// Only the part of a glyph that holds pixels other than transparent black is drawn, where it
// lies in the glyph's rectangle; a blank glyph is not drawn; the rectangles handed back stay the
// glyphs' whole ones; new pixels in the glyph image are followed.
TEST_F(ImageFontTest, OnlyTheDrawnPartOfEachGlyphIsBlitted) {
  auto font = Load(kFont);
  auto* image = dynamic_cast<Frost::MemoryImage*>(font->GetFontData()->FindLayer("Main")->image);
  ASSERT_NE(image, nullptr);
  auto paint = [&](int32_t left, int32_t top, int32_t right, int32_t bottom, uint32_t argb) {
    std::vector<uint32_t> pixels(40 * 20, 0);
    for (int32_t y = top; y < bottom; ++y) {
      for (int32_t x = left; x < right; ++x) pixels[static_cast<size_t>(y * 40 + x)] = argb;
    }
    image->SetBits(pixels.data(), 40, 20);
  };
  // A's pixels at columns 2..5 and rows 4..10 of its rectangle (0, 0, 10, 20); V's rectangle
  // (10, 0, 12, 20) holds a pixel of alpha 0 but a colour, which an additive draw would add.
  paint(2, 4, 6, 11, 0x80FFFFFF);
  image->GetBits()[3 * 40 + 21] = 0x00102030;
  image->OnBitsChanged();
  RecordingImage target(1 << 20, 200);
  Frost::Graphics g(&target);
  std::vector<Rect> rects;
  font->DrawStringWithRects(&g, 100, 50, "AVx", Color::White, g.GetClip(), &rects, nullptr);
  ASSERT_EQ(target.blits.size(), 2u);  // x's rectangle is blank
  EXPECT_EQ(target.blits[0].sourceRect, Rect(2, 4, 4, 7));
  EXPECT_EQ(target.blits[0].x, 100 + 2);
  EXPECT_EQ(target.blits[0].y, 50 - 15 + 4);
  EXPECT_EQ(target.blits[1].sourceRect, Rect(21, 3, 1, 1));
  EXPECT_EQ(target.blits[1].x, 100 + 10 - 1 + 11);
  EXPECT_EQ(rects, (std::vector<Rect>{Rect(100, 35, 10, 20), Rect(109, 35, 12, 20), Rect(122, 35, 5, 20)}));

  paint(0, 0, 40, 20, 0xFF000000);
  const auto blits = Draw(*font, "A");
  ASSERT_EQ(blits.size(), 1u);
  EXPECT_EQ(blits[0].sourceRect, Rect(0, 0, 10, 20));
}

TEST_F(ImageFontTest, AFontThatFailedToLoadMeasuresNothingAndDrawsNothing) {
  folder_.Write("fonts/bad.txt", "CreateLayer Main;\nNoSuchCommand;\n");
  Frost::ImageFont font(&host_, "fonts/bad.txt");
  EXPECT_FALSE(font.GetFontData()->IsLoaded());
  EXPECT_EQ(font.StringWidth("abc"), 0);
  int32_t width = 7;
  EXPECT_TRUE(Draw(font, "abc", &width).empty());
  EXPECT_EQ(width, 0);
}

TEST_F(ImageFontTest, WidthFileFontsMeasureTheirStrip) {
  Frost::MemoryImage strip(nullptr);
  strip.Create(20, 8);
  folder_.Write("strip.txt", "3 7\na 4\nb 5\n");
  Frost::ImageFont font(&strip, "strip.txt");
  EXPECT_EQ(font.StringWidth("aB "), 4 + 5 + 3);
  EXPECT_EQ(font.GetAscent(), 7);
  EXPECT_EQ(font.GetHeight(), 8);
}

// Drawn at two billion times its layer's size, a font's rescale is refused: its glyph rectangles,
// side by side, reach past the int32 range, as do its advances. Drawing and laying out text with
// them, and its metrics, draw nothing and measure up to the int32 end, without overflowing.
TEST_F(ImageFontTest, GlyphsBeyondTheInt32RangeAreLaidOutWithoutOverflowAndNotDrawn) {
  auto font = Load(
      "SetDefaultPointSize 2000000000;\nCreateLayer Main;\nLayerSetImage Main 'glyphs';\n"
      "LayerSetPointSize Main 1;\nDefine Chars ('A', 'B');\n"
      "LayerSetImageMap Main Chars ((0, 0, 1, 1), (1, 0, 1, 1));\nLayerSetCharWidths Main Chars (1, 1);\n"
      "LayerSetAscent Main 1;\nLayerSetAscentPadding Main -1;\nLayerSetLineSpacingOffset Main 1;\n");
  const auto& active = *font->GetActiveLayers()[0];
  ASSERT_NE(active.ownedImage, nullptr);
  EXPECT_EQ(active.ownedImage->GetWidth(), 0);
  EXPECT_EQ(active.sourceRects[U('B')], Rect(2000000000, 0, 2000000000, 2000000000));
  EXPECT_EQ(font->StringWidth("AB"), INT32_MAX);
  EXPECT_EQ(font->GetLineSpacing(), INT32_MAX);

  RecordingImage target(1 << 20, 200);
  Frost::Graphics g(&target);
  g.SetFont(font.get());
  g.DrawString("AB", 100, 50);
  g.SetColorCodes(true);
  EXPECT_EQ(g.DrawStringJustified("A^ff0000xB", -100, 50, -5, Frost::kJustifyRight, true, 0, -1), INT32_MAX);
  EXPECT_EQ(g.DrawStringJustified("A^ff0000xB", 100, 50, -5, Frost::kJustifyCenter, true, 0, -1), INT32_MAX);
  // Each line holds one glyph: two do not fit in the int32 range.
  int32_t widest = 0;
  g.DrawStringWrapped(Rect(0, 0, INT32_MAX, 100), "AB\nBA", -1, Frost::kJustifyLeft, &widest);
  EXPECT_EQ(widest, 2000000000);
  widest = 0;
  g.MeasureWrappedHeight(INT32_MAX, "AAAA", -1, &widest);
  EXPECT_EQ(widest, 2000000000);
  EXPECT_TRUE(target.blits.empty());
}

// A string drawn again is not laid out again, yet every change that the layout depends on shows in
// the next draw: another string, colour or extra spacing, and a change of the font's scale, point
// size or tags (its layers) or of its glyph images' pixels. Each draw equals that of a font loaded
// afresh with the same change, which has laid out nothing before.
TEST_F(ImageFontTest, ADrawAfterAChangeEqualsAFreshFontsDraw) {
  const std::string descriptor = std::string(kFont) +
                                 "LayerSetPointSize Main 10;\n"
                                 "CreateLayerFrom Bold Main;\nLayerRequireTags Bold ('bold');\n"
                                 "LayerSetOffset Bold (3, 1);\nLayerSetColorMult Bold (0.5, 0.5, 0.5, 1);\n";
  // A's pixels only in columns 2..5 of its rectangle: its drawn part shrinks.
  const auto repaint = [](Frost::ImageFont& font) {
    auto* image = dynamic_cast<Frost::MemoryImage*>(font.GetFontData()->FindLayer("Main")->image);
    ASSERT_NE(image, nullptr);
    std::vector<uint32_t> pixels(40 * 20, 0);
    for (int32_t y = 0; y < 20; ++y) {
      for (int32_t x = 2; x < 6; ++x) pixels[static_cast<size_t>(y * 40 + x)] = 0xFFFFFFFF;
    }
    image->SetBits(pixels.data(), 40, 20);
  };
  struct Case {
    const char* name;
    std::string text;
    Color color;
    int32_t spacing;
    std::function<void(Frost::ImageFont&)> change;
  };
  const Color white = Color::White;
  const std::vector<Case> cases = {
      {"string", "AVx", white, 0, nullptr},
      {"colour", "AV", Color(10, 20, 30, 40), 0, nullptr},
      {"extra spacing", "AV", white, 3, nullptr},
      {"scale", "AV", white, 0, [](Frost::ImageFont& f) { f.SetScale(2.0); }},
      {"point size", "AV", white, 0, [](Frost::ImageFont& f) { f.SetPointSize(15); }},
      {"tag", "AV", white, 0, [](Frost::ImageFont& f) { f.AddTag("bold"); }},
      {"glyph pixels", "AV", white, 0, repaint},
  };
  // What a blit shows, whichever font's image it comes from.
  const auto seen = [](const std::vector<BltRecord>& blits) {
    std::vector<std::vector<int64_t>> out;
    for (const BltRecord& b : blits) {
      out.push_back({b.x, b.y, b.sourceRect.x, b.sourceRect.y, b.sourceRect.width, b.sourceRect.height,
                     b.color.red, b.color.green, b.color.blue, b.color.alpha, b.drawMode,
                     b.source->GetWidth(), b.source->GetHeight()});
    }
    return out;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto font = Load(descriptor);
    const auto before = seen(Draw(*font, "AV"));
    EXPECT_EQ(seen(Draw(*font, "AV")), before);
    auto fresh = Load(descriptor);
    if (c.change) {
      c.change(*font);
      c.change(*fresh);
    }
    TextExtraSpacing = c.spacing;
    int32_t width = 0;
    int32_t freshWidth = 0;
    const auto after = seen(Draw(*font, c.text, &width, c.color));
    const auto expected = seen(Draw(*fresh, c.text, &freshWidth, c.color));
    TextExtraSpacing = 0;
    EXPECT_NE(expected, before);
    EXPECT_EQ(after, expected);
    EXPECT_EQ(width, freshWidth);
    // Drawn once more, from what the font kept.
    TextExtraSpacing = c.spacing;
    EXPECT_EQ(seen(Draw(*font, c.text, nullptr, c.color)), expected);
    TextExtraSpacing = 0;
  }
}

}  // namespace
