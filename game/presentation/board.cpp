// The board widget: input forwarded to the game's handlers, redraw requests, and each draw's game
// step followed by the screen that GameScreen chooses.
#include "game/presentation/board.h"

#include "framework/graphics/graphics.h"
#include "framework/util/game_clock.h"
#include "game/data/game_state.h"
#include "game/data/player_notices.h"
#include "game/interface/dialogs.h"
#include "game/logic/frame_step.h"
#include "game/logic/input_handlers.h"
#include "game/presentation/game_app.h"
#include "game/presentation/screens.h"
#include "game/presentation/ui_draw.h"

namespace Frost {

namespace {
// On the title screen the board is drawn only every this many update steps until loading is done.
constexpr int kTitleRedrawSteps = 50;
constexpr int kMiddleClick = 3;
}  // namespace

Board::Board(GameApp* owner) : app(owner) { GameAppInstance = owner; }

// A recorded run's fixed clock does not outlive its board.
Board::~Board() { SetFixedGameClockMs(-1.0); }

void Board::AttachedToManager(WidgetManager* manager) { Widget::AttachedToManager(manager); }

void Board::DetachedFromManager(WidgetManager* manager) { Widget::DetachedFromManager(manager); }

void Board::Update() {
  Widget::Update();
  // Notices queued by any thread (the score file loads on the loading thread) are shown here, on the
  // main thread.
  if (app != nullptr) {
    for (const std::string& notice : TakePlayerNotices()) {
      app->ShowMessageBox(notice, kPlayerNoticeCaption, win::MB_OK | win::MB_ICONWARNING);
    }
  }
  if (Game.GameScreen == kScreenTitle) {
    ++app->titleBlinkCounter;
    if (app->titleBlinkCounter % kTitleRedrawSteps == 0 || app->loadingDoneFlag.load() != 0) Invalidate();
  } else {
    Invalidate();
  }
}

void Board::Draw(Graphics* g) {
  // A recorded or played-back run draws after each update (demoDrawsEachUpdate) and its game steps
  // once per update, on the time of the updates, so that both runs step alike; a draw in between
  // (a playback dialog, a redraw) only draws.
  const bool recorded = app->demoRecording || app->demoPlayback;
  SetFixedGameClockMs(recorded ? static_cast<double>(app->updateCount) * app->updatePeriod : -1.0);
  const bool step = !recorded || app->updateCount != steppedUpdate;
  steppedUpdate = app->updateCount;
  const bool windowActive = app->active;
  ScreenConditions conditions;
  conditions.windowActive = windowActive;
  conditions.hasBackground = app->committedBackground != nullptr;

  if (HelpDialog.open) {
    if (step) {
      if (windowActive) UpdateTutorialFrame();
      ApplyScreenDrawRules(conditions);
    }
    DrawHelpScreen(g);
    if (CreditsDialog.open) DrawDialog(g, &CreditsDialog);
    return;
  }
  if (step) {
    if (windowActive) {
      FrameHookBegin();
      UpdateGameFrame();
      FrameHookEnd();
      FrameHookPost();
    }
    ApplyScreenDrawRules(conditions);
  }

  switch (Game.GameScreen) {
    case kScreenSplash0:
    case kScreenSplash1:
    case kScreenSplash2:
      DrawSplashScreen(g, app);
      break;
    case kScreenTitle:
      DrawTitleScreen(g, app);
      break;
    case kScreenIntro:
      DrawIntroMapScreen(g);
      break;
    case kScreenMainMenu:
      DrawMainMenuScreen(g);
      break;
    case kScreenLevelMap:
      DrawLevelMapPage(g);
      break;
    case kScreenPlaying:
      DrawPlayingScreen(g, this, windowActive);
      break;
    default:
      break;
  }
}

void Board::CharInput(int character) { HandleCharInput(character); }

// The base's Tab focus traversal is not wanted: every key goes to the game.
void Board::KeyPressed(int key) { HandleKeyPress(key); }

void Board::KeyReleased(int key) { HandleKeyRelease(key); }

void Board::MouseMoved(int x, int y) {
  mouseX = x;
  mouseY = y;
  Game.PointerX = x;
  Game.PointerY = y;
}

void Board::MousePressed(int x, int y, int clickCode) {
  Widget::MousePressed(x, y, clickCode);
  Game.PointerX = x;
  Game.PointerY = y;
  if (clickCode == kMiddleClick) {
    middleHeld = true;
  } else if (clickCode > 0) {
    leftHeld = true;
    HandleLeftPress(x, y);
  } else if (clickCode < 0) {
    rightHeld = true;
    HandleRightPress(x, y);
  }
}

void Board::MouseReleased(int x, int y, int clickCode) {
  Widget::MouseReleased(x, y, clickCode);
  if (clickCode == kMiddleClick) {
    middleHeld = false;
  } else if (clickCode > 0) {
    leftHeld = false;
    HandleLeftRelease(x, y);
  } else if (clickCode < 0) {
    rightHeld = false;
    HandleRightRelease(x, y);
  }
}

void Board::MouseDragged(int x, int y) {
  mouseX = x;
  mouseY = y;
  Game.PointerX = x;
  Game.PointerY = y;
  HandleMouseMotion(x, y);
}

}  // namespace Frost
