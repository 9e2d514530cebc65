// A whole session of the game recorded and played back headless: the game's application runs on
// the real data set with recording on, fed by a player script of window messages (mouse moves,
// presses and releases at screen positions, keys and characters) that creates a player, starts a
// Quest game from the level map, closes the help screen of a first game, destroys pairs, holds
// Space, pauses, drags the music slider in the options and quits from the main menu. The recording is then played back twice, each run in a folder of its
// own; each ends cleanly and leaves the score file and the saved game byte for byte as the
// recorded run left them.
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <string>

#include "framework/app/app_test_support.h"
#include "framework/pack/pack_file.h"
#include "framework/util/game_clock.h"
#include "framework/util/game_random.h"
#include "game/data/data_set_names.h"
#include "game/data/game_state.h"
#include "game/data/profile.h"
#include "game/data/saved_game.h"
#include "game/data/score_file.h"
#include "game/interface/dialog_skin.h"
#include "game/interface/dialogs.h"
#include "game/interface/menus.h"
#include "game/interface/presentation_hooks.h"
#include "game/logic/game_flow.h"
#include "game/logic/level_map.h"
#include "game/presentation/fake_device_game_app.h"
#include "game/presentation/game_app.h"
#include "game/presentation/screens.h"
#include "support/autoplayer.h"
#include "support/game_reset.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

constexpr int kPairsToDestroy = 3;
constexpr int kMusicPercentDragged = 30;  // where the music slider is let go
constexpr int kStepBudget = 3000;         // updates (30 s of game time) any one step of the script may take
constexpr int kPlaybackBackstop = 1000;   // updates past the recording's end that end a played-back run
constexpr const char* kPlayerName = "Ada";
constexpr const char* kSavedGame = "data/quest0.sav";
constexpr const char* kScoreFile = "KIVRA.SCO";

// Centre of menu item `index` of `page`.
void MenuItemCentre(const MenuDefinition& page, int index, int* x, int* y) {
  const MenuHitBox& box = page.items[index].hitBox[0];
  *x = (box.left + box.right) / 2;
  *y = (box.top + box.bottom) / 2;
}

// The first control of `dialog` that carries `command`; null when none does.
const DialogControl* ControlOf(const DialogDefinition& dialog, int command) {
  for (const DialogControl& control : dialog.controls) {
    if (control.kind != 0 && control.command == command) return &control;
  }
  return nullptr;
}

// What the player does, one step after another, each chosen from the game state after a draw and
// sent as the window's messages. Any step that does not reach its end within its budget stops the
// run with a message.
class PlayerScript {
 public:
  explicit PlayerScript(Frost::GameApp& app) : app_(app) {}

  // After each draw, which the recording makes after each update.
  void Act() {
    if (step_ == kDone || app_.shutDown) return;
    if (++stepUpdates_ > kStepBudget) return Fail("the step did not end in time");
    if (wait_ > 0) {
      --wait_;
      return;
    }
    switch (step_) {
      case kOpening: return Opening();
      case kName: return Name();
      case kMainMenu: return MainMenu();
      case kLevelMap: return LevelMap();
      case kLevelStart: return LevelStart();
      case kPairs: return Pairs();
      case kSoftDrop: return SoftDrop();
      case kPause: return Pause();
      case kOptions: return Options();
      case kSlider: return Slider();
      case kOptionsOk: return OptionsOk();
      case kLeaveGame: return LeaveGame();
      case kQuit: return Quit();
      case kDone: return;
    }
  }

  const std::string& error() const { return error_; }
  bool done() const { return step_ == kDone; }
  int pairsDestroyed() const { return pairsDestroyed_; }
  int32_t scoreAtPause() const { return scoreAtPause_; }

 private:
  enum Step {
    kOpening, kName, kMainMenu, kLevelMap, kLevelStart, kPairs, kSoftDrop,
    kPause, kOptions, kSlider, kOptionsOk, kLeaveGame, kQuit, kDone
  };

  void Next(Step step, int wait = 10) {
    step_ = step;
    stepUpdates_ = 0;
    stage_ = 0;
    wait_ = wait;
  }
  void Fail(const std::string& what) {
    error_ = "step " + std::to_string(step_) + " stage " + std::to_string(stage_) + " (screen " +
             std::to_string(Game.GameScreen) + ", update " + std::to_string(app_.updateCount) + "): " + what;
    step_ = kDone;
    app_.exitRequest = true;
  }

