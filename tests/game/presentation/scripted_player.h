// A player who drives the game's real application headless, on the manual clock: after each draw
// it looks at the game state and sends the window's own messages (mouse moves, presses and
// releases at screen positions, keys and characters) to the main window, step after step of a
// plan: the opening screens, a new player's name, START QUEST, the level map, the continue dialog,
// the help screen of a level's start, pairs of pieces chosen from the game's own pair search, Space
// held, the pause page, the options' music slider, MAIN MENU, QUIT, and calls of the test's own at
// chosen moments. A step that does not reach its end within its budget stops the run with a
// message. Also the application on the display and sound fakes that the player plays, and the
// fixture that gives each run a folder of its own, as a fresh process of the program has.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "framework/app/app_test_support.h"
#include "game/data/plane.h"
#include "game/interface/dialogs.h"
#include "game/interface/menus.h"
#include "game/presentation/fake_device_game_app.h"

class ScriptedPlayer {
 public:
  enum Action {
    kOpening,      // splash screens, the title (once loading is done), the intro map
    kName,         // the new player's name typed into NEW PLAYER, OK
    kStartQuest,   // START QUEST on the main menu
    kLevelMap,     // the first map point chosen and started
    kContinue,     // CONTINUE on the continue dialog
    kLevelStart,   // the help screen of a level's start closed, until the level plays
    kPairs,        // `count` pairs destroyed
    kSoftDrop,     // Space held, then released
    kPointsLanded, // until no flying text carries points: the score is all paid
    kPause,        // Escape, until the pause page has settled
    kOptions,      // OPTIONS on the pause page
    kSlider,       // the music slider dragged from 60 down to kMusicPercentDragged
    kOptionsOk,    // OK on the options
    kLeaveGame,    // MAIN MENU on the pause page (the game is saved), until the main menu settles
    kQuit,         // QUIT on the main menu
    kCall,         // `call` run once
    kAwaitEnd,     // nothing more, until the application shuts down
  };
  struct Step {
    Step(Action a, int n = 0) : action(a), count(n) {}  // a plan lists actions,
    Step(std::function<void(Frost::GameApp&)> f) : action(kCall), call(std::move(f)) {}  // and calls
    Action action;
    int count = 0;                              // kPairs: how many
    std::function<void(Frost::GameApp&)> call;  // kCall
  };
  static constexpr int kMusicPercentDragged = 30;  // where the slider is let go
  static constexpr const char* kPlayerName = "Ada";

  ScriptedPlayer(Frost::GameApp& app, std::vector<Step> plan) : app_(app), plan_(std::move(plan)) {}

  // After each draw.
  void Act();

  const std::string& error() const { return error_; }
  // Every step of the plan reached its end, or its last, kAwaitEnd, the application's shutdown.
  bool done() const {
    return index_ >= plan_.size() || (index_ + 1 == plan_.size() && plan_[index_].action == kAwaitEnd && app_.shutDown);
  }
  int pairsDestroyed() const { return pairsDestroyed_; }
  // The score when Escape was pressed and when MAIN MENU was pressed (-1 before).
  int32_t scoreAtPause() const { return scoreAtPause_; }
  int32_t scoreAtLeave() const { return scoreAtLeave_; }

 private:
  void Next(int wait = 10);
  void Fail(const std::string& what);

  void Post(uint32_t message, uintptr_t wParam, intptr_t lParam);
  void MoveTo(int x, int y, bool held = false);
  void Press(int x, int y);
  void Release(int x, int y);
  void Click(int x, int y);
  void Key(int virtualKey, int character);
  void ClickMenuItem(const MenuDefinition& page, int index);
  bool ClickButton(const DialogDefinition& dialog, int command);

  void Opening();
  void Name();
  void StartQuest();
  void LevelMap();
  void Continue();
  void LevelStart();
  void Pairs();
  void SoftDrop();
  void PointsLanded();
  void Pause();
  void Options();
  void Slider();
  void OptionsOk();
  void LeaveGame();
  void Quit();

  Frost::GameApp& app_;
  std::vector<Step> plan_;
  size_t index_ = 0;
  int stage_ = 0;
  int wait_ = 0;
  int stepUpdates_ = 0;
  PieceKey first_ = kNoPiece, second_ = kNoPiece;
  int pairsInStep_ = 0;
  int pairsDestroyed_ = 0;
  int32_t scoreAtPause_ = -1, scoreAtLeave_ = -1;
  std::string error_;
};

// The game's application on the display and sound fakes, in the current folder, with a screen of
// one pixel: the game draws every frame in full and the blitters clip nearly all of it away, which
// keeps a run of some thousand frames quick (only the game's state is looked at, never pixels).
// The player, when there is one, acts after each draw; a played-back recording ends the run
// `backstop` updates after its last event, or when playback stops early.
class ScriptedGameApp : public FakeDeviceGameApp {
 public:
  ScriptedGameApp();
  bool DrawIfNeeded() override;
  void OnDemoPlaybackEnded() override { exitRequest = true; }

  ScriptedPlayer* player = nullptr;
  int backstop = 1000;
};

// Runs of the game, each in a folder of its own under the test's folder (its settings there too),
// from the state of a fresh process, on the real data set.
class ScriptedRunTest : public AppTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Makes the folder `name` (with its data folder) the working folder and puts the game's
  // process-wide state back to a fresh process's.
  std::filesystem::path EnterRunFolder(const std::string& name);
  void LeaveRunFolder();
  // An integer of the settings of the current folder; -1 when it is not there.
  static int SettingOf(const char* name);
};
