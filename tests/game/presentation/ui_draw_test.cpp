// What the dialog and menu passes draw: frame and rule tiles, slider knobs and check boxes, button
// cels by hover and press, the name field's colour and caret, and menu letters by layer.
#include "game/presentation/ui_draw.h"

#include <algorithm>
#include <string>

#include "game/interface/dialog_test_support.h"
#include "game/interface/dialog_skin.h"
#include "game/interface/player_dialogs.h"

namespace {

class UiDrawTest : public DialogTest {
 protected:
  static UiDrawList Build(DialogDefinition& d) {
    UiDrawList list;
    BuildDialogDrawList(&d, &list);
    return list;
  }
  // Every cel of `image` drawn, a tiled operation's tiles one by one.
  static std::vector<UiDrawOp> Images(const UiDrawList& list, int image) {
    std::vector<UiDrawOp> out;
    for (const UiDrawOp& op : list) {
      if (op.kind != UiDrawOp::kImage || op.index != image) continue;
      for (int row = 0; row < op.down; ++row) {
        for (int column = 0; column < op.across; ++column) {
          UiDrawOp tile = op;
          tile.x = op.x + column * op.stepX;
          tile.y = op.y + row * op.stepY;
          tile.across = tile.down = 1;
          out.push_back(tile);
        }
      }
    }
    return out;
  }
  static std::vector<UiDrawOp> Buttons(const UiDrawList& list, int leftCap) {
    std::vector<UiDrawOp> out;
    for (const UiDrawOp& op : list) {
      if (op.kind == UiDrawOp::kButton && op.index == leftCap) out.push_back(op);
    }
    return out;
  }
  static const UiDrawOp* Text(const UiDrawList& list, const std::string& text) {
    for (const UiDrawOp& op : list) {
      if (op.kind == UiDrawOp::kText && op.text == text) return &op;
    }
    return nullptr;
  }
  static int CountTexts(const UiDrawList& list, const std::string& text) {
    return static_cast<int>(std::count_if(list.begin(), list.end(), [&](const UiDrawOp& op) {
      return op.kind == UiDrawOp::kText && op.text == text;
    }));
  }
};

TEST_F(UiDrawTest, FrameRulesAndJunctionsAreTiledFromTheSkin) {
  // OPTIONS at (175, 70), 48 x 42 middle tiles of 8 pixels between corners 28 wide and 64 high, a
  // horizontal rule at y 27.
  OpenAlone(OptionsDialog);
  const UiDrawList list = Build(OptionsDialog);
  ASSERT_FALSE(list.empty());
  EXPECT_EQ(list.front().index, kSkinFrameTopLeft);
  EXPECT_EQ(list.front().x, 175);
  EXPECT_EQ(list.front().y, 70);
  EXPECT_EQ(Images(list, kSkinFrameTopMiddle).size(), 48u);
  EXPECT_EQ(Images(list, kSkinFrameTopLeft + 4).size(), 48u * 42u);
  const std::vector<UiDrawOp> bottomRight = Images(list, kSkinFrameTopLeft + 8);
  ASSERT_EQ(bottomRight.size(), 1u);
  EXPECT_EQ(bottomRight[0].x, 175 + 28 + 8 * 48);
  EXPECT_EQ(bottomRight[0].y, 70 + 64 + 8 * 42);
  const std::vector<UiDrawOp> ruleLeft = Images(list, kSkinRuleLeft);
  ASSERT_EQ(ruleLeft.size(), 1u);
  EXPECT_EQ(ruleLeft[0].x, 175);
  EXPECT_EQ(ruleLeft[0].y, 70 + 27);
  EXPECT_EQ(Images(list, kSkinRuleLeft + 1).size(), 48u);

  // HIGH SCORES at (70, 50), 75 x 48: the vertical rule at middle column 35 runs the full height.
  OptionsDialog.open = 0;
  OpenAlone(HighScoresDialog);
  const UiDrawList scores = Build(HighScoresDialog);
  const std::vector<UiDrawOp> top = Images(scores, kSkinRuleLeft + 3);
  ASSERT_EQ(top.size(), 1u);
  EXPECT_EQ(top[0].x, 70 + 28 + 8 * 35);
  EXPECT_EQ(top[0].y, 50);
  EXPECT_EQ(Images(scores, kSkinRuleLeft + 4).size(), 48u);
}

TEST_F(UiDrawTest, SliderKnobsAndCheckBoxesShowTheirValues) {
  OpenAlone(OptionsDialog);
  struct KnobCase {
    int value, x;
  };
  // Track at (175 + 60, 70 + 110); knob 216 is 20 wide, centred on 26 + 265 x value / 100.
  const KnobCase cases[] = {{0, 235 + 26 - 10}, {49, 235 + 155 - 10}, {50, 235 + 158 - 10}, {100, 235 + 291 - 10}};
  for (const KnobCase& c : cases) {
    DialogSetValue(&OptionsDialog, 2010, c.value);
    const std::vector<UiDrawOp> knobs = Images(Build(OptionsDialog), kSkinSliderKnob0);
    ASSERT_EQ(knobs.size(), 1u);
    EXPECT_EQ(knobs[0].x, c.x) << c.value;
    EXPECT_EQ(knobs[0].y, 180);
  }
  DialogSetValue(&OptionsDialog, 2020, 1);
  DialogSetValue(&OptionsDialog, 2021, 0);
  DialogSetValue(&OptionsDialog, 2022, 0);
  UiDrawList list = Build(OptionsDialog);
  ASSERT_EQ(Images(list, kSkinCheckOn).size(), 1u);
  EXPECT_EQ(Images(list, kSkinCheckOn)[0].x, 175 + 30);
  EXPECT_EQ(Images(list, kSkinCheckOff).size(), 2u);
  // The check box's text stands right of the box and 21 lower; a hidden control is not drawn.
  const UiDrawOp* full = Text(list, "Full Screen");
  ASSERT_NE(full, nullptr);
  EXPECT_EQ(full->x, 175 + 30 - 20 + 2 * 24);
  EXPECT_EQ(full->y, 70 + 331 + 21);
  DialogSetHidden(&OptionsDialog, 2021, 1);
  list = Build(OptionsDialog);
  EXPECT_EQ(Text(list, "3D Accelerated"), nullptr);
  EXPECT_EQ(Images(list, kSkinCheckOff).size(), 1u);
}

TEST_F(UiDrawTest, ButtonCelFollowsHoverAndPressOfTheFocusedDialog) {
  // OK (2000) at (30, 401) and CANCEL (2001) at (220, 401), 14 middle tiles, anchor (95, 36).
  OpenAlone(OptionsDialog);
  const int ok = IndexOf(OptionsDialog, 2000), cancel = IndexOf(OptionsDialog, 2001);
  struct CelCase {
    int hover, pressed, okCel, cancelCel;
  };
  const CelCase cases[] = {{-1, -1, 1, 1}, {ok, -1, 0, 1}, {ok, ok, 2, 1}, {ok, cancel, 1, 1}, {cancel, -1, 1, 0}};
  for (const CelCase& c : cases) {
    OptionsDialog.hoverControl = c.hover;
    OptionsDialog.pressedControl = c.pressed;
    const std::vector<UiDrawOp> caps = Buttons(Build(OptionsDialog), kSkinBigButtonLeft);
    ASSERT_EQ(caps.size(), 2u);
    EXPECT_EQ(caps[0].cel, c.okCel) << c.hover << "," << c.pressed;
    EXPECT_EQ(caps[1].cel, c.cancelCel) << c.hover << "," << c.pressed;
  }
  EXPECT_EQ(OptionsDialog.controls[ok].buttonWidth, 41 + 14 * 8 + 41);

  // "OK" is 16 wide with letter spacing -1: 14, centred on the anchor; pressed it moves by (1, 1).
  OptionsDialog.hoverControl = ok;
  OptionsDialog.pressedControl = -1;
  UiDrawList list = Build(OptionsDialog);
  ASSERT_NE(Text(list, "OK"), nullptr);
  EXPECT_EQ(Text(list, "OK")->x, 175 + 30 + 95 - 7);
  EXPECT_EQ(Text(list, "OK")->y, 70 + 401 + 36);
  EXPECT_EQ(Text(list, "OK")->spacing, -1);
  OptionsDialog.pressedControl = ok;
  list = Build(OptionsDialog);
  EXPECT_EQ(Text(list, "OK")->x, 175 + 30 + 95 - 7 + 1);
  EXPECT_EQ(Text(list, "OK")->y, 70 + 401 + 36 + 1);

  // A dialog drawn beneath the focused one shows no hover.
  SelectPlayerDialog.open = 1;
  DeletePlayerDialog.open = 1;
  RecomputeDialogFocus();
  SelectPlayerDialog.hoverControl = IndexOf(SelectPlayerDialog, 2952);
  SelectPlayerDialog.pressedControl = -1;
  for (const UiDrawOp& cap : Buttons(Build(SelectPlayerDialog), kSkinBigButtonLeft)) EXPECT_EQ(cap.cel, 1);
}

TEST_F(UiDrawTest, ButtonsAreDrawnWhole) {
  // HIGH SCORES at (70, 50): two small RESET buttons of 12 middle tiles at (95, 395) and (415, 395),
  // one big OK of 8 at (500, 449); each is one big or small button, never tiles of its own.
  OpenAlone(HighScoresDialog);
  const UiDrawList list = Build(HighScoresDialog);
  const std::vector<UiDrawOp> small = Buttons(list, kSkinSmallButtonLeft);
  const std::vector<UiDrawOp> big = Buttons(list, kSkinBigButtonLeft);
  ASSERT_EQ(small.size(), 2u);
  ASSERT_EQ(big.size(), 1u);
  EXPECT_EQ(small[0].x, 70 + 95);
  EXPECT_EQ(small[1].x, 70 + 415);
  EXPECT_EQ(small[1].y, 50 + 395);
  EXPECT_EQ(small[0].tiles, 12);
  EXPECT_EQ(big[0].x, 70 + 500);
  EXPECT_EQ(big[0].y, 50 + 449);
  EXPECT_EQ(big[0].tiles, 8);
  EXPECT_EQ(big[0].cel, 1);
  for (int tile = 0; tile < 3; ++tile) {
    EXPECT_TRUE(Images(list, kSkinBigButtonLeft + tile).empty());
    EXPECT_TRUE(Images(list, kSkinSmallButtonLeft + tile).empty());
  }
  // The width stored for hit testing is the one the button is drawn with.
  const int ok = IndexOf(HighScoresDialog, 2100);
  EXPECT_EQ(HighScoresDialog.controls[ok].buttonWidth, DrawBigButton(nullptr, 0, 0, 1, 8));
}

TEST_F(UiDrawTest, NameFieldIsYellowWithABlinkingCaret) {
  CopyName(PlayerNameBuffer, "Ann");
  ShowPlayerNameDialog(0);
  RecomputeDialogFocus();
  ASSERT_TRUE(IsNameEntryActive());
  NameEntryField.caret = 2;
  // "Ann" 24 + 3 spacing = 27 wide, centred on 159 + 238: from 384; baseline 180 + 135.
  struct BlinkCase {
    int clock, overwrite, underscores;
  };
  const BlinkCase cases[] = {{0, 0, 0}, {99, 0, 0}, {100, 0, 1}, {250, 0, 1}, {300, 0, 0}, {100, 1, 2}};
  for (const BlinkCase& c : cases) {
    Game.ClockNowMsRounded = c.clock;
    NameEntryField.overwrite = c.overwrite;
    const UiDrawList list = Build(NewPlayerDialog);
    const UiDrawOp* name = Text(list, "Ann");
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->x, 384);
    EXPECT_EQ(name->y, 315);
    EXPECT_EQ(name->colour, Color(255, 255, 0));
    EXPECT_EQ(CountTexts(list, "_"), c.underscores) << c.clock << "," << c.overwrite;
    if (c.underscores > 0) {
      const UiDrawOp* caret = Text(list, "_");
      EXPECT_EQ(caret->x, 384 + 16 + 2);  // the first two letters with their spacing
      EXPECT_EQ(caret->y, 316);
    }
  }
  // Unbound, the label is white and has no caret.
  EndNameEntry();
  Game.ClockNowMsRounded = 100;
  const UiDrawList list = Build(NewPlayerDialog);
  EXPECT_EQ(Text(list, "Ann")->colour, Color(255, 255, 255));
  EXPECT_EQ(CountTexts(list, "_"), 0);
}

