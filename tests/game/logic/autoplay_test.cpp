// Whole games on the game's own data set: a headless player clicks its way through every Quest
// level and the first twenty Arcade levels of each of the three data sets of the built KIVRA.DAT,
// and every level must build, end, pay points and leave its results in the profile.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "framework/pack/pack_file.h"
#include "game/data/data_set_names.h"
#include "game/data/game_state.h"
#include "game/data/high_scores.h"
#include "game/data/profile.h"
#include "game/interface/dialogs.h"
#include "game/logic/game_flow.h"
#include "game/logic/melting.h"
#include "game/logic/plane_ops.h"
#include "game/logic/shape_table.h"
#include "support/autoplayer.h"
#include "support/temp_dir.h"

namespace {

constexpr int kQuestLevels = 63;
constexpr int kArcadeLevels = 20;
// 40 ms frames: a level may take up to 15 minutes of game time.
constexpr int kLevelFrameBound = 22500;

// The data set, as the command line's value 0..2 chooses it.
class AutoplayTest : public ::testing::TestWithParam<int32_t> {
 protected:
  void SetUp() override {
    dir_ = std::make_unique<TempWorkDir>();
    std::filesystem::create_directory("data");  // as beside the program: saved games go there
    mounted_ = MountPackFile(KIVRA_DATA_ARCHIVE) != 0;
    ASSERT_TRUE(mounted_) << "cannot mount " << KIVRA_DATA_ARCHIVE;
    Autoplayer::PrepareFreshGame(4711, GetParam());
  }
  void TearDown() override {
    if (mounted_) UnmountPackFile(KIVRA_DATA_ARCHIVE);
    DataSetValue = -1;
    SetDataSetNames("__QUEST.SCC", "__ARCADE.SCC", "__KIVRA.DAC", "__KIVRA.DAC");
    dir_.reset();
  }

  static AutoplayOptions Options() {
    AutoplayOptions options;
    options.maxLevelFrames = kLevelFrameBound;
    return options;
  }

  // Every level of first..last was played in turn, was built, and ended; a completed level paid
  // points and left them and its time as the profile's bests. Prints how the run went.
  void ExpectEveryLevelPlayed(const AutoplayResult& result, int32_t mode, int first, int last) {
    ASSERT_TRUE(result.error.empty()) << result.error;
    ASSERT_EQ(result.levels.size(), static_cast<size_t>(last - first + 1));
    int won = 0, lost = 0, housesLost = 0, misses = 0, bonuses = 0;
    for (size_t i = 0; i < result.levels.size(); ++i) {
      const LevelOutcome& level = result.levels[i];
      SCOPED_TRACE(testing::Message() << "level " << level.level);
      EXPECT_EQ(level.mode, mode);
      EXPECT_EQ(level.level, first + static_cast<int>(i));
      EXPECT_GE(level.planes, 1);
      EXPECT_LE(level.planes, 3);
      EXPECT_GT(level.clicks, 0);
      housesLost += level.housesLost;
      misses += level.searchMisses;
      bonuses += level.bonusesFreed;
      if (level.gameOver) {
        ++lost;
        continue;
      }
      ++won;
      EXPECT_TRUE(level.completed);
      EXPECT_GT(level.levelPoints, 0);
      EXPECT_GT(level.scoreAtEnd, level.scoreAtStart);
      EXPECT_EQ(level.bests.points.value, level.levelPoints);
      EXPECT_STREQ(level.bests.points.holder, "Autoplayer");
      EXPECT_GT(level.levelTime, 0);
      EXPECT_EQ(level.bests.time.value, level.levelTime);
    }
    // Without a single completed level the checks above would prove nothing.
    EXPECT_GT(won, 0);
    // Bonus pieces get their kinds as they come into view, as in a window, so bonuses act.
    EXPECT_GT(bonuses, 0);
    std::printf("Data set %d, %s levels %d-%d: %d won, %d lost to game over, %d houses lost, %lld frames, %d pairs the "
                "game's pair search did not offer, %d bonuses freed\n",
                GetParam(), mode == kModeQuest ? "Quest" : "Arcade", first, last, won, lost, housesLost,
                static_cast<long long>(result.frames), misses, bonuses);
    for (const LevelOutcome& level : result.levels) {
      std::printf("  %2d: %s planes %d, %5d frames, %3d clicks (%3d missed by the search), points %6d, "
                  "houses lost %d, bonuses %d\n",
                  level.level, level.completed ? "won " : "lost", level.planes, level.frames, level.clicks,
                  level.searchMisses, level.levelPoints, level.housesLost, level.bonusesFreed);
    }
  }