  void Post(win::UINT message, win::WPARAM wParam, win::LPARAM lParam) {
    win::PostMessage(app_.mainWindow, message, wParam, lParam);
  }
  void MoveTo(int x, int y, bool held = false) {
    Post(win::WM_MOUSEMOVE, held ? win::MK_LBUTTON : 0, win::MAKELPARAM(x, y));
  }
  void Press(int x, int y) { Post(win::WM_LBUTTONDOWN, win::MK_LBUTTON, win::MAKELPARAM(x, y)); }
  void Release(int x, int y) { Post(win::WM_LBUTTONUP, 0, win::MAKELPARAM(x, y)); }
  void Click(int x, int y) {
    MoveTo(x, y);
    Press(x, y);
    Release(x, y);
  }
  // A key as the window delivers it: down, the character it types (0 for none), up.
  void Key(int virtualKey, int character) {
    Post(win::WM_KEYDOWN, static_cast<win::WPARAM>(virtualKey), 1);
    if (character != 0) Post(win::WM_CHAR, static_cast<win::WPARAM>(character), 1);
    Post(win::WM_KEYUP, static_cast<win::WPARAM>(virtualKey), static_cast<win::LPARAM>(0xC0000001u));
  }
  void ClickMenuItem(const MenuDefinition& page, int index) {
    int x = 0, y = 0;
    MenuItemCentre(page, index, &x, &y);
    Click(x, y);
  }
  // Clicks the centre of a button of the dialog; false when it has none with the command.
  bool ClickButton(const DialogDefinition& dialog, int command) {
    const DialogControl* button = ControlOf(dialog, command);
    if (button == nullptr || button->buttonWidth <= 0) return false;
    const int height = SkinCelSize(button->kind == 1 ? kSkinBigButtonLeft : kSkinSmallButtonLeft).height;
    Click(dialog.x + button->x + button->buttonWidth / 2, dialog.y + button->y + height / 2);
    return true;
  }
  static bool MenuSettled(const MenuDefinition& page) {
    return CurrentMenuPage == &page && page.animating == 0 && FocusedDialog == nullptr;
  }

  // Splash screens and title (taken by any press once loading is done), then the intro map.
  void Opening() {
    switch (Game.GameScreen) {
      case kScreenSplash0:
      case kScreenSplash1:
      case kScreenSplash2:
        Click(400, 300);
        wait_ = 20;
        return;
      case kScreenTitle:
        // An impatient player clicks until the title gives way, which it does once loading is
        // done. The loading thread runs in real time, the updates here as fast as they can.
        if (!app_.loadingHandedOver) stepUpdates_ = 0;
        Click(400, 300);
        wait_ = 20;
        return;
      case kScreenIntro:
        if (++stage_ < 3) return void(wait_ = 10);
        Click(400, 300);
        return Next(kName);
      default:
        return Fail("the opening screens led elsewhere");
    }
  }

  // The first start has no player: the name dialog opens over the main menu.
  void Name() {
    if (FocusedDialog != &NewPlayerDialog) return;
    const char* name = kPlayerName;
    if (stage_ < static_cast<int>(std::strlen(name))) {
      const char c = name[stage_++];
      Key(std::toupper(static_cast<unsigned char>(c)), c);
      wait_ = 5;
      return;
    }
    if (std::strcmp(PlayerNameBuffer, name) != 0) return Fail(std::string("the name field holds ") + PlayerNameBuffer);
    if (!ClickButton(NewPlayerDialog, 2902)) return Fail("no OK button");
    Next(kMainMenu);
  }

  void MainMenu() {
    if (NewPlayerDialog.open) return Fail("the name dialog stayed open");
    if (!MenuSettled(MainMenuPage)) return;
    ClickMenuItem(MainMenuPage, 0);  // START QUEST
    Next(kLevelMap);
  }

  // A press on the first map point chooses it; a press on the chosen point starts the level.
  void LevelMap() {
    if (Game.GameScreen == kScreenPlaying) return Next(kLevelStart, 0);
    if (Game.GameScreen != kScreenLevelMap || LevelMapPage.animating != 0) return;
    Click(LevelMapPoints[0].x, LevelMapPoints[0].y);
    wait_ = 20;
  }

