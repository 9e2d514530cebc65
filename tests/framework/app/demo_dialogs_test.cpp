// The playback dialogs: J opens "Jump To Time" and L the "Marker List" during playback; while one
// is open the played run waits and the player's own keys and clicks go to it; OK jumps (the run goes
// fast to the target, then on as recorded), Cancel and Escape close without a jump; a refused time
// or marker keeps the dialog open with the reason; the last time entered is kept in the settings;
// on the real display the texts show.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "demo_test_support.h"
#include "framework/app/dd_app_display.h"
#include "framework/app/demo_dialogs.h"
#include "framework/app/demo_file.h"
#include "framework/display/dd_image.h"
#include "framework/graphics/graphics.h"

namespace {

using Frost::JumpToTimeDialog;
using Frost::MarkerListDialog;

constexpr const char* kUnreadable = "Enter a time as hh:mm:ss, mm:ss or seconds.";

TEST(PlaybackDialogText, ReadsTimesAndFormatsMarkerLines) {
  const struct {
    const char* text;
    int64_t seconds;  // -1: refused
  } times[] = {{"90", 90},       {"1:30", 90},  {"01:01:01", 3661}, {" 2:05 ", 125}, {"0", 0},
               {"", -1},         {"  ", -1},    {"1:60", -1},       {"1::2", -1},    {"1:2:3:4", -1},
               {"-5", -1},       {"1.5", -1},   {"abc", -1},        {"1:005", -1},   {"1234567890", -1},
               {"999999999", 999999999}};
  for (const auto& t : times) {
    int64_t seconds = -1;
    EXPECT_EQ(Frost::ParseJumpTime(t.text, &seconds), t.seconds >= 0) << '"' << t.text << '"';
    if (t.seconds >= 0) {
      EXPECT_EQ(seconds, t.seconds) << t.text;
    }
  }
  // The time shown for the target is the time entered, whatever the update period.
  EXPECT_EQ(Frost::UpdatesForSeconds(1, 10), 100);
  EXPECT_EQ(Frost::UpdatesForSeconds(1, 30), 34);
  EXPECT_EQ(Frost::DemoTimeText(34, 30), "00:00:01");

  EXPECT_EQ(Frost::MarkerLineText({"Bridge", 100}, 10), "Bridge (00:00:01)");
  EXPECT_EQ(Frost::MarkerLineText({"Late", 366100}, 10), "Late (01:01:01)");
  EXPECT_EQ(Frost::MarkerLineText({"%s%n", -5}, 10), "%s%n (00:00:00)");
}

TEST_F(AppTest, TheDialogsTextsShowOnTheRealDisplay) {
  TestApp app;
  app.seams.newDisplay = [](Frost::AppBase& owner) { return Frost::NewDefaultAppDisplay(owner); };
  app.Init();
  ASSERT_TRUE(app.initialized);
  auto* screen = dynamic_cast<Frost::DDImage*>(app.display->ScreenImage());
  ASSERT_NE(screen, nullptr);
  Frost::MarkerListDialog dialog(&app, {20, 130, 10}, {{"Bridge", 100}, {"Start", 0}});
  dialog.CentreOn(800, 600);
  Frost::Graphics g(screen);
  g.Translate(dialog.X(), dialog.Y());
  g.ClipToRect(0, 0, dialog.Width(), dialog.Height());
  dialog.Draw(&g);
  // White title on the title bar, white on the chosen line, black on the other line and on the
  // buttons.
  EXPECT_GT(CountPixels(screen, Rect(dialog.X() + 1, dialog.Y() + 1, 120, 18), 0xFFFFFF), 15);
  EXPECT_GT(CountPixels(screen, dialog.RowRect(0), 0xFFFFFF), 15);
  EXPECT_GT(CountPixels(screen, dialog.RowRect(1), 0x000000), 15);
  EXPECT_GT(CountPixels(screen, dialog.OkButtonRect(), 0x000000), 5);
  EXPECT_GT(CountPixels(screen, dialog.CancelButtonRect(), 0x000000), 5);
}

// Playback with a script run before every scheduler step; the player's input is delivered at once.
class DialogDemoApp : public DemoApp {
 public:
  struct Step {
    int updateCount;
    int jumpTarget;
    bool dialogOpen;
  };

  DialogDemoApp() {
    widget.scripting = false;
    widget.stopAt = 2000;  // a backstop; the end of playback stops the run
  }
  bool RunSchedulerStep(bool allowSleeping) override {
    steps.push_back({updateCount, demo.jumpTarget, DemoDialog() != nullptr});
    if (script) script(*this);
    return DemoApp::RunSchedulerStep(allowSleeping);
  }

