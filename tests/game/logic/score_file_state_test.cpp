// The score file on disk as play goes on: written when a level result or a game end is recorded,
// and saved and reloaded by ReloadScoreFileState.
#include "game/logic/score_file_state.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "flow_fixture.h"
#include "game/interface/name_field.h"

namespace {

using ScoreFileStateTest = FlowTest;

TEST_F(ScoreFileStateTest, LevelResultsAndGameEndsReachTheDiskAtOnce) {
  ASSERT_FALSE(std::filesystem::exists(kScoreFileName));
  Game.GameMode = kModeArcade;
  Game.LevelIndex = 2;
  Game.StageNumber = 2;
  Game.LevelPoints = 700;
  Game.LevelTime = 42000;
  ShowLevelResults();
  ASSERT_EQ(LoadScoreFile(), 1);
  EXPECT_EQ(Profile.levelBests[kModeArcade][2].points.value, 700);
  EXPECT_STREQ(Profile.levelBests[kModeArcade][2].time.holder, "Tester");

  CopyName(PlayerNameBuffer, "Tester");
  Game.Score = 4321;
  RecordGameEnd();
  ASSERT_EQ(LoadScoreFile(), 1);
  EXPECT_EQ(Profile.gamesEnded, 1);
  EXPECT_EQ(Profile.bestScore, 4321);
  EXPECT_EQ(HighScores[kModeArcade][0].score, 4321);
  EXPECT_STREQ(HighScores[kModeArcade][0].name, "Tester");
  EXPECT_EQ(Profile.levelBests[kModeArcade][2].points.value, 700);  // the earlier result stays
}

TEST_F(ScoreFileStateTest, ReloadKeepsThePlayersAndClearsTheTwoWords) {
  Profile.currentPlayer = 3;
  CopyName(Profile.playerNames[3], "Maud");
  Profile.highestLevel[3] = 17;
  Profile.reserved72[0] = 5;
  Profile.reserved72[1] = 6;
  CopyName(PlayerNameBuffer, "Maud");
  BeginNameEntry(0, 0, 2901, 0);
  ReloadScoreFileState();
  EXPECT_EQ(NameEntryField.bindingA, -1);
  EXPECT_EQ(NameEntryField.bindingB, -1);
  ASSERT_TRUE(std::filesystem::exists(kScoreFileName));
  EXPECT_EQ(Profile.currentPlayer, 3);
  EXPECT_STREQ(Profile.playerNames[3], "Maud");
  EXPECT_EQ(Profile.highestLevel[3], 17);
  EXPECT_EQ(Profile.reserved72[0], 0);
  EXPECT_EQ(Profile.reserved72[1], 0);
  EXPECT_STREQ(PlayerNameBuffer, "Maud");
}

TEST_F(ScoreFileStateTest, FailedSaveKeepsTheLiveStateInsteadOfReloading) {
  // An older file on disk, and a save that cannot write its temporary file.
  ASSERT_EQ(SaveScoreFile(), 1);
  std::filesystem::create_directory(std::string(kScoreFileName) + ".tmp");
  Profile.highestLevel[0] = 9;
  CopyName(PlayerNameBuffer, "Abcdefghijklmnopq");
  ReloadScoreFileState();
  EXPECT_EQ(Profile.highestLevel[0], 9);  // not the older file's 0
  EXPECT_STREQ(Profile.playerNames[0], "Tester");
  EXPECT_STREQ(PlayerNameBuffer, "Abcdefghijkl");  // cut to the name field's 12 characters
  EXPECT_EQ(PlayerNameBuffer[12], '\0');
}

}  // namespace
