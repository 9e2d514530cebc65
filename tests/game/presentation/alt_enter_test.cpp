// Alt+Enter on the game's dialogs through the real window layer: SDL key events in, the game's
// dialogs out. It switches the mode and presses nothing: the delete confirmation keeps its player,
// NEW PLAYER makes none and HELP stays open; a plain Enter, sent the same way, does press them.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <vector>

#include "framework/pack/pack_file.h"
#include "game/data/data_set_names.h"
#include "game/data/game_state.h"
#include "game/data/profile.h"
#include "game/interface/dialogs.h"
#include "game/interface/player_dialogs.h"
#include "game/logic/game_flow.h"
#include "game/logic/help_screen.h"
#include "game/presentation/fake_device_game_app.h"
#include "platform/win/sdl_window.h"
#include "support/game_reset.h"

namespace {

namespace fs = std::filesystem;

// One SDL event for the main window as it is when the event is sent (a mode switch makes a new one).
struct Event {
  enum Kind { kDown, kUp, kText, kRepeat, kToOldWindow, kFocusGained } kind;
  SDL_Keycode sym;
  Uint16 mod;
  const char* text = nullptr;
};

const Event kAltDown{Event::kDown, SDLK_LALT, KMOD_LALT};
const Event kAltUp{Event::kUp, SDLK_LALT, KMOD_NONE};
const Event kAltEnterDown{Event::kDown, SDLK_RETURN, KMOD_LALT};
const Event kAltEnterRepeat{Event::kRepeat, SDLK_RETURN, KMOD_LALT};
const Event kAltEnterUp{Event::kUp, SDLK_RETURN, KMOD_LALT};
const Event kEnterDown{Event::kDown, SDLK_RETURN, KMOD_NONE};
const Event kEnterRepeat{Event::kRepeat, SDLK_RETURN, KMOD_NONE};
const Event kEnterUp{Event::kUp, SDLK_RETURN, KMOD_NONE};
// What SDL sends on X11 when the focused window goes: the held Alt released for the old window,
// then, once the new window has the keyboard, pressed again for it.
const Event kAltReleasedForTheOldWindow{Event::kToOldWindow, SDLK_LALT, KMOD_NONE};
const Event kNewWindowFocused{Event::kFocusGained, 0, KMOD_NONE};

SDL_Scancode ScancodeOf(SDL_Keycode sym) { return sym == SDLK_LALT ? SDL_SCANCODE_LALT : SDL_SCANCODE_RETURN; }

class AltEnterTest : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    ASSERT_NE(MountPackFile(KIVRA_DATA_ARCHIVE), 0) << KIVRA_DATA_ARCHIVE;
    fs::create_directories("data");
    ResetWholeGame(0, "Tester");
    AppShutdownHook = nullptr;
    AppActivationHook = nullptr;
    DataSetValue = -1;
    SetDataSetNames("__QUEST.SCC", "__ARCADE.SCC", "__KIVRA.DAC", "__KIVRA.DAC");
    app_ = std::make_unique<FakeDeviceGameApp>();
    app_->Init();
    ASSERT_TRUE(app_->initialized);
    app_->LaunchLoadingThread();
    app_->WaitUntilLoadingDone();
    FinishLoadingOnMainThread();
    Game.GameScreen = kScreenMainMenu;
    Pump();
  }
  void TearDown() override {
    app_.reset();
    ResetWholeGame(0, "Tester");
    ResetDialogs();
    AppShutdownHook = nullptr;
    AppActivationHook = nullptr;
    UnmountPackFile(KIVRA_DATA_ARCHIVE);
    AppTest::TearDown();
  }

  Uint32 MainWindowId() const { return SDL_GetWindowID(static_cast<SDL_Window*>(win::GetSdlWindow(app_->mainWindow))); }

  // Sends each event as SDL reports it and lets the program take it as its main loop does.
  void Feed(const std::vector<Event>& events) {
    for (const Event& ev : events) {
      SDL_Event e{};
      if (ev.kind == Event::kFocusGained) {
        e.type = SDL_WINDOWEVENT;
        e.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
        e.window.windowID = MainWindowId();
      } else if (ev.kind == Event::kText) {
        e.type = SDL_TEXTINPUT;
        e.text.windowID = MainWindowId();
        std::strncpy(e.text.text, ev.text, sizeof(e.text.text) - 1);
      } else {
        const bool up = ev.kind == Event::kUp || ev.kind == Event::kToOldWindow;
        e.type = up ? SDL_KEYUP : SDL_KEYDOWN;
        e.key.state = up ? SDL_RELEASED : SDL_PRESSED;
        e.key.repeat = ev.kind == Event::kRepeat ? 1 : 0;
        e.key.windowID = ev.kind == Event::kToOldWindow ? oldWindowId_ : MainWindowId();
        e.key.keysym.sym = ev.sym;
        e.key.keysym.scancode = ScancodeOf(ev.sym);
        e.key.keysym.mod = ev.mod;
      }
      ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
      const Uint32 before = MainWindowId();
      Pump();
      if (MainWindowId() != before) {
        ++switches_;
        oldWindowId_ = before;
      }
    }
  }
  void Pump() {
    win::MSG msg;
    while (win::PeekMessage(&msg, nullptr, 0, 0, win::PM_REMOVE)) win::DispatchMessage(&msg);
    app_->ApplyQueuedMessages();
    RecomputeDialogFocus();  // as the next frame's dialog pass does
  }

  std::unique_ptr<FakeDeviceGameApp> app_;
  int switches_ = 0;
  Uint32 oldWindowId_ = 0;
};

