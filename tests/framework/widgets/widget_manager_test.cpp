/*
 * Drives a WidgetManager by hand, with no window: tests call its update, input, focus and
 * invalidation methods directly and compare what reached the SpyWidgets with an expected log. Log
 * entries carry the widget's name and the event, with mouse positions relative to that widget.
 * Take(log) hands over the entries so far and empties the log, so a bare Take(log) discards setup
 * events before the step under test. The widget list runs from bottom to top, and update order,
 * hit testing, modality and invalidation all follow from it. The invalidation tests instead clear
 * dirty_ by hand and look at which flags come back.
 */
#include "framework/widgets/widget_manager.h"

#include <gtest/gtest.h>

#include "framework/widgets/cursor_widget.h"
#include "platform/win/win_defs.h"
#include "spy_widget.h"

namespace widgets_test {
namespace {

using Frost::WidgetManager;

// The three widgets lie side by side with 10-pixel gaps, so none overlaps another, and the screen
// around them is empty. They join the manager only through AddAll or a test's own calls. The
// manager is declared after the host it points to and before the widgets, so the widgets are
// destroyed first and the host outlives the manager.
class WidgetManagerTest : public ::testing::Test {
 protected:
  WidgetManagerTest() { manager.SetScreenSize(100, 100); }

  void AddAll() {
    for (SpyWidget* w : {&a, &b, &c}) manager.AddWidget(w);
  }
  void Clean() {
    for (SpyWidget* w : {&a, &b, &c}) w->dirty_ = false;
  }

