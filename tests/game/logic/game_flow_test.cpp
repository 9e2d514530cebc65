// The game flow played headless through the frame step and the input handlers: splash to menu,
// Quest and Arcade games on levels built from blocks, results, the map interlude, the win screen
// and game over.
#include "game/logic/game_flow.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "flow_fixture.h"
#include "framework/util/number_text.h"
#include "game/data/high_scores.h"
#include "game/data/player_notices.h"
#include "game/logic/level_map.h"
#include "game/logic/themes.h"
#include "platform/win/dialogs.h"
#include "support/user_data_folder.h"

namespace {

using GameFlowTest = FlowTest;

const DialogControl* ControlById(const DialogDefinition& dialog, int id) {
  for (const DialogControl& control : dialog.controls) {
    if (control.kind != kControlEmpty && control.command == id) return &control;
  }
  return nullptr;
}

std::string ControlText(DialogDefinition& dialog, int id) {
  char text[kDialogTextSize] = {};
  DialogGetText(&dialog, id, text);
  return text;
}

TEST_F(GameFlowTest, SplashTitleIntroToMainMenu) {
  Game.GameScreen = kScreenSplash0;
  SetAppMissingImage("images/splash_2", true);
  Frames(140);  // 2.8 s
  EXPECT_EQ(Game.GameScreen, kScreenSplash0);
  Frames(12);
  EXPECT_EQ(Game.GameScreen, kScreenSplash2);  // splash_2 is missing: straight to splash_3
  HandleRightPress(10, 10);
  EXPECT_EQ(Game.GameScreen, kScreenTitle);
  EXPECT_EQ(AppLoadingLaunchCount(), 1);

  // While loading runs, presses and keys do nothing at all, not even on the stock icons.
  Game.StockBombs = 3;
  Click(760, 400);
  Key(kKeyEsc);
  Frames(10);
  EXPECT_EQ(Game.GameScreen, kScreenTitle);
  EXPECT_EQ(Game.StockBombs, 3);
  EXPECT_TRUE(GameServiceCalls().sounds.empty());

  // The hand-over: the data set is chosen on this thread, then a key leaves the title.
  Profile.dataSetNumber = 0;
  DataSetValue = -1;
  SetAppLoadingDone(true);
  Frames(1);
  EXPECT_GE(Profile.dataSetNumber, 1);
  EXPECT_LE(Profile.dataSetNumber, 2);
  EXPECT_EQ(DataSetValue, 3);
  Key(' ');
  EXPECT_EQ(Game.GameScreen, kScreenIntro);
  EXPECT_TRUE(Played(4));
  EXPECT_TRUE(Played(19));

  Frames(210);  // 4.2 s of intro
  EXPECT_EQ(Game.GameScreen, kScreenMainMenu);
  EXPECT_EQ(CurrentMenuPage, &MainMenuPage);
  EXPECT_TRUE(Played(6));
  EXPECT_TRUE(Played(250));
  EXPECT_FALSE(NewPlayerDialog.open);  // "Tester" has a name
}

TEST_F(GameFlowTest, IntroWithoutPlayerNameAsksForOne) {
  PlayerNameBuffer[0] = '\0';
  Game.GameScreen = kScreenIntro;
  Click(100, 100);
  EXPECT_EQ(Game.GameScreen, kScreenMainMenu);
  EXPECT_TRUE(NewPlayerDialog.open);
  Frames(1);
  EXPECT_EQ(FocusedDialog, &NewPlayerDialog);
}

TEST_F(GameFlowTest, QuestGameFromMenuThroughResultsMapAndNextLevel) {
  ShowMainMenu();
  Frames(60);  // the letters land
  ClickMenuItem(MainMenuPage, 0);  // START QUEST
  ASSERT_EQ(Game.GameScreen, kScreenLevelMap);
  EXPECT_EQ(CurrentMenuPage, &LevelMapPage);

  // Only point 0 is open for a new player.
  ClearGameServiceRecord();
  Click(LevelMapPoints[4].x, LevelMapPoints[4].y);
  EXPECT_TRUE(Played(8));
  EXPECT_EQ(Game.MapPoint, 0);
  // Point 0 is already chosen: pressing it again starts the game.
  Click(LevelMapPoints[0].x, LevelMapPoints[0].y);
  ASSERT_EQ(Game.GameScreen, kScreenPlaying);
  EXPECT_EQ(commands_.back(), 1020);
  EXPECT_EQ(CurrentMenuPage, &InGameMenuPage);
  EXPECT_EQ(Game.LevelIndex, 1);
  EXPECT_EQ(Game.LocationNumber, 1);
  EXPECT_EQ(Game.StageNumber, 1);
  EXPECT_EQ(Game.LevelIntroTime, 3500);
  EXPECT_EQ(Game.HousesLeft, 2);
  EXPECT_STREQ(FlyingTextPool[0].text, "LEVEL: 1-1");
  ASSERT_TRUE(Game.Planes[0].active);
  EXPECT_FALSE(Game.Planes[1].active);
  EXPECT_FLOAT_EQ(Game.Planes[0].originX, (800.0f - 120.0f) / 2.0f + 14.0f);
  EXPECT_STREQ(AppTableImageName(10), ThemeTable[0].background);

  ASSERT_TRUE(FramesUntil([] { return Game.LevelIntroTime == 0; }));
  MatchEveryPlane();
  ASSERT_TRUE(FramesUntil([] { return Game.LevelEndTime > 0; }, 200));
  EXPECT_EQ(Profile.highestLevel[0], 2);

  // Quest stage 1 of 7: the results open after one second.
  ASSERT_TRUE(FramesUntil([] { return LevelResultsDialog.open != 0; }, 100));
  EXPECT_GT(Game.LevelPoints, 0);
  EXPECT_EQ(FocusedDialog, &LevelResultsDialog);
  EXPECT_EQ(CurrentMenuPage, nullptr);
  EXPECT_EQ(ControlText(LevelResultsDialog, 2709), "~LEVEL 1-1 RESULTS~");
  EXPECT_EQ(ControlText(LevelResultsDialog, 2720),
            std::string("Best Points : ") + FormatIntGrouped("", Game.LevelPoints) + " (Tester)");
  EXPECT_EQ(Profile.levelBests[kModeQuest][1].points.value, Game.LevelPoints);
  const int32_t levelTime = Game.LevelTime;
  Frames(50);  // nothing runs on behind the results
  EXPECT_EQ(Game.LevelTime, levelTime);
  EXPECT_EQ(ControlText(LevelResultsDialog, 2720).rfind("Best", 0), 0u);

  // Enter closes the results; the next level follows the map interlude.
  Key(kKeyEnter);
  EXPECT_FALSE(LevelResultsDialog.open);
  EXPECT_FLOAT_EQ(Game.LevelStartDelay, 0.5f);
  ClearGameServiceRecord();
  ASSERT_TRUE(FramesUntil([] { return Game.LevelMapTime > 0.0f; }, 100));
  EXPECT_EQ(Game.LevelIndex, 2);
  EXPECT_EQ(Game.StageNumber, 2);
  EXPECT_EQ(Game.LevelIntroTime, 0);
  EXPECT_FLOAT_EQ(Game.LevelMapTimeTotal, 2.0f);
  ASSERT_TRUE(FramesUntil([] { return Game.LevelMapTime <= 0.0f; }, 200));
  EXPECT_TRUE(Played(0));  // at the interlude's half
  EXPECT_EQ(Game.WinScreenTime, 0);
  ASSERT_TRUE(FramesUntil([] { return Game.LevelFadeTime <= 0.0f; }, 100));
  Frames(5);
  EXPECT_GT(Game.LevelTime, 0);

  MatchEveryPlane();
  ASSERT_TRUE(FramesUntil([] { return LevelResultsDialog.open != 0; }, 300));
  EXPECT_EQ(ControlText(LevelResultsDialog, 2709), "~LEVEL 1-2 RESULTS~");
}

TEST_F(GameFlowTest, ArcadeRunsItsListToTheWinScreen) {
  Game.GameMode = kModeArcade;
  StartNewGame();
  ASSERT_EQ(Game.GameScreen, kScreenPlaying);
  EXPECT_EQ(Game.ThemeIndex, 0);  // 9 after the reset wraps to the first theme
  EXPECT_STREQ(FlyingTextPool[0].text, "LEVEL 1");
  for (int level = 1; level <= 2; ++level) {
    SCOPED_TRACE(level);
    ASSERT_EQ(Game.StageNumber, level);
    ASSERT_TRUE(FramesUntil([] { return Game.LevelIntroTime == 0 && Game.LevelFadeTime <= 0.0f; }));
    MatchEveryPlane();
    ClearGameServiceRecord();
    ASSERT_TRUE(FramesUntil([] { return LevelResultsDialog.open != 0; }, 400));
    EXPECT_TRUE(Played(19));  // half a second into the Arcade level end
    EXPECT_GT(Game.LevelEndTime, 5000);
    Key(kKeyEsc);  // the results' Escape command is OK too
    ASSERT_TRUE(FramesUntil([] { return Game.LevelStartDelay <= 0.0f; }, 100));
  }
  // Past the end of the list: the win screen, without a level built.
  EXPECT_GE(Game.WinScreenTime, 1);
  EXPECT_EQ(CurrentMenuPage, nullptr);
  EXPECT_EQ(Game.StageNumber, 3);
  const int32_t score = Game.Score;
  ASSERT_GT(score, 0);
  Frames(20);
  EXPECT_GT(Game.WinScreenTime, 100);

  HandleRightPress(400, 300);
  EXPECT_EQ(Game.GameScreen, kScreenMainMenu);
  EXPECT_EQ(Game.WinScreenTime, 0);
  EXPECT_EQ(Profile.bestScore, score);
  EXPECT_EQ(Profile.gamesEnded, 1);
  EXPECT_EQ(HighScores[kModeArcade][0].score, score);
  EXPECT_TRUE(HighScoresDialog.open);
}

TEST_F(GameFlowTest, QuestWinsAfterItsLastLevelWithOrWithoutAnInterlude) {
  for (float interlude : {0.0f, 2.0f}) {
    SCOPED_TRACE(interlude);
    WriteLevelList("QUEST_0.SCC", 63);
    SetTuningVariable("LEVELMAPTIME000", interlude);
    SetTuningVariable("LEVELMAPTIME001", interlude);
    Profile.highestLevel[0] = 63;
    Game.GameMode = kModeQuest;
    Game.MapPoint = 62;
    StartQuestGame();
    ASSERT_EQ(Game.LevelIndex, 63);
    EXPECT_EQ(Game.LocationNumber, 9);
    EXPECT_EQ(Game.StageNumber, 7);
    ASSERT_TRUE(FramesUntil([] { return Game.LevelIntroTime == 0; }));
    MatchEveryPlane();
    ASSERT_TRUE(FramesUntil([] { return LevelResultsDialog.open != 0; }, 400));
    Key(kKeyEnter);
    ASSERT_TRUE(FramesUntil([] { return Game.WinScreenTime >= 1; }, 400));
    EXPECT_FALSE(LevelResultsDialog.open);
    EndGameFromWinScreen();
    EXPECT_EQ(Game.GameScreen, kScreenMainMenu);
    HighScoresDialog.open = 0;
  }
}

TEST_F(GameFlowTest, HousesLostEndTheGame) {
  WriteLevelList("ARCADE_2.SCC", 2, "HEIGHT 30\nSCROLLSPEED 10\nMINSCROLLSPEEDFACTOR 1\n");
  SetTuningVariable("NUMLIVES0", 1);
  Game.GameMode = kModeArcade;
  StartArcadeGame();
  ASSERT_TRUE(FramesUntil([] { return Game.GameOverTime >= 1; }, 5000));
  EXPECT_LT(Game.HousesLeft, 0);
  // Two seconds on, the game is saved and ended; half a second later the main menu returns.
  ASSERT_TRUE(FramesUntil([] { return Game.GameOverTime > 2000; }, 200));
  EXPECT_EQ(Profile.gamesEnded, 1);
  EXPECT_EQ(Game.GameScreen, kScreenPlaying);
  ASSERT_TRUE(FramesUntil([] { return Game.GameScreen == kScreenMainMenu; }, 100));
  EXPECT_EQ(Game.GameOverTime, 0);
  EXPECT_EQ(CurrentMenuPage, &MainMenuPage);
  EXPECT_EQ(Profile.gamesEnded, 1);
}

TEST_F(GameFlowTest, GameOverWaitsWhileADialogHasTheFocus) {
  Game.GameMode = kModeArcade;
  StartArcadeGame();
  Frames(1);
  Game.Score = 500;
  Game.GameOverTime = 1990;
  Frames(1);  // crosses 2,000: a high score, with its dialog
  EXPECT_EQ(Game.GameOverTime, 2110);
  ASSERT_TRUE(HighScoresDialog.open);
  EXPECT_EQ(HighScores[kModeArcade][0].score, 500);
  Frames(100);
  EXPECT_EQ(Game.GameOverTime, 2110);
  EXPECT_EQ(Game.GameScreen, kScreenPlaying);
  Key(kKeyEnter);  // closes HIGH SCORES
  ASSERT_TRUE(FramesUntil([] { return Game.GameScreen == kScreenMainMenu; }, 100));
  EXPECT_EQ(Profile.gamesEnded, 1);
}

TEST_F(GameFlowTest, StartLevelCountsLocationsStagesAndThemes) {
  WriteLevelList("QUEST_0.SCC", 10);
  Profile.highestLevel[0] = 10;
  Game.GameMode = kModeQuest;
  Game.MapPoint = 7;
  StartQuestGame();
  EXPECT_EQ(Game.LevelIndex, 8);
  EXPECT_EQ(Game.LocationNumber, 2);
  EXPECT_EQ(Game.StageNumber, 1);
  EXPECT_EQ(Game.ThemeIndex, 1);
  EXPECT_EQ(Game.LevelIntroTime, 3500);
  EXPECT_STREQ(FlyingTextPool[0].text, "LEVEL: 2-1");
  EXPECT_FLOAT_EQ(FlyingTextPool[0].startDelay, 4.0f);
  EXPECT_STREQ(AppTableImageName(30), ThemeTable[1].character);
  EXPECT_STREQ(AppTableImageName(15), "images/bgnd/bg_01_s");
  EXPECT_STREQ(AppTableImageName(41), "images/houses/h_1_1");
}

TEST_F(GameFlowTest, PlanesAreLaidOutSideBySide) {
  struct Case {
    const char* levels;
    float x[3];
  } cases[] = {
      {"LEVEL L.PLN\n", {354.0f}},
      {"LEVEL L.PLN\nLEVEL1 L.PLN\n", {204.0f, 504.0f}},
      {"LEVEL L.PLN\nLEVEL1 L.PLN\nLEVEL2 L.PLN\n", {134.0f, 354.0f, 574.0f}},
  };
  int count = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(count);
    WriteFile("ARCADE_2.SCC", std::string("HEIGHT 1\n") + c.levels);
    Game.GameMode = kModeArcade;
    StartArcadeGame();
    EXPECT_EQ(Game.CurrentLevel.planeCount, count);
    for (int i = 0; i < count; ++i) {
      EXPECT_TRUE(Game.Planes[i].active);
      EXPECT_FLOAT_EQ(Game.Planes[i].originX, c.x[i]);
      EXPECT_FLOAT_EQ(Game.Planes[i].originY, 50.0f);
      EXPECT_EQ(Game.Planes[i].left, static_cast<int>(c.x[i]) - 15);
      EXPECT_EQ(Game.Planes[i].right, static_cast<int>(c.x[i] + 100.0f) + 18);
    }
    EXPECT_FALSE(Game.Planes[count].active);
    ++count;
  }
}

