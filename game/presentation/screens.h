// The board's screen drawers (splash, title, intro, main menu, level map, playing screen, win texts,
// help screen) and the game-state changes that come with drawing them.
#pragma once

namespace Frost {
class Board;
class GameApp;
class Graphics;
}  // namespace Frost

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
// Alpha (0..255) of the splash's white fade at SplashTime t; -1 when there is none.
int SplashFadeAlpha(float t);
// Width of the loading bar's fill for `loaded` of `total` (total above 0); -1 for the whole cel.
int LoadingBarFillWidth(int loaded, int total);

// Screens.
void DrawSplashScreen(Frost::Graphics* g, Frost::GameApp* app);
void DrawTitleScreen(Frost::Graphics* g, Frost::GameApp* app);
void DrawPlayingScreen(Frost::Graphics* g, Frost::Board* board, bool windowActive);
void DrawMainMenuScreen(Frost::Graphics* g);
void DrawIntroMapScreen(Frost::Graphics* g);
void DrawLevelMapPage(Frost::Graphics* g);

void DrawLevelBackground(Frost::Graphics* g);
void DrawVolcano(Frost::Graphics* g);
void DrawFadeTransition(Frost::Graphics* g);
void DrawLevelMapReveal(Frost::Graphics* g);
void DrawWinTexts(Frost::Graphics* g);
void DrawIntroScreen(Frost::Graphics* g);
void DrawGlowBands(Frost::Graphics* g, int y);
void DrawLevelMapScreen(Frost::Graphics* g);
void DrawWelcomeLine(Frost::Graphics* g);
// The nine location pictures at their draw offsets.
void DrawLocationPictures(Frost::Graphics* g);
// White over the whole screen at alpha (0..1), as the fades draw it; then colourising off and white.
void DrawWhiteOverlay(Frost::Graphics* g, float alpha);