  std::unique_ptr<TempWorkDir> dir_;
  bool mounted_ = false;
};

TEST_P(AutoplayTest, EveryQuestLevelPlaysToItsEnd) {
  Autoplayer player(Options());
  const AutoplayResult result = player.PlayLevels(kModeQuest, 1, kQuestLevels);
  ExpectEveryLevelPlayed(result, kModeQuest, 1, kQuestLevels);
  if (HasFatalFailure()) return;
  // Past the last level the game is won: the win screen, then the main menu with the score kept.
  if (result.levels.back().completed) {
    ASSERT_TRUE(player.StepUntil([] { return Game.WinScreenTime >= 1; }, 500));
  }
  ASSERT_TRUE(player.StepUntil([] { return Game.GameScreen == kScreenMainMenu; }, 500));
  EXPECT_GE(Profile.gamesEnded, 1);
  EXPECT_EQ(Profile.bestScore, HighScores[kModeQuest][0].score);
  EXPECT_GT(Profile.bestScore, 0);
}

TEST_P(AutoplayTest, FirstArcadeLevelsPlayToTheirEnd) {
  Autoplayer player(Options());
  const AutoplayResult result = player.PlayLevels(kModeArcade, 1, kArcadeLevels);
  ExpectEveryLevelPlayed(result, kModeArcade, 1, kArcadeLevels);
}

// A level that runs past its frame bound stops the run and names the level.
using AutoplayBoundTest = AutoplayTest;
TEST_P(AutoplayBoundTest, ALevelPastItsFrameBoundFailsWithItsNumber) {
  AutoplayOptions options = Options();
  options.maxLevelFrames = 50;  // two seconds: no level ends that soon
  Autoplayer player(options);
  const AutoplayResult result = player.PlayLevels(kModeArcade, 3, 4);
  EXPECT_EQ(result.error, "Arcade level 3: did not end within the frame bound");
  EXPECT_TRUE(result.levels.empty());
}
INSTANTIATE_TEST_SUITE_P(DataSet0, AutoplayBoundTest, ::testing::Values(0));

INSTANTIATE_TEST_SUITE_P(DataSets, AutoplayTest, ::testing::Values(0, 1, 2),
                         [](const ::testing::TestParamInfo<int32_t>& info) {
                           return "DataSet" + std::to_string(info.param);
                         });

// The pair search looks at the rows drawn below the top of the playfield. Rows that have emptied
// keep the fall offset they had, and the pushes after matches move them up the screen, so the last
// row of a plane often lies above the limit while the ice lies far below it. The search must look
// past such rows instead of stopping at the empty last row.
TEST(PairSearchTest, LooksPastEmptyRowsAboveTheLimit) {
  constexpr int kShapeSingle = 96;  // one cell
  std::memset(&Game, 0, sizeof(Game));
  InitGameTables();
  Game.PieceSizeX = 20.0f;
  Game.PieceSizeY = 20.0f;
  Game.ScreenScaleKX = 1.0f;
  Game.ScreenScaleKY = 1.0f;
  Plane& plane = Game.Planes[0];
  plane.active = 1;
  plane.width = 6;
  plane.height = 10;
  plane.originY = 50.0f;
  ASSERT_TRUE(PlacePiece(plane, kCellIce, kShapeSingle, 0, 1, 5, false, 0, -1));
  ASSERT_TRUE(PlacePiece(plane, kCellIce, kShapeSingle, 1, 4, 6, false, 0, -1));
  for (int r = 0; r <= 6; ++r) plane.rows[r].fallOffset = 2.0f;  // the ice: rows 5 and 6 at y 190 and 210
  plane.rows[9].fallOffset = -9.5f;                               // the empty last row: y 40
  ASSERT_GT(PlaneCellY(plane, 0, 5), kSearchScreenTop);
  ASSERT_LT(PlaneCellY(plane, 0, 9), kSearchScreenTop);

  PieceKey a = kNoPiece, b = kNoPiece;
  EXPECT_EQ(FindAnyPair(&a, &b), 1);
  EXPECT_NE(FindPartnerKey(MakePieceKey(0, 1, 5)), kNoPiece);
}

}  // namespace
