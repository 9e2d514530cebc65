// The crash windows as the reporter draws them, without a window system: text wrapping, caret and
// scroll state, fitting a window to the display, the controls' layout, a person's input (typing,
// each button, the scroll bar, wheel and keys), and each window's picture against its golden image.
#include "framework/crash/crash_window_view.h"

#include <gtest/gtest.h>

#include "crash_window_test_report.h"
#include "support/golden_image.h"
#include "platform/win/win_defs.h"

namespace {

using namespace Frost;

// Every character 1 pixel wide, "W" 3.
CharAdvances TestAdvances() {
  CharAdvances advances;
  advances.fill(1);
  advances['W'] = 3;
  return advances;
}

std::vector<std::string> Wrapped(const std::string& text, int width) {
  std::vector<std::string> out;
  for (const TextLine& line : WrapText(text, width, TestAdvances())) {
    out.push_back(text.substr(line.begin, line.end - line.begin));
  }
  return out;
}

TEST(CrashTextLayout, WrapsAtLineEndsThenWordsThenCharacters) {
  struct Case {
    std::string text;
    int width;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"", 10, {""}},
      {"a\r\nb\nc\rd", 10, {"a", "b", "c", "d"}},
      {"a\r\n\r\nb\r\n", 10, {"a", "", "b", ""}},
      {"one two three", 7, {"one two ", "three"}},
      {"one two three", 6, {"one ", "two ", "three"}},
      // Spaces hang past the edge and never begin a line.
      {"one    two", 4, {"one    ", "two"}},
      {"abcdefghij", 4, {"abcd", "efgh", "ij"}},
      {"ab WWW", 5, {"ab ", "W", "W", "W"}},
      // One character per line at least, however narrow.
      {"WW", 1, {"W", "W"}},
  };
  for (const Case& c : cases) EXPECT_EQ(Wrapped(c.text, c.width), c.lines) << c.text;
}

TEST(CrashTextLayout, CaretFindsItsLineAndItsPlace) {
  const std::string text = "one two\r\nxy";
  const std::vector<TextLine> lines = WrapText(text, 5, TestAdvances());
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(LineOfCaret(lines, 0), 0u);
  // At the wrap point the caret stands at the start of the next line.
  EXPECT_EQ(LineOfCaret(lines, 4), 1u);
  EXPECT_EQ(LineOfCaret(lines, 7), 1u);
  EXPECT_EQ(LineOfCaret(lines, 11), 2u);
  EXPECT_EQ(CaretAtX(text, lines[1], 0, TestAdvances()), 4u);
  EXPECT_EQ(CaretAtX(text, lines[1], 2, TestAdvances()), 6u);
  EXPECT_EQ(CaretAtX(text, lines[1], 99, TestAdvances()), 7u);
}

TEST(CrashScrollState, ClampsPagesAndMapsTheThumb) {
  ScrollState s;
  s.SetLines(100, 10);
  EXPECT_EQ(s.MaxTop(), 90);
  EXPECT_FALSE(s.ScrollBy(-1));
  EXPECT_TRUE(s.PageDown());
  EXPECT_EQ(s.Top(), 9);
  EXPECT_TRUE(s.ScrollTo(1000));
  EXPECT_EQ(s.Top(), 90);
  EXPECT_TRUE(s.ShowLine(5));
  EXPECT_EQ(s.Top(), 5);
  EXPECT_FALSE(s.ShowLine(14));
  EXPECT_TRUE(s.ShowLine(15));
  EXPECT_EQ(s.Top(), 6);
  int offset = 0, length = 0;
  s.ScrollTo(0);
  s.Thumb(200, 8, &offset, &length);
  EXPECT_EQ(offset, 0);
  EXPECT_EQ(length, 20);
  s.ScrollTo(90);
  s.Thumb(200, 8, &offset, &length);
  EXPECT_EQ(offset + length, 200);
  // Dragging the thumb to either end, and half-way, reaches those lines.
  EXPECT_EQ(s.TopForThumb(200, 8, 0), 0);
  EXPECT_EQ(s.TopForThumb(200, 8, 180), 90);
  EXPECT_EQ(s.TopForThumb(200, 8, 90), 45);
  // Fewer lines than room: nothing scrolls and the thumb is the whole track.
  s.SetLines(3, 10);
  EXPECT_EQ(s.Top(), 0);
  EXPECT_FALSE(s.CanScroll());
  s.Thumb(200, 8, &offset, &length);
  EXPECT_EQ(length, 200);
}

