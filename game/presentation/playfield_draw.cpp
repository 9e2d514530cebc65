// The pieces of a plane with their colours, bonus icons, selection wobble, oscillators, melting and
// finishing fades, and the level digits of the special objects.
#include <cmath>

#include "framework/graphics/color.h"
#include "framework/graphics/graphics.h"
#include "game/data/game_state.h"
#include "game/logic/draw_rules.h"
#include "game/logic/oscillators.h"
#include "game/presentation/game_app.h"
#include "game/presentation/piece_pictures.h"
#include "game/presentation/playfield.h"
#include "game/presentation/playfield_draw.h"

namespace {

// Draws a plane's pieces in one pass over its anchors, and the level digits that go on special
// pieces. An anchor gets its offset from the wobble or the oscillator, its picture from
// PiecePictureOf, and is then drawn faded with the plane, melting, or plain. Transparency is state
// on the Graphics object, so SetWhiteAlpha has to be paired with ColourisingOff or later drawing
// stays tinted.
constexpr float kBonusDrawnTop = -20.0f;  // bonus pieces above this screen y are not drawn yet
constexpr int kMeltFadeMs = 1000;
constexpr unsigned kFirstPieceOscillator = 1;
constexpr unsigned kLastPieceOscillator = 63;

// Quest digits: location units and tens left of the separator, stage digits right of it.
constexpr int kQuestLocationUnitsX = -22;
constexpr int kQuestLocationTensX = -50;
constexpr int kQuestStageFirstX = 24;
constexpr int kQuestStageUnitsX = 53;
constexpr int kDigitSeparatorCel = 10;
// Arcade digits.
constexpr int kArcadeUnitsAloneX = 2;
constexpr int kArcadeTensX = -12;
constexpr int kArcadeUnitsX = 16;

void SetWhiteAlpha(Frost::Graphics* g, int alpha) {
  g->SetColorizeImages(true);
  g->SetColor(Color(255, 255, 255, alpha < 0 ? 0 : (alpha > 255 ? 255 : alpha)));
}

void ColourisingOff(Frost::Graphics* g) {
  g->SetColorizeImages(false);
  g->SetColor(Color::White);
}

// One digit cel of image 8, its horizontal offset scaled with the drawing.
void DrawDigit(Frost::Graphics* g, int x, int offset, int y, int cel) {
  if (GameAppInstance == nullptr) return;
  // DrawFlyingBonusIcons draws these digits at a changing ImageDrawScale; with unscaled offsets
  // they would drift apart or overlap.
  const float dx = static_cast<float>(offset) * ImageDrawScale;
  GameAppInstance->DrawImageRotated(g, kImageDigits, static_cast<float>(x) + dx, static_cast<float>(y), 0.0f, cel);
}

}  // namespace

void SelectionWobble(int32_t clockMs, float* dx, float* dy) {
  // One full swing takes about 628 ms; at 157 ms the sine is near 1 and the offset near (-2, 3).
  const float s = std::sin(static_cast<float>(clockMs) * 0.01f);
  *dx = s * -2.0f;
  *dy = s * 3.0f;
}

int MeltAlpha(int32_t meltTimer) {
  // A timer of 250 gives 0.75 and so alpha 191. A timer past 1000 turns negative and ends as 0;
  // one below 0 is capped at 255.
  float alpha = static_cast<float>(kMeltFadeMs - meltTimer) / kMeltFadeMs;
  if (alpha > 1.0f) alpha = 1.0f;
  const int a = static_cast<int>(alpha * 255.0f + 0.5f);
  return a < 0 ? 0 : a;
}