TEST_F(GameFlowTest, ALevelWithoutActivePlanesNeverCompletes) {
  for (Plane& plane : Game.Planes) plane.active = 0;
  Game.LevelEndTime = 0;
  CheckLevelComplete();
  EXPECT_EQ(Game.LevelEndTime, 0);
}

// A level whose files are missing or damaged is refused with a message naming them, and the main
// menu comes back: no empty playfield taken for a won game.
TEST_F(GameFlowTest, ALevelTheDataSetCannotBuildIsRefusedWithAMessage) {
  struct Case {
    const char* name;
    std::function<void()> damage;
    const char* told;
  } cases[] = {
      {"blocks", [] { std::remove("AL.E00"); },
       "Level 1 cannot be played: the level blocks of \"L.PLN\" (\"AL.P00\" and the others) are missing"},
      {"level list", [] { std::remove("ARCADE_2.SCC"); },
       "Level 1 cannot be played: its level list \"ARCADE_2.SCC\" is missing"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> told;
    win::SetMessageBoxHandler([&told](const std::string& text, const std::string& caption, win::UINT) {
      told.push_back(caption + ": " + text);
      return win::IDOK;
    });
    c.damage();
    Game.GameMode = kModeArcade;
    StartArcadeGame();
    win::SetMessageBoxHandler(nullptr);
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].rfind(std::string("Damaged data set: ") + c.told, 0), 0u) << told[0];
    EXPECT_EQ(Game.GameScreen, kScreenMainMenu);
    EXPECT_EQ(CurrentMenuPage, &MainMenuPage);
    EXPECT_EQ(Game.WinScreenTime, 0);
    EXPECT_EQ(Game.BuildingLevel, 0);
    EXPECT_EQ(CountPlayedSound(250), 0);  // no game started its music
  }
}

