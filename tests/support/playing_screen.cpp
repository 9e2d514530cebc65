// The playing screen of a Quest level drawn headless from the real data set.
#include "support/playing_screen.h"

#include <gtest/gtest.h>  // before the fakes of the application tests

#include "framework/app/app_test_support.h"
#include "game/data/game_state.h"
#include "game/data/profile.h"
#include "game/interface/menus.h"
#include "game/interface/resource_tables.h"
#include "game/logic/commands.h"
#include "game/logic/frame_step.h"
#include "game/logic/game_flow.h"
#include "game/logic/help_screen.h"
#include "platform/win/clock.h"
#include "game/logic/screen_rules.h"
#include "game/presentation/board.h"
#include "game/presentation/game_app.h"
#include "game/presentation/game_app_hosts.h"
#include "game/presentation/piece_pictures.h"
#include "game/presentation/screens.h"
#include "support/recording_service_host.h"

namespace {

constexpr uint32_t kSeed = 4711;
constexpr int kStartQuestCommand = 1002;

}  // namespace

// The application's own services for the images the flow loads and the background it builds; what
// a headless run fakes (loading flag, quit request, pointer, sounds, installed hooks) stays with the
// fakes installed before.
class PlayingScreenHooks : public Frost::GameAppHooks {
 public:
  PlayingScreenHooks(Frost::GameApp& app, AppHooks* fakes) : GameAppHooks(app), fakes_(fakes) {}
  bool LoadingDone() override { return fakes_->LoadingDone(); }
  void LaunchLoadingThread() override { fakes_->LaunchLoadingThread(); }
  void ResetUpdateClock(bool keepDrawTimer) override { fakes_->ResetUpdateClock(keepDrawTimer); }
  bool QuitRequested() override { return fakes_->QuitRequested(); }
  bool IsSoundPlaying(int id) override { return fakes_->IsSoundPlaying(id); }
  void StopAllSounds() override { fakes_->StopAllSounds(); }
  void GetPointerInClient(int* x, int* y) override { fakes_->GetPointerInClient(x, y); }
  void InstallHooks(AppShutdownHookFn shutdown, AppActivationHookFn activation) override {
    fakes_->InstallHooks(shutdown, activation);
  }

 private:
  AppHooks* fakes_;
};

PlayingScreen::PlayingScreen(const std::function<Frost::AppDisplay*(Frost::AppBase&)>& newDisplay)
    : app_(std::make_unique<Frost::GameApp>()) {
  app_->display = newDisplay ? newDisplay(*app_) : new FakeDisplay(app_.get());
  board_ = new Frost::Board(app_.get());
  appServices_ = GetGameServiceHost();
}

PlayingScreen::~PlayingScreen() {
  player_.reset();
  if (hooks_ != nullptr && GetAppHooks() == hooks_.get()) SetAppHooks(nullptr);
  hooks_.reset();
  InstallRecordingServiceHost(nullptr);
  delete board_;
  ReleasePieceFrames();
  // The themes moved their images' draw offsets.
  ResetImageRecords();
  GameAppInstance = nullptr;
  app_.reset();
  // Loading installed the game's shutdown and activation hooks: left set, the next application a
  // test destroys would save the score file into whatever folder is current then.
  AppShutdownHook = nullptr;
  AppActivationHook = nullptr;
}

bool PlayingScreen::Load(std::string* error) {
  app_->LoadResources();
  if (app_->loadingDoneFlag.load() == 1) return true;
  *error = "the resource tables did not load";
  return false;
}

bool PlayingScreen::StartQuestLevel(int level, int frames, std::string* error) {
  PrepareGame();
  if (!player_->StartGameAt(kModeQuest, level)) {
    *error = "the level did not start";
    return false;
  }
  if (!player_->StepUntil([] { return Autoplayer::LevelInPlay(); }, 2000)) {
    *error = "the level's intro did not end";
    return false;
  }
  for (int i = 0; i < frames; ++i) player_->Step();
  if (app_->committedBackground != nullptr) return true;
  *error = "the level's background was not built";
  return false;
}

bool PlayingScreen::ShowQuestLevelMap(int level, std::string* error) {
  PrepareGame();
  ShowMainMenu();
  for (int i = 0; i < kMenuSettleFrames; ++i) player_->Step();
  Profile.highestLevel[WrapPlayerIndex(Profile.currentPlayer)] = level;
  SendCommandToMainWindow(kStartQuestCommand);
  if (Game.GameScreen != kScreenLevelMap || CurrentMenuPage != &LevelMapPage) {
    *error = "the level map did not open";
    return false;
  }
  for (int i = 0; i < kMenuSettleFrames; ++i) player_->Step();
  if (LevelMapPage.animating == 0) return true;
  *error = "the START button's letters did not land";
  return false;
}

void PlayingScreen::PrepareGame() {
  AutoplayOptions options;
  // One move right after the intro (a piece selected), then none for the rest of the run.
  options.clickMinMs = options.clickMaxMs = 1000000;
  Autoplayer::PrepareFreshGame(kSeed);
  // The fake hooks answer IsSoundPlaying from the record, so the flow's calls are recorded on their
  // way to the application's services.
  InstallRecordingServiceHost(appServices_);
  hooks_ = std::make_unique<PlayingScreenHooks>(*app_, GetAppHooks());
  SetAppHooks(hooks_.get());
  player_ = std::make_unique<Autoplayer>(options);
}

void PlayingScreen::Draw(Frost::Graphics* g) { DrawPlayingScreen(g, board_, true); }

void PlayingScreen::Step() { player_->Step(); }

void PlayingScreen::OpenHelp() { OpenHelpScreen(); }

void PlayingScreen::StepHelp(double ms) {
  win::AdvanceManualClockMs(ms);
  UpdateTutorialFrame();
  ApplyScreenDrawRules(ScreenConditions{});
}

void PlayingScreen::DrawHelp(Frost::Graphics* g) { board_->DrawHelpScreen(g); }
