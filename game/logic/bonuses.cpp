// Bonus kinds, the flight of freed bonuses, their effects and the bonus timers.
#include "game/logic/bonuses.h"

#include <algorithm>
#include <cstring>

#include "framework/util/game_random.h"
#include "game/data/game_state.h"
#include "game/data/profile.h"
#include "game/interface/game_services.h"
#include "game/interface/sprites.h"
#include "game/logic/bonus_effects.h"
#include "game/logic/decorations.h"
#include "game/logic/flying_texts.h"
#include "game/logic/houses.h"
#include "game/logic/melting.h"
#include "game/logic/plane_ops.h"
#include "game/logic/scoring.h"

namespace {

// Indexed by the kind itself, so the order must follow BonusKindId.
constexpr char kBonusNames[kBonusKindCount][32] = {
    "HOUSE REPAIR", "ICE-AXE", "FIRE LINE", "SLOW DOWN", "SPEED UP",  "FREEZE", "SCORE BONUS",
    "SCORE MULTIPLIER", "WILDCARD", "RAINBOW", "INFO", "BIG FIRE", "QUAKE", "BOMB", "", ""};
constexpr char kStockFireLineName[32] = "FIRE LINE              ";
constexpr char kStockBombName[32] = "BOMB           ";

constexpr int kBonusNameFont = 8;
constexpr float kScoreCounterTargetX = 245.0f;
constexpr float kScoreCounterTargetY = 30.0f;
constexpr float kSparkleInterval = 0.02f;
constexpr float kAxeFrameTime = 0.025f;
constexpr int kAxeStrikeFrame = 5;
constexpr int kImageQuakeTarget = 85;
constexpr int kImageFlightSparkle = 103;
constexpr int kSoundFire = 17;
constexpr int kSoundExplosion = 18;

// Kinds that ActivateBonus and ApplyBonus accept: the piece kinds and the three internal ones.
bool IsKnownKind(int kind) {
  return IsValidBonusKind(kind) || kind == kBonusSpecialObject || kind == kBonusStockFireLine ||
         kind == kBonusStockBomb;
}

// The weight of a kind in the draw; 0 keeps it out.
float DrawWeight(const Plane& plane, int kind) {
  // A lost house can only raise the repair weight: a weight of 2 with a factor of 3 gives 6, while
  // a factor of 0.5 leaves it at 2. With no house left the K0 factor applies, otherwise K1.
  float w = plane.bonusWeights[kind];
  if (kind != kBonusHouseRepair) return w;
  if (Game.HousesLeft >= Game.NumLives0) return 0.0f;  // no house lost
  float factor = Game.HousesLeft <= 0 ? Game.BonusProb0K0 : Game.BonusProb0K1;
  return factor > 1.0f ? w * factor : w;
}

void ResetCombo() {
  SpawnMultiplierBurst();
  Game.Combo = Game.StartOneColoredNumber;
}

void PlayBonusSound() { PlayGameSound(RandomInt(3)); }

}  // namespace

const char* BonusKindName(int kind) {
  if (IsValidBonusKind(kind)) return kBonusNames[kind];
  if (kind == kBonusStockFireLine) return kStockFireLineName;
  if (kind == kBonusStockBomb) return kStockBombName;
  return "";
}

// Draws a point within the sum of the weights and walks the kinds, subtracting each weight until
// the point is used up. With weights 1 for kind 1 and 3 for kind 3, a draw of 2.5 leaves 1.5 after
// kind 1 and falls below 0 at kind 3, which is the result.
short ChooseBonusKind(const Plane& plane) {
  float sum = 0.0f;
  for (int k = 0; k < kBonusKindCount; ++k) sum += DrawWeight(plane, k);
  if (!(sum > 0.0f)) return kNoBonusKind;
  float r = RandomFloat(sum);
  const bool repairOnPlanes = CountBonusKindOnPlanes(kBonusHouseRepair) > 0;
  for (int k = 0; k < kBonusKindCount; ++k) {
    float w = DrawWeight(plane, k);
    // A kind of weight 0 is never the result, even when the draw hit 0 exactly.
    if (!(w > 0.0f)) continue;
    // The repair weight stays in the sum although the kind is passed over, so its share can end in
    // no bonus. With repair 2 and ICE-AXE 3, a draw of 4 still has 1 left at the end and gives
    // kNoBonusKind.
    if (k == kBonusHouseRepair && repairOnPlanes) continue;
    r -= w;
    if (r <= 0.0f) return static_cast<short>(k);
  }
  return kNoBonusKind;
}