  void Send(win::UINT message, win::WPARAM wParam, win::LPARAM lParam = 0) {
    Frost::AppBase::WindowProc(mainWindow, message, wParam, lParam);
    ApplyQueuedMessages();
  }
  void Type(const std::string& text) {
    for (char c : text) Send(win::WM_CHAR, static_cast<unsigned char>(c));
  }
  // Down, the character the key types, up.
  void Key(int key) {
    Send(win::WM_KEYDOWN, static_cast<win::WPARAM>(key));
    if (key == win::VK_RETURN || key == win::VK_ESCAPE || key == win::VK_BACK) {
      Send(win::WM_CHAR, static_cast<win::WPARAM>(key));
    }
    Send(win::WM_KEYUP, static_cast<win::WPARAM>(key));
  }
  void Click(const Rect& r, bool doubleClick = false) {
    const win::LPARAM at = win::MAKELPARAM(r.x + r.width / 2, r.y + r.height / 2);
    Send(win::WM_MOUSEMOVE, 0, at);
    Send(win::WM_LBUTTONDOWN, 0, at);
    Send(win::WM_LBUTTONUP, 0, at);
    if (doubleClick) {
      Send(win::WM_LBUTTONDBLCLK, 0, at);
      Send(win::WM_LBUTTONUP, 0, at);
    }
  }
  template <typename D>
  D* Open() {
    return dynamic_cast<D*>(DemoDialog());
  }

  std::function<void(DialogDemoApp&)> script;
  std::vector<Step> steps;
};

using Script = std::function<void(DialogDemoApp&)>;

// The script, once, at the first step at or after the update count.
Script Once(int at, Script script) {
  return [at, script, done = false](DialogDemoApp& app) mutable {
    if (done || app.updateCount < at) return;
    done = true;
    script(app);
  };
}

struct Played {
  RunResult run;
  std::vector<DialogDemoApp::Step> steps;
};

// The most updates one scheduler step ran: 1 in normal playback.
int LargestStep(const Played& p) {
  int largest = 0;
  for (size_t i = 1; i < p.steps.size(); ++i) {
    largest = std::max(largest, p.steps[i].updateCount - p.steps[i - 1].updateCount);
  }
  return largest;
}

// A step stood at the target while it was set, and a later one had it cleared.
bool ReachedJump(const Played& p, int target) {
  for (size_t i = 0; i < p.steps.size(); ++i) {
    if (p.steps[i].updateCount != target || p.steps[i].jumpTarget != target) continue;
    return std::any_of(p.steps.begin() + static_cast<long>(i), p.steps.end(),
                       [](const DialogDemoApp::Step& s) { return s.jumpTarget == -1; });
  }
  return false;
}

std::string StoredJumpTime() {
  TestApp settings;
  std::string value = "(none)";
  settings.ReadRegistryString("DemoJumpTime", &value);
  return value;
}

class DemoDialogTest : public DemoRunTest {
 protected:
  void SetUp() override {
    DemoRunTest::SetUp();
    recorded = Record();
    // Long enough to jump to 00:00:01 from update 20; how much longer depends on when the loading
    // thread handed over.
    ASSERT_GT(recorded.updates, 110);
  }

  // The refusal of a time past the recording's end.
  std::string PastTheEnd() const { return "The recording ends at " + Frost::DemoTimeText(recorded.updates, 10) + "."; }

  Played Play(Script script) {
    Played p;
    win::SetManualClockMs(700000);
    DialogDemoApp app;
    app.StartDemoPlayback(DemoPath());
    app.Init();
    EXPECT_TRUE(app.initialized);
    if (!app.initialized) return p;
    app.script = std::move(script);
    app.Run();
    p.run.log = app.widget.log;
    p.run.endedAt = app.endedAt;
    p.run.ended = app.DemoPlaybackEnded();
    p.run.failed = app.DemoPlaybackFailed();
    p.run.message = app.DemoPlaybackMessage();
    p.steps = app.steps;
    return p;
  }

  // The played run went on as recorded, to its end.
  void ExpectRunAsRecorded(const Played& p) {
    EXPECT_EQ(p.run.log, recorded.log);
    EXPECT_EQ(p.run.endedAt, recorded.updates);
    EXPECT_TRUE(p.run.ended);
    EXPECT_FALSE(p.run.failed) << p.run.message;
  }

  void AddMarkers(const std::vector<Frost::DemoMarker>& markers) {
    const std::vector<char> bytes = ReadDemo();
    Frost::DemoHeader header;
    Frost::Buffer stream;
    std::string error;
    ASSERT_TRUE(Frost::ReadDemoFile(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), recorded.version,
                                    &header, &stream, &error))
        << error;
    header.markers = markers;
    Frost::Buffer file;
    Frost::WriteDemoFile(header, stream, &file);
    WriteDemo(DemoPath(), std::vector<char>(file.Data(), file.Data() + file.ByteLength()));
  }

