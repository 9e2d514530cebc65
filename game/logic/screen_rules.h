// The screen rules: the game-state changes that drawing the screens brings with it, and the
// timings of the wipes and the intro that both the rules and the drawing read.
#pragma once

// Length of the level-end wipe, in ms of LevelEndTime.
constexpr int kLevelEndWipeMs = 3000;
// LevelIntroTime (ms) at which the level-start reveal ends.
constexpr int kLevelStartRevealEndMs = 500;

// What the screen drawing decides from outside the game state.
struct ScreenConditions {
  bool windowActive = true;   // the application window is active
  bool hasBackground = true;  // a committed level background exists
};

// The game-state changes that drawing the screen brings with it, in the order drawing meets them:
// the level-end snow and level-start stars of the wipes, the playfield's rules for every plane that
// is drawn, the volcano's eruption timer, and the map sparkles and glitter. The board runs this once
// per draw, after the game step; a game played without a window runs it in its place, so that both
// follow the same rules.
void ApplyScreenDrawRules(const ScreenConditions& conditions);
// Forgets the spawners' accumulated frame time.
void ResetScreenDrawState();

// The spawners (state only; each fires once its accumulated frame time passes its period).
void SpawnMapSparkles();
void SpawnMapGlitter();
void SpawnLevelEndSnow(int revealHeight);
void SpawnLevelStartStars(int revealHeight);
void SpawnIntroSnow(int linePosition);
// The volcano's eruption timer runs down by the frame time, not below 0.
void AdvanceVolcanoTimer();
// Whether the eruption ran in the last AdvanceVolcanoTimer (the timer may have just reached 0).
bool VolcanoEruptingThisFrame();

// Reveal heights of the wipes, in pixels from the top. Level end: (3000 - LevelEndTime) / 5.
// Level start (Arcade or Quest stage 7): 600 - (LevelIntroTime - 500) / 2.
int LevelEndRevealHeight(int levelEndTime);
int LevelStartRevealHeight(int levelIntroTime);
// Whether the level start reveals the background by the wipe (Arcade, or Quest stage 7).
bool LevelStartWipes();
// Position of the intro's line for IntroTime t: 0..600.
int IntroLinePosition(float t);
// Whether the planes are drawn on the playing screen now.
bool PlanesShown(bool windowActive);