  Log log;
  FakeHost host;
  WidgetManager manager{&host};
  SpyWidget a{"a", &log, 0, 0, 10, 10};
  SpyWidget b{"b", &log, 20, 0, 10, 10};
  SpyWidget c{"c", &log, 40, 0, 10, 10};
};

TEST_F(WidgetManagerTest, AddAndRemoveAttachAndDetach) {
  manager.AddWidget(&a);
  // The single removal below is enough to make HasWidget false, which would fail if this call had
  // entered the widget a second time.
  manager.AddWidget(&a);  // already in: not twice
  EXPECT_EQ(a.Manager(), &manager);
  EXPECT_TRUE(manager.HasWidget(&a));
  manager.RemoveWidget(&a);
  EXPECT_EQ(a.Manager(), nullptr);
  EXPECT_FALSE(manager.HasWidget(&a));
  manager.RemoveWidget(&a);  // not in: nothing
  manager.AddWidget(nullptr);
}

TEST_F(WidgetManagerTest, UpdatePassSurvivesRemovalOfTheRunningWidget) {
  AddAll();
  Take(log);
  // The widget leaves the list in the middle of its own update, so the pass must not depend on its
  // entry to find b.
  a.onUpdate = [&] { manager.RemoveWidget(&a); };
  manager.UpdateAll();
  EXPECT_EQ(Take(log), (Log{"a:update", "b:update", "c:update"}));
  manager.UpdateAll();
  EXPECT_EQ(Take(log), (Log{"b:update", "c:update"}));
}

TEST_F(WidgetManagerTest, UpdatePassSurvivesRemovalOfTheNextWidget) {
  AddAll();
  Take(log);
  // b is the very entry the pass would visit next: a position remembered before calling a would
  // lead to a widget no longer in the list.
  a.onUpdate = [&] { manager.RemoveWidget(&b); };
  manager.UpdateAll();
  EXPECT_EQ(Take(log), (Log{"a:update", "c:update"}));
}

TEST_F(WidgetManagerTest, UpdatePassUpdatesRaisedWidgetsOnceAndAddedWidgetsAtOnce) {
  SpyWidget d("d", &log);
  AddAll();
  Take(log);
  // The list goes from a b c to b c a d here, then to b a d c when b raises c. The pass goes on
  // after b, skips a because it has had its update, and reaches d and c, each once.
  a.onUpdate = [&] {
    manager.BringToFront(&a);
    manager.AddWidget(&d);
  };
  b.onUpdate = [&] { manager.BringToFront(&c); };
  EXPECT_TRUE(manager.UpdateAll());  // adding d invalidated it
  EXPECT_EQ(Take(log), (Log{"a:update", "a:raised", "b:update", "c:raised", "d:update", "c:update"}));
  EXPECT_EQ(a.UpdateCount(), 1);
  EXPECT_EQ(c.UpdateCount(), 1);
  a.onUpdate = nullptr;
  b.onUpdate = nullptr;
  // The same order b a d c is now walked from its start. Nothing has been drawn since d was added,
  // yet the result is false: it tells of invalidation in this pass, not of dirty flags left over.
  EXPECT_FALSE(manager.UpdateAll());
  EXPECT_EQ(Take(log), (Log{"b:update", "a:update", "d:update", "c:update"}));
}

TEST_F(WidgetManagerTest, HitTestingHonoursVisibilityInsetsDisabledAndModal) {
  SpyWidget back("back", &log, 0, 0, 100, 100);
  SpyWidget front("front", &log, 10, 10, 20, 20);
  manager.AddWidget(&back);
  manager.AddWidget(&front);
  EXPECT_EQ(manager.FindWidgetAt(10, 10), &front);
  EXPECT_EQ(manager.FindWidgetAt(30, 30), &back);  // right and bottom edges are outside

  // (12, 12) is only 2 pixels inside the left and top edges of front, so an inset of 5 puts it
  // outside the part that can be hit.
  front.hitInsets_ = Frost::Insets{5, 0, 0, 0};
  EXPECT_EQ(manager.FindWidgetAt(12, 12), &back);
  front.hitInsets_ = Frost::Insets{};
  front.hitLocal = false;
  EXPECT_EQ(manager.FindWidgetAt(12, 12), &back);
  front.hitLocal = true;
  front.hitTestable_ = false;
  EXPECT_EQ(manager.FindWidgetAt(12, 12), &back);
  front.hitTestable_ = true;
  front.SetVisible(false);
  EXPECT_EQ(manager.FindWidgetAt(12, 12), &back);
  front.SetVisible(true);

  front.SetDisabled(true);
  // A disabled widget still blocks what lies under it: the answer is no widget at all, not back.
  // Hidden and untestable widgets let the search go on.
  EXPECT_EQ(manager.FindWidgetAt(12, 12), nullptr);
  EXPECT_EQ(manager.FindWidgetAt(50, 50), &back);
  front.SetDisabled(false);

  // Nothing below the modal widget is hit, not even where the modal widget is not.
  manager.SetModalWidget(&front);
  EXPECT_EQ(manager.FindWidgetAt(12, 12), &front);
  EXPECT_EQ(manager.FindWidgetAt(50, 50), nullptr);
  manager.SetModalWidget(nullptr);
  EXPECT_EQ(manager.FindWidgetAt(50, 50), &back);
}

TEST_F(WidgetManagerTest, ModalWidgetTakesHoverPressAndFocusFromItselfAndBelow) {
  SpyWidget top("top", &log, 60, 60, 10, 10);
  AddAll();
  manager.AddWidget(&top);
  b.takesFocus = true;
  manager.HandleMouseDown(25, 5, 1);
  EXPECT_EQ(manager.FocusWidget(), &b);
  Take(log);

  manager.SetModalWidget(&b);
  // Even the widget that becomes modal loses hover, press and focus; the held button is given back
  // with a release before the focus goes.
  EXPECT_EQ(Take(log), (Log{"b:leave", "b:release 5,5 b0 n1", "b:unfocus"}));
  EXPECT_EQ(manager.HoverWidget(), nullptr);
  EXPECT_EQ(manager.PressedWidget(), nullptr);
  EXPECT_EQ(manager.FocusWidget(), nullptr);
  EXPECT_EQ(manager.HeldButtons(), 0);
  EXPECT_EQ(manager.ModalWidget(), &b);

  manager.HandleMouseUp(25, 5, 1);
  // The button was already released when b became modal, so the real release sends no second one.
  // It only tracks the mouse, which gives b its hover back.
  EXPECT_EQ(Take(log), (Log{"b:enter", "b:move 5,5"}));
  // Only the modal widget and what lies above it take mouse input.
  manager.HandleMouseDown(5, 5, 1);
  EXPECT_EQ(Take(log), (Log{"b:leave"}));
  manager.HandleMouseUp(5, 5, 1);
  manager.HandleMouseDown(65, 65, 1);
  EXPECT_EQ(Take(log), (Log{"top:enter", "top:move 5,5", "top:press 5,5 b0 n1"}));
  manager.HandleMouseUp(65, 65, 1);
  Take(log);

  // Focus on a widget above the modal one stays when the modal widget is cleared.
  top.takesFocus = true;
  manager.SetFocus(&top);
  Take(log);
  manager.SetModalWidget(nullptr);
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(manager.FocusWidget(), &top);
  EXPECT_EQ(manager.HoverWidget(), &top);
}

TEST_F(WidgetManagerTest, SecondButtonStaysOnTheFirstPressedWidget) {
  AddAll();
  manager.HandleMouseDown(5, 5, 1);
  // The drag goes to a in a's own coordinates, which may lie outside its 10 by 10 area, and it
  // comes before the leave.
  manager.HandleMouseMove(25, 5);  // a drag: hover leaves a and b gets none
  EXPECT_EQ(manager.HoverWidget(), nullptr);
  // The second press tracks the mouse, so b gets hover, but the press still goes to a.
  manager.HandleMouseDown(25, 5, -1);
  EXPECT_EQ(manager.PressedWidget(), &a);
  EXPECT_EQ(manager.HeldButtons(), WidgetManager::kLeftButton | WidgetManager::kRightButton);
  EXPECT_EQ(manager.LastClickCode(), -1);
  // The right button is still down, so a stays the pressed widget until the last button is
  // released.
  manager.HandleMouseUp(25, 5, 1);
  EXPECT_EQ(manager.PressedWidget(), &a);
  manager.HandleMouseUp(25, 5, -1);
  EXPECT_EQ(manager.PressedWidget(), nullptr);
  EXPECT_EQ(manager.HoverWidget(), &b);
  EXPECT_EQ(Take(log), (Log{"a:enter", "a:move 5,5", "a:press 5,5 b0 n1", "a:drag 25,5", "a:leave", "b:enter",
                            "b:move 5,5", "a:press 25,5 b1 n1", "a:release 25,5 b0 n1", "a:release 25,5 b1 n1"}));
}

TEST_F(WidgetManagerTest, DragBackOverThePressedWidgetGivesItHoverAgain) {
  AddAll();
  manager.HandleMouseDown(5, 5, 3);
  // The code passed as 3 is recorded as 2, while -1 in the test above is recorded as it was given.
  EXPECT_EQ(manager.LastClickCode(), 2);
  manager.HandleMouseMove(25, 5);
  // The drag is delivered before the enter, and no move follows the enter as it does when hover is
  // gained without a button held.
  manager.HandleMouseMove(6, 6);
  EXPECT_EQ(manager.HoverWidget(), &a);
  manager.HandleMouseUp(6, 6, 3);
  EXPECT_EQ(Take(log), (Log{"a:enter", "a:move 5,5", "a:press 5,5 b2 n1", "a:drag 25,5", "a:leave",
                            "a:drag 6,6", "a:enter", "a:release 6,6 b2 n1"}));
}

TEST_F(WidgetManagerTest, PressOnEmptySpaceHoldsNothing) {
  AddAll();
  manager.HandleMouseDown(90, 90, 1);
  // ButtonsDown tells which buttons are physically down; HeldButtons counts just those whose press
  // went to a widget.
  EXPECT_EQ(manager.HeldButtons(), 0);
  EXPECT_EQ(manager.ButtonsDown(), WidgetManager::kLeftButton);
  // Moves still track hover rather than dragging.
  manager.HandleMouseMove(5, 5);
  EXPECT_EQ(manager.HoverWidget(), &a);
  manager.HandleMouseUp(5, 5, 1);
  EXPECT_EQ(manager.ButtonsDown(), 0);
  EXPECT_EQ(Take(log), (Log{"a:enter", "a:move 5,5"}));
  // The next press on a widget is released as usual.
  manager.HandleMouseDown(5, 5, 1);
  manager.HandleMouseUp(5, 5, 1);
  EXPECT_EQ(manager.PressedWidget(), nullptr);
  EXPECT_EQ(Take(log), (Log{"a:press 5,5 b0 n1", "a:release 5,5 b0 n1"}));
}

TEST_F(WidgetManagerTest, RemovingThePressedWidgetReleasesItsButtons) {
  AddAll();
  manager.HandleMouseDown(5, 5, 1);
  manager.HandleMouseDown(5, 5, 3);
  Take(log);
  // Removal first ends the hover, then sends one release for each held button at the last mouse
  // position. The mouse up that follows finds nothing left to release.
  manager.RemoveWidget(&a);
  EXPECT_EQ(Take(log), (Log{"a:leave", "a:release 5,5 b0 n1", "a:release 5,5 b2 n1"}));
  EXPECT_EQ(manager.HeldButtons(), 0);
  manager.HandleMouseUp(5, 5, 1);
  EXPECT_TRUE(log.empty());
}

TEST_F(WidgetManagerTest, ReleaseHeldButtonsAndMouseExit) {
  AddAll();
  manager.HandleMouseDown(5, 5, -2);
  Take(log);
  manager.ReleaseHeldButtons();
  EXPECT_EQ(Take(log), (Log{"a:release 5,5 b1 n1"}));
  EXPECT_EQ(manager.PressedWidget(), nullptr);
  manager.HandleMouseExit(0, 0);
  EXPECT_FALSE(manager.IsMouseInside());
  EXPECT_EQ(Take(log), (Log{"a:leave"}));
  // Outside, new widgets do not pick up hover.
  SpyWidget d("d", &log, 0, 0, 100, 100);
  // d covers the last mouse position, so it would be under the mouse if the manager still counted
  // the mouse as inside.
  manager.AddWidget(&d);
  EXPECT_EQ(manager.HoverWidget(), nullptr);
}

TEST_F(WidgetManagerTest, FocusNeedsTheListAndTheApplicationFocus) {
  SpyWidget outside("outside", &log);
  AddAll();
  manager.SetFocus(&outside);
  EXPECT_EQ(manager.FocusWidget(), nullptr);
  manager.SetFocus(&a);
  EXPECT_EQ(Take(log), (Log{"a:focus"}));
  manager.AppFocusLost();
  EXPECT_EQ(Take(log), (Log{"a:unfocus"}));
  manager.SetFocus(&b);  // no FocusGained while the application is inactive
  // a stayed the focus widget while the application was inactive, so handing the focus to b tells
  // a once more. b hears of it only when the application gets its focus back, and a second
  // AppFocusGained adds nothing.
  EXPECT_EQ(Take(log), (Log{"a:unfocus"}));
  manager.AppFocusGained();
  manager.AppFocusGained();
  EXPECT_EQ(Take(log), (Log{"b:focus"}));
  manager.HandleMouseWheel(-120);
  manager.HandleChar('x');
  EXPECT_EQ(Take(log), (Log{"b:wheel -120", "b:char 120"}));
}

TEST_F(WidgetManagerTest, LosingTheApplicationFocusReleasesEveryKeyHeld) {
  AddAll();
  manager.SetFocus(&a);
  manager.HandleKeyDown('A');
  manager.HandleKeyDown(win::VK_LEFT);
  manager.HandleKeyDown(300);  // outside the table: delivered, not recorded
  manager.HandleMouseDown(5, 5, 1);
  Take(log);
  manager.AppFocusLost();
  // Keys are released in order of their code, 37 before 65, though 'A' was pressed first. They
  // come before the unfocus, while a can still receive them. Key 300 was never recorded, so it
  // gets no release.
  EXPECT_EQ(Take(log), (Log{"a:keyup 37", "a:keyup 65", "a:unfocus"}));
  for (int key = 0; key < WidgetManager::kKeyCount; ++key) EXPECT_FALSE(manager.IsKeyDown(key)) << key;
  EXPECT_EQ(manager.ButtonsDown(), 0);
  manager.AppFocusLost();
  EXPECT_TRUE(log.empty());
}

TEST_F(WidgetManagerTest, CtrlTabReachesOnlyTheCtrlTabWidget) {
  SpyWidget ctrlTab("ctrltab", &log);
  AddAll();
  manager.SetFocus(&a);
  Take(log);
  manager.HandleKeyDown(win::VK_CONTROL);
  manager.HandleKeyDown(win::VK_TAB);
  manager.HandleChar(win::VK_TAB);
  manager.HandleKeyUp(win::VK_TAB);
  // While Ctrl is held, the key down of Tab still reaches the focus widget, but its character and
  // key up are dropped if no Ctrl+Tab widget is set.
  EXPECT_EQ(Take(log), (Log{"a:key 17", "a:key 9"}));
  // This widget receives the character without ever being added to the manager.
  manager.SetCtrlTabWidget(&ctrlTab);
  manager.HandleChar(win::VK_TAB);
  EXPECT_EQ(Take(log), (Log{"ctrltab:char 9"}));
  manager.HandleKeyUp(win::VK_CONTROL);
  manager.HandleChar(win::VK_TAB);
  manager.HandleKeyUp(win::VK_TAB);
  EXPECT_EQ(Take(log), (Log{"a:keyup 17", "a:char 9", "a:keyup 9"}));
}

TEST_F(WidgetManagerTest, InputStampsTheUpdateStep) {
  AddAll();
  manager.UpdateAll();
  manager.UpdateAll();
  manager.HandleKeyDown(1);
  // The stamp is the number of update passes run when the input arrived: two here, three after the
  // next pass.
  EXPECT_EQ(manager.LastInputStep(), 2);
  manager.UpdateAll();
  manager.HandleMouseMove(1, 1);
  EXPECT_EQ(manager.LastInputStep(), 3);
}

TEST_F(WidgetManagerTest, PopupGoesAwayOnAPressOutsideIt) {
  SpyWidget popup("popup", &log, 50, 50, 20, 20);
  AddAll();
  manager.AddWidget(&popup);
  manager.SetPopupWidget(&popup);
  manager.HandleMouseDown(55, 55, 1);
  manager.HandleMouseUp(55, 55, 1);
  EXPECT_TRUE(manager.HasWidget(&popup));
  manager.HandleMouseDown(5, 5, 1);
  EXPECT_FALSE(manager.HasWidget(&popup));
  EXPECT_EQ(manager.PopupWidget(), nullptr);
  // The press that dismisses the popup is not used up by it; it goes on to the widget under the
  // mouse.
  EXPECT_EQ(manager.PressedWidget(), &a);
}

TEST_F(WidgetManagerTest, InvalidateRunsUpThroughOverlappingWidgets) {
  SpyWidget back("back", &log, 0, 0, 100, 100);
  SpyWidget mid("mid", &log, 10, 10, 20, 20);
  SpyWidget chained("chained", &log, 25, 25, 20, 20);  // overlaps mid only
  SpyWidget apart("apart", &log, 80, 80, 10, 10);
  for (SpyWidget* w : {&back, &mid, &chained, &apart}) manager.AddWidget(w);
  // The pass starts afresh here, so the invalidation caused by adding the widgets no longer counts
  // for IsPassDirty.
  manager.UpdateAll();
  for (SpyWidget* w : {&back, &mid, &chained, &apart}) w->dirty_ = false;
  EXPECT_FALSE(manager.IsPassDirty());

  back.Invalidate();
  EXPECT_TRUE(manager.IsPassDirty());
  EXPECT_TRUE(mid.IsDirty());
  EXPECT_TRUE(chained.IsDirty());
  EXPECT_TRUE(apart.IsDirty());

  for (SpyWidget* w : {&back, &mid, &chained, &apart}) w->dirty_ = false;
  mid.Invalidate();
  EXPECT_FALSE(back.IsDirty());
  // mid spans 10 to 30 and chained starts at 25, so they share a 5-pixel corner. back lies below
  // mid and apart does not touch it, so both stay clean.
  EXPECT_TRUE(chained.IsDirty());
  EXPECT_FALSE(apart.IsDirty());

  // A translucent widget repaints what lies below it too.
  for (SpyWidget* w : {&back, &mid, &chained, &apart}) w->dirty_ = false;
  mid.translucent_ = true;
  mid.Invalidate();
  EXPECT_TRUE(back.IsDirty());
  EXPECT_TRUE(chained.IsDirty());

  // Hidden widgets are left alone.
  for (SpyWidget* w : {&back, &mid, &chained, &apart}) w->dirty_ = false;
  mid.translucent_ = false;
  chained.SetVisible(false);
  // Cleared again after hiding, so that the check below sees only what mid.Invalidate does.
  chained.dirty_ = false;
  mid.Invalidate();
  EXPECT_FALSE(chained.IsDirty());
}

// On screen, top is the square from 0 to 20. Walking down from it, partial reaches only from x 15
// and y 0 to 10, so it is marked and the walk goes on; cover spans 0 to 40, so it is marked and
// ends the walk before bottom. Upwards, above starts at 15 and is marked too.
TEST_F(WidgetManagerTest, InvalidateWithBelowStopsAtTheFirstWidgetCoveringTheOnScreenPart) {
  SpyWidget bottom("bottom", &log, 0, 0, 100, 100);
  SpyWidget cover("cover", &log, 0, 0, 40, 40);
  SpyWidget partial("partial", &log, 15, 0, 10, 10);  // overlaps the top widget, covers it not
  SpyWidget top("top", &log, -10, -10, 30, 30);  // partly off screen: (0, 0, 20, 20) on it
  SpyWidget above("above", &log, 15, 15, 10, 10);
  SpyWidget far("far", &log, 60, 60, 10, 10);
  // auto deduces an initializer_list here, whose array lives as long as the variable, so clean can
  // loop over it by reference.
  auto all = {&bottom, &cover, &partial, &top, &above, &far};
  for (SpyWidget* w : all) manager.AddWidget(w);
  auto clean = [&] {
    for (SpyWidget* w : all) w->dirty_ = false;
  };

  clean();
  top.InvalidateWithBelow();
  EXPECT_TRUE(top.IsDirty());
  EXPECT_TRUE(partial.IsDirty());
  EXPECT_TRUE(cover.IsDirty());  // covers the on-screen part, though not (-10, -10)
  EXPECT_FALSE(bottom.IsDirty());  // below the cover
  EXPECT_TRUE(above.IsDirty());
  EXPECT_FALSE(far.IsDirty());

  // A cover with see-through parts does not stop the walk.
  clean();
  cover.hasSeeThroughParts_ = true;
  top.InvalidateWithBelow();
  EXPECT_TRUE(cover.IsDirty());
  EXPECT_TRUE(bottom.IsDirty());

  // Neither does a hidden one.
  cover.hasSeeThroughParts_ = false;
  cover.SetVisible(false);
  // Clean only after hiding cover, so flags set by the change of visibility do not count.
  clean();
  top.InvalidateWithBelow();
  EXPECT_FALSE(cover.IsDirty());
  EXPECT_TRUE(bottom.IsDirty());

  // Removing a widget repaints what it covered.
  clean();
  manager.RemoveWidget(&far);
  EXPECT_TRUE(bottom.IsDirty());
}

TEST_F(WidgetManagerTest, OverlaysInvalidateOnlyThemselves) {
  SpyWidget back("back", &log, 0, 0, 100, 100);
  SpyWidget over("over", &log, 10, 10, 10, 10);
  manager.AddWidget(&back);
  manager.AddWidget(&over);
  over.SetOverlay(true);
  EXPECT_TRUE(back.IsDirty());  // what the new overlay covered in the background
  back.dirty_ = over.dirty_ = false;
  // An overlay is drawn over a cached copy of the background, so redrawing it needs nothing from
  // back, not even when the call asks for what lies below.
  over.InvalidateWithBelow();
  over.Invalidate();
  EXPECT_TRUE(over.IsDirty());
  EXPECT_FALSE(back.IsDirty());
  manager.InvalidateAll();
  EXPECT_TRUE(back.IsDirty());
}

TEST_F(WidgetManagerTest, CursorWidgetStaysOnTopAndFollowsTheMouse) {
  Frost::CursorWidget* cursor = manager.GetCursorWidget();
  EXPECT_TRUE(cursor->IsOverlay());
  EXPECT_FALSE(cursor->IsHitTestable());
  EXPECT_EQ(cursor->GetHotspot().x, 0);
  manager.AddWidget(&a);
  manager.SetCursorWidgetInUse(true);
  // Both adding a widget and raising one must leave the cursor widget above them.
  manager.AddWidget(&b);
  manager.BringToFront(&a);
  EXPECT_FALSE(manager.IsBelow(cursor, &a));
  EXPECT_TRUE(manager.IsBelow(&b, cursor));
  manager.HandleMouseMove(30, 40);
  // The widget is placed at the mouse position less its hotspot, which is 0,0 as no image has been
  // set.
  EXPECT_EQ(cursor->X(), 30);
  EXPECT_EQ(cursor->Y(), 40);
  // The cursor widget itself is at this point but takes no hits, and a and b end at y 10.
  EXPECT_EQ(manager.FindWidgetAt(30, 40), nullptr);
  manager.SetCursorWidgetInUse(false);
  EXPECT_FALSE(manager.HasWidget(cursor));
}

}  // namespace
}  // namespace widgets_test
