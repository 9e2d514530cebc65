// The game-state changes that come with drawing the screens: the wipes' snow and stars, the
// playfield's rules for the planes drawn, the volcano timer and the map sparkles.
#include "game/logic/screen_rules.h"

#include <algorithm>
#include <cmath>

#include "framework/util/game_random.h"
#include "game/data/game_state.h"
#include "game/interface/dialogs.h"
#include "game/interface/effects.h"
#include "game/interface/menus.h"
#include "game/interface/resource_tables.h"
#include "game/interface/sprites.h"
#include "game/logic/draw_rules.h"
#include "game/logic/frame_step.h"

namespace {

// Applies the state changes that belong to what is on screen, choosing them by the help dialog,
// GameScreen and the level timers. Each particle spawner has its own clock in `clocks`, fed with
// Game.FrameSeconds through Due, so spawning follows elapsed time and not the number of draws. The
// reveal and line positions are pure functions of the timers, and the same values set where snow
// and stars appear. AdvanceVolcanoTimer sets the eruption flag that VolcanoEruptingThisFrame
// returns, so it has to run first in a frame.
constexpr int kSnowAnimation = 15;
constexpr int kLevelStartStarAnimation = 17;
constexpr int kSparkleAnimation = 22;
constexpr int kGlitterAnimation = 23;
constexpr float kSnowPeriod = 0.1f;
constexpr float kStarPeriod = 0.05f;
constexpr float kSparklePeriod = 0.05f;
constexpr float kTwoPi = 6.2831853f;
constexpr float kIntroLength = 4.0f;
constexpr float kIntroMargin = 0.5f;

// Whether the eruption ran this frame (the timer may have just reached 0).
bool eruptingThisFrame = false;

// Frame time accumulated by each spawner, in seconds.
struct SpawnerClocks {
  float levelEndSnow = 0.0f;
  float levelStartStars = 0.0f;
  float introSnow = 0.0f;
  float sparkles = 0.0f;
  float glitter = 0.0f;
};
SpawnerClocks clocks;

// True once `accumulated` passes `period` (and then it starts again).
bool Due(float& accumulated, float period) {
  // Frames of 0.02 s against a period of 0.05 fire on the third call, at 0.06. The surplus 0.01 is
  // dropped, so a long frame fires once and leaves no backlog.
  accumulated += Game.FrameSeconds;
  if (accumulated <= period) return false;
  accumulated = 0.0f;
  return true;
}

void SpawnSnowRow(int y) {
  for (int i = 0; i < 30; ++i) {
    const int image = kImageSnowFirst + RandomInt(3);
    // Integer division makes the step 26, so the flakes start at 0 to 754 before the random
    // shifts.
    float x = static_cast<float>(800 / 30 * i);
    x += RandomSigned(40.0f);
    x += RandomSigned(40.0f);
    const float sy = static_cast<float>(y + 20) + RandomSigned(10.0f);
    const float vy = 120.0f + RandomSigned(20.0f);
    SpawnSprite(&BurstAnimationTable[kSnowAnimation], image, x, sy, 0.0f, vy, 255, 255, 255, 1, 0.0f);
  }
}

void SpawnRing(int image, int radiusSpread, float speedBase, int animation) {
  for (int i = 0; i < 3; ++i) {
    const float a = RandomFloat(kTwoPi);
    const float r = static_cast<float>(RandomInt(radiusSpread) + 360);
    const float speed = RandomFloat(50.0f) + speedBase;
    const float delay = RandomFloat(0.05f);
    // Position and velocity use the same angle, so each sprite starts on a ring around (402, 359)
    // and moves straight outward.
    const float c = std::cos(a), s = std::sin(a);
    SpawnSprite(&BurstAnimationTable[animation], image, 402.0f + c * r, 359.0f + s * r, c * speed, s * speed, 255,
                255, 255, 1, delay);
  }
}

// The map's sparkle and glitter rings, spawned together wherever the map is shown.
void SpawnMapEffects() {
  SpawnMapSparkles();
  SpawnMapGlitter();
}

void ApplyPlanesDrawn() {
  for (int i = 0; i < kMaxPlanes; ++i) {
    if (Game.Planes[i].active) ApplyPlaneDrawRules(i);
  }
}

}  // namespace

// The eruption flag is not touched; it keeps its value until the next AdvanceVolcanoTimer.
void ResetScreenDrawState() { clocks = SpawnerClocks{}; }

// The height grows as the time runs down: 3000 gives 0, 2000 gives 200 and 0 gives 600.
int LevelEndRevealHeight(int levelEndTime) { return (kLevelEndWipeMs - levelEndTime) / 5; }

// A time of 900 gives 400 and 500 gives the full 600. Above 1700 the result is negative, so
// callers must check the range.
int LevelStartRevealHeight(int levelIntroTime) { return 600 - (levelIntroTime - kLevelStartRevealEndMs) / 2; }

