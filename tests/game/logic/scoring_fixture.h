// Shared fixture of the rules tests: a zeroed game state with explicit tuning values, small planes
// built with PlacePiece, empty sprite and text pools, and a service host whose images all have
// frames, so that sprites spawn and can be counted.
#pragma once

#include <gtest/gtest.h>

#include <cstring>

#include "framework/util/game_random.h"
#include "game/data/game_state.h"
#include "game/data/profile.h"
#include "game/interface/sprites.h"
#include "game/logic/bonus_effects.h"
#include "game/logic/flying_texts.h"
#include "game/logic/plane_ops.h"
#include "game/logic/shape_table.h"
#include "platform/win/keys.h"
#include "support/recording_service_host.h"

namespace rules_test {

constexpr int kT5 = 0;     // base 0
constexpr int kX5 = 24;    // base 3
constexpr int kI2 = 104;   // base 13, anchor and the cell to its right
constexpr int kI2v = 108;  // base 13, anchor and the cell below
constexpr int kO4 = 144;   // base 18

// First shape index of each of the 21 base shapes.
inline int BaseShapeIndex(int base) { return base < 12 ? base * 8 : 96 + (base - 12) * 8; }

class RulesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InitGameTables();
    std::memset(&Game, 0, sizeof Game);
    std::memset(&Profile, 0, sizeof Profile);
    std::memset(SpritePool, 0, sizeof SpritePool);
    std::memset(FlyingTextPool, 0, sizeof FlyingTextPool);
    // Every character is 10 pixels wide and every image has 8 cels.
    RecordingServiceHost& services = InstallRecordingServiceHost();
    services.advance = [](char) { return 10; };
    services.otherCels = 8;
    ClearGameServiceRecord();
    win::ReleaseAllAsyncKeys();
    SetRandomSeed(1234);

    Game.PieceSizeX = Game.PieceSizeY = 20.0f;
    Game.ScreenScaleKX = Game.ScreenScaleKY = 1.0f;
    Game.MaxScrollPos = 50.0f;
    Game.SpeedFactor = 1.0f;
    Game.ScrollAccel = Game.ScrollAccelFast = Game.ScrollFactorScrollAccelFast = 100000.0f;
    Game.SuperFastScrollPos = -10.0f;
    Game.SuperFastScrollFactor = 1.0f;
    Game.SuperFastScrollSpeed = 200.0f;
    Game.UpperSpeedFactor = 1.0f;
    Game.UpperSpeedPos = 1;
    Game.SoftDropSpeedFactor = 1.0f;
    Game.SoftDropLowPos = -1;
    Game.NumLinesToClearAfterKill = 2;
    Game.ScrollSpeedGrowFactor = 0.5f;
    Game.ScrollSpeedGrowFactorK0 = Game.ScrollSpeedGrowFactorK1 = 1.0f;
    Game.ScorePerPiece = 10;
    Game.ScorePerOneColorPiece = 20;
    Game.StartOneColoredNumber = 1;
    Game.Combo = 1;
    Game.ScoreFastFactor = 1;
    Game.ScoreMultFactor = 2;
    Game.CanSelectBonus = 1;
    Game.SelectedKey = Game.SecondKey = kNoPiece;
    Game.LastMatchShape = Game.LastMatchColour = -1;
    Game.AutoHelpSeenKey = kNoPiece;
    Game.AutoHelpHintKeys[0] = Game.AutoHelpHintKeys[1] = kNoPiece;
    Game.GameMode = kModeQuest;
    Game.HousesLeft = 2;
    SetFrame(10);
    NewScoreMultX000 = 600.0f;
    NewScoreMultY000 = 40.0f;
    AutoHelpTime = -1;
    AutoHelpTimeInfo = -1;
    for (int i = 0; i < kMaxPlanes; ++i) SetupPlane(i, false);
    SetupPlane(0, true);
  }

  void TearDown() override {
    InstallRecordingServiceHost(nullptr);
    win::ReleaseAllAsyncKeys();
  }

  static void SetFrame(int ms) {
    Game.FrameMs = ms;
    Game.FrameSeconds = static_cast<float>(ms) * 0.001f;
  }

  static Plane& SetupPlane(int i, bool active, int width = 10, int height = 20) {
    Plane& p = Game.Planes[i];
    std::memset(&p, 0, sizeof p);
    p.active = active ? 1 : 0;
    p.index = i;
    p.width = width;
    p.height = height;
    p.originX = 100.0f + 250.0f * static_cast<float>(i);
    p.originY = 50.0f;
    p.scrollFactor = 1.0f;
    return p;
  }

  static PieceKey Place(int plane, int shape, int colour, int column, int row, int bonus = 0, int bonusKind = -1) {
    EXPECT_TRUE(PlacePiece(Game.Planes[plane], kCellIce, shape, colour, column, row, false, bonus, bonusKind))
        << "shape " << shape << " at " << column << "," << row;
    return MakePieceKey(plane, column, row);
  }

  static int TextPointsInFlight() {
    int sum = 0;
    for (const FlyingText& t : FlyingTextPool) sum += t.active ? t.points : 0;
    return sum;
  }

  // Advances the flying texts until every one has ended.
  static void LandAllTexts() {
    for (int i = 0; i < 1000; ++i) UpdateFlyingTexts(0.01f);
  }

  static int CountSprites(int image) {
    int n = 0;
    for (const SpriteSlot& s : SpritePool) n += s.active && s.image == image;
    return n;
  }
};

}  // namespace rules_test