TEST_F(GameFlowTest, LevelResultsKeepBestsAndShowTheEarlierOne) {
  Game.GameMode = kModeQuest;
  Game.LevelIndex = 5;
  Game.LocationNumber = 1;
  Game.StageNumber = 5;
  LevelBestResults& stored = Profile.levelBests[kModeQuest][5];
  stored.points = {2000, "Ann"};
  stored.time = {0, ""};
  stored.bonuses = {3, "Bob"};
  stored.combo = {4, ""};
  Game.LevelPoints = 1500;
  Game.LevelTime = 75000;
  Game.LevelBonuses = 5;
  Game.LevelBestCombo = 4;
  ShowLevelResults();
  ASSERT_TRUE(LevelResultsDialog.open);
  EXPECT_EQ(ControlText(LevelResultsDialog, 2709), "~LEVEL 1-5 RESULTS~");
  EXPECT_EQ(ControlText(LevelResultsDialog, 2710), "Points : 1,500");
  EXPECT_EQ(ControlText(LevelResultsDialog, 2720), "Best Points : 2,000 (Ann)");
  EXPECT_EQ(ControlText(LevelResultsDialog, 2713), "Time : 1:15");
  EXPECT_EQ(ControlText(LevelResultsDialog, 2723), "Best Time : 1:15 (Tester)");  // first time stored
  EXPECT_EQ(ControlText(LevelResultsDialog, 2721), "Prev Bonuses : 3 (Bob)");
  EXPECT_EQ(ControlText(LevelResultsDialog, 2722), "Best Combo : 4");  // a tie is no record
  EXPECT_EQ(stored.points.value, 2000);
  EXPECT_EQ(stored.time.value, 75000);
  EXPECT_STREQ(stored.time.holder, "Tester");
  EXPECT_EQ(stored.bonuses.value, 5);
  EXPECT_EQ(ControlById(LevelResultsDialog, 2711)->ownColour, 1);  // a new best is highlighted
  EXPECT_EQ(ControlById(LevelResultsDialog, 2711)->colour, 0xFFFFFF00u);
  EXPECT_EQ(ControlById(LevelResultsDialog, 2710)->ownColour, 0);

  // Not again while it is open: the lines still show the earlier holder.
  ShowLevelResults();
  EXPECT_EQ(ControlText(LevelResultsDialog, 2721), "Prev Bonuses : 3 (Bob)");

  // A shorter time replaces the stored one and shows it as the earlier result.
  LevelResultsDialog.open = 0;
  Game.LevelTime = 61000;
  ShowLevelResults();
  EXPECT_EQ(ControlText(LevelResultsDialog, 2723), "Prev Time : 1:15 (Tester)");
  EXPECT_EQ(stored.time.value, 61000);
}