  RunResult recorded;
};

TEST_F(DemoDialogTest, ATypedOrOfferedTimeJumpsThereAndPlaybackGoesOn) {
  // A stored value too long for a time is not offered.
  {
    TestApp settings;
    ASSERT_TRUE(settings.WriteRegistryString("DemoJumpTime", std::string(40, '1')));
  }
  // First a typed time and Enter; it is kept and offered the next time, and OK takes it.
  const struct {
    const char* name;
    const char* offered;
    Script answer;
  } rounds[] = {
      {"typed", "",
       [](DialogDemoApp& app) {
         app.Type("0:01");
         app.Key(win::VK_RETURN);
       }},
      {"offered", "0:01", [](DialogDemoApp& app) { app.Click(app.DemoDialog()->OkButtonRect()); }},
  };
  for (const auto& round : rounds) {
    SCOPED_TRACE(round.name);
    const Played p = Play(Once(20, [&](DialogDemoApp& app) {
      app.Type("j");
      auto* dialog = app.Open<JumpToTimeDialog>();
      ASSERT_NE(dialog, nullptr);
      EXPECT_EQ(dialog->Title(), "Jump To Time");
      EXPECT_EQ(dialog->Text(), round.offered);
      round.answer(app);
      EXPECT_EQ(app.DemoDialog(), nullptr);
      EXPECT_EQ(app.demo.jumpTarget, 100);
    }));
    ExpectRunAsRecorded(p);
    EXPECT_TRUE(ReachedJump(p, 100));
    EXPECT_GT(LargestStep(p), 1);  // the updates up to the target ran fast
    EXPECT_EQ(StoredJumpTime(), "0:01");
  }
}

