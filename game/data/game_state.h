// The one record of all game state (GameStateBlock); a saved game is this block written whole.
// Tuning variables that belong to a game live in it under their tuning names; the ten that do not
// are the globals at the end of this file.
#pragma once

#include <cstddef>
#include <cstdint>

#include "game/data/level_record.h"
#include "game/data/plane.h"

// Lays out the game state as a single fixed-size block of plain values, with the level, houses,
// bonuses and planes nested inside it. As the block is saved as raw bytes, the order and size of
// its members are the file format, and the static_asserts stop the build when a pinned one moves.
// Two checksums close the block. The variables declared last lie outside it, so neither saving nor
// the checksums cover them.
constexpr int32_t kGameStateBlockSize = 1100672;
constexpr int32_t kGameStateVersion = 256;

// The mode is stored in the block as a number, so renumbering these would change what existing
// saved games mean.
enum GameModeId : int32_t { kModeQuest = 0, kModeArcade = 1 };

enum GameScreenId : int32_t {
  kScreenSplash0 = 0,
  kScreenSplash1 = 1,
  kScreenSplash2 = 2,
  kScreenTitle = 3,
  kScreenIntro = 4,
  kScreenMainMenu = 5,
  kScreenLevelMap = 6,
  kScreenPlaying = 7,
};

struct House {
  int32_t state;        // animation state 0..6
  int32_t nextState;    // taken over when the current animation ends; 0 none
  int32_t frame;        // frame of the character strip
  float frameTimer;     // s
  float idleTimer;      // s
};
// Five 4-byte members without padding. The block's three houses take 60 bytes, from 1944 up to
// Decorations at 2004.
static_assert(sizeof(House) == 20);

struct Decoration {
  int32_t active;
  int32_t x;
  int32_t y;
  int32_t picture;
};
// 32 decorations take 512 bytes, from 2004 up to reserved2516.
static_assert(sizeof(Decoration) == 16);

// A bonus in flight from its piece to its target, or running.
struct ActiveBonus {
  // With 0 meaning free, the zero-initialised block starts with all its bonus slots empty.
  int32_t stage;        // 0 free, 1..3 flight stages
  int32_t plane;
  int32_t kind;         // BonusKind
  float startX, startY;
  float targetX, targetY;
  float x, y;
  float alpha;
  float scale;
  // These hold bytes 44 to 51; without them stageTime would slide from 52 to 44 and the struct
  // would shrink.
  int32_t unused44, unused48;
  float stageTime;      // s in the current stage
  float flightTime;     // s
  float sparkleTimer;   // s
};
// 16 slots of 64 bytes fill 1024 bytes, which is how ActiveBonuses at 2568 ends exactly where
// Planes begins, at 3592.
static_assert(sizeof(ActiveBonus) == 64);
static_assert(offsetof(ActiveBonus, startX) == 12 && offsetof(ActiveBonus, targetX) == 20);
static_assert(offsetof(ActiveBonus, x) == 28 && offsetof(ActiveBonus, alpha) == 36);
static_assert(offsetof(ActiveBonus, scale) == 40 && offsetof(ActiveBonus, unused44) == 44);
static_assert(offsetof(ActiveBonus, stageTime) == 52 && offsetof(ActiveBonus, flightTime) == 56);
static_assert(offsetof(ActiveBonus, sparkleTimer) == 60);