// Points in flight when the results open are counted in them and in the stored best, and do not
// arrive again afterwards; with a combo they are multiplied as on arrival.
TEST_F(GameFlowTest, LevelResultsCountThePointsStillInFlight) {
  Game.GameMode = kModeQuest;
  Game.LevelIndex = 7;
  Game.LocationNumber = 1;
  Game.StageNumber = 7;
  Game.Score = 5000;
  Game.LevelPoints = 2035;
  Game.Combo = 2;
  ClearFlyingTexts();
  SpawnFlyingText(0, "270", 2.0f, 0, 0, 1, 0, 255, 255, 255, 1, 0, 270, 1, 0, 0, 0);
  SpawnFlyingText(0, "LEVEL", 2.0f, 0, 0, 1, 0, 255, 255, 255, 1, 0, 0, 0, 0, 0, 0);
  ShowLevelResults();
  EXPECT_EQ(ControlText(LevelResultsDialog, 2710), "Points : 2,575");
  EXPECT_EQ(Profile.levelBests[kModeQuest][7].points.value, 2575);
  EXPECT_EQ(Game.Score, 5540);
  EXPECT_TRUE(FlyingTextPool[0].active) << "the text flies on, without its points";
  for (int i = 0; i < 100; ++i) UpdateFlyingTexts(0.05f);
  EXPECT_EQ(Game.LevelPoints, 2575);
  EXPECT_EQ(Game.Score, 5540);
}