TEST(CrashWindowPlacement, FitsTheUsableDisplay) {
  const CrashWindowPlace report = DefaultCrashWindowPlace(CrashWindowKind::kReport);
  struct Case {
    CrashWindowPlace usable;
    int frameTop;
    CrashWindowPlace expected;
  };
  const Case cases[] = {
      {{0, 0, 1024, 768}, 0, {64, 64, 400, 300}},
      // A screen of 768 lines with a panel: the whole window stays on it.
      {{0, 0, 1366, 740}, 24, {64, 64, 400, 300}},
      {{0, 0, 420, 260}, 20, {20, 20, 400, 240}},
      {{100, 50, 300, 200}, 0, {100, 50, 300, 200}},
      // Never smaller than can be laid out, even on a tiny display.
      {{0, 0, 100, 40}, 0, {0, 0, kMinCrashWindowWidth, kMinCrashWindowHeight}},
  };
  for (const Case& c : cases) {
    const CrashWindowPlace p = FitCrashWindow(report, c.usable, 0, c.frameTop, 0, 0);
    EXPECT_EQ(p.x, c.expected.x);
    EXPECT_EQ(p.y, c.expected.y);
    EXPECT_EQ(p.width, c.expected.width);
    EXPECT_EQ(p.height, c.expected.height);
  }
}

void ExpectBounds(const Widget* w, int x, int y, int width, int height, const char* what) {
  ASSERT_NE(w, nullptr) << what;
  EXPECT_EQ(w->X(), x) << what;
  EXPECT_EQ(w->Y(), y) << what;
  EXPECT_EQ(w->Width(), width) << what;
  EXPECT_EQ(w->Height(), height) << what;
}

CrashWindowContent ReportContent(bool send, bool enabled) {
  CrashWindowContent c;
  c.kind = CrashWindowKind::kReport;
  c.caption = "Fatal Error!";
  c.header = "An unexpected error has occured!";
  c.report = LongTestReport();
  c.sendVisible = send;
  c.sendEnabled = enabled;
  return c;
}

CrashWindowContent DetailsContent() {
  CrashWindowContent c;
  c.kind = CrashWindowKind::kDetails;
  c.caption = "Error Details";
  c.header = "Please help out by providing as much information as you can about this crash.";
  return c;
}

CrashWindowContent ProgressContent() {
  CrashWindowContent c;
  c.kind = CrashWindowKind::kProgress;
  c.caption = "Submitting Report";
  c.header = "Please Wait";
  return c;
}

void Click(CrashWindowView& view, const Widget* w, int dx = -1, int dy = -1) {
  const int x = w->X() + (dx < 0 ? w->Width() / 2 : dx);
  const int y = w->Y() + (dy < 0 ? w->Height() / 2 : dy);
  view.MouseMove(x, y);
  view.MouseDown(x, y, 0, 1);
  view.MouseUp(x, y, 0);
}

TEST(CrashWindowView, ControlsStandWhereTheWindowsPutThem) {
  CrashWindowView alone(ReportContent(false, false), 400, 300);
  ExpectBounds(alone.HeaderField(), 8, 8, 384, 84, "header");
  ExpectBounds(alone.ReportField(), 8, 92, 384, 168, "report");
  ExpectBounds(alone.SecondButton(), 8, 268, 384, 24, "Close Now alone");
  EXPECT_FALSE(alone.FirstButton()->IsVisible());
  CrashWindowView both(ReportContent(true, false), 400, 300);
  ExpectBounds(both.FirstButton(), 8, 268, 188, 24, "Send Report");
  ExpectBounds(both.SecondButton(), 204, 268, 188, 24, "Close Now");
  EXPECT_TRUE(both.FirstButton()->IsDisabled());
  CrashWindowView details(DetailsContent(), 400, 300);
  ExpectBounds(details.DetailsField(), 8, 92, 384, 168, "details");
  ExpectBounds(details.FirstButton(), 8, 268, 188, 24, "Continue");
  ExpectBounds(details.SecondButton(), 204, 268, 188, 24, "Abort");
  EXPECT_EQ(details.Manager().FocusWidget(), details.DetailsField());
  CrashWindowView progress(ProgressContent(), 240, 64);
  ExpectBounds(progress.HeaderField(), 24, 10, 224, 24, "waiting text");
  ExpectBounds(progress.SecondButton(), 72, 36, 96, 22, "progress Abort");
  // A window shrunk to fit a small display keeps its buttons inside it.
  CrashWindowView small(ReportContent(false, false), 300, 180);
  EXPECT_EQ(small.SecondButton()->Y() + small.SecondButton()->Height(), 180 - 8);
  EXPECT_GT(small.ReportField()->Height(), 60);
}

