// The playing screen: the level background with its wipes, the planes, the theme overlay, the
// volcano, houses, counters and panels, the fades between levels and the Arcade win screen.
#include <algorithm>

#include "framework/graphics/graphics.h"
#include "framework/graphics/memory_image.h"
#include "game/data/game_state.h"
#include "game/interface/menus.h"
#include "game/interface/sprites.h"
#include "game/logic/flying_texts.h"
#include "game/presentation/board.h"
#include "game/presentation/counters.h"
#include "game/presentation/game_app.h"
#include "game/presentation/playfield.h"
#include "game/presentation/screens.h"
#include "game/presentation/sprite_draw.h"
#include "game/presentation/ui_draw.h"

namespace {

// Builds the playing screen in layers, from the background through planes, theme overlay, volcano,
// houses and counters to menus and dialogs. DrawPlayingScreen sets that order and leaves early
// when a level fade or the Arcade win screen takes over the top. The time values in Game select
// the phase, and the level-end time is tested before the level-intro time wherever both matter.
// DrawLevelBackground also stores the wipe height in the application's revealHeight.
constexpr int kOverlayFadeStartMs = 2500;
constexpr int kOverlayFadeMs = 500;
constexpr float kLevelFadeSeconds = 0.5f;
constexpr int kVolcanoFrameMs = 150;
constexpr int kVolcanoFrames = 20;


// The background the fades show: image 15, or the committed background.
void DrawFadeBackground(Frost::Graphics* g, bool plain) {
  if (plain) {
    App()->DrawImage(g, kImageBackgroundS, 0, 0);
  } else if (App()->committedBackground != nullptr) {
    g->DrawImage(App()->committedBackground, 0, 0);
  }
}

void DrawFadeOverlay(Frost::Graphics* g, float a, float fullAbove) {
  // Alpha above the limit snaps to full white, so 0.95 with a limit of 0.9 is drawn as 1. A
  // negative alpha means that no overlay is due yet.
  if (a > fullAbove) a = 1.0f;
  if (a < 0.0f) return;
  DrawWhiteOverlay(g, a);
}

}  // namespace

void DrawLevelBackground(Frost::Graphics* g) {
  Frost::GameApp* app = App();
  if (app == nullptr) return;
  // Cleared before the early returns, so no height from an earlier wipe survives when nothing is
  // being wiped.
  app->revealHeight = 0;
  if (Game.GameScreen != kScreenPlaying) return;
  Frost::MemoryImage* background = app->committedBackground;
  const int c = Game.LevelEndTime;
  if (c > 0) {
    App()->DrawImage(g, kImageBackgroundS, 0, 0);
    const int a = LevelEndRevealHeight(c);
    app->revealHeight = a;
    // Image S already covers the screen here, and the committed background is laid over it down to
    // height a. From kLevelEndWipeMs on, or with a outside 1..599, image S stays alone.
    if (c < kLevelEndWipeMs && a > 0 && a < 600) {
      g->DrawImageCelMaxHeight(background, 0, 0, 0, a);
      DrawGlowBands(g, a);
    }
    return;
  }
  const int t = Game.LevelIntroTime;
  if (t > kLevelStartRevealEndMs) {
    if (!LevelStartWipes()) {
      g->DrawImage(background, 0, 0);
      return;
    }
    const int a = LevelStartRevealHeight(t);
    app->revealHeight = a;
    // Both backgrounds are needed only while the line is on the screen. At 0 or less image S fills
    // it, and at 600 or more the committed background does.
    if (a > 0 && a < 600) {
      App()->DrawImage(g, kImageBackgroundS, 0, 0);
      g->DrawImageCelMaxHeight(background, 0, 0, 0, a);
      DrawGlowBands(g, a);
    } else if (a <= 0) {
      App()->DrawImage(g, kImageBackgroundS, 0, 0);
    } else {
      g->DrawImage(background, 0, 0);
    }
    return;
  }
  g->DrawImage(background, 0, 0);
}

namespace Frost {

void Board::DrawThemeOverlay(Graphics* g) {
  const int c = Game.LevelEndTime;
  if (c > 0 || Game.LevelIntroTime >= kLevelStartRevealEndMs) {
    // Reached with c below 1 only while the level intro still runs, when the overlay stays hidden.
    if (c < 1 || c >= kOverlayFadeStartMs) return;
    // The overlay is whole below 2000 ms, fades from there and is gone at 2500. At 2250, x is 250
    // / 500 = 0.5, which gives alpha 128.
    const float x = static_cast<float>(kOverlayFadeStartMs - c) / static_cast<float>(kOverlayFadeMs);
    if (x > 1.0f) {
      app->DrawImage(g, kImageBackgroundT, 0, 0);
    } else {
      g->SetColorizeImages(true);
      g->SetColor(Color(255, 255, 255, static_cast<int>(x * 255.0f + 0.5f)));
      app->DrawImage(g, kImageBackgroundT, 0, 0);
      g->SetColorizeImages(false);
      g->SetColor(Color::White);
    }
    return;
  }
  app->DrawImage(g, kImageBackgroundT, 0, 0);
}

}  // namespace Frost

