// The playing screen of a Quest level drawn headless from the real data set.
#include "support/playing_screen.h"

#include <gtest/gtest.h>  // before the fakes of the application tests

#include "framework/app/app_test_support.h"
#include "game/data/game_state.h"
#include "game/presentation/board.h"
#include "game/presentation/game_app.h"
#include "game/presentation/piece_pictures.h"
#include "game/presentation/screens.h"

namespace {

constexpr uint32_t kSeed = 4711;
constexpr int kBackgroundImage = 10;

}  // namespace

PlayingScreen::PlayingScreen(const std::function<Frost::AppDisplay*(Frost::AppBase&)>& newDisplay)
    : app_(std::make_unique<Frost::GameApp>()) {
  app_->display = newDisplay ? newDisplay(*app_) : new FakeDisplay(app_.get());
  board_ = new Frost::Board(app_.get());
}

PlayingScreen::~PlayingScreen() {
  player_.reset();
  delete board_;
  ReleasePieceFrames();
  GameAppInstance = nullptr;
}

bool PlayingScreen::Load(std::string* error) {
  app_->LoadResources();
  if (app_->loadingDoneFlag.load() == 1) return true;
  *error = "the resource tables did not load";
  return false;
}

bool PlayingScreen::StartQuestLevel(int level, int frames, std::string* error) {
  AutoplayOptions options;
  // One move right after the intro (a piece selected), then none for the rest of the run.
  options.clickMinMs = options.clickMaxMs = 1000000;
  Autoplayer::PrepareFreshGame(kSeed);
  player_ = std::make_unique<Autoplayer>(options);
  if (!player_->StartGameAt(kModeQuest, level)) {
    *error = "the level did not start";
    return false;
  }
  if (!player_->StepUntil([] { return Autoplayer::LevelInPlay(); }, 2000)) {
    *error = "the level's intro did not end";
    return false;
  }
  for (int i = 0; i < frames; ++i) player_->Step();
  // Until the flow builds the background through the application, it is the theme's image.
  if (app_->committedBackground == nullptr) {
    app_->MakeWorkImage(kBackgroundImage);
    app_->CommitWorkImage();
  }
  return true;
}

void PlayingScreen::Draw(Frost::Graphics* g) { DrawPlayingScreen(g, board_, true); }