TEST(CrashWindowView, TheWholeReportScrollsByKeysWheelAndScrollBar) {
  CrashWindowView view(ReportContent(false, false), 400, 300);
  CrashTextField* field = view.ReportField();
  const ScrollState& scroll = field->Scroll();
  ASSERT_GT(scroll.MaxTop(), 20);
  // The last line of the report is the last wrapped line: nothing is cut.
  const TextLine last = field->Lines().back();
  EXPECT_EQ(field->Text().substr(last.begin, last.end - last.begin), "The last line of the report.");
  view.KeyDown(win::VK_END);
  EXPECT_EQ(scroll.Top(), scroll.MaxTop());
  view.KeyDown(win::VK_HOME);
  EXPECT_EQ(scroll.Top(), 0);
  view.KeyDown(win::VK_NEXT);
  EXPECT_EQ(scroll.Top(), scroll.Visible() - 1);
  view.KeyDown(win::VK_UP);
  EXPECT_EQ(scroll.Top(), scroll.Visible() - 2);
  view.KeyDown(win::VK_HOME);
  // The wheel over the field: three lines a notch.
  view.MouseMove(100, 150);
  view.Wheel(-120);
  EXPECT_EQ(scroll.Top(), 3);
  view.Wheel(120);
  EXPECT_EQ(scroll.Top(), 0);
  // The scroll bar: its down arrow, the track below the thumb, the thumb dragged to the end.
  const int barX = field->X() + field->UpArrowRect().x + 8;
  Click(view, field, field->DownArrowRect().x + 8, field->DownArrowRect().y + 8);
  EXPECT_EQ(scroll.Top(), 1);
  Click(view, field, field->TrackRect().x + 8, field->TrackRect().y + field->TrackRect().height - 4);
  EXPECT_EQ(scroll.Top(), scroll.Visible());
  const Rect thumb = field->ThumbRect();
  const int grabY = field->Y() + thumb.y + 2;
  view.MouseMove(barX, grabY);
  view.MouseDown(barX, grabY, 0, 1);
  view.MouseMove(barX, field->Y() + field->Height());
  view.MouseUp(barX, field->Y() + field->Height(), 0);
  EXPECT_EQ(scroll.Top(), scroll.MaxTop());
  Click(view, field, field->UpArrowRect().x + 8, field->UpArrowRect().y + 8);
  EXPECT_EQ(scroll.Top(), scroll.MaxTop() - 1);
  EXPECT_EQ(view.TakeAction(), CrashWindowAction::kNone);
}

TEST(CrashWindowView, EachButtonAndTheCloseButtonSayWhatWasChosen) {
  {
    CrashWindowView view(ReportContent(false, false), 400, 300);
    Click(view, view.SecondButton());
    EXPECT_EQ(view.TakeAction(), CrashWindowAction::kCloseNow);
    EXPECT_EQ(view.TakeAction(), CrashWindowAction::kNone);
    view.Close();
    EXPECT_EQ(view.TakeAction(), CrashWindowAction::kClosed);
    view.KeyDown(win::VK_ESCAPE);
    EXPECT_EQ(view.TakeAction(), CrashWindowAction::kClosed);
  }
  {
    // A disabled "Send Report" does nothing; an enabled one is reached by Tab and pressed by Space.
    CrashWindowView disabled(ReportContent(true, false), 400, 300);
    Click(disabled, disabled.FirstButton());
    EXPECT_EQ(disabled.TakeAction(), CrashWindowAction::kNone);
    CrashWindowView view(ReportContent(true, true), 400, 300);
    view.KeyDown(win::VK_TAB);
    EXPECT_EQ(view.Manager().FocusWidget(), view.FirstButton());
    view.KeyDown(win::VK_SPACE);
    EXPECT_EQ(view.TakeAction(), CrashWindowAction::kSendReport);
    // A press let go outside the button presses nothing.
    const CrashButton* send = view.FirstButton();
    view.MouseDown(send->X() + 4, send->Y() + 4, 0, 1);
    view.MouseUp(send->X() + 4, send->Y() - 20, 0);
    EXPECT_EQ(view.TakeAction(), CrashWindowAction::kNone);
    Click(view, send);
    EXPECT_EQ(view.TakeAction(), CrashWindowAction::kSendReport);
  }
  {
    CrashWindowView view(DetailsContent(), 400, 300);
    Click(view, view.FirstButton());
    EXPECT_EQ(view.TakeAction(), CrashWindowAction::kContinue);
    Click(view, view.SecondButton());
    EXPECT_EQ(view.TakeAction(), CrashWindowAction::kAbort);
  }
  {
    CrashWindowView view(ProgressContent(), 240, 64);
    Click(view, view.SecondButton());
    EXPECT_EQ(view.TakeAction(), CrashWindowAction::kAbort);
  }
}

