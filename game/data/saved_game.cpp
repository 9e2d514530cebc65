// Writing, reading and checking saved games.
#include "game/data/saved_game.h"

#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "game/data/crc32.h"
#include "game/data/game_utils.h"
#include "game/data/profile.h"
#include "platform/win/atomic_file.h"

GameStateBlock SpareGame{};

namespace {

constexpr size_t kCrcAOffset = offsetof(GameStateBlock, CrcA);
constexpr size_t kCrcBOffset = offsetof(GameStateBlock, CrcB);
constexpr int kShapeCount = 202;
constexpr int kOscillatorCount = 64;
constexpr int kThemeCount = 9;      // 0..8, and 9 after a reset
constexpr int kMapPoints = 256;
constexpr int kLevelCount = 256;
constexpr int kHouseStates = 7;
constexpr int kDecorationPictures = 32;
constexpr int kSpecialKinds = 34;   // 0..9 digits, 10..33 figures

bool InRange(int64_t value, int64_t low, int64_t high) { return value >= low && value <= high; }

bool ValidKey(PieceKey key) {
  return key >= 0 && (key >> 24) < kMaxPlanes && ((key >> 16) & 0xFF) < kPlaneColumns &&
         (key & 0xFFFF) < kPlaneRows;
}

bool KeyOrNone(PieceKey key) { return key == kNoPiece || ValidKey(key); }

bool AllFinite(std::initializer_list<double> values) {
  for (double v : values) {
    if (!std::isfinite(v)) return false;
  }
  return true;
}

template <size_t N>
bool Terminated(const char (&text)[N]) {
  return std::memchr(text, '\0', N) != nullptr;
}

bool ValidBonusKind(int32_t kind) { return InRange(kind, 0, 15) || InRange(kind, 32, 34); }

bool ValidCell(const PlaneCell& cell) {
  if (cell.kind == kCellEmpty) return true;
  if (cell.kind != kCellIce && cell.kind != kCellSpecial) return false;
  return cell.shape < kShapeCount && (cell.colour <= 4 || cell.colour == kRainbowColour) &&
         cell.oscillator < kOscillatorCount && ValidKey(cell.key);
}

bool ValidPlane(const Plane& plane) {
  if (!InRange(plane.index, 0, kMaxPlanes - 1) || !InRange(plane.width, 0, kPlaneColumns - 1) ||
      !InRange(plane.height, 0, kPlaneRows - 1) || !InRange(plane.specialKind, -1, kSpecialKinds - 1)) {
    return false;
  }
  const PlaneEffectState& fx = plane.effects;
  if (!AllFinite({plane.originX, plane.originY, plane.startScroll, plane.scroll, plane.scrollFactor,
                  plane.backwardTime, plane.backwardSpeed, plane.speed, plane.minSpeed, plane.baseSpeed,
                  plane.maxSpeed, plane.speedGrowth, plane.scrollDelay, plane.scrollDelayDeath,
                  fx.ChromePosition, fx.GlowStart, fx.GlowPosition, fx.GlowEnd, fx.BurnFrontY,
                  fx.BurnTargetY})) {
    return false;
  }
  for (const PlaneRowState& row : plane.rows) {
    if (!AllFinite({row.fallOffset, row.gapProgress})) return false;
  }
  for (const auto& row : plane.cells) {
    for (const PlaneCell& cell : row) {
      if (!ValidCell(cell)) return false;
    }
  }
  return true;
}

bool ValidLevelRecord(const LevelRecord& level) {
  if (!InRange(level.planeCount, 0, kMaxPlanes) || !Terminated(level.name)) return false;
  for (const PlaneDescription& plane : level.planes) {
    if (!Terminated(plane.fileName)) return false;
  }
  return true;
}

bool ValidActiveBonus(const ActiveBonus& bonus) {
  if (bonus.stage == 0) return true;
  return InRange(bonus.stage, 1, 3) && InRange(bonus.plane, 0, kMaxPlanes - 1) && ValidBonusKind(bonus.kind) &&
         AllFinite({bonus.startX, bonus.startY, bonus.targetX, bonus.targetY, bonus.x, bonus.y, bonus.alpha,
                    bonus.scale, bonus.stageTime, bonus.flightTime, bonus.sparkleTimer});
}

const char* ModeFileStem(int32_t mode) { return mode == kModeArcade ? "arcade" : "quest"; }

}  // namespace

void SavedGamePath(int32_t mode, int32_t player, char (&path)[kSavedGamePathSize]) {
  std::snprintf(path, sizeof(path), "%s/%s%d.sav", kSavedGameFolder, ModeFileStem(mode), WrapPlayerIndex(player));
}