TEST_F(DemoDialogTest, CancelAndEscapeCloseWithoutAJumpAndTheRunWaitsMeanwhile) {
  const struct {
    const char* name;
    Script close;
  } cases[] = {
      {"escape", [](DialogDemoApp& app) { app.Key(win::VK_ESCAPE); }},
      {"cancel", [](DialogDemoApp& app) { app.Click(app.DemoDialog()->CancelButtonRect()); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    int openedAt = -1;
    int stepsOpen = 0;
    const Played p = Play([&](DialogDemoApp& app) {
      if (openedAt < 0 && app.updateCount >= 20) {
        openedAt = app.updateCount;
        app.Type("J0:01");
        // Drawn by the manager; the played run's widget keeps the focus and the cursor shows the
        // player's own mouse.
        ASSERT_NE(app.DemoDialog(), nullptr);
        EXPECT_TRUE(app.widgetManager->HasWidget(app.DemoDialog()));
        EXPECT_EQ(app.widgetManager->FocusWidget(), &app.widget);
        EXPECT_FALSE(app.demo.cursorFromDemo);
      } else if (app.DemoDialog() != nullptr && ++stepsOpen == 30) {
        c.close(app);
        EXPECT_EQ(app.DemoDialog(), nullptr);
        EXPECT_TRUE(app.demo.cursorFromDemo);
      }
    });
    ExpectRunAsRecorded(p);
    EXPECT_EQ(stepsOpen, 30);
    for (const DialogDemoApp::Step& s : p.steps) {
      if (s.dialogOpen) {
        EXPECT_EQ(s.updateCount, openedAt);
      }
      EXPECT_EQ(s.jumpTarget, -1);
    }
    EXPECT_EQ(LargestStep(p), 1);
    EXPECT_EQ(StoredJumpTime(), "(none)");
  }
}

TEST_F(DemoDialogTest, WhatAClosedDialogCoveredIsDrawnAgainWhilePaused) {
  int step = 0;
  size_t drawsAtClose = 0;
  const Played p = Play([&](DialogDemoApp& app) {
    if (step == 0 && app.updateCount >= 20) {
      step = 1;
      app.Type("pJ");
      app.Key(win::VK_ESCAPE);
      drawsAtClose = std::count(app.events.begin(), app.events.end(), 'D');
    } else if (step == 1) {
      step = 2;
      EXPECT_EQ(static_cast<size_t>(std::count(app.events.begin(), app.events.end(), 'D')), drawsAtClose + 1);
      app.Type("p");
    }
  });
  EXPECT_EQ(step, 2);
  ExpectRunAsRecorded(p);
}

TEST_F(DemoDialogTest, RefusedTimesKeepTheDialogOpenWithTheReason) {
  const struct {
    std::string text;
    std::string problem;
  } cases[] = {
      {"abc", kUnreadable},
      {"", kUnreadable},
      {"1:60", kUnreadable},
      {"1:2:3:4", kUnreadable},
      {"12345678901", kUnreadable},
      {"59:00", PastTheEnd()},
      {"0:00", "Playback cannot go back; it is at 00:00:00."},
  };
  const Played p = Play(Once(50, [&](DialogDemoApp& app) {
    app.Type("L");
    app.Key(win::VK_ESCAPE);  // the marker list opens and closes first
    app.Type("j");
    auto* dialog = app.Open<JumpToTimeDialog>();
    ASSERT_NE(dialog, nullptr);
    for (const auto& c : cases) {
      SCOPED_TRACE(c.text);
      while (!dialog->Text().empty()) app.Key(win::VK_BACK);
      app.Type(c.text);
      app.Key(win::VK_RETURN);
      ASSERT_EQ(app.DemoDialog(), dialog);
      EXPECT_EQ(dialog->Problem(), c.problem);
      EXPECT_EQ(app.demo.jumpTarget, -1);
    }
    app.Type(std::string(40, '9'));
    EXPECT_EQ(dialog->Text().size(), JumpToTimeDialog::kMaxTextLength);
    app.Key(win::VK_ESCAPE);
  }));
  ExpectRunAsRecorded(p);
  EXPECT_EQ(LargestStep(p), 1);
  EXPECT_EQ(StoredJumpTime(), "(none)");
}

TEST_F(DemoDialogTest, TheMarkerListShowsTheNamedPositionsAndChoosingOneJumps) {
  AddMarkers({{"Bridge", 100}, {"Start", 0}, {"After the end", 366100}});
  const Played p = Play(Once(20, [this](DialogDemoApp& app) {
    app.Type("l");
    auto* dialog = app.Open<MarkerListDialog>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->Title(), "Marker List");
    EXPECT_EQ(dialog->Lines(),
              (std::vector<std::string>{"Bridge (00:00:01)", "Start (00:00:00)", "After the end (01:01:01)"}));
    EXPECT_EQ(dialog->Selected(), 0);
    app.Key(win::VK_DOWN);
    app.Key(win::VK_DOWN);
    app.Key(win::VK_DOWN);
    EXPECT_EQ(dialog->Selected(), 2);
    app.Key(win::VK_RETURN);
    ASSERT_EQ(app.DemoDialog(), dialog);
    EXPECT_EQ(dialog->Problem(), PastTheEnd());
    app.Key(win::VK_UP);
    app.Click(dialog->OkButtonRect());
    ASSERT_EQ(app.DemoDialog(), dialog);
    EXPECT_EQ(dialog->Problem(), "Playback cannot go back; it is at 00:00:00.");
    app.Click(dialog->RowRect(0), true);
    EXPECT_EQ(app.DemoDialog(), nullptr);
    EXPECT_EQ(app.demo.jumpTarget, 100);
  }));
  ExpectRunAsRecorded(p);
  EXPECT_TRUE(ReachedJump(p, 100));
  EXPECT_GT(LargestStep(p), 1);
  EXPECT_EQ(StoredJumpTime(), "(none)");
}

TEST_F(DemoDialogTest, AnEmptyMarkerListOffersNothing) {
  const Played p = Play(Once(20, [](DialogDemoApp& app) {
    app.Type("L");
    auto* dialog = app.Open<MarkerListDialog>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->Lines().empty());
    EXPECT_EQ(dialog->Selected(), -1);
    EXPECT_FALSE(dialog->IsOkEnabled());
    app.Key(win::VK_RETURN);
    app.Key(win::VK_DOWN);
    app.Click(dialog->OkButtonRect());
    app.Click(dialog->RowRect(0), true);
    ASSERT_EQ(app.DemoDialog(), dialog);
    EXPECT_EQ(dialog->Problem(), "");
    app.Click(dialog->CancelButtonRect());
    EXPECT_EQ(app.DemoDialog(), nullptr);
  }));
  ExpectRunAsRecorded(p);
  EXPECT_EQ(LargestStep(p), 1);
}

TEST_F(AppTest, TheDialogKeysDoNothingWhenNotPlayingBack) {
  DemoApp app;
  app.Init();
  ASSERT_TRUE(app.initialized);
  for (char c : {'j', 'J', 'l', 'L'}) {
    Frost::AppBase::WindowProc(app.mainWindow, win::WM_CHAR, static_cast<win::WPARAM>(c), 0);
    app.ApplyQueuedMessages();
    EXPECT_EQ(app.DemoDialog(), nullptr) << c;
  }
  // They reach the game as any other character.
  EXPECT_EQ(app.widget.log, (std::vector<std::string>{"0 char 106", "0 char 74", "0 char 108", "0 char 76"}));
}

}  // namespace
