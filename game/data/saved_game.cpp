// Writing, reading and checking saved games.
#include "game/data/saved_game.h"

#include <cerrno>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <memory>

#include "framework/util/number_text.h"
#include "game/data/crc32.h"
#include "game/data/player_notices.h"
#include "game/data/profile.h"
#include "game/data/user_files.h"
#include "platform/win/atomic_file.h"
#include "platform/win/user_folders.h"

// Writes the live game block to disk as one piece and decides whether a block read back may be
// offered to the player. SaveGame stamps size, version and checksums before writing; reading goes
// into a spare block, where SavedGameDamage separates a damaged file from an intact game that
// merely ended. Only damaged files are moved aside and told. The small range helpers feed
// ValidateGameStateBlock, which looks at the values themselves, while CheckSavedGameBlock looks at
// integrity and whether the game is still running. Code that reports an error copies errno before
// making further calls.
GameStateBlock SpareGame{};

namespace {

// Each checksum covers the bytes from the start of the block up to its own field, so moving either
// field in GameStateBlock changes what is covered and invalidates existing saves.
constexpr size_t kCrcAOffset = offsetof(GameStateBlock, CrcA);
constexpr size_t kCrcBOffset = offsetof(GameStateBlock, CrcB);
constexpr int kShapeCount = 202;
constexpr int kOscillatorCount = 64;
// The range test uses this as its inclusive top, so index 9 passes; the other counts are used with
// one subtracted.
constexpr int kThemeCount = 9;      // 0..8, and 9 after a reset
constexpr int kMapPoints = 256;
constexpr int kLevelCount = 256;
constexpr int kHouseStates = 7;
constexpr int kDecorationPictures = 32;
constexpr int kSpecialKinds = 34;   // 0..9 digits, 10..33 figures

bool InRange(int64_t value, int64_t low, int64_t high) { return value >= low && value <= high; }

// A key packs the plane from bit 24 up, the column in bits 16 to 23 and the row in the low 16
// bits: 0x01020003 is plane 1, column 2, row 3. The plane test has no lower bound of its own, so
// negative keys are refused first.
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
  // The search stops at the array's end, so text without a terminator is detected without reading
  // past it.
  return std::memchr(text, '\0', N) != nullptr;
}

bool ValidBonusKind(int32_t kind) { return InRange(kind, 0, 15) || InRange(kind, 32, 34); }

bool ValidCell(const PlaneCell& cell) {
  // The other fields of an empty cell are not examined and may hold anything.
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
  // The whole array is checked, not just width by height, so cells outside the plane's current
  // size must be valid too.
  for (const auto& row : plane.cells) {
    for (const PlaneCell& cell : row) {
      if (!ValidCell(cell)) return false;
    }
  }
  return true;
}

bool ValidLevelRecord(const LevelRecord& level) {
  if (!InRange(level.planeCount, 0, kMaxPlanes) || !Terminated(level.name)) return false;
  // Every plane entry needs a terminated name, including those past planeCount.
  for (const PlaneDescription& plane : level.planes) {
    if (!Terminated(plane.fileName)) return false;
  }
  return true;
}

bool ValidActiveBonus(const ActiveBonus& bonus) {
  // Stage 0 marks an unused entry, whose remaining fields are ignored.
  if (bonus.stage == 0) return true;
  return InRange(bonus.stage, 1, 3) && InRange(bonus.plane, 0, kMaxPlanes - 1) && ValidBonusKind(bonus.kind) &&
         AllFinite({bonus.startX, bonus.startY, bonus.targetX, bonus.targetY, bonus.x, bonus.y, bonus.alpha,
                    bonus.scale, bonus.stageTime, bonus.flightTime, bonus.sparkleTimer});
}

const char* ModeFileStem(int32_t mode) { return mode == kModeArcade ? "arcade" : "quest"; }

// Why a saved game read into `block` is no game the program wrote, or null when it is one (which
// may still be a game that ended and is not offered). `whole`: all its bytes were read.
const char* SavedGameDamage(const GameStateBlock& block, bool whole) {
  // This comes first because after a short read the rest of the block does not come from the file,
  // and the later tests would judge foreign bytes.
  if (!whole) return "it is cut short";
  if (block.BlockSize != kGameStateBlockSize) return "its size is wrong";
  if (block.CrcA != Crc32(&block, kCrcAOffset) || block.CrcB != Crc32(&block, kCrcBOffset)) {
    return "its checksum does not match";
  }
  // Tested after the checksums, so a corrupted version number is reported as corruption and not as
  // another version.
  if (block.BlockVersion != kGameStateVersion) return "it was written by another version";
  // A game that ended, or was left before it scored, is no damage; only a running one is checked.
  if (!CheckSavedGameBlock(block)) return nullptr;
  if (!ValidateGameStateBlock(block)) return "it holds a value out of range";
  return nullptr;
}