TEST_F(UiDrawTest, MenuLettersAreDrawnInTheFontOfTheirLayer) {
  CurrentMenuPage = &PauseMenuPage;
  MenuStartAnimation(0);
  // The pointer over "HELP" (item 1) hovers it when no dialog has the focus.
  const MenuHitBox& help = PauseMenuPage.items[1].hitBox[0];
  Game.PointerX = (help.left + help.right) / 2;
  Game.PointerY = (help.top + help.bottom) / 2;
  UiDrawList list;
  BuildMenuPageDrawList(&list);
  ASSERT_EQ(PauseMenuPage.hover, 1);
  // CONTINUE, HELP, OPTIONS, MAIN MENU: 8 + 4 + 7 + 9 letters (the blank included).
  ASSERT_EQ(list.size(), 28u);
  EXPECT_EQ(list[0].text, "C");
  EXPECT_EQ(list[0].index, 3);
  EXPECT_EQ(list[0].x, static_cast<int>(PauseMenuPage.items[0].letters[0].x[0]));
  EXPECT_EQ(list[0].y, 200);
  EXPECT_EQ(list[8].text, "H");
  EXPECT_EQ(list[8].index, 5);
  EXPECT_EQ(list[8].x, static_cast<int>(PauseMenuPage.items[1].letters[0].x[2]));

  // Pressed and hovered: layer 1; a letter in its swing is drawn at its place plus its offset.
  PauseMenuPage.pressed = 1;
  PauseMenuPage.items[1].letters[0].yOffset[1] = -12.5f;
  list.clear();
  BuildMenuPageDrawList(&list);
  EXPECT_EQ(list[8].index, 4);
  EXPECT_EQ(list[8].y, static_cast<int>(260.0f - 12.5f));

  // With a dialog focused the pointer hovers nothing new; without a page nothing is drawn.
  PauseMenuPage.pressed = -1;
  PauseMenuPage.hover = -1;
  OpenAlone(OptionsDialog);
  list.clear();
  BuildMenuPageDrawList(&list);
  EXPECT_EQ(PauseMenuPage.hover, -1);
  EXPECT_EQ(list[8].index, 3);
  CurrentMenuPage = nullptr;
  list.clear();
  BuildMenuPageDrawList(&list);
  EXPECT_TRUE(list.empty());
}

}  // namespace