// Must stay copyable as raw bytes: a pointer or an owning container in here would be saved as an
// address that means nothing in the next run. Adding, removing or resizing a member shifts all
// that follow it and makes older saved games unreadable as this layout.
struct GameStateBlock {
  int32_t BlockSize;
  int32_t BlockVersion;
  int32_t GameMode;
  int32_t MapPoint;
  int32_t GameScreen;
  int32_t ThemeIndex;
  float LevelStartDelay, LevelMapTime, LevelMapTimeTotal, LevelFadeTime;  // s
  float VolcanoEruptionTime;  // s
  int32_t HoveredHudItem;
  int32_t HudHoverTime;       // ms
  int32_t AutoHelpActiveIconTime;
  int32_t DrawAutoHelpCursor;
  // Embedded by value and spanning bytes 60 to 1919, so a size change in LevelRecord moves the
  // rest of this block.
  LevelRecord CurrentLevel;
  int32_t AutoHelpIdleTime;   // ms
  int32_t AutoHelpState;
  float AutoHelpPulse;
  PieceKey AutoHelpSeenKey;
  PieceKey AutoHelpHintKeys[2];
  House Houses[3];
  Decoration Decorations[32];
  // Keeps four bytes in place so that NumLinesToClearAfterKill stays at 2520; the number in the
  // name is the offset.
  int32_t reserved2516;
  int32_t NumLinesToClearAfterKill, NumLinesNoBonus;
  int32_t CanUseDiffPlanes;
  int32_t BuildingLevel;
  int32_t BonusBurnLinesNumLines, BonusBigBurnLinesNumLines;
  int32_t LevelEndTime, LevelIntroTime;  // ms
  float ScrollDelayDeath, StartScrollFactor;
  PieceKey SelectedKey, SecondKey;
  ActiveBonus ActiveBonuses[16];
  // By far the largest part: 1,092,192 of the block's 1,100,672 bytes. Both kMaxPlanes and the
  // size of Plane are thus fixed by the saved format.
  Plane Planes[kMaxPlanes];
  int32_t CanSelectBonus, CanUseDeletedBonus, EndLevelH;
  float MaxScrollPos, ScrollAccel, ScrollAccelFast, ScrollFactorScrollAccelFast, SuperFastScrollPos,
      SuperFastScrollFactor, SuperFastScrollSpeed, UpperSpeedFactor, SoftDropSpeedFactor;
  int32_t SoftDropLowPos;
  int32_t SoftDropHeld;
  int32_t UpperSpeedPos, UpperSpeedByLowest;
  float BackwardTime, BackwardAccel, BackwardAccelFall;
  float SelectedOffsetX, SelectedOffsetY;  // drawing offset of the selected piece
  int32_t DefPlaneW, DefPlaneH;
  float DefBonusesProb;
  float DefBonusProb[16];
  float BonusProb0K0, BonusProb0K1;
  float DefScrollSpeed, MinScrollSpeedFactor, MaxScrollSpeedFactor;
  float ScrollSpeedGrowFactor, ScrollSpeedGrowFactorK0, ScrollSpeedGrowFactorK1;
  float SpeedFactor;
  float OddProbFactor, SmallProbFactor, SmallProbThresh;
  // Runs from 1,095,992 to 1,096,076, which is 84 bytes or 21 floats. A further base shape would
  // push ScorePerPiece and everything after it along.
  float DefProb[kBaseShapeCount];
  int32_t ScorePerPiece, StartOneColoredNumber, ScorePerOneColorPiece, ScorePerIsolated, ScorePerEndLevel,
      ScorePerPieceMeltEndLevel, ScoreFastFactor, DefScorePerBonus;
  int32_t ScorePerBonus[16];
  int32_t Combo, BestComboInGame;
  int32_t ComboGrowSameColor, ComboGrowSameType, BonusResetCombo, HouseResetCombo, NextLevelResetCombo,
      BonusClickResetCombo, BonusResetComboValue;
  int32_t LastMatchShape, LastMatchColour;
  float PieceSizeX, PieceSizeY;
  int32_t reserved1096224;
  float ScreenScaleK, ScreenScaleKX, ScreenScaleKY, ScreenScaleKZ, ScreenScaleXKZ, ScreenScaleYKZ,
      ScreenScaleZKZ;
  int32_t ScreenDX, ScreenDY, ScreenDZ;
  int32_t HousesLeft;
  int32_t NumLives0;
  // Whole milliseconds, while float times such as AxeClickTime count seconds; values passed
  // between the two kinds need the factor 1000.
  int32_t GameOverTime, WinScreenTime;  // ms
  int32_t StockAxes, NumPieceCrashers0, StockFireLines, NumFireLines0, StockBombs, NumBombs0;
  int32_t StockHover[3];
  int32_t BombPiecesToCut, QuakePiecesToCut;
  int32_t AxeMode;
  float AxeClickTime;  // s
  int32_t AxeFrame;
  float BonusFreezeTime;
  float FreezeTime;    // s
  float BonusInfoTime;
  float InfoTime;      // s
  float BonusSpeedDownDSpeed, BonusSpeedUpDSpeed, BonusScoreMultTime;
  float ScoreMultiplierTime, MultiplierPulseTime;  // s
  int32_t ScoreMultFactor, BonusColorPieces, BonusColorLines, DeleteIsolated;
  int32_t Score, LevelPoints, LevelBonuses, LevelBestCombo, LevelTime;
  int32_t LevelIndex, LocationNumber, StageNumber;
  // Doubles want an offset divisible by 8, and 1,096,424 is 8 * 137,053. One more 4-byte member
  // ahead of them would shift them by 8, not 4, through added padding.
  double ClockNowMs, ClockLastMs, FrameDeltaMs;
  float FrameSeconds;
  int32_t FrameMs;
  double FrameDeltaMsCopy;
  float FrameSecondsCopy;
  int32_t FrameMsCopy;
  int32_t ClockNowMsRounded, ClockLastMsRounded;
  uint8_t reserved1096480[8];
  int32_t PointerX, PointerY;
  // Fills the gap up to the checksums: 1,096,496 + 4168 = 1,100,664. A member added in this area
  // needs the array shortened by the same number of bytes to leave CrcA in place.
  uint8_t reserved1096496[4168];
  // Compute this one first and CrcB second, because CrcB's range includes these four bytes. Any
  // later change to the block makes both stale.
  uint32_t CrcA;  // CRC-32 of bytes 0 .. 1,100,663
  uint32_t CrcB;  // CRC-32 of bytes 0 .. 1,100,667
};

