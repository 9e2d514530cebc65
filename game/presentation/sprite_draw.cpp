// Drawing of the sprite pool and the flying-text pool.
#include <cmath>
#include <string>

#include "framework/graphics/color.h"
#include "framework/graphics/draw_mode.h"
#include "framework/graphics/graphics.h"
#include "game/interface/sprites.h"
#include "game/logic/flying_texts.h"
#include "game/presentation/game_app.h"
#include "game/presentation/sprite_draw.h"

namespace {

// Clamps after rounding, so an alpha that overshoots stays a valid byte: 1.2 gives 306, then 255.
int AlphaByte(float alpha) {
  const int a = static_cast<int>(alpha * 255.0f + 0.5f);
  return a < 0 ? 0 : (a > 255 ? 255 : a);
}

}  // namespace

// Slots are drawn in pool order, so later ones cover earlier ones. Draw mode is set for each
// sprite, while scale and colourising are put back after each, so one sprite's settings do not
// reach the next.
void DrawSprites(Frost::Graphics* g) {
  Frost::GameApp* app = GameAppInstance;
  if (g == nullptr || app == nullptr) return;
  for (const SpriteSlot& s : SpritePool) {
    if (!s.active || s.startDelay > 0.0f) continue;
    g->SetDrawMode(s.additive ? kDrawAdditive : kDrawNormal);
    const bool white = s.red == 255 && s.green == 255 && s.blue == 255;
    // An opaque white sprite needs no modulation, so it is drawn with colourising left off.
    if (s.alpha < 0.99f || !white) {
      g->SetColorizeImages(true);
      g->SetColor(Color(s.red, s.green, s.blue, AlphaByte(s.alpha)));
    }
    // The scale travels through this global instead of an argument; without the reset below, later
    // image drawing could pick it up.
    ImageDrawScale = s.scale;
    // Positions are cut to whole pixels for both paths, including the rotated one that takes
    // floats.
    const int x = static_cast<int>(s.x);
    const int y = static_cast<int>(s.y);
    if (s.image >= 0) {
      const unsigned image = static_cast<unsigned>(s.image);
      // Sprites within 0.001 of no rotation and scale 1 take the plain cel path.
      if (std::fabs(s.rotation) > 0.001f || std::fabs(s.scale - 1.0f) > 0.001f) {
        app->DrawImageRotated(g, image, static_cast<float>(x), static_cast<float>(y), s.rotation, s.frame);
      } else {
        app->DrawImageCel(g, image, x, y, s.frame);
      }
    }
    ImageDrawScale = 1.0f;
    g->SetColorizeImages(false);
  }
  g->SetDrawMode(kDrawNormal);
}

void DrawFlyingTexts(Frost::Graphics* g) {
  Frost::GameApp* app = GameAppInstance;
  if (g == nullptr || app == nullptr) return;
  for (const FlyingText& t : FlyingTextPool) {
    if (!t.active || t.startDelay > 0.0f || t.text[0] == '\0') continue;
    int a = static_cast<int>(t.alpha * 255.0f + 0.5f);
    if (a > 255) a = 255;
    // Small negative alphas still round to 0 and pass; -0.01 gives -2 and skips the text.
    if (a < 0) continue;
    g->SetColor(Color(t.red, t.green, t.blue, a));
    // A negative font index falls back to font 0.
    const unsigned font = t.font < 0 ? 0u : static_cast<unsigned>(t.font);
    app->SetFont(g, font);
    g->SetDrawMode(t.additive ? kDrawAdditive : kDrawNormal);
    // The text is centred on t.x with an integer half width: at x = 100, a width of 25 starts the
    // text at 88.
    const int width = app->StringWidth(font, t.text);
    g->DrawString(std::string(t.text), static_cast<int>(t.x - static_cast<float>(width / 2)), static_cast<int>(t.y));
  }
  g->SetDrawMode(kDrawNormal);
}