TEST(CrashWindowView, TheDetailsFieldTakesWhatIsTyped) {
  CrashWindowView view(DetailsContent(), 400, 300);
  view.Text("It crashed");
  view.KeyDown(win::VK_RETURN);
  view.Text("when I clickx");
  view.KeyDown(win::VK_BACK);
  view.Text("ed.");
  EXPECT_EQ(view.DetailsText(), "It crashed\r\nwhen I clicked.");
  // Caret moves and edits in the middle; Backspace takes a whole line end.
  view.KeyDown(win::VK_CONTROL);
  view.KeyDown(win::VK_HOME);
  view.KeyUp(win::VK_CONTROL);
  view.KeyDown(win::VK_DOWN);
  view.KeyDown(win::VK_HOME);
  view.KeyDown(win::VK_BACK);
  EXPECT_EQ(view.DetailsText(), "It crashedwhen I clicked.");
  view.Text(" ");
  view.KeyDown(win::VK_END);
  view.KeyDown(win::VK_DELETE);
  view.Text("\xE9");  // CP-1252 e acute
  EXPECT_EQ(view.DetailsText(), "It crashed when I clicked.\xE9");
  // A click on the text puts the caret there.
  CrashTextField* field = view.DetailsField();
  Click(view, field, field->TextRect().x, field->TextRect().y + 2);
  view.Text(">");
  EXPECT_EQ(view.DetailsText(), ">It crashed when I clicked.\xE9");
  // The field takes at most 8191 characters.
  view.Text(std::string(9000, 'x'));
  EXPECT_EQ(view.DetailsText().size(), 8191u);
  EXPECT_EQ(field->Scroll().Top(), field->Scroll().MaxTop());
}

struct Picture {
  const char* name;
  std::function<void(CrashWindowView&)> act;
  CrashWindowContent content;
  int width;
  int height;
};

TEST(CrashWindowView, EachWindowLooksAsItsGoldenImage) {
  const Picture pictures[] = {
      {"report_top", [](CrashWindowView&) {}, ReportContent(false, false), 400, 300},
      {"report_bottom", [](CrashWindowView& v) { v.KeyDown(win::VK_END); }, ReportContent(false, false), 400, 300},
      {"report_wheel",
       [](CrashWindowView& v) {
         v.MouseMove(200, 150);
         v.Wheel(-120);
         v.Wheel(-120);
         v.MouseLeave();
       },
       ReportContent(false, false), 400, 300},
      {"report_send", [](CrashWindowView&) {}, ReportContent(true, true), 400, 300},
      {"details_typed",
       [](CrashWindowView& v) {
         v.Text("The game stopped when I dropped a piece");
         v.KeyDown(win::VK_RETURN);
         v.Text("on the last row.");
       },
       DetailsContent(), 400, 300},
      {"progress", [](CrashWindowView& v) { v.SetWaitingText("Please Wait . . ."); }, ProgressContent(), 240, 64},
  };
  for (const Picture& p : pictures) {
    CrashWindowView view(p.content, p.width, p.height);
    p.act(view);
    const std::string path = std::string(KIVRA_CRASH_GOLDEN_DIR) + "/" + p.name + ".png";
    EXPECT_EQ(CompareWithGolden(view.Pixels(), view.Width(), view.Height(), path), "") << p.name;
  }
}

}  // namespace
