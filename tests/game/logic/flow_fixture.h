// A headless game for flow tests: a data set written into a temporary folder (level lists, a plane
// file, level blocks), tuning set through the registry, the manual clock, and a command listener that
// records the commands sent.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <cstdio>
#include <string>
#include <vector>

#include "framework/util/game_clock.h"
#include "game/data/data_set_names.h"
#include "game/data/game_state.h"
#include "game/data/level_list.h"
#include "game/data/profile.h"
#include "game/data/saved_game.h"
#include "game/data/score_file.h"
#include "game/interface/dialogs.h"
#include "game/interface/game_services.h"
#include "game/interface/menus.h"
#include "game/interface/presentation_hooks.h"
#include "game/interface/sprites.h"
#include "game/logic/bonus_effects.h"
#include "game/logic/bonuses.h"
#include "game/logic/commands.h"
#include "game/logic/flying_texts.h"
#include "game/logic/frame_step.h"
#include "game/logic/game_flow.h"
#include "game/logic/help_screen.h"
#include "game/logic/input_handlers.h"
#include "game/logic/level_blocks.h"
#include "game/logic/melting.h"
#include "game/logic/oscillators.h"
#include "game/logic/plane_ops.h"
#include "game/logic/shape_table.h"
#include "game/logic/tuning.h"
#include "platform/win/clock.h"
#include "support/game_reset.h"
#include "support/temp_dir.h"

constexpr int kShapeFigure0 = 178; // 3 by 3 special object
constexpr int kKeyEnter = 13;
constexpr int kKeyEsc = 27;
constexpr int kKeyPauseVk = 19;

class FlowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    win::UseManualClock(true);
    ResetGameClockProbe();
    win::SetManualClockMs(1000.0);
    ResetWholeGame(4711, "Tester");
    DataSetValue = 3;
    WritePlaneFiles();
    WriteLevelList("QUEST_0.SCC", 3);
    WriteLevelList("ARCADE_2.SCC", 2);
    InitGameData();
    Tune();
    SetCommandListener([this](int id) { Command(id); });
  }

  void TearDown() override {
    SetCommandListener(nullptr);
    win::UseManualClock(false);
    ResetGameClockProbe();
    DataSetValue = -1;
    SetDataSetNames("__QUEST.SCC", "__ARCADE.SCC", "__KIVRA.DAC", "__KIVRA.DAC");
  }

  static void Tune() {
    SetTuningVariable("PIECESIZEX", 20);
    SetTuningVariable("PIECESIZEY", 20);
    SetTuningVariable("SCREENSCALEKX", 1);
    SetTuningVariable("SCREENSCALEKY", 1);
    SetTuningVariable("NUMLIVES0", 2);
    SetTuningVariable("NUMFIRELINES0", 1);
    SetTuningVariable("NUMBOMBS0", 1);
    SetTuningVariable("STARTONECOLOREDNUMBER", 1);
    SetTuningVariable("SCOREPERPIECE", 10);
    SetTuningVariable("SCOREPERONECOLORPIECE", 20);
    SetTuningVariable("CANSELECTBONUS", 1);
    SetTuningVariable("LEVELMAPTIME000", 2);
    SetTuningVariable("LEVELMAPTIME001", 3);
    SetTuningVariable("MAXSCROLLPOS", 30);
    SetTuningVariable("STARTSCROLLFACTOR", 1);
    SetTuningVariable("SPEEDFACTOR", 1);
  }

  // One plane file "L.PLC" (6 columns) whose plain block holds one pair of single-cell pieces and
  // whose special block holds a special object; the plane starts well below the top of the screen.
  void WritePlaneFiles() {
    dir_.reset(new TempWorkDir());
    WriteFile("L.PLC", "WIDTH 6\nRELSCROLLPOS 10\n");
    auto block = NewPlane(6, 2);
    ASSERT_TRUE(PlacePiece(*block, kCellIce, kShapeSingle, 0, 0, 0, false, 0, -1));
    ASSERT_TRUE(PlacePiece(*block, kCellIce, kShapeSingle, 1, 5, 0, false, 0, -1));
    ASSERT_TRUE(WriteLevelBlock("AL.P00", *block));
    auto special = NewPlane(6, 3);
    ASSERT_TRUE(PlacePiece(*special, kCellSpecial, kShapeFigure0, 0, 3, 1, false, 0, -1));
    ASSERT_TRUE(WriteLevelBlock("AL.E00", *special));
  }

  // `levels` levels of one plane each; `extra` adds list settings before them.
  void WriteLevelList(const char* name, int levels, const char* extra = "") {
    std::string text = std::string("HEIGHT 1\n") + extra;
    for (int i = 0; i < levels; ++i) text += "LEVEL L.PLN\n";
    WriteFile(name, text);
  }

  static std::unique_ptr<Plane> NewPlane(int width, int height) {
    auto p = std::make_unique<Plane>();
    std::memset(p.get(), 0, sizeof(Plane));
    p->width = width;
    p->height = height;
    return p;
  }

  void WriteFile(const std::string& name, const std::string& text) {
    FILE* f = std::fopen(name.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
  }

  // The commands sent, in order (the command handler acts on them).
  void Command(int id) { commands_.push_back(id); }

  // Frames of `ms` milliseconds each.
  static void Frames(int count, double ms = 20.0) {
    for (int i = 0; i < count; ++i) {
      win::AdvanceManualClockMs(ms);
      UpdateGameFrame();
    }
  }
  // Frames until `done` holds (at most `limit` frames); false when it never did.
  template <typename Done>
  static bool FramesUntil(Done done, int limit = 2000, double ms = 20.0) {
    for (int i = 0; i < limit; ++i) {
      if (done()) return true;
      Frames(1, ms);
    }
    return done();
  }

  static void Click(int x, int y) {
    HandleLeftPress(x, y);
    HandleLeftRelease(x, y);
  }
  static void Key(int key) {
    HandleKeyPress(key);
    HandleKeyRelease(key);
  }
  // The screen point of a plane cell, as the player would click it.
  static void ClickCell(int plane, int column, int row) {
    const Plane& p = Game.Planes[plane];
    Click(static_cast<int>(std::lround(PlaneCellX(p, column))), static_cast<int>(std::lround(PlaneCellY(p, column, row))));
  }
  static void ClickKey(PieceKey key) {
    DecodedKey d{};
    ASSERT_TRUE(DecodePieceKey(key, &d));
    ClickCell(d.plane, d.column, d.row);
  }
  // Matches pairs by clicks, as a player would, until no pair is left.
  static void MatchEveryPlane() {
    for (int guard = 0; guard < 32; ++guard) {
      PieceKey a = kNoPiece, b = kNoPiece;
      if (!FindAnyPair(&a, &b)) return;
      ClickKey(a);
      ClickKey(b);
      Frames(10);
    }
    ADD_FAILURE() << "pairs left after 32 matches";
  }

  // Presses and releases a menu item at its layer-0 hit box's centre.
  static void ClickMenuItem(MenuDefinition& page, int item) {
    const MenuHitBox& box = page.items[item].hitBox[0];
    Click((box.left + box.right) / 2, (box.top + box.bottom) / 2);
  }

  static bool Played(int id) { return CountPlayedSound(id) > 0; }

  std::unique_ptr<TempWorkDir> dir_;
  std::vector<int> commands_;
};
