// Shared fixture of the bonus, effect, house and decoration tests: a cleared game block with one
// small active plane, and a service host whose images all have one frame so sprites spawn.
#pragma once

#include <gtest/gtest.h>

#include <cstring>

#include "framework/util/game_random.h"
#include "game/data/game_state.h"
#include "game/data/profile.h"
#include "game/interface/dialogs.h"
#include "game/interface/sprites.h"
#include "game/logic/bonus_effects.h"
#include "game/logic/flying_texts.h"
#include "game/logic/oscillators.h"
#include "game/logic/plane_ops.h"
#include "game/logic/shape_table.h"
#include "support/recording_service_host.h"

class BonusFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    InitGameTables();
    std::memset(&Game, 0, sizeof(Game));
    Profile = ProfileData{};
    FocusedDialog = nullptr;
    InstallRecordingServiceHost().otherCels = 1;
    ClearSprites();
    ClearFlyingTexts();
    ClearOscillators();
    ClearGameServiceRecord();
    SetRandomSeed(12345);
    Game.PieceSizeX = 20.0f;
    Game.PieceSizeY = 20.0f;
    Game.ScreenScaleKX = 1.0f;
    Game.ScreenScaleKY = 1.0f;
    Game.SelectedKey = kNoPiece;
    Game.SecondKey = kNoPiece;
    Plane& p = Game.Planes[0];
    p.active = 1;
    p.index = 0;
    p.width = 10;
    p.height = 30;
    p.originX = 100.0f;
    p.originY = 50.0f;  // row r lies at screen y 50 + 20 r
    p.left = 90;
    p.right = 290;
    p.colourCount = 5;
  }
  void TearDown() override {
    ClearFlyingTexts();
    ClearSprites();
    InstallRecordingServiceHost(nullptr);
  }

  Plane& plane() { return Game.Planes[0]; }
  // Places a piece on plane 0 and returns its key.
  PieceKey Put(int shape, int colour, int column, int row, int bonus = 0, int bonusKind = -1) {
    EXPECT_TRUE(PlacePiece(plane(), kCellIce, shape, colour, column, row, false, bonus, bonusKind));
    return MakePieceKey(0, column, row);
  }
  int CountCells(int kind = kCellIce) {
    int n = 0;
    for (int r = 0; r < plane().height; ++r) {
      for (int c = 0; c < plane().width; ++c) n += plane().cells[r][c].kind == kind;
    }
    return n;
  }
  int CountDestroying() {
    int n = 0;
    for (int r = 0; r < plane().height; ++r) {
      for (int c = 0; c < plane().width; ++c) n += plane().cells[r][c].destroyTimer != 0;
    }
    return n;
  }
  // Active sprites of one image.
  static int SpritesOf(int image) {
    int n = 0;
    for (const SpriteSlot& s : SpritePool) n += s.active && s.image == image;
    return n;
  }
  void StepFrame(float seconds) {
    Game.FrameSeconds = seconds;
    Game.FrameMs = static_cast<int>(seconds * 1000.0f + 0.5f);
  }
};

// Shapes of the table used by the tests.
constexpr int kShapeT5 = 0;    // ".###." over "..#.." twice: the anchor has left, right and below
constexpr int kShapeV5 = 8;    // the anchor has above and right
constexpr int kShapeI5 = 80;   // vertical: above and below
constexpr int kShapeI2 = 104;
constexpr int kShapeO4 = 144;