void DrawPlane(Frost::Graphics* g, Plane* plane, int /*planeIndex*/) {
  if (g == nullptr || plane == nullptr) return;
  const int fadeAlpha = PlaneFinishAlpha(*plane);
  const bool fading = plane->finishedTimer > 0;
  if (fadeAlpha < 0 || (fading && fadeAlpha == 0)) return;
  if (fading) SetWhiteAlpha(g, fadeAlpha);
  const int32_t clock = Game.ClockNowMsRounded;
  ForEachDrawnAnchor(*plane, [&](int, int, const PlaneCell& cell, float x, float y) {
    const bool bonusPiece = cell.kind == kCellIce && cell.bonus;
    if (bonusPiece && y < kBonusDrawnTop) return;
    float dx = 0.0f;
    float dy = 0.0f;
    if (cell.key == Game.SelectedKey || cell.key == Game.SecondKey) {
      // Both selected pieces use the same clock and so get the same offset, and it does not matter
      // which of them stores it last.
      SelectionWobble(clock, &dx, &dy);
      Game.SelectedOffsetX = dx;
      Game.SelectedOffsetY = dy;
    }
    const PiecePicture picture = PiecePictureOf(cell, clock);
    // The oscillator is left out for a fading plane, a melting piece and a bonus piece.
    if (!fading && cell.meltTimer == 0 && !bonusPiece && cell.oscillator >= kFirstPieceOscillator &&
        cell.oscillator <= kLastPieceOscillator) {
      dy += OscillatorValue(cell.oscillator);
    }
    const int px = static_cast<int>(x + dx + 0.5f);
    const int py = static_cast<int>(y + dy + 0.5f);
    // The plane's alpha is still set here. The melt branch below would replace it and then switch
    // colourising off for the remaining pieces.
    if (fading) {
      DrawPieceBase(g, picture, px, py);
      DrawPieceIcon(g, picture, px, py);
      return;
    }
    if (cell.meltTimer > 0) {
      SetWhiteAlpha(g, MeltAlpha(cell.meltTimer));
      DrawPieceBase(g, picture, px, py);
      // Colourising ends before the icon, so the icon does not fade with the melting ice.
      ColourisingOff(g);
      DrawPieceIcon(g, picture, px, py);
    } else {
      DrawPieceBase(g, picture, px, py);
      DrawPieceIcon(g, picture, px, py);
    }
    if (cell.kind == kCellSpecial) DrawLevelDigits(g, px, py);
  });
  if (fading) ColourisingOff(g);
}

void DrawLevelDigits(Frost::Graphics* g, int x, int y) {
  if (Game.GameMode == kModeArcade) {
    DrawArcadeLevelDigits(g, x, y);
  } else {
    DrawQuestLevelDigits(g, x, y);
  }
}

void DrawQuestLevelDigits(Frost::Graphics* g, int x, int y) {
  const int location = Game.LocationNumber < 0 ? 0 : Game.LocationNumber;
  const int stage = Game.StageNumber < 0 ? 0 : Game.StageNumber;
  DrawDigit(g, x, kQuestLocationUnitsX, y, location % 10);
  // Location 12, stage 3 puts 2 at -22, 1 at -50, the separator at 0 and 3 at 24. The modulo keeps
  // the cel a single digit from 100 on.
  if (location > 9) DrawDigit(g, x, kQuestLocationTensX, y, (location / 10) % 10);
  DrawDigit(g, x, 0, y, kDigitSeparatorCel);
  if (stage < 10) {
    DrawDigit(g, x, kQuestStageFirstX, y, stage);
  } else {
    DrawDigit(g, x, kQuestStageFirstX, y, (stage / 10) % 10);
    DrawDigit(g, x, kQuestStageUnitsX, y, stage % 10);
  }
}

void DrawArcadeLevelDigits(Frost::Graphics* g, int x, int y) {
  const int level = Game.LevelIndex < 0 ? 0 : Game.LevelIndex;
  if (level < 10) {
    DrawDigit(g, x, kArcadeUnitsAloneX, y, level);
  } else {
    DrawDigit(g, x, kArcadeTensX, y, (level / 10) % 10);
    DrawDigit(g, x, kArcadeUnitsX, y, level % 10);
  }
}