  // A first game opens the help screen with its tutorial: OK closes it and the level goes on.
  void LevelStart() {
    if (FocusedDialog == &HelpDialog) {
      if (!ClickButton(HelpDialog, 1410)) return Fail("no OK button");
      wait_ = 20;
      return;
    }
    if (Autoplayer::LevelInPlay()) Next(kPairs, 0);
  }

  // Selects a piece of a pair the game offers, then presses its partner where it is by then.
  void Pairs() {
    if (!Autoplayer::LevelInPlay()) return;
    if (stage_ == 0) {
      // The game's pair search draws from the game's random numbers; the player only looks.
      const uint32_t seed = GetRandomSeed();
      const bool found = Autoplayer::FindPairToClick(&first_, &second_);
      SetRandomSeed(seed);
      if (!found) return;
      int x = 0, y = 0;
      if (!Autoplayer::PieceClickPoint(first_, &x, &y)) return;
      Click(x, y);
      scoreBefore_ = Game.Score;
      stage_ = 1;
      wait_ = 15;
      return;
    }
    int x = 0, y = 0;
    if (Game.SelectedKey != first_ || !Autoplayer::PieceClickPoint(second_, &x, &y)) {
      // The press missed, or the partner went: start over with a fresh pair.
      if (Game.SelectedKey == first_ && Autoplayer::PieceClickPoint(first_, &x, &y)) Click(x, y);
      stage_ = 0;
      wait_ = 15;
      return;
    }
    Click(x, y);
    ++pairsDestroyed_;
    stage_ = 0;
    wait_ = 40;
    if (pairsDestroyed_ >= kPairsToDestroy) Next(kSoftDrop, 60);
  }

  // Space held speeds the avalanche up: the rules see the key while it is down, and only then.
  void SoftDrop() {
    if (!Autoplayer::LevelInPlay()) return;
    switch (stage_++) {
      case 0:
        Post(win::WM_KEYDOWN, win::VK_SPACE, 1);
        Post(win::WM_CHAR, ' ', 1);
        wait_ = 30;
        return;
      case 1:
        if (!GameKeyHeld(win::VK_SPACE)) return Fail("the rules do not see Space held");
        Post(win::WM_KEYUP, win::VK_SPACE, static_cast<win::LPARAM>(0xC0000001u));
        wait_ = 5;
        return;
      default:
        if (GameKeyHeld(win::VK_SPACE)) return Fail("the rules see Space held after its release");
        return Next(kPause, 30);
    }
  }

  void Pause() {
    if (stage_ == 0) {
      if (!Autoplayer::LevelInPlay()) return;
      if (Game.Score <= 0) return Fail("the pairs scored nothing");
      scoreAtPause_ = Game.Score;
      Key(27, 27);  // Escape
      stage_ = 1;
      return;
    }
    if (!MenuSettled(PauseMenuPage)) return;
    ClickMenuItem(PauseMenuPage, 2);  // OPTIONS
    Next(kOptions);
  }

  void Options() {
    if (FocusedDialog != &OptionsDialog) return;
    Next(kSlider, 5);
  }

  // The music slider taken at 60, dragged down in steps and let go at kMusicPercentDragged.
  void Slider() {
    const DialogControl* slider = ControlOf(OptionsDialog, 2010);
    if (slider == nullptr) return Fail("no music slider");
    const int trackX = OptionsDialog.x + slider->x;
    const int y = OptionsDialog.y + slider->y + SkinCelSize(kSkinSliderTrack).height / 2;
    auto at = [trackX](int percent) { return trackX + 26 + 265 * percent / 100; };
    constexpr int kStops[] = {60, 52, 44, 37, kMusicPercentDragged};
    // The music follows the knob while it is dragged.
    if (stage_ > 0 && std::lround(app_.musicVolume * 100) != kStops[stage_ - 1]) {
      return Fail("the music volume is " + std::to_string(app_.musicVolume) + " while dragged");
    }
    if (stage_ == 0) {
      MoveTo(at(kStops[0]), y);
      Press(at(kStops[0]), y);
    } else if (stage_ < static_cast<int>(std::size(kStops))) {
      MoveTo(at(kStops[stage_]), y, true);
    } else {
      Release(at(kMusicPercentDragged), y);
      return Next(kOptionsOk, 5);
    }
    ++stage_;
    wait_ = 3;
  }

  void OptionsOk() {
    if (!ClickButton(OptionsDialog, 2000)) return Fail("no OK button");
    Next(kLeaveGame);
  }

