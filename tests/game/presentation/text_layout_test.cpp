// The texts of every dialog and menu page against the frames, panels and lettering of the art they
// stand on. The boxes come from the layout the game draws with (the dialogs' draw lists, the menu
// pages' letters, the texts the screens draw) and the metrics of the data set's fonts: from a text's
// point, its width across and the font's ascent and descent up and down. Every box lies inside its
// frame (within the panel's rim) and no two overlap.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "capturing_font.h"
#include "data_set_screen_test_support.h"
#include "framework/fonts/image_font.h"
#include "framework/graphics/graphics.h"
#include "game/data/game_state.h"
#include "game/data/profile.h"
#include "game/interface/dialogs.h"
#include "game/interface/menus.h"
#include "game/interface/resource_tables.h"
#include "game/presentation/counters.h"
#include "game/presentation/game_app.h"
#include "game/presentation/screens.h"
#include "game/presentation/ui_draw.h"
#include "tools/kivra-art/art_layout.h"

namespace {

namespace layout = art::layout;

struct Box {
  int left, top, right, bottom;  // right and bottom exclusive
  std::string what;
};

std::ostream& operator<<(std::ostream& out, const Box& b) {
  return out << '"' << b.what << "\" (" << b.left << ", " << b.top << ")-(" << b.right << ", " << b.bottom << ")";
}

bool Overlap(const Box& a, const Box& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

Box FromRect(const layout::Rect& r, const std::string& what) { return {r.left, r.top, r.right, r.bottom, what}; }

// Every box inside `frame`, `rim` pixels clear of its edges.
void ExpectInside(const std::vector<Box>& boxes, const Box& frame, int rim) {
  for (const Box& b : boxes) {
    EXPECT_TRUE(b.left >= frame.left + rim && b.top >= frame.top + rim && b.right <= frame.right - rim &&
                b.bottom <= frame.bottom - rim)
        << b << " is not inside " << frame;
  }
}

void ExpectApart(const std::vector<Box>& a, const std::vector<Box>& b) {
  for (const Box& x : a) {
    for (const Box& y : b) EXPECT_FALSE(Overlap(x, y)) << x << " overlaps " << y;
  }
}

void ExpectApart(const std::vector<Box>& boxes) {
  for (size_t i = 0; i < boxes.size(); ++i) {
    for (size_t j = i + 1; j < boxes.size(); ++j) EXPECT_FALSE(Overlap(boxes[i], boxes[j])) << boxes[i] << " overlaps " << boxes[j];
  }
}

class TextLayoutTest : public DataSetScreenTest {
 protected:
  void SetUp() override {
    DataSetScreenTest::SetUp();
    Game.PointerX = -100;
    Game.PointerY = -100;
  }
  void TearDown() override {
    StopCapture();
    DataSetScreenTest::TearDown();
  }

  Frost::GameApp& app() { return scene_->app(); }

  // The box of `text` drawn in font `font` with its point (baseline) at (x, y).
  Box TextBox(unsigned font, const std::string& text, int x, int y, int spacing = 0) {
    Frost::Font* f = app().TableFont(font);
    EXPECT_NE(f, nullptr);
    if (f == nullptr) return {x, y, x, y, text};
    TextExtraSpacing = spacing;
    const int width = app().StringWidth(font, text.c_str());
    TextExtraSpacing = 0;
    return {x, y - f->GetAscent(), x + width, y + f->GetDescent(), text};
  }

  // The visible panel of a dialog's frame, from its tiles and the art's insets.
  Box DialogPanel(const DialogDefinition& d) {
    const auto w = [&](int image) { return app().GetCelWidth(static_cast<unsigned>(image)); };
    const auto h = [&](int image) { return app().GetCelHeight(static_cast<unsigned>(image)); };
    const int right = d.x + w(200) + d.middleColumns * w(201) + w(202);
    const int bottom = d.y + h(200) + d.middleRows * h(203) + h(206);
    return {d.x + layout::kDialogPanelSide, d.y + layout::kDialogPanelTop, right - layout::kDialogPanelSide,
            bottom - layout::kDialogPanelBottom, "dialog panel"};
  }

  std::vector<Box> DialogTexts(DialogDefinition* d) {
    UiDrawList list;
    BuildDialogDrawList(d, &list);
    std::vector<Box> boxes;
    for (const UiDrawOp& op : list) {
      if (op.kind != UiDrawOp::kText || op.text.empty()) continue;
      boxes.push_back(TextBox(static_cast<unsigned>(op.index), op.text, op.x, op.y, op.spacing));
    }
    return boxes;
  }

  // The items of a menu page as laid out, in the font of `layer` (0 normal, 1 pressed, 2 hovered).
  std::vector<Box> MenuTexts(MenuDefinition* page, int layer) {
    MenuLayout(page);
    std::vector<Box> boxes;
    for (int i = 0; i < page->count && i < kMenuItemCount; ++i) {
      const MenuItem& item = page->items[i];
      if (item.text[0] == '\0') continue;
      const unsigned font = static_cast<unsigned>(page->fonts[layer]);
      const int x = static_cast<int>(item.letters[0].x[layer]), y = static_cast<int>(item.letters[0].y[layer]);
      Box b = TextBox(font, item.text, x, y);
      // Letters are placed one by one with the page's spacing after each.
      b.right += page->letterSpacing[layer] * (static_cast<int>(std::strlen(item.text)) - 1);
      boxes.push_back(b);
    }
    return boxes;
  }

  // Puts fonts that record their texts into the table; StopCapture puts the data set's back.
  void StartCapture() {
    for (unsigned n = 0; n < kFontTableSize; ++n) {
      real_[n] = app().fontTable[n];
      if (real_[n] != nullptr) app().fontTable[n] = new CapturingFont(real_[n], n, &captured_);
    }
    capturing_ = true;
  }
  void StopCapture() {
    if (!capturing_) return;
    for (unsigned n = 0; n < kFontTableSize; ++n) {
      if (real_[n] == nullptr) continue;
      delete app().fontTable[n];
      app().fontTable[n] = real_[n];
    }
    capturing_ = false;
  }
  // The boxes of the texts drawn by `draw`.
  template <typename Draw>
  std::vector<Box> DrawnTexts(Draw draw) {
    captured_.clear();
    StartCapture();
    Frost::Graphics g(&screen_);
    draw(&g);
    StopCapture();
    std::vector<Box> boxes;
    for (const CapturingFont::Text& t : captured_) boxes.push_back(TextBox(t.font, t.text, t.x, t.y));
    return boxes;
  }

  std::vector<CapturingFont::Text> captured_;
  Frost::ImageFont* real_[kFontTableSize] = {};
  bool capturing_ = false;
};

DialogDefinition* const kDialogs[] = {&OptionsDialog,      &HighScoresDialog,   &ArcadeHighScoresDialog, &ResetHighScoresDialog,
                                      &HelpDialog,         &LevelResultsDialog, &ContinueGameDialog,     &NewPlayerDialog,
                                      &SelectPlayerDialog, &DeletePlayerDialog, &CongratulationsDialog,  &CreditsDialog};

TEST_F(TextLayoutTest, EveryDialogsTextsLieInsideItsPanelApart) {
  for (DialogDefinition* d : kDialogs) {
    ResetDialogs();
    d->open = 1;
    RecomputeDialogFocus();
    SCOPED_TRACE(testing::Message() << "dialog at (" << d->x << ", " << d->y << ")");
    const std::vector<Box> texts = DialogTexts(d);
    EXPECT_GT(texts.size(), 2u);
    ExpectInside(texts, DialogPanel(*d), layout::kPanelRim);
    ExpectApart(texts);
  }
}

TEST_F(TextLayoutTest, MainMenuItemsLieInsideTheirPanelClearOfTheLogoAndTheWelcomeLine) {
  std::vector<Box> items[kMenuLayers];
  for (int layer = 0; layer < kMenuLayers; ++layer) {
    SCOPED_TRACE(testing::Message() << "layer " << layer);
    items[layer] = MenuTexts(&MainMenuPage, layer);
    ASSERT_EQ(items[layer].size(), 6u);
    ExpectInside(items[layer], FromRect(layout::kMainMenuPanel, "main menu panel"), layout::kPanelRim);
  }
  // One item pressed or hovered at a time: its letters stay clear of the others at rest.
  for (int layer = 0; layer < kMenuLayers; ++layer) {
    for (size_t i = 0; i < items[0].size(); ++i) {
      for (size_t j = 0; j < items[0].size(); ++j) {
        if (i == j) continue;
        EXPECT_FALSE(Overlap(items[layer][i], items[0][j])) << items[layer][i] << " overlaps " << items[0][j];
      }
    }
  }
  const std::vector<Box> welcome = DrawnTexts([](Frost::Graphics* g) { DrawWelcomeLine(g); });
  ASSERT_EQ(welcome.size(), 2u);
  ExpectApart(welcome);
  const Box logo = FromRect(layout::kMainMenuLogo, "logo");
  for (int layer = 0; layer < kMenuLayers; ++layer) {
    ExpectApart(items[layer], {logo});
    ExpectApart(items[layer], welcome);
  }
  ExpectApart(welcome, {logo});
  ExpectInside(welcome, {0, 0, 800, 600, "screen"}, 0);
}

TEST_F(TextLayoutTest, WelcomeLineStaysAboveTheDialogsOpenedFromTheMainMenu) {
  // The main menu draws the welcome line beneath its dialogs (all but the player dialogs, which
  // show without it).
  const std::vector<Box> welcome = DrawnTexts([](Frost::Graphics* g) { DrawWelcomeLine(g); });
  for (DialogDefinition* d : kDialogs) {
    if (d == &NewPlayerDialog || d == &SelectPlayerDialog || d == &DeletePlayerDialog) continue;
    SCOPED_TRACE(testing::Message() << "dialog at (" << d->x << ", " << d->y << ")");
    ExpectApart(welcome, {DialogPanel(*d)});
  }
}

TEST_F(TextLayoutTest, LevelMapStartAndInstructionsClearOfTheMapsLabel) {
  const std::vector<Box> start = MenuTexts(&LevelMapPage, 0);
  ASSERT_EQ(start.size(), 1u);
  std::vector<Box> texts = DrawnTexts([](Frost::Graphics* g) { DrawLevelMapScreen(g); });
  ASSERT_EQ(texts.size(), 2u);  // the instructions; no point under the pointer
  for (int layer = 0; layer < kMenuLayers; ++layer) texts.push_back(MenuTexts(&LevelMapPage, layer)[0]);
  const Box label = FromRect(layout::kMapLabel, "map label");
  ExpectApart(texts, {label});
  ExpectApart({texts[0]}, {texts[1]});
  ExpectApart({texts[0], texts[1]}, {texts[2], texts[3], texts[4]});
  ExpectInside(texts, {0, 0, 800, 600, "screen"}, 0);
}

TEST_F(TextLayoutTest, PauseAndInGamePagesLieOnTheScreenApart) {
  for (MenuDefinition* page : {&PauseMenuPage, &InGameMenuPage}) {
    for (int layer = 0; layer < kMenuLayers; ++layer) {
      const std::vector<Box> items = MenuTexts(page, layer);
      ASSERT_FALSE(items.empty());
      ExpectInside(items, {0, 0, 800, 600, "screen"}, 0);
      if (layer == 0) ExpectApart(items);
    }
  }
}

TEST_F(TextLayoutTest, StockCountsLieInsideTheStockPanel) {
  Game.StockAxes = Game.StockFireLines = Game.StockBombs = 99;  // two digits, the widest the game shows in play
  Game.HoveredHudItem = -1;                                       // no tip
  const std::vector<Box> counts = DrawnTexts([](Frost::Graphics* g) { DrawBonusStockPanel(g); });
  ASSERT_EQ(counts.size(), 3u);
  ExpectInside(counts, FromRect(layout::kStockPanel, "stock panel"), layout::kPanelRim);
  ExpectApart(counts);
}

}  // namespace