void DrawVolcano(Frost::Graphics* g) {
  if (Game.ThemeIndex != 0) return;
  const unsigned image = VolcanoEruptingThisFrame() || Game.VolcanoEruptionTime > 0.0f ? kImageVolcanoEruption : kImageVolcano;
  // Twenty cels of 150 ms make a loop of 3 seconds: at 3150 ms, 21 % 20 selects cel 1.
  App()->DrawImageCel(g, image, 0, 0, (Game.ClockNowMsRounded / kVolcanoFrameMs) % kVolcanoFrames);
}

void DrawLocationPictures(Frost::Graphics* g) {
  for (unsigned i = kImageLocationFirst; i <= kImageLocationLast; ++i) App()->DrawImageCel(g, i, 0, 0, 0);
}

void DrawWinTexts(Frost::Graphics* g) {
  Frost::GameApp* app = App();
  g->SetColor(Color::White);
  app->SetFont(g, kFontBaby48MO);
  const char* win = "YOU WIN !";
  // Subtracting half the text width centres the line on x 400: a width of 300 starts at 250.
  g->DrawString(win, 400 - app->StringWidth(kFontBaby48MO, win) / 2, 250);
  app->SetFont(g, kFontBaby36MR);
  const char* click = "CLICK TO CONTINUE";
  g->DrawString(click, 400 - app->StringWidth(kFontBaby36MR, click) / 2, 400);
}

void DrawFadeTransition(Frost::Graphics* g) {
  const float m = Game.LevelMapTime;
  const float total = Game.LevelMapTimeTotal;
  if (m > 0.0f) {
    App()->DrawImage(g, kImageMapQuest, 0, 0);
    DrawLevelMapReveal(g);
    const float fade = LevelMapFadeTime000;
    // White fades out at the start of the map time and back in at its end. With total 4 and fade
    // 1, m at 3.5 gives alpha 0.5 and m at 0.25 gives 0.75; in between there is no overlay.
    if (total - fade < m) {
      DrawFadeOverlay(g, (m - total) / fade + 1.0f, 0.9f);
    } else if (m < fade) {
      DrawFadeOverlay(g, 1.0f - m / fade, 0.9f);
    }
    return;
  }
  const bool arcade = Game.GameMode == kModeArcade;
  if (Game.LevelStartDelay > 0.0f) {
    DrawFadeBackground(g, arcade || Game.StageNumber == 7);
    // White builds up over the last 0.4 seconds of the delay: 0.1 left gives 1 - 0.1 / 0.4 = 0.75.
    // A longer delay gives a negative alpha, so the background shows without white.
    const float a = kLevelFadeSeconds > 0.101f ? 1.0f - Game.LevelStartDelay / (kLevelFadeSeconds - 0.1f) : 1.0f;
    DrawFadeOverlay(g, a, 0.9f);
    return;
  }
  if (Game.LevelFadeTime > 0.0f) {
    DrawFadeBackground(g, arcade || Game.StageNumber == 1);
    // This fade runs the other way, from white to clear as the time falls: 0.25 left gives 0.25 /
    // 0.5 = 0.5.
    const float a = kLevelFadeSeconds > 0.01f ? Game.LevelFadeTime / kLevelFadeSeconds : 1.0f;
    DrawFadeOverlay(g, a, 0.99f);
  }
}

void DrawPlayingScreen(Frost::Graphics* g, Frost::Board* board, bool windowActive) {
  Frost::GameApp* app = board->app;
  // DrawLevelBackground hands this image on without testing it, so the check has to come first.
  if (app->committedBackground == nullptr) return;
  DrawLevelBackground(g);
  if (PlanesShown(windowActive)) {
    for (int i = 0; i < kMaxPlanes; ++i) {
      if (Game.Planes[i].active) DrawPlaneWithOverlays(g, board, i, true);
    }
  }
  board->DrawThemeOverlay(g);
  DrawVolcano(g);
  board->DrawHouses(g);
  board->DrawHouseCharacters(g);
  DrawScoreCounter(g);
  DrawMultiplierCounter(g);
  DrawLevelCaption(g);
  // The panel is left out during the level-end phase and until the level-start reveal has
  // finished.
  if (Game.LevelEndTime <= 0 && Game.LevelIntroTime < kLevelStartRevealEndMs) DrawBonusStockPanel(g);
  DrawFlyingBonusIcons(g);

  // The transition covers what was drawn so far, and the return keeps menus, flying texts and
  // dialogs off it. Sprites still go on top.
  if (Game.GameOverTime == 0 && (Game.LevelStartDelay > 0.0f || Game.LevelFadeTime > 0.0f)) {
    DrawFadeTransition(g);
    DrawSprites(g);
    return;
  }
  if (Game.GameMode == kModeArcade && Game.WinScreenTime > 0) {
    app->DrawImage(g, kImageMapQuest, 0, 0);
    DrawLocationPictures(g);
    DrawWinTexts(g);
    return;
  }
  if (CurrentMenuPage != nullptr) {
    DrawFlyingTexts(g);
    DrawMenuPage(g);
    // With a menu page open the pointer goes beneath the sprites; without one it is drawn over
    // them.
    DrawIceAxePointer(g);
    DrawSprites(g);
  } else {
    DrawFlyingTexts(g);
    DrawSprites(g);
    DrawIceAxePointer(g);
  }
  DrawDialogs(g);
}