bool LevelStartWipes() { return Game.GameMode == kModeArcade || Game.StageNumber == 7; }

bool PlanesShown(bool windowActive) {
  return Game.LevelEndTime <= 0 && Game.LevelStartDelay <= 0.0f && Game.LevelFadeTime <= 0.0f &&
         CurrentMenuPage != &PauseMenuPage && windowActive;
}

int IntroLinePosition(float t) {
  if (t < kIntroMargin) return 0;
  if (t <= kIntroLength - kIntroMargin) {
    // The line rests at 0 for the first half second and moves during the next three: t = 2 gives
    // 1.5 * 600 / 3 = 300.
    return static_cast<int>((t - kIntroMargin) * 600.0f / (kIntroLength - 2.0f * kIntroMargin));
  }
  return 600;
}

void AdvanceVolcanoTimer() {
  eruptingThisFrame = false;
  // Under any theme but 0 the timer is left as it is, not run down.
  if (Game.ThemeIndex != 0 || Game.VolcanoEruptionTime <= 0.0f) return;
  eruptingThisFrame = true;
  Game.VolcanoEruptionTime = std::max(0.0f, Game.VolcanoEruptionTime - Game.FrameSeconds);
}

bool VolcanoEruptingThisFrame() { return eruptingThisFrame; }

void SpawnMapSparkles() {
  if (Due(clocks.sparkles, kSparklePeriod)) SpawnRing(kImageMapSparkle, 50, 100.0f, kSparkleAnimation);
}

void SpawnMapGlitter() {
  if (Due(clocks.glitter, kSparklePeriod)) SpawnRing(kImageMapGlitter, 20, 20.0f, kGlitterAnimation);
}

void SpawnLevelEndSnow(int revealHeight) {
  // Due is evaluated first, so the clock runs on under other menu pages too; a row that falls due
  // there is lost, not postponed.
  if (!Due(clocks.levelEndSnow, kSnowPeriod) || CurrentMenuPage != &InGameMenuPage) return;
  SpawnSnowRow(revealHeight);
}

void SpawnLevelStartStars(int revealHeight) {
  if (!Due(clocks.levelStartStars, kStarPeriod) || CurrentMenuPage != &InGameMenuPage) return;
  for (int i = 0; i < 200; ++i) {
    const int image = kImageStarFirst + RandomInt(5);
    float x = static_cast<float>(800 / 200 * i);
    x += RandomSigned(20.0f);
    x += RandomSigned(20.0f);
    const float y = static_cast<float>(revealHeight - 10) + RandomSigned(20.0f);
    SpawnSprite(&BurstAnimationTable[kLevelStartStarAnimation], image, x, y, 0.0f, -300.0f, 255, 255, 255, 1, 0.0f);
  }
}

void SpawnIntroSnow(int linePosition) {
  if (Due(clocks.introSnow, kSnowPeriod)) SpawnSnowRow(linePosition);
}

void ApplyScreenDrawRules(const ScreenConditions& conditions) {
  // While help is open the active planes get their rules without the PlanesShown test, and the
  // spawners and the eruption timer stand still.
  if (HelpDialog.open) {
    if (conditions.hasBackground) ApplyPlanesDrawn();
    return;
  }
  switch (Game.GameScreen) {
    case kScreenIntro: {
      SpawnMapEffects();
      const int q = IntroLinePosition(IntroTime);
      // No snow falls while the line rests at either end.
      if (q > 0 && q < 600) SpawnIntroSnow(q);
      break;
    }
    case kScreenLevelMap:
      SpawnMapEffects();
      break;
    case kScreenPlaying: {
      if (!conditions.hasBackground) break;
      const int c = Game.LevelEndTime;
      if (c > 0) {
        const int a = LevelEndRevealHeight(c);
        // A LevelEndTime of 3000 or more means the wipe has not begun, so there is no edge to
        // spawn snow along.
        if (c < kLevelEndWipeMs && a > 0 && a < 600) SpawnLevelEndSnow(a);
      } else if (Game.LevelIntroTime > kLevelStartRevealEndMs && LevelStartWipes()) {
        const int a = LevelStartRevealHeight(Game.LevelIntroTime);
        if (a > 0 && a < 600) SpawnLevelStartStars(a);
      }
      if (PlanesShown(conditions.windowActive)) ApplyPlanesDrawn();
      AdvanceVolcanoTimer();
      // The map's effects: under a level's start or fade while the map still shows, else under the arcade win.
      const bool levelChanging =
          Game.GameOverTime == 0 && (Game.LevelStartDelay > 0.0f || Game.LevelFadeTime > 0.0f);
      // During a level change only LevelMapTime decides; the arcade win is not consulted, even
      // after the map time has run out.
      if (levelChanging ? Game.LevelMapTime > 0.0f : (Game.GameMode == kModeArcade && Game.WinScreenTime > 0)) {
        SpawnMapEffects();
      }
      break;
    }
    default:
      break;
  }
}