// The ways one Alt+Enter reaches the program; each switches the mode once.
const struct Chord {
  const char* what;
  std::vector<Event> events;
} kChords[] = {
    {"tapped",
     {kAltDown, kAltEnterDown, kAltEnterUp, kAltReleasedForTheOldWindow, kNewWindowFocused, kAltDown, kAltUp}},
    {"Alt released first", {kAltDown, kAltEnterDown, kAltUp, kEnterUp}},
    {"held, Alt released while Enter repeats",
     {kAltDown, kAltEnterDown, kAltEnterRepeat, kAltEnterRepeat, kAltUp, kEnterRepeat, kEnterRepeat, kEnterUp}},
};

const std::vector<Event> kEnter = {kEnterDown, kEnterUp};

TEST_F(AltEnterTest, OnTheDeleteConfirmationItKeepsThePlayer) {
  CopyName(Profile.playerNames[0], "Ann");
  CopyName(Profile.playerNames[1], "Bo");
  Profile.currentPlayer = 1;
  CopyName(PlayerNameBuffer, "Bo");
  ShowSelectPlayerDialog();
  ShowDeletePlayerDialog();
  Pump();
  ASSERT_EQ(FocusedDialog, &DeletePlayerDialog);
  for (const Chord& c : kChords) {
    SCOPED_TRACE(c.what);
    const bool windowed = app_->windowedRequested;
    switches_ = 0;
    Feed(c.events);
    EXPECT_EQ(switches_, 1);
    EXPECT_NE(app_->windowedRequested, windowed);
    EXPECT_EQ(DeletePlayerDialog.open, 1);
    EXPECT_STREQ(Profile.playerNames[1], "Bo");
  }
  // Enter itself answers YES.
  Feed(kEnter);
  EXPECT_EQ(DeletePlayerDialog.open, 0);
  EXPECT_EQ(Profile.playerNames[1][0], 0);
}

TEST_F(AltEnterTest, OnNewPlayerItMakesNoPlayer) {
  Profile.currentPlayer = 2;
  ShowSelectPlayerDialog();
  ShowPlayerNameDialog(0);
  Pump();
  ASSERT_EQ(FocusedDialog, &NewPlayerDialog);
  Feed({{Event::kText, 0, 0, "Z"}, {Event::kText, 0, 0, "ed"}});
  ASSERT_STREQ(PlayerNameBuffer, "Zed");
  for (const Chord& c : kChords) {
    SCOPED_TRACE(c.what);
    switches_ = 0;
    Feed(c.events);
    EXPECT_EQ(switches_, 1);
    EXPECT_EQ(NewPlayerDialog.open, 1);
    EXPECT_EQ(Profile.playerNames[2][0], 0);
    EXPECT_STREQ(PlayerNameBuffer, "Zed");
  }
  Feed(kEnter);
  EXPECT_EQ(NewPlayerDialog.open, 0);
  EXPECT_STREQ(Profile.playerNames[2], "Zed");
}

TEST_F(AltEnterTest, OnTheHelpScreenItLeavesTheHelpOpen) {
  SendCommandToMainWindow(1006);  // HELP
  Pump();
  ASSERT_TRUE(IsHelpScreenOpen());
  for (const Chord& c : kChords) {
    SCOPED_TRACE(c.what);
    switches_ = 0;
    Feed(c.events);
    EXPECT_EQ(switches_, 1);
    EXPECT_TRUE(IsHelpScreenOpen());
  }
  Feed(kEnter);
  EXPECT_FALSE(IsHelpScreenOpen());
}

// Alt, which starts Alt+Enter, is no key press on the screens that any key leaves.
TEST_F(AltEnterTest, OnTheOpeningScreensItLeavesNone) {
  for (const int32_t screen : {kScreenSplash1, kScreenIntro}) {
    Game.GameScreen = screen;
    switches_ = 0;
    Feed(kChords[0].events);
    EXPECT_EQ(switches_, 1);
    EXPECT_EQ(Game.GameScreen, screen);
  }
}

}  // namespace