  // MAIN MENU on the pause page saves the game.
  void LeaveGame() {
    if (OptionsDialog.open) return Fail("the options stayed open");
    if (!MenuSettled(PauseMenuPage)) return;
    ClickMenuItem(PauseMenuPage, 3);
    Next(kQuit);
  }

  void Quit() {
    if (!MenuSettled(MainMenuPage)) return;
    ClickMenuItem(MainMenuPage, 5);  // QUIT
    step_ = kDone;
  }

  Frost::GameApp& app_;
  Step step_ = kOpening;
  int stage_ = 0;
  int wait_ = 0;
  int stepUpdates_ = 0;
  PieceKey first_ = kNoPiece, second_ = kNoPiece;
  int32_t scoreBefore_ = 0, scoreAtPause_ = 0;
  int pairsDestroyed_ = 0;
  std::string error_;
};

// The display fake of the application tests with a screen of one pixel: the game draws every
// frame in full, and the blitters clip nearly all of it away, which keeps a run of some thousand
// frames quick. Only the game's state is compared here, never pixels.
class OnePixelDisplay : public FakeDisplay {
 public:
  explicit OnePixelDisplay(Frost::ImageRegistry* registry) : FakeDisplay(registry), screen_(registry) {
    screen_.Create(1, 1);
  }
  Frost::Image* ScreenImage() override { return initialized ? &screen_ : nullptr; }

 private:
  Frost::MemoryImage screen_;
};

// The game's application on the display and sound fakes, in the test's working folder; the
// script, when there is one, acts after each draw.
class ReplayApp : public FakeDeviceGameApp {
 public:
  ReplayApp() : FakeDeviceGameApp([](Frost::AppBase& app) { return new OnePixelDisplay(&app); }) {}
  bool DrawIfNeeded() override {
    const bool drew = GameApp::DrawIfNeeded();
    if (script != nullptr) {
      script->Act();
    } else if (updateCount > static_cast<int32_t>(demo.header.finalUpdateCount) + kPlaybackBackstop) {
      exitRequest = true;
    }
    return drew;
  }
  // Playback that stops early leaves the application live: the run ends there.
  void OnDemoPlaybackEnded() override { exitRequest = true; }

  PlayerScript* script = nullptr;
};

// Where two files first differ ("" when they are equal).
std::string FirstDifference(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return "sizes " + std::to_string(a.size()) + " and " + std::to_string(b.size());
  for (size_t i = 0; i < a.size(); ++i) {
    if (a[i] != b[i]) return "byte " + std::to_string(i) + " of " + std::to_string(a.size());
  }
  return std::string();
}

// What a run left behind.
struct RunResult {
  bool initialized = false;
  int updates = 0;
  bool playbackEnded = false, playbackFailed = false;
  std::string playbackMessage;
  std::string scriptError;
  int pairs = 0;
  int32_t scoreAtPause = 0;
  double musicVolume = -1;
  std::string scoreFile, savedGame;
};

class ReplayTest : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    ASSERT_NE(MountPackFile(KIVRA_DATA_ARCHIVE), 0) << KIVRA_DATA_ARCHIVE;
  }
  void TearDown() override {
    AppShutdownHook = nullptr;
    AppActivationHook = nullptr;
    UnmountPackFile(KIVRA_DATA_ARCHIVE);
    DataSetValue = -1;
    SetDataSetNames("__QUEST.SCC", "__ARCADE.SCC", "__KIVRA.DAC", "__KIVRA.DAC");
    fs::current_path(dir_.path());
    AppTest::TearDown();
  }

  std::string DemoPath() const { return (dir_.path() / "session.dmo").string(); }

  // One run of the game in the folder `name` of its own (its settings there too): recorded with
  // the player script, or played back from the recording.
  RunResult RunGame(const std::string& name, bool record) {
    const fs::path folder = dir_.path() / name;
    fs::create_directories(folder / "data");
    fs::current_path(folder);
    registry_->Set((folder / "registry").string());
    // Every run starts from the state of a fresh process, seeded from the clock as the program is.
    ResetWholeGame(0, "");
    SeedRandomFromClock();
    ResetScreenDrawState();
    ResetGameClockProbe();
    AppShutdownHook = nullptr;
    AppActivationHook = nullptr;
    DataSetValue = -1;

    RunResult r;
    {
      ReplayApp app;
      PlayerScript script(app);
      if (record) {
        app.script = &script;
        app.StartDemoRecording(DemoPath());
      } else {
        app.StartDemoPlayback(DemoPath());
      }
      app.Init();
      r.initialized = app.initialized;
      if (r.initialized) app.Run();
      r.updates = app.updateCount;
      r.playbackEnded = app.DemoPlaybackEnded();
      r.playbackFailed = app.DemoPlaybackFailed();
      r.playbackMessage = app.DemoPlaybackMessage();
      r.scriptError = script.error();
      if (record && r.scriptError.empty() && !script.done()) r.scriptError = "the run ended before the script";
      r.pairs = script.pairsDestroyed();
      r.scoreAtPause = script.scoreAtPause();
    }  // the application goes: the game and the scores are saved, the recording is written
    r.scoreFile = ReadTestFile(folder / kScoreFile);
    r.savedGame = ReadTestFile(folder / kSavedGame);
    {
      Frost::GameApp settings;  // reads the settings of this folder
      int percent = -1;
      if (settings.ReadRegistryInteger("MusicVolume", &percent)) r.musicVolume = percent / 100.0;
    }
    fs::current_path(dir_.path());
    return r;
  }
};

