/*
 * Exercises widgets first on their own, for colours, geometry, click decoding and digit counting,
 * then under a WidgetManager that tracks hover, press, focus and repainting. SpyWidget writes its
 * events to a shared Log, and Take hands that log over and empties it, so a check sees just the
 * events since the last Take. The managed tests share one fixture: widgets are added back to
 * front, input goes in through the manager, and Settle wipes the traces of the setup before the
 * step under test.
 */
#include "framework/widgets/widget.h"

#include <gtest/gtest.h>

#include <climits>

#include "platform/win/win_defs.h"
#include "spy_widget.h"

namespace widgets_test {
namespace {


using Frost::WidgetManager;

TEST(WidgetTest, ColorTableGrowsWithOpaqueBlack) {
  SpyWidget w("w", nullptr);
  // Reading index 5 of an empty table grows it to six entries, 0 to 5, so GetColor changes the
  // widget. The second read must find the same entry in place, hence the address check.
  Color& last = w.GetColor(5);
  EXPECT_EQ(w.ColorCount(), 6);
  EXPECT_EQ(&last, &w.GetColor(5));
  for (int i = 0; i < 6; ++i) EXPECT_EQ(w.GetColor(i), Color(0, 0, 0, 255));

  w.SetColor(7, Color(1, 2, 3, 4));
  EXPECT_EQ(w.ColorCount(), 8);
  EXPECT_EQ(w.GetColor(7), Color(1, 2, 3, 4));

  const int rgb[][3] = {{10, 20, 30}, {40, 50, 60}};
  // Both array setters replace the whole table: eight entries shrink to two, then to one. The RGB
  // form fills in alpha 255, the RGBA form takes it from the fourth number.
  w.SetColorsRGB(rgb, 2);
  EXPECT_EQ(w.ColorCount(), 2);
  EXPECT_EQ(w.GetColor(1), Color(40, 50, 60, 255));
  const int rgba[][4] = {{1, 2, 3, 4}};
  w.SetColorsRGBA(rgba, 1);
  EXPECT_EQ(w.ColorCount(), 1);
  EXPECT_EQ(w.GetColor(0), Color(1, 2, 3, 4));
}

TEST(WidgetTest, NegativeColorIndexTouchesNothing) {
  SpyWidget w("w", nullptr);
  w.SetColor(-1, Color(9, 9, 9, 9));
  EXPECT_EQ(w.ColorCount(), 0);
  Color& dummy = w.GetColor(-3);
  EXPECT_EQ(dummy, Color());
  dummy = Color(5, 5, 5, 5);
  // The scratch entry never keeps what a caller wrote into it.
  EXPECT_EQ(w.GetColor(-3), Color());
  EXPECT_EQ(w.ColorCount(), 0);
}

// The widget covers x 10 to 39 and y 20 to 59; position plus size is the first pixel outside.
TEST(WidgetTest, ContainsPointAndOverlapsExcludeTheFarEdges) {
  SpyWidget w("w", nullptr, 10, 20, 30, 40);
  struct Case {
    int x, y;
    bool inside;
  };
  for (Case c : {Case{10, 20, true}, Case{39, 59, true}, Case{40, 20, false}, Case{10, 60, false},
                 Case{9, 20, false}, Case{10, 19, false}}) {
    EXPECT_EQ(w.ContainsPoint(c.x, c.y), c.inside) << c.x << "," << c.y;
  }

  struct Other {
    int x, y, width, height;
    bool overlaps;
  };
  // Touching is not overlapping: x 40 is already past the right edge, while the 11x21 box at 0,0
  // shares the single pixel 10,20 and so overlaps.
  for (Other o : {Other{40, 20, 5, 5, false}, Other{39, 59, 5, 5, true}, Other{0, 0, 10, 100, false},
                  Other{0, 0, 11, 21, true}, Other{10, 60, 30, 1, false}}) {
    SpyWidget other("o", nullptr, o.x, o.y, o.width, o.height);
    EXPECT_EQ(w.Overlaps(&other), o.overlaps) << o.x << "," << o.y << " " << o.width << "x" << o.height;
    EXPECT_EQ(other.Overlaps(&w), o.overlaps);
  }

  // The insets run left, top, right, bottom and shrink only the hit area: x 10+1, y 20+2, width
  // 30-1-3=26, height 40-2-4=34.
  w.hitInsets_ = Frost::Insets{1, 2, 3, 4};
  EXPECT_EQ(w.GetHitRect(), Rect(11, 22, 26, 34));
  EXPECT_EQ(w.GetBounds(), Rect(10, 20, 30, 40));
}

TEST(WidgetTest, ClickCodesBecomeButtonsAndCounts) {
  Log log;
  SpyWidget w("w", &log);
  struct Case {
    int code;
    const char* event;
  };
  // The sign picks button 0 or 1 and the magnitude is the click count, except that 3 means one
  // click of button 2.
  for (Case c : {Case{1, "b0 n1"}, Case{2, "b0 n2"}, Case{-1, "b1 n1"}, Case{-2, "b1 n2"}, Case{3, "b2 n1"}}) {
    w.MousePressed(4, 5, c.code);
    EXPECT_TRUE(w.IsPressed());
    w.MouseReleased(6, 7, c.code);
    EXPECT_FALSE(w.IsPressed());
    EXPECT_EQ(Take(log), (Log{std::string("w:press 4,5 ") + c.event, std::string("w:release 6,7 ") + c.event}));
  }
}

TEST(WidgetTest, CountDigits) {
  SpyWidget w("w", nullptr);
  struct Case {
    int n, digits;
  };
  // Negative numbers count as one digit, INT_MIN included. The pair around 1000000000 checks the
  // step from nine to ten digits.
  for (Case c : {Case{0, 1}, Case{9, 1}, Case{10, 2}, Case{-5, 1}, Case{INT_MIN, 1}, Case{999999999, 9},
                 Case{1000000000, 10}, Case{INT_MAX, 10}}) {
    EXPECT_EQ(w.CountDigits(c.n), c.digits) << c.n;
  }
}

TEST(WidgetTest, UnmanagedInvalidationOnlySetsTheDirtyFlag) {
  SpyWidget w("w", nullptr, 0, 0, 10, 10);
  w.dirty_ = false;
  w.SetBounds(1, 1, 10, 10);
  EXPECT_TRUE(w.IsDirty());
  w.dirty_ = false;
  w.SetVisible(false);
  EXPECT_TRUE(w.IsDirty());
  w.ShowHandCursor(true);  // no manager, no application: nothing to ask
}

// log and host are declared before the manager and widgets that are given their addresses, because
// members are destroyed in reverse order. The point 15,15 lies in both widgets and is 5,5 in
// front's own coordinates.
class ManagedWidgetTest : public ::testing::Test {
 protected:
  ManagedWidgetTest() { manager.SetScreenSize(100, 100); }