TEST_F(GameFlowTest, DataSetChoice) {
  struct Case {
    int32_t value;
    int32_t mode;
    const char* quest;
    const char* arcade;
    const char* tuning;
  } cases[] = {
      {0, kModeQuest, "QUEST_0.SCC", "ARCADE_0.SCC", "KIVRA_0.DAC"},
      {1, kModeArcade, "QUEST_1.SCC", "ARCADE_1.SCC", "KIVRA_1.DAC"},
      {2, kModeQuest, "QUEST_2.SCC", "ARCADE_2.SCC", "KIVRA_2.DAC"},
      {-1, kModeQuest, "QUEST_0.SCC", "ARCADE_2.SCC", "KIVRA_0.DAC"},
      {3, kModeArcade, "QUEST_0.SCC", "ARCADE_2.SCC", "KIVRA_2.DAC"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    SetDataSetNames("__QUEST.SCC", "__ARCADE.SCC", "__KIVRA.DAC", "__KIVRA.DAC");
    DataSetValue = c.value;
    Game.GameMode = c.mode;
    Profile.dataSetNumber = 7;
    ChooseDataSet();
    EXPECT_STREQ(QuestListName(), c.quest);
    EXPECT_STREQ(ArcadeListName(), c.arcade);
    EXPECT_STREQ(TuningFileName(), c.tuning);
    EXPECT_STREQ(TuningFallbackName(), c.tuning);
    if (c.value >= 0 && c.value <= 2) {
      EXPECT_EQ(Profile.dataSetNumber, c.value);
    } else {
      EXPECT_EQ(DataSetValue, 3);
      EXPECT_TRUE(Profile.dataSetNumber == 1 || Profile.dataSetNumber == 2);
    }
  }
}

TEST_F(GameFlowTest, ShutdownWithHelpOpenSavesThePlayersGame) {
  Game.GameMode = kModeArcade;
  StartArcadeGame();
  Frames(5);
  ClearFlyingTexts();
  Game.Score = 1234;
  Game.Combo = 1;
  // Points of the player's game still in flight when the help opens are the player's.
  SpawnFlyingText(0, "100", 1.0f, 0, 0, 1, 0, 255, 255, 255, 1, 0, 100, 0, 0, 0, 0);
  OpenHelpScreen();
  EXPECT_EQ(TutorialSnapshot.Score, 1334);
  // The tutorial plays on the live block, and its points fly too.
  Game.Score = 7;
  Game.Planes[0].height = 3;
  SpawnFlyingText(0, "500", 1.0f, 0, 0, 1, 0, 255, 255, 255, 1, 0, 500, 0, 0, 0, 0);
  HandleAppShutdown();
  ASSERT_TRUE(ReadSavedGameIntoSpare());
  EXPECT_EQ(SpareGame.Score, 1334);
  EXPECT_EQ(SpareGame.Planes[0].height, TutorialSnapshot.Planes[0].height);
}

// The saves at shutdown come after the window has gone: one that fails is told in a box of its own.
TEST_F(GameFlowTest, ShutdownTellsAFailedSaveInABoxOfItsOwn) {
  Game.GameMode = kModeArcade;
  StartArcadeGame();
  Frames(5);
  Game.Score = 50;
  const std::filesystem::path user = dir_->path() / "blocked/kivra";
  WriteTestFile(dir_->path() / "blocked", "a file where the data folder belongs");
  ScopedUserDataFolder scoped(user.string());
  TakePlayerNotices();
  std::vector<std::string> boxes;
  win::SetMessageBoxHandler([&boxes](const std::string& text, const std::string& caption, win::UINT type) {
    boxes.push_back(caption + ": " + text);
    EXPECT_EQ(type, win::MB_OK | win::MB_ICONWARNING);
    return win::IDOK;
  });
  HandleAppShutdown();
  win::SetMessageBoxHandler(nullptr);
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].rfind("Kivra: Kivra could not save your game to " + (user / "data/arcade0.sav").string(), 0), 0u)
      << boxes[0];
  EXPECT_EQ(boxes[1].rfind("Kivra: Kivra could not save the players and scores to " + (user / "KIVRA.SCO").string(), 0),
            0u)
      << boxes[1];
  EXPECT_TRUE(TakePlayerNotices().empty());
}

