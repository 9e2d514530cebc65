// The board's screen drawers (splash, title, intro, main menu, level map, playing screen, win texts,
// help screen); the game-state changes that come with drawing them are the screen rules.
#pragma once

#include "game/logic/screen_rules.h"

namespace Frost {
class Board;
class GameApp;
class Graphics;
}  // namespace Frost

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