// The game that the file at `path` offers to be continued, as "Level 2-3, score 1,234"; empty when
// it offers none (no file, a damaged one, or a game that ended).
std::string OfferedGameAt(const std::string& path, int32_t mode) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return "";
  // A block of its own keeps both Game and SpareGame untouched while a failed save is being
  // reported.
  auto block = std::make_unique<GameStateBlock>();
  const bool whole = std::fread(block.get(), sizeof(GameStateBlock), 1, file) == 1;
  std::fclose(file);
  // Both tests are needed: a game that ended has no damage, yet it is not on offer.
  if (SavedGameDamage(*block, whole) != nullptr || !CheckSavedGameBlock(*block)) return "";
  const std::string level = mode == kModeArcade ? std::to_string(block->StageNumber)
                                                : std::to_string(block->LocationNumber) + "-" +
                                                      std::to_string(block->StageNumber);
  return "Level " + level + ", score " + FormatIntGrouped("", block->Score);
}

// What a failed save of the live game costs the player: the previous save stays in place, and
// whichever game it holds is the one offered to be continued.
std::string FailedSaveConsequence(const std::string& path, int32_t mode) {
  // Either time above zero means the live game is over; CheckSavedGameBlock refuses a save on the
  // same two conditions.
  const bool ended = Game.GameOverTime > 0 || Game.WinScreenTime > 0;
  const std::string offered = OfferedGameAt(path, mode);
  if (ended) {
    // A game that ended is saved so that it is no longer offered: the older save stands instead.
    return offered.empty() ? "Nothing is lost: this game has ended, and no earlier save of it is offered."
                           : "This game has ended, but its earlier save (" + offered +
                                 ") is still offered to be continued.";
  }
  return offered.empty() ? "This game cannot be continued later."
                         : "Only its last save (" + offered +
                               ") can be continued later: what was played since then is lost.";
}

}  // namespace

std::string SavedGameName(int32_t mode, int32_t player) {
  // An index outside the slots falls back to slot 0, so Quest with player 9 gives
  // "data/quest0.sav". Any mode other than Arcade uses the Quest stem.
  return std::string(kSavedGameFolder) + "/" + ModeFileStem(mode) + std::to_string(WrapPlayerIndex(player)) + ".sav";
}

std::string SavedGamePath(int32_t mode, int32_t player) { return win::UserDataPath(SavedGameName(mode, player)); }

int SaveGame() {
  // The wrapped index is stored back, so the profile and the file name agree on the slot.
  Profile.currentPlayer = WrapPlayerIndex(Profile.currentPlayer);
  const std::string path = SavedGamePath(Game.GameMode, Profile.currentPlayer);

  // The fields are stamped before the checksums are taken, and CrcA before CrcB, so whatever part
  // of them lies in a covered range counts with its final value.
  Game.BlockSize = kGameStateBlockSize;
  Game.BlockVersion = kGameStateVersion;
  Game.CrcA = Crc32(&Game, kCrcAOffset);
  Game.CrcB = Crc32(&Game, kCrcBOffset);
  // The folder must exist before the write; if making it fails, the write is not tried and errno
  // still belongs to the folder.
  if (win::MakeFolders(win::UserDataPath(kSavedGameFolder), 0700) &&
      win::WriteFileAtomically(path.c_str(), &Game, sizeof(Game))) {
    NoteFileWritten(path);
    return 1;
  }
  // Copied at once, because FailedSaveConsequence opens the old save and may change errno.
  const int error = errno;
  TellFailedWrite(path, error, "your game", FailedSaveConsequence(path, Game.GameMode));
  return 0;
}