  // Starts a fresh pass with every widget clean.
  void Settle() {
    // The flags are cleared after the update, so marks it leaves are wiped too. Only back and
    // front are cleaned; a test with further widgets resets those itself.
    manager.UpdateAll();
    for (SpyWidget* w : {&back, &front}) w->dirty_ = false;
    Take(log);
  }

  Log log;
  FakeHost host;
  WidgetManager manager{&host};
  SpyWidget back{"back", &log, 0, 0, 100, 100};
  SpyWidget front{"front", &log, 10, 10, 20, 20};
};

TEST_F(ManagedWidgetTest, SettersWithTheSameValueDoNothing) {
  manager.AddWidget(&back);
  manager.AddWidget(&front);
  manager.HandleMouseMove(15, 15);
  Settle();
  front.SetVisible(true);
  front.SetOverlay(false);
  front.SetDisabled(false);
  front.SetBounds(10, 10, 20, 20);
  front.MoveTo(10, 10);
  EXPECT_FALSE(front.IsDirty());
  EXPECT_FALSE(back.IsDirty());
  EXPECT_FALSE(manager.IsPassDirty());
  EXPECT_TRUE(log.empty());
}

TEST_F(ManagedWidgetTest, HidingTheWidgetUnderTheMouseMovesHoverAtOnce) {
  manager.AddWidget(&back);
  manager.AddWidget(&front);
  manager.HandleMouseMove(15, 15);
  Settle();
  // No mouse event follows. The manager looks again at the last position, 15,15, and finds back,
  // whose origin is 0,0.
  front.SetVisible(false);
  EXPECT_EQ(manager.HoverWidget(), &back);
  EXPECT_EQ(Take(log), (Log{"front:leave", "back:enter", "back:move 15,15"}));
  EXPECT_TRUE(back.IsDirty());  // what the hidden widget covered is repainted
  front.SetVisible(true);
  EXPECT_EQ(manager.HoverWidget(), &front);
}

TEST_F(ManagedWidgetTest, DisablingDropsEveryReferenceAndEnablingUnderTheMouseHovers) {
  manager.AddWidget(&back);
  manager.AddWidget(&front);
  // Must be set before the press, which is what gives front the focus it later loses.
  front.takesFocus = true;
  manager.HandleMouseDown(15, 15, 1);
  Settle();
  front.SetDisabled(true);
  EXPECT_EQ(Take(log), (Log{"front:leave", "front:release 5,5 b0 n1", "front:unfocus"}));
  EXPECT_EQ(manager.HoverWidget(), nullptr);
  EXPECT_EQ(manager.PressedWidget(), nullptr);
  EXPECT_EQ(manager.FocusWidget(), nullptr);
  EXPECT_EQ(manager.HeldButtons(), 0);
  // Disabled, it swallows the hit: the widget behind it is not hit either.
  EXPECT_EQ(manager.FindWidgetAt(15, 15), nullptr);
  // The held buttons were already cleared, so the real release must not reach front a second time.
  manager.HandleMouseUp(15, 15, 1);
  EXPECT_TRUE(log.empty());

  front.SetDisabled(false);
  EXPECT_EQ(manager.HoverWidget(), &front);
  EXPECT_EQ(Take(log), (Log{"front:enter", "front:move 5,5"}));
}

TEST_F(ManagedWidgetTest, HandCursorFollowsHover) {
  manager.AddWidget(&front);
  front.handCursorOnHover_ = true;
  manager.HandleMouseMove(15, 15);
  // back is not added here, so 50,50 hits no widget and the cursor returns to number 0.
  manager.HandleMouseMove(50, 50);
  EXPECT_EQ(host.cursorNumbers, (std::vector<int>{1, 0}));
}

TEST_F(ManagedWidgetTest, TabAndShiftTabFollowTheFocusLinks) {
  SpyWidget a("a", &log), b("b", &log), c("c", &log);
  for (SpyWidget* w : {&a, &b, &c}) manager.AddWidget(w);
  a.nextFocus_ = &b;
  b.nextFocus_ = &c;
  b.previousFocus_ = &a;
  manager.SetFocus(&a);
  manager.HandleKeyDown(win::VK_TAB);
  EXPECT_EQ(manager.FocusWidget(), &b);
  manager.HandleKeyUp(win::VK_TAB);
  manager.HandleKeyDown(win::VK_TAB);
  EXPECT_EQ(manager.FocusWidget(), &c);
  EXPECT_TRUE(c.HasFocus());
  EXPECT_FALSE(b.HasFocus());
  // No link from c: Tab does nothing.
  manager.HandleKeyDown(win::VK_TAB);
  EXPECT_EQ(manager.FocusWidget(), &c);

  manager.SetFocus(&b);
  // Shift is never released, so both Tabs below go backward.
  manager.HandleKeyDown(win::VK_SHIFT);
  manager.HandleKeyDown(win::VK_TAB);
  EXPECT_EQ(manager.FocusWidget(), &a);
  // No backward link from a.
  manager.HandleKeyDown(win::VK_TAB);
  EXPECT_EQ(manager.FocusWidget(), &a);
}

TEST_F(ManagedWidgetTest, MovingAWidgetInvalidatesWidgetsAboveItsNewBounds) {
  SpyWidget top("top", &log, 60, 60, 20, 20);
  manager.AddWidget(&back);
  manager.AddWidget(&front);
  manager.AddWidget(&top);
  Settle();
  // Settle does not know top, so its flag is cleared by hand; otherwise the last check would prove
  // nothing.
  top.dirty_ = false;
  front.SetBounds(55, 55, 20, 20);
  EXPECT_TRUE(front.IsDirty());
  EXPECT_TRUE(back.IsDirty());
  // top overlaps only the new bounds; it must be drawn again over the moved widget.
  EXPECT_TRUE(top.IsDirty());
}

}  // namespace
}  // namespace widgets_test
