#include "game/presentation/scripted_player.h"

#include <cctype>
#include <cmath>
#include <cstring>
#include <iterator>

#include "framework/pack/pack_file.h"
#include "framework/util/game_clock.h"
#include "framework/util/game_random.h"
#include "game/data/data_set_names.h"
#include "game/data/game_state.h"
#include "game/interface/dialog_skin.h"
#include "game/interface/presentation_hooks.h"
#include "game/logic/flying_texts.h"
#include "game/logic/game_flow.h"
#include "game/logic/level_map.h"
#include "game/presentation/screens.h"
#include "support/autoplayer.h"
#include "support/game_reset.h"

namespace {

constexpr int kStepBudget = 3000;  // updates (30 s of game time) any one step may take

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

bool MenuSettled(const MenuDefinition& page) {
  return CurrentMenuPage == &page && page.animating == 0 && FocusedDialog == nullptr;
}

bool PointsInFlight() {
  for (const FlyingText& text : FlyingTextPool) {
    if (text.active != 0 && text.points != 0) return true;
  }
  return false;
}

}  // namespace

// ---- The player -------------------------------------------------------------------------------

void ScriptedPlayer::Act() {
  if (done() || app_.shutDown) return;
  if (++stepUpdates_ > kStepBudget) return Fail("the step did not end in time");
  if (wait_ > 0) {
    --wait_;
    return;
  }
  switch (plan_[index_].action) {
    case kOpening: return Opening();
    case kName: return Name();
    case kStartQuest: return StartQuest();
    case kLevelMap: return LevelMap();
    case kContinue: return Continue();
    case kLevelStart: return LevelStart();
    case kPairs: return Pairs();
    case kSoftDrop: return SoftDrop();
    case kPointsLanded: return PointsLanded();
    case kPause: return Pause();
    case kOptions: return Options();
    case kSlider: return Slider();
    case kOptionsOk: return OptionsOk();
    case kLeaveGame: return LeaveGame();
    case kQuit: return Quit();
    case kCall:
      plan_[index_].call(app_);
      return Next(0);
    case kAwaitEnd: return;  // the budget ends a run that does not end
  }
}

void ScriptedPlayer::Next(int wait) {
  ++index_;
  stepUpdates_ = 0;
  stage_ = 0;
  wait_ = wait;
}

void ScriptedPlayer::Fail(const std::string& what) {
  error_ = "step " + std::to_string(index_) + " (action " + std::to_string(plan_[index_].action) + ") stage " +
           std::to_string(stage_) + " (screen " + std::to_string(Game.GameScreen) + ", update " +
           std::to_string(app_.updateCount) + "): " + what;
  index_ = plan_.size();
  app_.exitRequest = true;
}

void ScriptedPlayer::Post(uint32_t message, uintptr_t wParam, intptr_t lParam) {
  win::PostMessage(app_.mainWindow, message, wParam, lParam);
}
void ScriptedPlayer::MoveTo(int x, int y, bool held) {
  Post(win::WM_MOUSEMOVE, held ? win::MK_LBUTTON : 0, win::MAKELPARAM(x, y));
}
void ScriptedPlayer::Press(int x, int y) { Post(win::WM_LBUTTONDOWN, win::MK_LBUTTON, win::MAKELPARAM(x, y)); }
void ScriptedPlayer::Release(int x, int y) { Post(win::WM_LBUTTONUP, 0, win::MAKELPARAM(x, y)); }
void ScriptedPlayer::Click(int x, int y) {
  MoveTo(x, y);
  Press(x, y);
  Release(x, y);
}
// A key as the window delivers it: down, the character it types (0 for none), up.
void ScriptedPlayer::Key(int virtualKey, int character) {
  Post(win::WM_KEYDOWN, static_cast<win::WPARAM>(virtualKey), 1);
  if (character != 0) Post(win::WM_CHAR, static_cast<win::WPARAM>(character), 1);
  Post(win::WM_KEYUP, static_cast<win::WPARAM>(virtualKey), static_cast<win::LPARAM>(0xC0000001u));
}
void ScriptedPlayer::ClickMenuItem(const MenuDefinition& page, int index) {
  int x = 0, y = 0;
  MenuItemCentre(page, index, &x, &y);
  Click(x, y);
}
// Clicks the centre of a button of the dialog; false when it has none with the command.
bool ScriptedPlayer::ClickButton(const DialogDefinition& dialog, int command) {
  const DialogControl* button = ControlOf(dialog, command);
  if (button == nullptr || button->buttonWidth <= 0) return false;
  const int height = SkinCelSize(button->kind == 1 ? kSkinBigButtonLeft : kSkinSmallButtonLeft).height;
  Click(dialog.x + button->x + button->buttonWidth / 2, dialog.y + button->y + height / 2);
  return true;
}

// Splash screens and title (taken by any press once loading is done), then the intro map; done
// on the main menu.
void ScriptedPlayer::Opening() {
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
      wait_ = 10;
      return;
    case kScreenMainMenu:
      return Next(0);
    default:
      return Fail("the opening screens led elsewhere");
  }
}

// The first start has no player: the name dialog opens over the main menu.
void ScriptedPlayer::Name() {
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
  Next();
}

void ScriptedPlayer::StartQuest() {
  if (NewPlayerDialog.open) return Fail("the name dialog is open");
  if (!MenuSettled(MainMenuPage)) return;
  ClickMenuItem(MainMenuPage, 0);
  Next();
}