int CountBonusKindInPlane(const Plane& plane, int kind) {
  if (!IsValidBonusKind(kind) || !PlaneDimensionsValid(plane)) return 0;
  int count = 0;
  for (int r = 0; r < plane.height; ++r) {
    for (int c = 0; c < plane.width; ++c) {
      const PlaneCell& cell = plane.cells[r][c];
      // Testing the anchor counts a piece of several cells once.
      if (cell.kind == kCellIce && cell.anchor != 0 && cell.bonus != 0 && cell.bonusKind == kind) ++count;
    }
  }
  return count;
}

int CountBonusKindOnPlanes(int kind) {
  int count = 0;
  for (const Plane& plane : Game.Planes) {
    if (plane.active) count += CountBonusKindInPlane(plane, kind);
  }
  return count;
}

void BonusFlightTarget(int planeIndex, int kind, float startX, float* x, float* y) {
  const bool planeValid = planeIndex >= 0 && planeIndex < kMaxPlanes;
  // An invalid plane index falls back to a fixed y, so Game.Planes is not read out of range.
  const float frontY = planeValid ? PlaneFrontY(Game.Planes[planeIndex]) + 30.0f : 30.0f;
  switch (kind) {
    case kBonusHouseRepair: {
      // ApplyBonus raises HousesLeft first and then rebuilds the house at that index, so the
      // flight aims one past the current value: with HousesLeft 1 it goes to house 2. The clamp
      // keeps the index inside kHouseX.
      int house = std::clamp(Game.HousesLeft + 1, 0, kHouseCount - 1);
      *x = kHouseX[house];
      *y = kHouseY;
      return;
    }
    case kBonusIceAxe:
    case kBonusFireLine:
    case kBonusBomb: {
      // The same icon numbers, 0 to 2, are passed to SpawnStockSparkles when the bonus arrives.
      int icon = kind == kBonusIceAxe ? 0 : kind == kBonusFireLine ? 1 : 2;
      *x = kStockIconX - 15.0f;
      *y = kStockIconY[icon] + 15.0f;
      return;
    }
    case kBonusScore:
      // While a combo or a timed multiplier counts, the bonus flies to the multiplier display
      // instead of the score counter.
      if (Game.Combo > 1 || Game.ScoreMultiplierTime > 0.0f) {
        *x = NewScoreMultX000;
        *y = NewScoreMultY000;
      } else {
        *x = kScoreCounterTargetX;
        *y = kScoreCounterTargetY;
      }
      return;
    case kBonusScoreMultiplier:
      *x = NewScoreMultX000;
      *y = NewScoreMultY000;
      return;
    case kBonusSpecialObject:
      *x = kSpecialCounterX - 45.0f;
      *y = kSpecialCounterY - 5.0f;
      return;
    case kBonusStockFireLine:
    case kBonusStockBomb: {
      const Plane* plane = planeValid ? &Game.Planes[planeIndex] : nullptr;
      *x = plane ? (static_cast<float>(plane->left) + static_cast<float>(plane->right)) / 2.0f : startX;
      *y = frontY;
      return;
    }
    default:
      // The plane-front kinds, and the unnamed kinds 14 and 15.
      *x = startX;
      *y = frontY;
      return;
  }
}

// Starts the flight only; the effect comes from ApplyBonus when UpdateActiveBonuses ends it. Once
// the level end has begun, nothing is started.
int ActivateBonus(int planeIndex, int kind, float x, float y) {
  if (planeIndex < 0 || planeIndex >= kMaxPlanes || Game.LevelEndTime > 0) return 0;
  if (!IsKnownKind(kind)) return 0;
  PlayBonusSound();
  if (IsValidBonusKind(kind)) {
    ++Profile.bonusesFreed;
  } else if (kind == kBonusStockFireLine || kind == kBonusStockBomb) {
    ++Profile.stockUses;
  }
  const char* name = BonusKindName(kind);
  if (name[0] != '\0') {
    SpawnFlyingText(kBonusNameFont, name, 3.0f, x + 30.0f, y + 25.0f, 0.0f, 0.0f, 255, 255, 255, 1.0f, -0.3f, 0, 0, 0,
                    0, 0.0f);
  }
  for (ActiveBonus& entry : Game.ActiveBonuses) {
    // Stage 0 marks a free entry, and stages 1 to 3 are a flight in progress. A return of 0 from
    // below the loop means that every entry was taken.
    if (entry.stage >= 1) continue;
    entry = ActiveBonus{};
    entry.stage = 1;
    entry.plane = planeIndex;
    entry.kind = kind;
    entry.startX = entry.x = x;
    entry.startY = entry.y = y;
    BonusFlightTarget(planeIndex, kind, x, &entry.targetX, &entry.targetY);
    entry.alpha = 1.0f;
    entry.scale = 1.0f;
    if (kind == kBonusQuake || kind == kBonusStockBomb) {
      SpriteAnimation anim = OneShotAnimation(0.4f);
      // The delay makes the target sprite appear as the bonus lands: a freed QUAKE flies 1.2 s,
      // while a bomb from the stock flies at double speed and takes 0.6 s.
      SpawnSprite(&anim, kImageQuakeTarget, entry.targetX, entry.targetY, 0.0f, 0.0f, 255, 255, 255, 1,
                  kind == kBonusQuake ? 1.2f : 0.6f);
    } else if (kind == kBonusSpecialObject) {
      SpawnSpecialCounterSparkles();
    }
    return 1;
  }
  return 0;
}

