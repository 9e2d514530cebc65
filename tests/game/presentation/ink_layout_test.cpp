// The ink of the hovered menu items and of the bonus stock panel, as the game draws them from the real
// data set. A hovered item is drawn letter by letter with the page's tighter spacing of its layer:
// the letters' own ink (the glyphs of the font's letter layer, without the glow drawn under them)
// must neither touch nor overlap, and the words must keep a gap of at least a space less that
// spacing. The stock panel's icons and counts are found in the pixels the panel draws: each inside
// the screen, clear of its edges, and none over another.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "capturing_font.h"
#include "data_set_screen_test_support.h"
#include "framework/fonts/font_data.h"
#include "framework/fonts/image_font.h"
#include "framework/graphics/graphics.h"
#include "framework/graphics/memory_image.h"
#include "game/data/game_state.h"
#include "game/interface/menus.h"
#include "game/interface/resource_tables.h"
#include "game/logic/oscillators.h"
#include "game/presentation/counters.h"
#include "game/presentation/game_app.h"
#include "game/presentation/ui_draw.h"

namespace {

// Ink rectangle; right and bottom exclusive, empty when right <= left.
struct Ink {
  int left = 0, top = 0, right = 0, bottom = 0;
  std::string what;
  bool Empty() const { return right <= left || bottom <= top; }
  void Add(int x, int y) {
    if (Empty()) {
      left = x, top = y, right = x + 1, bottom = y + 1;
      return;
    }
    left = std::min(left, x), top = std::min(top, y), right = std::max(right, x + 1), bottom = std::max(bottom, y + 1);
  }
};

std::ostream& operator<<(std::ostream& out, const Ink& b) {
  return out << b.what << " (" << b.left << ", " << b.top << ")-(" << b.right << ", " << b.bottom << ")";
}

bool Overlap(const Ink& a, const Ink& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// The ink of `c` in the letter layer of `font` (the layer drawn at order 0 in the context's mode,
// over the glow or shadow), drawn with its point at (x, y): the font's own placement of the glyph
// and the opaque pixels of its image.
Ink LetterInk(Frost::ImageFont* font, char c, int x, int y) {
  Ink ink;
  ink.what = std::string("'") + c + "'";
  std::vector<Rect> rects;
  font->DrawStringWithRects(nullptr, x, y, std::string(1, c), Color::White, Rect(0, 0, 800, 600), &rects, nullptr);
  const auto& layers = font->GetActiveLayers();
  const unsigned char mapped = font->GetFontData()->MapChar(static_cast<unsigned char>(c));
  for (size_t k = 0; k < layers.size() && k < rects.size(); ++k) {
    const Frost::FontLayer& layer = *layers[k]->baseLayer;
    if (layer.baseOrder != 0 || layer.drawMode != -1) continue;
    auto* image = dynamic_cast<Frost::MemoryImage*>(layers[k]->glyphImage);
    EXPECT_NE(image, nullptr);
    if (image == nullptr) continue;
    const Rect& source = layers[k]->sourceRects[mapped];
    for (int sy = 0; sy < source.height; ++sy) {
      for (int sx = 0; sx < source.width; ++sx) {
        const size_t i = static_cast<size_t>(source.y + sy) * static_cast<size_t>(image->GetWidth()) + static_cast<size_t>(source.x + sx);
        if ((image->PixelAt(i) >> 24) != 0) ink.Add(rects[k].x + sx, rects[k].y + sy);
      }
    }
  }
  return ink;
}

class InkLayoutTest : public DataSetScreenTest {
 protected:
  Frost::GameApp& app() { return scene_->app(); }

  // Draws `page` with item `item` under the pointer, as the board does, and checks the ink of the
  // item's letters in the hovered layer.
  void CheckHoveredItem(MenuDefinition* page, int item) {
    CurrentMenuPage = page;
    MenuStartAnimation(0);
    const MenuHitBox& box = page->items[item].hitBox[0];
    Game.PointerX = (box.left + box.right) / 2;
    Game.PointerY = (box.top + box.bottom) / 2;
    UiDrawList list;
    BuildMenuPageDrawList(&list);
    ASSERT_EQ(page->hover, item);
    const int hoverFont = page->fonts[kMenuLayers - 1];
    auto* font = app().fontTable[hoverFont];
    ASSERT_NE(font, nullptr);
    const std::string text = page->items[item].text;
    std::vector<const UiDrawOp*> letters;
    for (const UiDrawOp& op : list) {
      if (op.kind == UiDrawOp::kText && op.index == hoverFont) letters.push_back(&op);
    }
    ASSERT_EQ(letters.size(), text.size()) << text;
    const int wordGap = font->CharWidth(' ') + page->letterSpacing[kMenuLayers - 1];
    SCOPED_TRACE(testing::Message() << '"' << text << "\" hovered, words at least " << wordGap << " apart");
    std::vector<Ink> inks;
    std::vector<bool> wordStart;
    bool afterSpace = false;
    for (const UiDrawOp* op : letters) {
      ASSERT_EQ(op->text.size(), 1u);
      if (op->text[0] == ' ') {
        afterSpace = true;
        continue;
      }
      inks.push_back(LetterInk(font, op->text[0], op->x, op->y));
      EXPECT_FALSE(inks.back().Empty()) << inks.back();
      wordStart.push_back(afterSpace);
      afterSpace = false;
    }
    for (size_t i = 0; i < inks.size(); ++i) {
      for (size_t j = i + 1; j < inks.size(); ++j) EXPECT_FALSE(Overlap(inks[i], inks[j])) << inks[i] << " overlaps " << inks[j];
    }
    for (size_t i = 1; i < inks.size(); ++i) {
      const int gap = inks[i].left - inks[i - 1].right;
      if (wordStart[i]) {
        EXPECT_GE(gap, wordGap) << "between the words at " << inks[i - 1] << " and " << inks[i];
      } else {
        EXPECT_GE(gap, 1) << inks[i - 1] << " touches " << inks[i];
      }
    }
  }
};

TEST_F(InkLayoutTest, HoveredMenuItemsKeepTheirLettersAndWordsApart) {
  for (MenuDefinition* page : {&MainMenuPage, &PauseMenuPage, &LevelMapPage, &InGameMenuPage}) {
    for (int item = page->firstSelectable; item < page->count && item < kMenuItemCount; ++item) {
      if (page->items[item].text[0] == '\0') continue;
      CheckHoveredItem(page, item);
      ResetMenuPages();
    }
  }
}

// The panel's pixels in the band of each stock slot, with the counts drawn and without them.
TEST_F(InkLayoutTest, StockIconsAndCountsLieOnTheScreenApart) {
  constexpr int kSlots = 3;
  constexpr int kIconY[kSlots] = {560, 480, 400};  // the icons' centres
  constexpr int kBand = 40;                        // half the icons' spacing
  constexpr int kEdge = 8;                         // clear of the screen's edges, as the counts' right edge is
  ClearOscillators();
  Game.StockAxes = Game.StockFireLines = Game.StockBombs = 99;  // two digits, the widest the game shows in play
  Game.AxeMode = 0;
  Game.HoveredHudItem = -1;
  for (int32_t& hover : Game.StockHover) hover = 0;
  auto draw = [&](Frost::MemoryImage* image) {
    image->Create(800, 600);
    ASSERT_NE(image->GetBits(), nullptr);
    Frost::Graphics g(image);
    DrawBonusStockPanel(&g);
  };
  Frost::MemoryImage all(nullptr), icons(nullptr);
  draw(&all);
  // The counts' font replaced by one that draws nothing: the icons alone.
  Frost::ImageFont* countFont = app().fontTable[kFontBabyM16];
  app().fontTable[kFontBabyM16] = new CapturingFont(countFont, kFontBabyM16, nullptr);
  draw(&icons);
  delete app().fontTable[kFontBabyM16];
  app().fontTable[kFontBabyM16] = countFont;
  std::vector<Ink> boxes;
  for (int slot = 0; slot < kSlots; ++slot) {
    Ink icon, count;
    icon.what = "icon " + std::to_string(slot);
    count.what = "count " + std::to_string(slot);
    for (int y = kIconY[slot] - kBand; y < std::min(600, kIconY[slot] + kBand); ++y) {
      for (int x = 0; x < 800; ++x) {
        const uint32_t a = all.GetBits()[y * 800 + x], b = icons.GetBits()[y * 800 + x];
        if ((b >> 24) != 0) icon.Add(x, y);
        if (a != b) count.Add(x, y);
      }
    }
    for (const Ink* ink : {&icon, &count}) {
      EXPECT_FALSE(ink->Empty()) << *ink;
      EXPECT_TRUE(ink->left >= kEdge && ink->top >= kEdge && ink->right <= 800 - kEdge && ink->bottom <= 600 - kEdge)
          << *ink << " is not clear of the screen's edges";
      boxes.push_back(*ink);
    }
  }
  for (size_t i = 0; i < boxes.size(); ++i) {
    for (size_t j = i + 1; j < boxes.size(); ++j) EXPECT_FALSE(Overlap(boxes[i], boxes[j])) << boxes[i] << " overlaps " << boxes[j];
  }
}

}  // namespace