// A press on the first map point chooses it; a press on the chosen point starts the level.
void ScriptedPlayer::LevelMap() {
  if (Game.GameScreen == kScreenPlaying) return Next(0);
  if (Game.GameScreen != kScreenLevelMap || LevelMapPage.animating != 0) return;
  Click(LevelMapPoints[0].x, LevelMapPoints[0].y);
  wait_ = 20;
}

void ScriptedPlayer::Continue() {
  if (FocusedDialog != &ContinueGameDialog) return;
  if (!ClickButton(ContinueGameDialog, 2800)) return Fail("no CONTINUE button");
  Next();
}

// A first game opens the help screen with its tutorial: OK closes it and the level goes on.
void ScriptedPlayer::LevelStart() {
  if (FocusedDialog == &HelpDialog) {
    if (!ClickButton(HelpDialog, 1410)) return Fail("no OK button");
    wait_ = 20;
    return;
  }
  if (Autoplayer::LevelInPlay()) Next(0);
}

// Selects a piece of a pair the game offers, then presses its partner where it is by then.
void ScriptedPlayer::Pairs() {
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
  if (++pairsInStep_ >= plan_[index_].count) {
    pairsInStep_ = 0;
    Next(60);
  }
}

// Space held speeds the avalanche up: the rules see the key while it is down, and only then.
void ScriptedPlayer::SoftDrop() {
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
      return Next(30);
  }
}

void ScriptedPlayer::PointsLanded() {
  if (Autoplayer::LevelInPlay() && !PointsInFlight()) Next(0);
}

void ScriptedPlayer::Pause() {
  if (stage_ == 0) {
    if (!Autoplayer::LevelInPlay()) return;
    scoreAtPause_ = Game.Score;
    Key(27, 27);  // Escape
    stage_ = 1;
    return;
  }
  if (MenuSettled(PauseMenuPage)) Next();
}

void ScriptedPlayer::Options() {
  if (stage_ == 0) {
    if (!MenuSettled(PauseMenuPage)) return Fail("the pause page is not up");
    ClickMenuItem(PauseMenuPage, 2);
    stage_ = 1;
    return;
  }
  if (FocusedDialog == &OptionsDialog) Next(5);
}

// The music slider taken at 60, dragged down in steps and let go at kMusicPercentDragged.
void ScriptedPlayer::Slider() {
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
    return Next(5);
  }
  ++stage_;
  wait_ = 3;
}

void ScriptedPlayer::OptionsOk() {
  if (!ClickButton(OptionsDialog, 2000)) return Fail("no OK button");
  Next();
}

// MAIN MENU on the pause page saves the game.
void ScriptedPlayer::LeaveGame() {
  if (stage_ == 0) {
    if (OptionsDialog.open) return Fail("the options stayed open");
    if (!MenuSettled(PauseMenuPage)) return;
    scoreAtLeave_ = Game.Score;
    ClickMenuItem(PauseMenuPage, 3);
    stage_ = 1;
    return;
  }
  if (MenuSettled(MainMenuPage)) Next(0);
}

void ScriptedPlayer::Quit() {
  if (!MenuSettled(MainMenuPage)) return;
  ClickMenuItem(MainMenuPage, 5);
  Next(0);
}

// ---- The application and the runs -------------------------------------------------------------

namespace {

class OnePixelDisplay : public FakeDisplay {
 public:
  explicit OnePixelDisplay(Frost::ImageRegistry* registry) : FakeDisplay(registry), screen_(registry) {
    screen_.Create(1, 1);
  }
  Frost::Image* ScreenImage() override { return initialized ? &screen_ : nullptr; }

 private:
  Frost::MemoryImage screen_;
};

}  // namespace

ScriptedGameApp::ScriptedGameApp()
    : FakeDeviceGameApp([](Frost::AppBase& app) { return new OnePixelDisplay(&app); }) {}

bool ScriptedGameApp::DrawIfNeeded() {
  const bool drew = GameApp::DrawIfNeeded();
  if (player != nullptr) {
    player->Act();
  } else if (demoPlayback && updateCount > static_cast<int32_t>(demo.header.finalUpdateCount) + backstop) {
    exitRequest = true;
  }
  return drew;
}

void ScriptedRunTest::SetUp() {
  AppTest::SetUp();
  ASSERT_NE(MountPackFile(KIVRA_DATA_ARCHIVE), 0) << KIVRA_DATA_ARCHIVE;
}

void ScriptedRunTest::TearDown() {
  AppShutdownHook = nullptr;
  AppActivationHook = nullptr;
  UnmountPackFile(KIVRA_DATA_ARCHIVE);
  DataSetValue = -1;
  SetDataSetNames("__QUEST.SCC", "__ARCADE.SCC", "__KIVRA.DAC", "__KIVRA.DAC");
  std::filesystem::current_path(dir_.path());
  AppTest::TearDown();
}

std::filesystem::path ScriptedRunTest::EnterRunFolder(const std::string& name) {
  const std::filesystem::path folder = dir_.path() / name;
  std::filesystem::create_directories(folder / "data");
  std::filesystem::current_path(folder);
  registry_->Set((folder / "registry").string());
  // Every run starts from the state of a fresh process, seeded from the clock as the program is.
  ResetWholeGame(0, "");
  SeedRandomFromClock();
  ResetScreenDrawState();
  ResetGameClockProbe();
  AppShutdownHook = nullptr;
  AppActivationHook = nullptr;
  DataSetValue = -1;
  return folder;
}

void ScriptedRunTest::LeaveRunFolder() { std::filesystem::current_path(dir_.path()); }

int ScriptedRunTest::SettingOf(const char* name) {
  Frost::GameApp settings;  // reads the settings of the current folder
  int value = -1;
  return settings.ReadRegistryInteger(name, &value) ? value : -1;
}