void UpdateActiveBonuses(float seconds) {
  const SpriteAnimation sparkle = OneShotAnimation(0.4f);
  for (ActiveBonus& entry : Game.ActiveBonuses) {
    if (entry.stage < 1 || entry.stage > 3) continue;
    float step = entry.kind > kBonusSpecialObject ? 2.0f * seconds : seconds;  // stock uses fly twice as fast
    entry.stageTime += step;
    entry.flightTime += step;
    // Sparkles run on plain seconds, so the faster stock flights do not emit them more often.
    entry.sparkleTimer += seconds;
    if (entry.sparkleTimer > kSparkleInterval) {
      entry.sparkleTimer = 0.0f;
      for (int i = 0; i < 4; ++i) {
        float sx = entry.x + 20.0f + RandomSigned(25.0f);
        float sy = entry.y - 20.0f + RandomSigned(25.0f);
        SpawnSprite(&sparkle, kImageFlightSparkle, sx, sy, 0.0f, 0.0f, 255, 255, 255, 1, 0.0f);
      }
    }
    // The fade reaches only about 0.5, because the last stage lasts 1 s.
    if (entry.stage == 3) entry.alpha = std::clamp(1.0f - 0.5f * entry.stageTime, 0.0f, 1.0f);
    float f = entry.flightTime / kBonusFlightTime;
    entry.x = entry.startX + (entry.targetX - entry.startX) * f;
    // The last term bends the straight path upwards and is 0 at both ends. Halfway, at f = 0.5,
    // the bonus is 25 pixels above the line and drawn at scale 2.
    entry.y = entry.startY + (entry.targetY - entry.startY) * f - 100.0f * (1.0f - f) * f;
    entry.scale = 1.0f + 4.0f * (1.0f - f) * f;
    if (entry.stageTime > kBonusStageTime[entry.stage - 1]) {
      ++entry.stage;
      entry.stageTime = 0.0f;
      if (entry.stage > 3) {
        // The entry is freed before the bonus is applied, so it is applied once.
        entry.stage = 0;
        if (entry.plane >= 0 && entry.plane < kMaxPlanes) ApplyBonus(Game.Planes[entry.plane], entry.kind);
      }
    }
  }
}

void ApplyBonus(Plane& plane, int kind) {
  if (!IsKnownKind(kind)) return;
  ++Game.LevelBonuses;
  // Only kinds a piece can carry touch the combo; stock uses and special objects leave it alone. A
  // value below 1 resets it fully, otherwise the value is subtracted: with a start of 1 and a
  // value of 3, a combo of 7 drops to 4 and a combo of 2 stops at 1.
  if (Game.BonusResetCombo && IsValidBonusKind(kind)) {
    if (Game.BonusResetComboValue < 1) {
      ResetCombo();
    } else {
      Game.Combo = std::max(Game.Combo - Game.BonusResetComboValue, Game.StartOneColoredNumber);
    }
  }
  // House repair is left out because it sets the state of its own house below.
  if (kind >= kBonusIceAxe && kind <= kBonusBomb) SetHouseStates(kHouseCheer);
  switch (kind) {
    case kBonusHouseRepair:
      PlayBonusSound();
      // Never above the houses the game started with: a second repair in flight after one loss
      // would otherwise give a house that is not there.
      if (Game.HousesLeft < Game.NumLives0) {
        ++Game.HousesLeft;
        ++Profile.housesRepaired;
        if (Game.HousesLeft >= 0 && Game.HousesLeft < kHouseCount) {
          House& house = Game.Houses[Game.HousesLeft];
          house.state = kHouseRebuilt;
          house.nextState = 0;
          house.frame = HouseFrameFirst(kHouseRebuilt);
          house.frameTimer = 0.08f;
        }
        HouseRepairEffect();
      }
      break;
    case kBonusIceAxe:
      ++Game.StockAxes;
      PlayBonusSound();
      SpawnStockSparkles(0);
      break;
    case kBonusFireLine:
      ++Game.StockFireLines;
      PlayBonusSound();
      SpawnStockSparkles(1);
      break;
    case kBonusBomb:
      ++Game.StockBombs;
      PlayBonusSound();
      SpawnStockSparkles(2);
      break;
    case kBonusSlowDown:
      // The step is a share of the base speed, not the current one, so repeated bonuses change the
      // speed by equal amounts until the limit. At speed 10, base 8 and a share of 0.25 the result
      // is 8.
      plane.speed = std::max(plane.speed - Game.BonusSpeedDownDSpeed * plane.baseSpeed, plane.minSpeed);
      PlayBonusSound();
      break;
    case kBonusSpeedUp:
      plane.speed = std::min(plane.speed + Game.BonusSpeedUpDSpeed * plane.baseSpeed, plane.maxSpeed);
      PlayBonusSound();
      break;
    case kBonusFreeze:
      // Freeze and info set their time anew, so a second one does not add up; the score multiplier
      // adds to what is left.
      Game.FreezeTime = Game.BonusFreezeTime;
      break;
    case kBonusScore:
      PlayBonusSound();
      break;
    case kBonusScoreMultiplier:
      Game.ScoreMultiplierTime += Game.BonusScoreMultTime;
      PlayBonusSound();
      break;
    case kBonusRainbow:
      RainbowColourPieces(plane);
      break;
    case kBonusInfo:
      Game.InfoTime = Game.BonusInfoTime;
      break;
    case kBonusBigFire:
      // A second fire during a burn lengthens it, since BurnLines moves the running target on.
      BurnLines(plane, Game.BonusBigBurnLinesNumLines);
      PlayGameSound(kSoundFire);
      break;
    case kBonusQuake:
      StartQuake(plane, Game.QuakePiecesToCut);
      PlayGameSound(kSoundExplosion);
      break;
    case kBonusStockFireLine:
      BurnLines(plane, Game.BonusBurnLinesNumLines);
      PlayGameSound(kSoundFire);
      break;
    case kBonusStockBomb:
      StartQuake(plane, Game.BombPiecesToCut);
      PlayGameSound(kSoundExplosion);
      break;
    default:  // WILDCARD, the unnamed kinds and the special object: nothing beyond the common steps
      break;
  }
}

