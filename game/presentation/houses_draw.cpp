// The houses at the foot of the avalanche, their characters, and the bonuses in flight.
#include <cmath>

#include "framework/graphics/color.h"
#include "framework/graphics/graphics.h"
#include "game/data/game_state.h"
#include "game/logic/bonuses.h"
#include "game/logic/houses.h"
#include "game/presentation/board.h"
#include "game/presentation/game_app.h"
#include "game/presentation/piece_pictures.h"
#include "game/presentation/playfield.h"

namespace {

constexpr int kHousesLineY = 525;        // the wipes uncover the houses' line below this height
constexpr int kCharacterY = 565;         // characters stand 40 pixels below their house's point
constexpr int kHouseCelPair[kHouseCount] = {2, 0, 1};  // cels 4/5, 0/1, 2/3
constexpr int kRuinCharacterFrame = 50;  // a destroyed house's character without an animation
constexpr int kLevelStartRevealMs = 500;
constexpr int kLastQuestStage = 7;
constexpr int kFireLineIconCel = 3;

bool HouseDestroyed(int index) { return !HouseStands(index); }

// True while a level wipe leaves the houses' line uncovered: the level end, or the level-start
// reveal where the level starts over the bare landscape (Arcade, the last Quest stage).
bool HousesUncovered(int revealHeight) {
  if (Game.LevelEndTime > 0 && revealHeight < kHousesLineY) return true;
  const bool revealStart = Game.GameMode == kModeArcade || Game.StageNumber == kLastQuestStage;
  return revealStart && Game.LevelIntroTime > kLevelStartRevealMs && revealHeight < kHousesLineY;
}

// Cel of image 7 that shows a flying bonus of `kind`; -1 for a kind drawn otherwise or not at all.
int FlyingIconCel(int kind) {
  if (kind >= 0 && kind < kBonusKindCount) return kind == kBonusBomb ? kBombIconCel : kind + 1;
  if (kind == kBonusStockFireLine) return kFireLineIconCel;
  if (kind == kBonusStockBomb) return kBombIconCel;
  return -1;
}

}  // namespace

namespace Frost {

void Board::DrawHouses(Graphics* g) {
  if (g == nullptr || GameAppInstance == nullptr) return;
  const unsigned image = HousesUncovered(GameAppInstance->revealHeight) ? kImageHouses1 : kImageHouses0;
  for (int i = 0; i < kHouseCount; ++i) {
    const int cel = 2 * kHouseCelPair[i] + (HouseDestroyed(i) ? 1 : 0);
    GameAppInstance->DrawImageCel(g, image, static_cast<int>(kHouseX[i]), kHousesLineY, cel);
  }
}

void Board::DrawHouseCharacters(Graphics* g) {
  if (g == nullptr || GameAppInstance == nullptr) return;
  for (int i = 0; i < kHouseCount; ++i) {
    int frame = Game.Houses[i].frame;
    if (frame == 0 && HouseDestroyed(i)) frame = kRuinCharacterFrame;
    GameAppInstance->DrawImageCel(g, kImageCharacters, static_cast<int>(kHouseX[i]), kCharacterY, frame);
  }
}

}  // namespace Frost

void DrawFlyingBonusIcons(Frost::Graphics* g) {
  if (g == nullptr || GameAppInstance == nullptr) return;
  for (const ActiveBonus& entry : Game.ActiveBonuses) {
    if (entry.stage < 1 || entry.stage > 3) continue;
    int alpha = static_cast<int>(entry.alpha * 255.0f + 0.5f);
    alpha = alpha < 0 ? 0 : (alpha > 255 ? 255 : alpha);
    g->SetColorizeImages(true);
    g->SetColor(Color(255, 255, 255, alpha));
    ImageDrawScale = entry.scale;
    const int x = static_cast<int>(std::lround(entry.x));
    const int y = static_cast<int>(std::lround(entry.y));
    if (entry.kind == kBonusSpecialObject) {
      DrawLevelDigits(g, x, y);
    } else {
      const int cel = FlyingIconCel(entry.kind);
      if (cel >= 0) GameAppInstance->DrawImageRotated(g, kImageBonuses, static_cast<float>(x), static_cast<float>(y), 0.0f, cel);
    }
  }
  g->SetColorizeImages(false);
  g->SetColor(Color::White);
  ImageDrawScale = 1.0f;
}