TEST_F(GameFlowTest, ContinuedGameComesBackWithinTheTuningLimits) {
  Game.GameMode = kModeQuest;
  Game.MapPoint = 0;
  StartQuestGame();
  Frames(5);
  Game.Score = 321;
  ASSERT_EQ(SaveGame(), 1);
  ASSERT_TRUE(ReadSavedGameIntoSpare());
  SpareGame.NumLives0 = 999;  // past its limit of 50
  Game.Score = 0;
  ShowMainMenu();
  ContinueSavedGame();
  EXPECT_EQ(Game.GameScreen, kScreenPlaying);
  EXPECT_EQ(Game.Score, 321);
  EXPECT_EQ(Game.NumLives0, 50);
  EXPECT_EQ(CurrentMenuPage, &InGameMenuPage);
  EXPECT_TRUE(Played(250));
  // The restored clock lies behind: the first frame stays short.
  Frames(1);
  EXPECT_LE(Game.FrameDeltaMs, 100.0);
}

// The music loop starts whenever it is not playing, on the intro, menu, map and playing screens:
// once over many menu frames, and once more after every sound was stopped; never on the title.
TEST_F(GameFlowTest, MusicLoopStartsOnlyWhenItIsNotPlaying) {
  Game.GameScreen = kScreenMainMenu;
  CurrentMenuPage = &MainMenuPage;
  ClearGameServiceRecord();
  Frames(200);
  ASSERT_EQ(CountPlayedSound(250), 1);
  for (const PlayedSound& sound : GameServiceCalls().sounds) {
    if (sound.id == 250) {
      EXPECT_EQ(sound.loop, 1);
    }
  }
  AppStopAllSounds();
  Frames(20);
  EXPECT_EQ(CountPlayedSound(250), 2);
  Game.GameScreen = kScreenTitle;
  AppStopAllSounds();
  Frames(20);
  EXPECT_EQ(CountPlayedSound(250), 2);
}

