// The map screens: the intro's line sweeping the location pictures away, the Quest level map with its
// points and texts, and the level-map reveal between locations.
#include <algorithm>
#include <cstdio>

#include "framework/graphics/graphics.h"
#include "game/data/game_state.h"
#include "game/data/profile.h"
#include "game/interface/presentation_hooks.h"
#include "game/interface/sprites.h"
#include "game/logic/flying_texts.h"
#include "game/logic/frame_step.h"
#include "game/logic/level_map.h"
#include "game/presentation/game_app.h"
#include "game/presentation/screens.h"
#include "game/presentation/sprite_draw.h"
#include "game/presentation/ui_draw.h"

namespace {

// Draws the map pages back to front: map picture, location pictures or points, then flying texts,
// menu, sprites and dialogs. The intro sweep and the level-map reveal work out each location
// picture's visibility from a time value, while DrawMapPoints serves both the reveal and the level
// choice. Fades switch colourising on for one picture and then restore it to off and white, which
// the drawing after them relies on.
constexpr int kStagesPerLocation = 7;
constexpr int kBlinkMs = 250;


// Alternates between cels 1 and 2 every 250 ms: at 600 ms, 600 / 250 gives 2, which is even, so
// cel 1 is shown.
int BlinkCel() { return (Game.ClockNowMsRounded / kBlinkMs) % 2 + 1; }

// The cel of a map point that does not blink: the last stage of a location has its own pair.
int PointCel(int i, int reachedBelow) {
  const bool reached = i < reachedBelow;
  // Indices count from 0, so points 6, 13, 20 and so on end a location and use cels 4 and 5.
  if ((i + 1) % kStagesPerLocation == 0) return reached ? 5 : 4;
  return reached ? 3 : 0;
}

void DrawMapPoints(Frost::Graphics* g, int blinking, int reachedBelow) {
  // A point whose x is 0 ends the list early, so a real point must not have x 0. A blinking index
  // that matches no point, such as -1, makes none blink.
  for (int i = 0; i < kLevelMapPointSlots && LevelMapPoints[i].x != 0; ++i) {
    const int cel = i == blinking ? BlinkCel() : PointCel(i, reachedBelow);
    App()->DrawImageCel(g, kImageMapPoint, LevelMapPoints[i].x, LevelMapPoints[i].y, cel);
  }
}

void DrawText(Frost::Graphics* g, const char* text, int x, int y) { g->DrawString(text, x, y); }

}  // namespace

void DrawIntroScreen(Frost::Graphics* g) {
  const int q = IntroLinePosition(IntroTime);
  if (q > 0 && q < 600) DrawGlowBands(g, q);
  for (unsigned n = kImageLocationFirst; n <= kImageLocationLast; ++n) {
    // A cel height of 0 is raised to 1 because the height is the divisor of the fade below.
    const int h = std::max(1, App()->GetCelHeight(n));
    const int top = ImageRecords[n].drawOffsetY;
    // A picture stays whole until the line reaches its top, fades while the line crosses it and is
    // gone once the line has passed. With top 100, height 200 and the line at 150, alpha is 0.75,
    // drawn as 191.
    if (q < top) {
      App()->DrawImageCel(g, n, 0, 0, 0);
    } else if (q <= top + h) {
      const float alpha = 1.0f - static_cast<float>(q - top) / static_cast<float>(h);
      const int a = static_cast<int>(alpha * 255.0f + 0.5f);
      if (a <= 0) continue;
      g->SetColorizeImages(true);
      g->SetColor(Color(255, 255, 255, a));
      App()->DrawImageCel(g, n, 0, 0, 0);
      g->SetColorizeImages(false);
      g->SetColor(Color::White);
    }
  }
}

void DrawLevelMapReveal(Frost::Graphics* g) {
  if (Game.WinScreenTime > 0) {
    DrawLocationPictures(g);
    DrawWinTexts(g);
    return;
  }
  const float m = Game.LevelMapTime;
  const float total = Game.LevelMapTimeTotal;
  const float half = total / 2.0f;
  const int location = Game.LocationNumber;
  for (int i = 0; i < 9; ++i) {
    const unsigned n = kImageLocationFirst + static_cast<unsigned>(i);
    // On the first stage of a new location the picture just completed fades in. At location 4,
    // index 2 fades while 0 and 1 are drawn plainly; on later stages 0 to 2 are all plain.
    if (location > 1 && Game.StageNumber == 1) {
      // The location just completed appears out of white during the first half of the map time.
      if (i == location - 2) {
        if (m <= half) {
          App()->DrawImageCel(g, n, 0, 0, 0);
        } else {
          // The map time runs down from its total. With a total of 4 and 3 left, the opacity is 1
          // - (3 - 2) / 2 = 0.5. A total of 0.1 or less skips the division and shows the picture
          // in full.
          const float a = total <= 0.1f ? 1.0f : std::clamp(1.0f - (m - half) / half, 0.0f, 1.0f);
          g->SetColorizeImages(true);
          g->SetColor(Color(255, 255, 255, static_cast<int>(a * 255.0f + 0.5f)));
          App()->DrawImageCel(g, n, 0, 0, 0);
          g->SetColorizeImages(false);
          g->SetColor(Color::White);
        }
      } else if (i + 2 < location) {
        App()->DrawImageCel(g, n, 0, 0, 0);
      }
    } else if (i + 1 < location) {
      App()->DrawImageCel(g, n, 0, 0, 0);
    }
  }
  const int level = Game.LevelIndex;
  // The blink moves from the previous level's point to the new one at half time. For level 8,
  // point 6 blinks first and then point 7, while the others below 7 use their reached cels.
  DrawMapPoints(g, m > half ? level - 2 : level - 1, level - 1);
}

void DrawLevelMapScreen(Frost::Graphics* g) {
  // A player index outside 0..7 reads profile 0.
  const int player = WrapPlayerIndex(Profile.currentPlayer);
  const int reached = Profile.highestLevel[player];
  DrawMapPoints(g, Game.MapPoint, reached);

  int px = 0, py = 0;
  AppGetPointerInClient(&px, &py);
  const int k = FindLevelMapPoint(px, py);
  App()->SetFont(g, kFontVag14);
  g->SetColor(Color::White);
  if (k >= 0) {
    char text[64];
    // Point 0 can be chosen whatever the profile has reached; any other point at or above the
    // reached count is locked.
    if (k > 0 && k >= reached) {
      std::snprintf(text, sizeof text, "Level locked");
    } else {
      // Index 9 gives 9 / 7 + 1 = 2 and 9 % 7 + 1 = 3, so the text is "Level 2-3".
      std::snprintf(text, sizeof text, "Level %d-%d", k / kStagesPerLocation + 1, k % kStagesPerLocation + 1);
    }
    DrawText(g, text, LevelMapPoints[k].x + 10, LevelMapPoints[k].y + 25);
  }
  DrawText(g, "Choose starting level for your Quest", 20, 30);
  DrawText(g, "and then press the START button", 20, 55);
}

void DrawIntroMapScreen(Frost::Graphics* g) {
  App()->DrawImage(g, kImageMapQuest, 0, 0);
  DrawIntroScreen(g);
  DrawFlyingTexts(g);
  DrawMenuPage(g);
  DrawSprites(g);
  DrawDialogs(g);
}

void DrawLevelMapPage(Frost::Graphics* g) {
  App()->DrawImage(g, kImageMapQuest, 0, 0);
  DrawLevelMapScreen(g);
  DrawFlyingTexts(g);
  DrawMenuPage(g);
  DrawSprites(g);
  DrawDialogs(g);
}
