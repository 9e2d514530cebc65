// The frame clock and the per-frame step of every screen.
#include "game/logic/frame_step.h"

#include <cmath>
#include <cstdint>

#include "framework/util/game_clock.h"
#include "game/data/game_state.h"
#include "game/data/profile.h"
#include "game/data/saved_game.h"
#include "game/interface/dialogs.h"
#include "game/interface/effects.h"
#include "game/interface/game_services.h"
#include "game/interface/menus.h"
#include "game/interface/presentation_hooks.h"
#include "game/interface/sprites.h"
#include "game/logic/bonus_effects.h"
#include "game/logic/bonuses.h"
#include "game/logic/decorations.h"
#include "game/logic/flying_texts.h"
#include "game/logic/game_flow.h"
#include "game/logic/houses.h"
#include "game/logic/input_handlers.h"
#include "game/logic/level_map.h"
#include "game/logic/melting.h"
#include "game/logic/movement.h"
#include "game/logic/oscillators.h"
#include "game/logic/tutorial_script.h"
#include "platform/win/keys.h"

float SplashTime = 0.0f;
float IntroTime = 0.0f;

namespace {

// Time since the last burst of the win screen (s).
float WinBurstTime = 0.0f;

constexpr int kMusicLoop = 250;
constexpr int kSparkleIntervalMs = 30;

int32_t gameSparkleTime = 0;      // ms since the last sparkles around the selected piece
int32_t tutorialSparkleTime = 0;  // the same on the help screen

// Adds 0.5 and truncates; a clock past the int32 range wraps (it only serves as an animation phase).
int32_t RoundMs(double ms) {
  const double r = std::trunc(ms + 0.5);
  if (r >= -2147483648.0 && r <= 2147483647.0) return static_cast<int32_t>(r);
  return static_cast<int32_t>(static_cast<uint32_t>(static_cast<int64_t>(std::fmod(r, 4294967296.0))));
}

bool NoDialogFocused() { return FocusedDialog == nullptr; }

// The bonuses' timers, the active bonuses, the oscillators, and each active plane's effects,
// melting and destroying pieces. With `scrollPlanes` a plane also moves, while no dialog holds the
// focus and the plane has not finished.
void AdvanceBonusesAndPlanes(bool scrollPlanes) {
  UpdateBonusTimers();
  UpdateActiveBonuses(Game.FrameSeconds);
  UpdateOscillators(Game.FrameSeconds);
  for (Plane& plane : Game.Planes) {
    if (!plane.active) continue;
    UpdatePlaneEffects(plane);
    if (scrollPlanes && NoDialogFocused() && plane.finishedTimer == 0) MovePlane(plane);
    UpdateMelting(plane);
    UpdateDestroying(plane);
  }
}

void AdvanceTextsAndSprites() {
  UpdateFlyingTexts(Game.FrameSeconds);
  UpdateSprites(Game.FrameSeconds);
}

void SetBurstColour(int red, int green, int blue, int image) {
  CurrentBurst.red = red;
  CurrentBurst.green = green;
  CurrentBurst.blue = blue;
  CurrentBurst.animation = 5;
  CurrentBurst.image = image;
  CurrentBurst.additive = 1;
}

void ReadPointer() {
  int x = 0, y = 0;
  AppGetPointerInClient(&x, &y);
  Game.PointerX = x;
  Game.PointerY = y;
  HandleMouseMotion(x, y);
}

void SparkleAroundSelection(int32_t& timer) {
  timer += Game.FrameMs;
  if (timer < kSparkleIntervalMs) return;
  timer = 0;
  if (Game.SelectedKey != kNoPiece) {
    SpawnPieceOutlineSparkles(Game.SelectedKey, Game.SelectedOffsetX, Game.SelectedOffsetY, 0.0f);
  }
}

void UpdateHouses() {
  for (int i = 0; i < 3; ++i) UpdateHouse(Game.Houses[i], i, Game.FrameSeconds);
}

// The Quest interlude on the level map before the next level: its time, the burst over a location
// that was just finished and the flash on the next point.
void PrepareLevelMapInterlude() {
  if (Game.StageNumber == 7) {
    Game.LevelMapTime = LevelMapTime001;
    int cx = 0, cy = 0, halfW = 0, halfH = 0;
    AppImageCelRect(239 + Game.LocationNumber, &cx, &cy, &halfW, &halfH);
    SetBurstColour(255, 255, 128, 100);
    SpawnParticleBurst(static_cast<float>(cx), static_cast<float>(cy), 1.5f * static_cast<float>(halfW),
                       1.25f * static_cast<float>(halfH), 0.1f, 0.5f, 40);
  } else {
    Game.LevelMapTime = LevelMapTime000;
  }
  Game.LevelMapTimeTotal = Game.LevelMapTime;
  // The flash marks the next level's point; past the last point there is none to mark.
  if (Game.LevelIndex >= 0 && Game.LevelIndex < kLevelMapPointSlots && LevelMapPoints[Game.LevelIndex].x != 0) {
    const LevelMapPoint& point = LevelMapPoints[Game.LevelIndex];
    const SpriteAnimation flash = OneShotAnimation(0.4f);
    SpawnSprite(&flash, 108, static_cast<float>(point.x), static_cast<float>(point.y), 0.0f, 0.0f, 255, 255, 128, 1,
                Game.LevelMapTime * 0.5f);
  }
}

void StepGameOver() {
  if (NoDialogFocused()) {
    const int32_t before = Game.GameOverTime;
    Game.GameOverTime += Game.FrameMs;
    if (before <= 2000 && Game.GameOverTime >= 2000) {
      Game.GameOverTime += 100;
      SaveGame();
      RecordGameEnd();
    }
  }
  if (Game.GameOverTime > 2500) {
    Game.GameOverTime = 0;
    Game.GameScreen = kScreenMainMenu;
    AppMakeWorkImage(10);
    AppCommitWorkImage();
    CurrentMenuPage = &MainMenuPage;
    MenuStartAnimation(1);
    DisarmAxe();
    PlayGameSound(7, 0, 1);
    EndFrameClock();
    return;
  }
  AdvanceTextsAndSprites();
  EndFrameClock();
}

// Level end: the results open after 5 s (Arcade, and the last stage of a Quest location, with sound
// 19 at 0.5 s) or after 1 s. True when they opened.
bool StepLevelEnd() {
  if (Game.LevelEndTime <= 0 || !NoDialogFocused()) return false;
  const int32_t before = Game.LevelEndTime;
  Game.LevelEndTime += Game.FrameMs;
  if (Game.GameMode != kModeQuest || Game.StageNumber == 7) {
    if (before < 500 && Game.LevelEndTime >= 500) PlayGameSound(19, 0, 1);
    if (Game.LevelEndTime > 5000) {
      ShowLevelResults();
      return true;
    }
  } else if (Game.LevelEndTime > 1000) {
    Game.LevelEndTime = 5000;
    ShowLevelResults();
    return true;
  }
  return false;
}

void StepSimulation() {
  if (Profile.playMsRemainder >= 1000) {
    Profile.playSeconds += 1;
    Profile.playMsRemainder -= 1000;
  }
  AdvanceBonusesAndPlanes(true);
  AdvanceTextsAndSprites();
  EndFrameClock();
}

void StepRunningGame() {
  Profile.playMsRemainder += Game.FrameMs;
  ReadPointer();
  UpdateHouses();

  if (CurrentMenuPage == &InGameMenuPage) {
    MenuUpdateAnimation(Game.FrameSeconds);
  } else if (CurrentMenuPage != nullptr) {
    // Main menu, level map or pause: the game stands still under the page.
    MenuUpdateAnimation(Game.FrameSeconds);
    UpdateSprites(Game.FrameSeconds);
    EndFrameClock();
    return;
  }
  if (Game.GameScreen != kScreenPlaying) {
    UpdateSprites(Game.FrameSeconds);
    EndFrameClock();
    return;
  }

  SparkleAroundSelection(gameSparkleTime);
  UpdateAutoHelp();
  CheckLevelComplete();
  if (StepLevelEnd()) {
    EndFrameClock();
    return;
  }
  if (NoDialogFocused()) Game.LevelTime += Game.FrameMs;

  if (Game.LevelIntroTime > 0) {
    if (Game.LevelIntroTime == 3500) {
      PlayGameSound(19, 0, 1);
      Game.LevelIntroTime = 3499;
    }
    Game.LevelIntroTime -= Game.FrameMs;
    if (Game.LevelIntroTime < 0) Game.LevelIntroTime = 0;
    AdvanceTextsAndSprites();
    EndFrameClock();
    return;
  }
  StepSimulation();
}

void StepGameScreens() {
  StepFrameClock();
  GameStepHook();
  if (!AppIsSoundPlaying(kMusicLoop)) PlayGameSound(kMusicLoop, 1, 1);
  ReadPointer();

  if (Game.GameScreen == kScreenIntro) {
    IntroTime += Game.FrameSeconds;
    if (IntroTime > 4.0f) {
      LeaveIntro();
      IntroTime = 0.0f;
    }
    AdvanceTextsAndSprites();
    EndFrameClock();
    return;
  }
  if (Game.WinScreenTime >= 1) {
    Game.WinScreenTime += Game.FrameMs;
    WinBurstTime += Game.FrameSeconds;
    if (WinBurstTime > 0.1f) {
      WinBurstTime = 0.0f;
      SetBurstColour(255, 255, 128, 100);
      SpawnParticleBurst(400.0f, 300.0f, 400.0f, 300.0f, 0.0f, 0.1f, 10);
    }
    AdvanceTextsAndSprites();
    EndFrameClock();
    return;
  }
  if (Game.GameOverTime >= 1) {
    StepGameOver();
    return;
  }
  if (Game.LevelStartDelay > 0.0f) {
    Game.LevelStartDelay -= Game.FrameSeconds;
    if (Game.LevelStartDelay <= 0.0f) {
      Game.LevelStartDelay = 0.0f;
      if (Game.GameMode == kModeQuest) PrepareLevelMapInterlude();
      StartLevel();
      if (Game.WinScreenTime < 1 && Game.GameScreen == kScreenPlaying) Game.LevelFadeTime = 0.5f;
    }
    EndFrameClock();
    return;
  }
  if (Game.LevelMapTime > 0.0f) {
    const float half = Game.LevelMapTimeTotal * 0.5f;
    const float before = Game.LevelMapTime;
    Game.LevelMapTime -= Game.FrameSeconds;
    if (before > half && Game.LevelMapTime <= half) PlayGameSound(0, 0, 1);
    // Past the last Quest level (or the end of a shorter list) the win screen follows the map.
    const bool pastLastLevel = Game.LevelIndex > 63 || Game.CurrentLevel.planeCount == 0;
    if (Game.GameMode == kModeQuest && pastLastLevel && Game.LevelMapTime < half) StartWinScreen();
    if (Game.LevelMapTime <= 0.0f) {
      Game.LevelMapTime = 0.0f;
      ClearSprites();
    }
    AdvanceTextsAndSprites();
    EndFrameClock();
    return;
  }
  if (Game.LevelFadeTime > 0.0f) {
    Game.LevelFadeTime -= Game.FrameSeconds;
    if (Game.LevelFadeTime < 0.0f) Game.LevelFadeTime = 0.0f;
    EndFrameClock();
    return;
  }
  if (Game.BuildingLevel) return;
  StepRunningGame();
}

}  // namespace