std::string KeepSavedGamesAside(int player, const std::string& subject) {
  std::string kept;
  std::string stuck;
  for (int slot = 0; slot < kPlayerCount; ++slot) {
    // A negative player selects every slot; a number past the last slot matches none and yields an
    // empty text.
    if (player >= 0 && slot != player) continue;
    for (int32_t mode : {kModeQuest, kModeArcade}) {
      const std::string path = SavedGamePath(mode, slot);
      std::string keptAs;
      // On failure errno tells the cases apart: ENOENT only means that this slot and mode have no
      // save, while anything else is listed as stuck. One stuck file does not stop the others from
      // being moved.
      if (KeepAside(path, &keptAs)) {
        kept += (kept.empty() ? "" : ", ") + ShownPath(keptAs);
      } else if (const int error = errno; error != ENOENT) {
        stuck += (stuck.empty() ? "" : ", ") + ShownPath(path) + " (" + KeepAsideFailure(error) + ")";
      }
    }
  }
  std::string text;
  if (!kept.empty()) text = subject + " were kept aside as " + kept + ".";
  if (!stuck.empty()) {
    if (!text.empty()) text += " ";
    text += "These could not be moved aside and may be offered to another player: " + stuck + ".";
  }
  return text;
}

// A block can fail here without being damaged: a score of 0 or a finished game is enough. Callers
// that need the reason use SavedGameDamage first.
bool CheckSavedGameBlock(const GameStateBlock& block) {
  return block.BlockSize == kGameStateBlockSize && block.CrcA == Crc32(&block, kCrcAOffset) &&
         block.CrcB == Crc32(&block, kCrcBOffset) && block.BlockVersion == kGameStateVersion &&
         block.GameScreen == kScreenPlaying && block.GameOverTime <= 0 && block.WinScreenTime <= 0 &&
         block.HousesLeft >= 0 && block.Score >= 1;
}

// Matching checksums only show that the bytes are those that were written, so indexes and timers
// are still tested one by one. The checksums are not repeated here; SavedGameDamage calls this
// after they have passed.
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
    // An inactive decoration may carry any picture number.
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
  const std::string path = SavedGamePath(Game.GameMode, Profile.currentPlayer);
  const char* damage = nullptr;
  if (std::FILE* file = std::fopen(path.c_str(), "rb")) {
    // A short read leaves file bytes at the front and live bytes behind them, so the result must
    // be passed on and the mixed block discarded.
    const bool whole = std::fread(&SpareGame, sizeof(SpareGame), 1, file) == 1;
    std::fclose(file);
    damage = SavedGameDamage(SpareGame, whole);
  } else {
    // A missing file is the normal case of no save and stays silent.
    if (const int error = errno; error != ENOENT) {
      TellPlayer("Kivra could not read the saved game " + ShownPath(path) + " (" + std::strerror(error) +
                 "), so it cannot be continued; a new game starts.");
    }
    SpareGame = Game;
    return false;
  }
  if (damage != nullptr) {
    std::string keptAs;
    const bool kept = KeepAside(path, &keptAs);
    // Taken before the message is built, since the calls in it may change errno; it is used only
    // when KeepAside failed.
    const int error = errno;
    TellPlayer("The saved game " + ShownPath(path) + " is damaged (" + damage + ") and cannot be continued. " +
               (kept ? "It was kept as " + ShownPath(keptAs) + "; a new game starts."
                     : "It could not be kept aside (" + KeepAsideFailure(error) +
                           ") and is replaced by the new game's save."));
    SpareGame = Game;
    return false;
  }
  // An undamaged game that ended or never scored also gets here. It is not offered, the player is
  // told nothing, and its file stays in place.
  const bool good = CheckSavedGameBlock(SpareGame);
  if (!good) SpareGame = Game;
  return good;
}

void FormatSavedGameOffer(int32_t mode, const GameStateBlock& saved, SavedGameOffer* offer) {
  if (offer == nullptr) return;
  const char* score = FormatIntGrouped("", saved.Score);
  if (mode == kModeArcade) {
    // The title takes 14 bytes with its terminator and fits the 16 available; snprintf would cut
    // longer text and still terminate it.
    std::snprintf(offer->title, sizeof(offer->title), "~ARCADE MODE~");
    std::snprintf(offer->line, sizeof(offer->line), "Level %d    Score %s", saved.StageNumber, score);
  } else {
    std::snprintf(offer->title, sizeof(offer->title), "~QUEST MODE~");
    std::snprintf(offer->line, sizeof(offer->line), "Level %d-%d    Score %s", saved.LocationNumber,
                  saved.StageNumber, score);
  }
}