int SaveGame() {
  Profile.currentPlayer = WrapPlayerIndex(Profile.currentPlayer);
  char path[kSavedGamePathSize];
  SavedGamePath(Game.GameMode, Profile.currentPlayer, path);

  Game.BlockSize = kGameStateBlockSize;
  Game.BlockVersion = kGameStateVersion;
  Game.CrcA = Crc32(&Game, kCrcAOffset);
  Game.CrcB = Crc32(&Game, kCrcBOffset);
  if (!win::EnsureFolder(kSavedGameFolder)) return 0;
  return win::WriteFileAtomically(path, &Game, sizeof(Game)) ? 1 : 0;
}

bool CheckSavedGameBlock(const GameStateBlock& block) {
  return block.BlockSize == kGameStateBlockSize && block.CrcA == Crc32(&block, kCrcAOffset) &&
         block.CrcB == Crc32(&block, kCrcBOffset) && block.BlockVersion == kGameStateVersion &&
         block.GameScreen == kScreenPlaying && block.GameOverTime <= 0 && block.WinScreenTime <= 0 &&
         block.HousesLeft >= 0 && block.Score >= 1;
}

bool ValidateGameStateBlock(const GameStateBlock& block) {
  if (block.BlockSize != kGameStateBlockSize || !InRange(block.GameMode, kModeQuest, kModeArcade) ||
      !InRange(block.ThemeIndex, 0, kThemeCount) || !InRange(block.MapPoint, 0, kMapPoints - 1) ||
      !InRange(block.LevelIndex, 0, kLevelCount - 1) || !ValidLevelRecord(block.CurrentLevel)) {
    return false;
  }
  if (!KeyOrNone(block.SelectedKey) || !KeyOrNone(block.SecondKey) || !KeyOrNone(block.AutoHelpSeenKey) ||
      !KeyOrNone(block.AutoHelpHintKeys[0]) || !KeyOrNone(block.AutoHelpHintKeys[1])) {
    return false;
  }
  for (const House& house : block.Houses) {
    if (!InRange(house.state, 0, kHouseStates - 1) || !InRange(house.nextState, 0, kHouseStates - 1) ||
        !AllFinite({house.frameTimer, house.idleTimer})) {
      return false;
    }
  }
  for (const Decoration& decoration : block.Decorations) {
    if (decoration.active != 0 && !InRange(decoration.picture, 0, kDecorationPictures - 1)) return false;
  }
  for (const ActiveBonus& bonus : block.ActiveBonuses) {
    if (!ValidActiveBonus(bonus)) return false;
  }
  if (!AllFinite({block.ClockNowMs, block.ClockLastMs, block.FrameDeltaMs, block.FrameSeconds,
                  block.FrameDeltaMsCopy, block.FrameSecondsCopy, block.LevelStartDelay, block.LevelMapTime,
                  block.LevelMapTimeTotal, block.LevelFadeTime, block.VolcanoEruptionTime, block.AutoHelpPulse,
                  block.SelectedOffsetX, block.SelectedOffsetY, block.AxeClickTime, block.FreezeTime,
                  block.InfoTime, block.ScoreMultiplierTime, block.MultiplierPulseTime})) {
    return false;
  }
  for (const Plane& plane : block.Planes) {
    if (!ValidPlane(plane)) return false;
  }
  return true;
}

bool ReadSavedGameIntoSpare() {
  SpareGame = Game;
  char path[kSavedGamePathSize];
  SavedGamePath(Game.GameMode, Profile.currentPlayer, path);
  bool good = false;
  if (std::FILE* file = std::fopen(path, "rb")) {
    good = std::fread(&SpareGame, sizeof(SpareGame), 1, file) == 1;
    std::fclose(file);
  }
  good = good && CheckSavedGameBlock(SpareGame) && ValidateGameStateBlock(SpareGame);
  if (!good) SpareGame = Game;
  return good;
}

void FormatSavedGameOffer(int32_t mode, const GameStateBlock& saved, SavedGameOffer* offer) {
  if (offer == nullptr) return;
  const char* score = FormatIntGrouped("", saved.Score);
  if (mode == kModeArcade) {
    std::snprintf(offer->title, sizeof(offer->title), "~ARCADE MODE~");
    std::snprintf(offer->line, sizeof(offer->line), "Level %d    Score %s", saved.StageNumber, score);
  } else {
    std::snprintf(offer->title, sizeof(offer->title), "~QUEST MODE~");
    std::snprintf(offer->line, sizeof(offer->line), "Level %d-%d    Score %s", saved.LocationNumber,
                  saved.StageNumber, score);
  }
}