static_assert(sizeof(GameStateBlock) == kGameStateBlockSize);
// The total size alone would not notice two equal-sized members trading places, so offsets are
// pinned as well. Members without their own assert are held only by pinned neighbours, and their
// order among themselves has to be kept by hand.
static_assert(offsetof(GameStateBlock, GameMode) == 8 && offsetof(GameStateBlock, MapPoint) == 12);
static_assert(offsetof(GameStateBlock, GameScreen) == 16 && offsetof(GameStateBlock, ThemeIndex) == 20);
static_assert(offsetof(GameStateBlock, LevelStartDelay) == 24 && offsetof(GameStateBlock, LevelFadeTime) == 36);
static_assert(offsetof(GameStateBlock, VolcanoEruptionTime) == 40);
static_assert(offsetof(GameStateBlock, HoveredHudItem) == 44 && offsetof(GameStateBlock, HudHoverTime) == 48);
static_assert(offsetof(GameStateBlock, AutoHelpActiveIconTime) == 52);
static_assert(offsetof(GameStateBlock, DrawAutoHelpCursor) == 56);
static_assert(offsetof(GameStateBlock, CurrentLevel) == 60);
static_assert(offsetof(GameStateBlock, AutoHelpIdleTime) == 1920);
static_assert(offsetof(GameStateBlock, AutoHelpHintKeys) == 1936);
static_assert(offsetof(GameStateBlock, Houses) == 1944 && offsetof(GameStateBlock, Decorations) == 2004);
static_assert(offsetof(GameStateBlock, reserved2516) == 2516);
static_assert(offsetof(GameStateBlock, NumLinesToClearAfterKill) == 2520);
static_assert(offsetof(GameStateBlock, CanUseDiffPlanes) == 2528);
static_assert(offsetof(GameStateBlock, BuildingLevel) == 2532);
static_assert(offsetof(GameStateBlock, BonusBurnLinesNumLines) == 2536);
static_assert(offsetof(GameStateBlock, LevelEndTime) == 2544 && offsetof(GameStateBlock, LevelIntroTime) == 2548);
static_assert(offsetof(GameStateBlock, ScrollDelayDeath) == 2552);
static_assert(offsetof(GameStateBlock, SelectedKey) == 2560 && offsetof(GameStateBlock, SecondKey) == 2564);
static_assert(offsetof(GameStateBlock, ActiveBonuses) == 2568 && offsetof(GameStateBlock, Planes) == 3592);
// Guards the end of Planes, so a changed Plane or kMaxPlanes shows up here first.
static_assert(offsetof(GameStateBlock, CanSelectBonus) == 1095784);
static_assert(offsetof(GameStateBlock, EndLevelH) == 1095792);
static_assert(offsetof(GameStateBlock, MaxScrollPos) == 1095796);
static_assert(offsetof(GameStateBlock, SoftDropLowPos) == 1095832);
static_assert(offsetof(GameStateBlock, SoftDropHeld) == 1095836);
static_assert(offsetof(GameStateBlock, UpperSpeedPos) == 1095840);
static_assert(offsetof(GameStateBlock, BackwardAccelFall) == 1095856);
static_assert(offsetof(GameStateBlock, SelectedOffsetX) == 1095860);
static_assert(offsetof(GameStateBlock, DefPlaneW) == 1095868);
static_assert(offsetof(GameStateBlock, DefProb) == 1095992);
static_assert(offsetof(GameStateBlock, ScorePerPiece) == 1096076);
// Sixteen 4-byte scores follow: 1,096,108 + 64 = 1,096,172, the offset of Combo.
static_assert(offsetof(GameStateBlock, ScorePerBonus) == 1096108);
static_assert(offsetof(GameStateBlock, Combo) == 1096172 && offsetof(GameStateBlock, BestComboInGame) == 1096176);
static_assert(offsetof(GameStateBlock, ComboGrowSameColor) == 1096180);
static_assert(offsetof(GameStateBlock, LastMatchShape) == 1096208);
static_assert(offsetof(GameStateBlock, PieceSizeX) == 1096216);
static_assert(offsetof(GameStateBlock, reserved1096224) == 1096224);
static_assert(offsetof(GameStateBlock, ScreenScaleK) == 1096228);
static_assert(offsetof(GameStateBlock, ScreenDZ) == 1096264);
static_assert(offsetof(GameStateBlock, HousesLeft) == 1096268 && offsetof(GameStateBlock, NumLives0) == 1096272);
static_assert(offsetof(GameStateBlock, GameOverTime) == 1096276);
static_assert(offsetof(GameStateBlock, StockAxes) == 1096284 && offsetof(GameStateBlock, NumBombs0) == 1096304);
static_assert(offsetof(GameStateBlock, StockHover) == 1096308);
static_assert(offsetof(GameStateBlock, BombPiecesToCut) == 1096320);
static_assert(offsetof(GameStateBlock, AxeMode) == 1096328 && offsetof(GameStateBlock, AxeFrame) == 1096336);
static_assert(offsetof(GameStateBlock, BonusFreezeTime) == 1096340 && offsetof(GameStateBlock, FreezeTime) == 1096344);
static_assert(offsetof(GameStateBlock, BonusInfoTime) == 1096348 && offsetof(GameStateBlock, InfoTime) == 1096352);
static_assert(offsetof(GameStateBlock, BonusSpeedDownDSpeed) == 1096356);
static_assert(offsetof(GameStateBlock, ScoreMultiplierTime) == 1096368);
static_assert(offsetof(GameStateBlock, ScoreMultFactor) == 1096376);
static_assert(offsetof(GameStateBlock, DeleteIsolated) == 1096388);
static_assert(offsetof(GameStateBlock, Score) == 1096392 && offsetof(GameStateBlock, LevelTime) == 1096408);
static_assert(offsetof(GameStateBlock, LevelIndex) == 1096412 && offsetof(GameStateBlock, StageNumber) == 1096420);
static_assert(offsetof(GameStateBlock, ClockNowMs) == 1096424 && offsetof(GameStateBlock, FrameSeconds) == 1096448);
static_assert(offsetof(GameStateBlock, FrameDeltaMsCopy) == 1096456);
static_assert(offsetof(GameStateBlock, ClockLastMsRounded) == 1096476);
static_assert(offsetof(GameStateBlock, reserved1096480) == 1096480);
static_assert(offsetof(GameStateBlock, PointerX) == 1096488);
static_assert(offsetof(GameStateBlock, reserved1096496) == 1096496);
// The two 4-byte checksums are the last members: 1,100,668 + 4 gives the full 1,100,672, with no
// padding behind them.
static_assert(offsetof(GameStateBlock, CrcA) == 1100664 && offsetof(GameStateBlock, CrcB) == 1100668);

// The live game state.
extern GameStateBlock Game;

// Tuning variables kept outside the block (not stored with a saved game).
extern float NewScoreMultX000, NewScoreMultY000;  // screen position of the multiplier display
// These and the other variables outside the block start at zero in game_state.cpp, and copying a
// saved block over Game leaves them as they are.
extern float LevelMapTime000, LevelMapTime001;    // s, level-map stages
extern float LevelMapFadeTime000;                 // s
extern int32_t GenerateLevelsH;                   // rows per generated level block
extern int32_t MaxCornerBlinkTime, MaxChromeTime; // ms
extern int32_t AutoHelpTime, AutoHelpTimeInfo;    // ms of idling before auto-help