void DisarmAxe() {
  Game.AxeMode = 0;
  Game.AxeClickTime = 0.0f;
  Game.AxeFrame = 0;
}

// An axe that is armed but has not struck yet has a click time of 0, so both fields are needed.
bool IsAxeStrikeRunning() { return Game.AxeMode != 0 && Game.AxeClickTime > 0.0f; }

void UpdateBonusTimers() {
  if (IsAxeStrikeRunning()) {
    Game.AxeClickTime += Game.FrameSeconds;
    // Steps of 0.025 s give the picture sequence 0, 1, 2, 1, 0, and the blow lands at step 5,
    // after about 0.125 s. At 0.08 s the step is 3, which shows frame 1.
    int frame = static_cast<int>(Game.AxeClickTime / kAxeFrameTime);
    if (frame < 3) {
      Game.AxeFrame = frame;
    } else if (frame < kAxeStrikeFrame) {
      Game.AxeFrame = frame == 3 ? 1 : 0;
    } else {
      // Disarming zeroes the click time, so the blow cannot land again on the next frame.
      DisarmAxe();
      if (Game.BonusClickResetCombo) ResetCombo();
      // The strike lands only on a piece that is still there.
      const PieceKey key = Game.SelectedKey;
      DecodedKey k;
      if (DecodePieceKey(key, &k)) {
        Plane& plane = Game.Planes[k.plane];
        const PlaneCell* anchor = PieceAnchorCell(plane, key);
        // The anchor cell may have been emptied or taken by another piece during the swing, so its
        // key is compared again. The axe leaves the stock only inside this branch, and a miss
        // costs none.
        if (anchor && anchor->kind != kCellEmpty && anchor->key == key) {
          Game.StockAxes = std::max(Game.StockAxes - 1, 0);
          SpawnStockSparkles(0);
          StartPieceDestroy(plane, key);
          PlayGameSound(kSoundGlass);
          // Melting follows the destruction it depends on, and the cleared test comes last so that
          // it sees both.
          if (Game.DeleteIsolated) MeltIsolatedPieces(plane);
          CheckPlaneCleared(plane, 0);
        }
      }
      // The selection is dropped whether or not the strike hit.
      Game.SelectedKey = kNoPiece;
    }
  }
  // Stops at exactly 0, so tests for a time above 0 turn false cleanly; a timer already at 0 is
  // left alone.
  auto runDown = [](float& t) {
    if (t > 0.0f) t = std::max(t - Game.FrameSeconds, 0.0f);
  };
  runDown(Game.ScoreMultiplierTime);
  runDown(Game.MultiplierPulseTime);
  runDown(Game.InfoTime);
  runDown(Game.FreezeTime);
}

// Zero is also the free stage, so running flights vanish without their bonus being applied.
void ClearActiveBonuses() { std::memset(Game.ActiveBonuses, 0, sizeof(Game.ActiveBonuses)); }