void StepFrameClock() {
  if (Game.ClockNowMs < Game.ClockLastMs) {
    Game.ClockLastMs = 0.0;
    Game.ClockLastMsRounded = 0;
  }
  Game.ClockNowMs = GameClockMs();
  Game.ClockNowMsRounded = RoundMs(Game.ClockNowMs);
  double delta = Game.ClockNowMs - Game.ClockLastMs;
  // A clock behind the last reading (a continued game) or not finite counts as the shortest frame.
  if (!(delta >= 0.001)) delta = 0.001;
  if (delta > 100.0) {
    Game.ClockLastMs = Game.ClockNowMs - 100.0;
    delta = 100.0;
  }
  Game.FrameDeltaMs = delta;
  Game.FrameSeconds = static_cast<float>(delta * 0.001);
  Game.FrameMs = RoundMs(delta);
  Game.FrameDeltaMsCopy = Game.FrameDeltaMs;
  Game.FrameSecondsCopy = Game.FrameSeconds;
  Game.FrameMsCopy = Game.FrameMs;
  Game.ClockLastMsRounded = RoundMs(Game.ClockLastMs);
}

void EndFrameClock() { Game.ClockLastMs = Game.ClockNowMs; }

void UpdateGameFrame() {
  switch (Game.GameScreen) {
    case kScreenSplash0:
    case kScreenSplash1:
    case kScreenSplash2:
      StepFrameClock();
      SplashTime += Game.FrameSeconds;
      if (SplashTime > 3.0f) {
        SplashTime = 0.0f;
        AdvanceSplash();
      }
      EndFrameClock();
      break;
    case kScreenTitle:
      // The title waits for loading and for input; the data-set choice follows the hand-over here.
      if (AppLoadingDone()) FinishLoadingOnMainThread();
      break;
    default:
      StepGameScreens();
      // The focus is the dialog pass's choice: computed here too, so the game runs the same
      // headless. (Splash and title show no dialog, and their fonts may still be loading.)
      RecomputeDialogFocus();
      break;
  }
}

void UpdateTutorialFrame() {
  StepFrameClock();
  ReadPointer();
  if (!CreditsDialog.open) {
    UpdateHouses();
    SparkleAroundSelection(tutorialSparkleTime);
    StepTutorialScript();
    AdvanceBonusesAndPlanes(false);
  }
  AdvanceTextsAndSprites();
  EndFrameClock();
  RecomputeDialogFocus();
}

void FrameHookBegin() {}
void FrameHookEnd() {}
void FrameHookPost() {}
void GameStepHook() {}

bool IsShiftKeyDown() { return GameKeyHeld(win::VK_SHIFT); }
bool IsControlKeyDown() { return GameKeyHeld(win::VK_CONTROL); }

int CanStartGame() { return 1; }