TEST_F(ReplayTest, PlaybackOfARecordedSessionLeavesTheSameScoreFileAndSavedGame) {
  const RunResult recorded = RunGame("recorded", true);
  ASSERT_TRUE(recorded.initialized);
  ASSERT_EQ(recorded.scriptError, "");
  EXPECT_TRUE(boxes.empty()) << boxes.front().text;

  // The session did what it says: a named player, a scoring game saved, the music turned down.
  ASSERT_FALSE(recorded.scoreFile.empty());
  ASSERT_EQ(recorded.savedGame.size(), sizeof(GameStateBlock));
  EXPECT_EQ(recorded.pairs, kPairsToDestroy);
  GameStateBlock saved;
  std::memcpy(&saved, recorded.savedGame.data(), sizeof saved);
  EXPECT_GT(recorded.scoreAtPause, 0);
  EXPECT_GE(saved.Score, recorded.scoreAtPause);  // points still flying at the pause are paid later
  EXPECT_EQ(saved.GameMode, kModeQuest);
  EXPECT_DOUBLE_EQ(recorded.musicVolume, kMusicPercentDragged / 100.0);
  {
    fs::current_path(dir_.path() / "recorded");
    ResetScoreFile();
    ASSERT_EQ(LoadScoreFile(), 1);
    EXPECT_STREQ(Profile.playerNames[0], kPlayerName);
    fs::current_path(dir_.path());
  }

  for (const char* name : {"played-1", "played-2"}) {
    SCOPED_TRACE(name);
    const RunResult played = RunGame(name, false);
    ASSERT_TRUE(played.initialized);
    EXPECT_TRUE(played.playbackEnded);
    EXPECT_FALSE(played.playbackFailed) << played.playbackMessage;
    EXPECT_EQ(played.updates, recorded.updates);
    EXPECT_EQ(FirstDifference(played.scoreFile, recorded.scoreFile), "") << "score file";
    EXPECT_EQ(FirstDifference(played.savedGame, recorded.savedGame), "") << "saved game";
    EXPECT_TRUE(boxes.empty()) << boxes.front().text;
  }
}

// The pointer and the end of loading that the game reads come from the recording while one runs or
// plays: the system's pointer and the loading thread are not part of it.
TEST_F(ReplayTest, RecordedRunsReadThePointerAndTheEndOfLoadingFromTheRecording) {
  Frost::GameApp app;
  app.loadingDoneFlag.store(1);
  EXPECT_TRUE(AppLoadingDone());  // a live run: as soon as the loading thread is done
  for (const bool playback : {false, true}) {
    SCOPED_TRACE(playback ? "playback" : "recording");
    app.demoRecording = !playback;
    app.demoPlayback = playback;
    app.loadingHandedOver = false;
    EXPECT_FALSE(AppLoadingDone());
    app.loadingHandedOver = true;
    EXPECT_TRUE(AppLoadingDone());
    app.demo.mouseX = 321;
    app.demo.mouseY = 123;
    int x = -1, y = -1;
    AppGetPointerInClient(&x, &y);
    EXPECT_EQ(x, 321);
    EXPECT_EQ(y, 123);
  }
  app.demoRecording = app.demoPlayback = false;
}

}  // namespace