// Play time: every frame of the running game adds its milliseconds to the remainder, under a page
// and in the level intro too; whole seconds move over from it only while the planes move, one a
// frame. The timers between levels count nothing.
TEST_F(GameFlowTest, PlayTimeCountsTheRunningGame) {
  Game.GameMode = kModeArcade;
  StartArcadeGame();
  Frames(1);  // the first frame after the start may take up to 100 ms
  ASSERT_TRUE(FramesUntil([] { return Game.LevelFadeTime == 0.0f && Game.LevelIntroTime > 0; }));
  ASSERT_GT(Game.LevelIntroTime, 200);
  Profile.playSeconds = 0;
  Profile.playMsRemainder = 990;
  Frames(5);  // the intro countdown
  EXPECT_EQ(Profile.playSeconds, 0);
  EXPECT_EQ(Profile.playMsRemainder, 1090);

  ASSERT_TRUE(FramesUntil([] { return Game.LevelIntroTime == 0; }));
  Frames(1);
  Profile.playSeconds = 0;
  Profile.playMsRemainder = 990;
  Frames(1);  // the simulation
  EXPECT_EQ(Profile.playSeconds, 1);
  EXPECT_EQ(Profile.playMsRemainder, 10);

  Key(kKeyEsc);
  ASSERT_EQ(CurrentMenuPage, &PauseMenuPage);
  Profile.playMsRemainder = 2500;
  Frames(10);
  EXPECT_EQ(Profile.playSeconds, 1);
  EXPECT_EQ(Profile.playMsRemainder, 2700);
  Key(kKeyPauseVk);
  Frames(1);
  EXPECT_EQ(Profile.playSeconds, 2);
  EXPECT_EQ(Profile.playMsRemainder, 1720);
  Frames(2);
  EXPECT_EQ(Profile.playSeconds, 3);
  EXPECT_EQ(Profile.playMsRemainder, 760);

  Game.LevelFadeTime = 1.0f;
  Frames(10);
  EXPECT_EQ(Profile.playSeconds, 3);
  EXPECT_EQ(Profile.playMsRemainder, 760);
}

TEST_F(GameFlowTest, DeactivationPausesAPlayingGame) {
  Game.GameMode = kModeArcade;
  StartArcadeGame();
  const int stops = AppStopAllSoundsCount();
  EXPECT_EQ(HandleAppActivation(0), 1);
  EXPECT_EQ(CurrentMenuPage, &PauseMenuPage);
  EXPECT_EQ(AppStopAllSoundsCount(), stops + 1);
  EXPECT_EQ(HandleAppActivation(1), 1);
  EXPECT_EQ(CurrentMenuPage, &PauseMenuPage);
}

// The players an earlier run left beside the program are taken over before the score file loads.
TEST_F(GameFlowTest, LoadingEndTakesOverTheEarlierRunsPlayers) {
  ResetScoreFile();
  CopyName(Profile.playerNames[0], "Old Timer");
  ASSERT_EQ(SaveScoreFile(), 1);
  ResetScoreFile();
  std::memset(PlayerNameBuffer, 0, sizeof(PlayerNameBuffer));
  ScopedUserDataFolder scoped((dir_->path() / "user").string());
  InitAfterLoading();
  EXPECT_STREQ(PlayerNameBuffer, "Old Timer");
  EXPECT_TRUE(std::filesystem::exists(dir_->path() / "user/KIVRA.SCO"));
  EXPECT_TRUE(std::filesystem::exists(kScoreFileName));
}

TEST_F(GameFlowTest, LoadingEndInstallsTheHooks) {
  InitAfterLoading();
  EXPECT_EQ(InstalledShutdownHook(), &HandleAppShutdown);
  EXPECT_EQ(InstalledActivationHook(), &HandleAppActivation);
}

}  // namespace
