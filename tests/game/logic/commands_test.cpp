// The command handler: soft drops, options, players, high-score reset, leaving a game, shell opens
// and the score link.
#include "game/logic/commands.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "command_test_support.h"
#include "support/fake_desktop.h"
#include "game/data/high_scores.h"
#include "game/data/player_notices.h"
#include "game/data/score_code.h"
#include "game/data/score_file.h"
#include "game/interface/name_field.h"
#include "game/interface/player_dialogs.h"
#include "game/logic/help_screen.h"
#include "platform/win/dialogs.h"

namespace {

namespace fs = std::filesystem;

constexpr unsigned kEveryId[] = {1001, 1002, 1003, 1004, 1005, 1006, 1007, 1008, 1020, 1100, 1101, 1102, 1103,
                                 1200, 1400, 1410, 1411, 1412, 1450, 2000, 2001, 2015, 2016, 2100, 2105, 2106,
                                 2600, 2601, 2650, 2651, 2700, 2800, 2801, 2805, 2902, 2903, 2950, 2951, 2952,
                                 2970, 2971, 2010, 2020, 1430, 0, 9999, 0x10000u | 1100u};

void HoldSoftDrop() {
  Game.SoftDropHeld = 1;
  for (Plane& plane : Game.Planes) plane.softDrop = 1;
}

bool SoftDropEnded() {
  bool ended = Game.SoftDropHeld == 0;
  for (const Plane& plane : Game.Planes) ended = ended && plane.softDrop == 0;
  return ended;
}

void Touch(const char* path) {
  fs::create_directories(fs::path(path).parent_path());
  WriteTestFile(path, "x");
}

TEST_F(CommandTest, EveryCommandEndsASoftDrop) {
  for (unsigned id : kEveryId) {
    PlayArcade();
    HoldSoftDrop();
    OnCommand(id, 0);
    EXPECT_TRUE(SoftDropEnded()) << id;
    ResetDialogs();
  }
}

TEST_F(CommandTest, OnlyTheLowSixteenBitsOfTheIdCount) {
  PlayArcade();
  CurrentMenuPage = &PauseMenuPage;
  OnCommand(0x50000u | 1100u, 0);
  EXPECT_EQ(CurrentMenuPage, &InGameMenuPage);
  // CONTINUE off the playing screen changes nothing but the soft drop.
  ShowMainMenu();
  HoldSoftDrop();
  OnCommand(1100, 0);
  EXPECT_EQ(CurrentMenuPage, &MainMenuPage);
  EXPECT_TRUE(SoftDropEnded());
}

TEST_F(CommandTest, OptionsOpenWithTheStateAndCancelRestoresTheVolumes) {
  host_.windowed = false;
  host_.cursors = true;
  OnCommand(1004, 0);
  ASSERT_TRUE(OptionsDialog.open);
  EXPECT_EQ(DialogGetValue(&OptionsDialog, 2010), 50);
  EXPECT_EQ(DialogGetValue(&OptionsDialog, 2011), 40);
  EXPECT_EQ(DialogGetValue(&OptionsDialog, 2020), 1);
  EXPECT_EQ(DialogGetValue(&OptionsDialog, 2022), 1);
  // The sliders act at once; the effects slider plays its sample.
  DialogSetValue(&OptionsDialog, 2010, 90);
  OnCommand(2015, 0);
  EXPECT_DOUBLE_EQ(host_.music, 0.9);
  DialogSetValue(&OptionsDialog, 2011, 130);
  OnCommand(2016, 0);
  EXPECT_DOUBLE_EQ(host_.sfx, 1.0);
  EXPECT_TRUE(Played(0));
  // A changed box is applied only on OK.
  DialogSetValue(&OptionsDialog, 2020, 0);
  OnCommand(2001, 0);
  EXPECT_FALSE(OptionsDialog.open);
  EXPECT_DOUBLE_EQ(host_.music, 0.5);
  EXPECT_DOUBLE_EQ(host_.sfx, 0.4);
  EXPECT_TRUE(host_.modes.empty());
  EXPECT_FALSE(host_.windowed);
  EXPECT_TRUE(host_.cursors);
}

TEST_F(CommandTest, OptionsOkChangesTheDisplayModeOnlyWhenItChanged) {
  struct Case {
    const char* name;
    bool windowed, is3D, available;
    int fullScreenBox, acceleratedBox;
    bool setsMode, toWindowed, to3D;
  };
  const Case cases[] = {
      {"nothing changed", true, false, true, 0, 0, false, true, false},
      {"nothing changed in 3D full screen", false, true, true, 1, 1, false, false, true},
      {"to full screen", true, false, true, 1, 0, true, false, false},
      {"3D on", true, false, true, 0, 1, true, true, true},
      {"3D unavailable reads off", true, false, false, 0, 1, false, true, false},
  };
  for (const Case& c : cases) {
    host_.windowed = c.windowed;
    host_.is3D = c.is3D;
    host_.available = c.available;
    host_.modes.clear();
    OnCommand(1101, 0);
    EXPECT_EQ(OptionsDialog.controls[IndexOfControl(OptionsDialog, 2021)].hidden, c.available ? 0 : 1) << c.name;
    DialogSetValue(&OptionsDialog, 2020, c.fullScreenBox);
    DialogSetValue(&OptionsDialog, 2021, c.acceleratedBox);
    DialogSetValue(&OptionsDialog, 2022, 1);
    DialogSetValue(&OptionsDialog, 2010, 25);
    OnCommand(2000, 0);
    EXPECT_FALSE(OptionsDialog.open) << c.name;
    ASSERT_EQ(host_.modes.size(), c.setsMode ? 1u : 0u) << c.name;
    if (c.setsMode) {
      EXPECT_EQ(host_.modes[0].windowed, c.toWindowed) << c.name;
      EXPECT_EQ(host_.modes[0].use3D, c.to3D) << c.name;
    }
    EXPECT_TRUE(host_.cursors) << c.name;
    EXPECT_DOUBLE_EQ(host_.music, 0.25) << c.name;
  }
}

TEST_F(CommandTest, DeletingTheOnlyPlayerLeavesAnonymousAndRemovesBothSaves) {
  for (int32_t current : {0, -1, 12}) {
    SCOPED_TRACE(current);
    ResetScoreFile();
    CopyName(Profile.playerNames[0], "Tester");
    Profile.highestLevel[0] = 5;
    Profile.currentPlayer = current;
    Touch("data/quest0.sav");
    Touch("data/arcade0.sav");
    Touch("data/quest1.sav");
    OnCommand(2951, 0);
    ASSERT_TRUE(DeletePlayerDialog.open);
    OnCommand(2970, 0);
    EXPECT_FALSE(DeletePlayerDialog.open);
    EXPECT_TRUE(SelectPlayerDialog.open);
    EXPECT_EQ(Profile.currentPlayer, 0);
    EXPECT_STREQ(Profile.playerNames[0], "Anonymous");
    EXPECT_STREQ(PlayerNameBuffer, "Anonymous");
    EXPECT_EQ(Profile.highestLevel[0], 0);
    EXPECT_FALSE(fs::exists("data/quest0.sav"));
    EXPECT_FALSE(fs::exists("data/arcade0.sav"));
    EXPECT_TRUE(fs::exists("data/quest1.sav"));
    // The change is on disk.
    ResetScoreFile();
    ASSERT_EQ(LoadScoreFile(), 1);
    EXPECT_STREQ(Profile.playerNames[0], "Anonymous");
    ResetDialogs();
  }
}

// A truncated score file brings NEW PLAYER up for slot 0: the new player is not offered the game
// the earlier slot-0 player left, which went aside with the refused file. Neither is a new player
// in a slot whose saved game outlived its player; a renamed player keeps theirs.
TEST_F(CommandTest, ANewPlayerIsNeverOfferedTheSavedGameOfAnEarlierOne) {
  auto offered = [] {
    ShowMainMenu();
    ContinueGameDialog.open = 0;
    OnCommand(1003, 0);  // START ARCADE
    return ContinueGameDialog.open != 0;
  };
  auto leaveAGame = [this](int32_t score) {
    PlayArcade();
    ClearFlyingTexts();
    Game.Score = score;
    ASSERT_EQ(SaveGame(), 1);
  };
  auto storeNewName = [](const char* name, int rename) {
    ShowPlayerNameDialog(rename);
    CopyName(PlayerNameBuffer, name);
    OnCommand(2902, 0);
  };
  leaveAGame(235);
  ASSERT_EQ(SaveScoreFile(), 1);
  ASSERT_TRUE(offered());
  fs::resize_file(kScoreFileName, 1000);
  TakePlayerNotices();
  std::memset(PlayerNameBuffer, 0, sizeof(PlayerNameBuffer));  // as the program starts
  ASSERT_EQ(LoadScoreFile(), 0);
  std::vector<std::string> notices = TakePlayerNotices();
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_NE(notices[0].find(ShownPath("KIVRA.SCO.bad")), std::string::npos) << notices[0];
  EXPECT_NE(notices[0].find(ShownPath("data/arcade0.sav.bad")), std::string::npos) << notices[0];
  ASSERT_EQ(CountNameLetters(PlayerNameBuffer), 0);
  storeNewName("Bea", 0);
  EXPECT_FALSE(offered());
  EXPECT_TRUE(fs::exists("data/arcade0.sav.bad"));

  Profile.currentPlayer = 1;
  leaveAGame(50);
  storeNewName("Cy", 0);
  notices = TakePlayerNotices();
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_EQ(notices[0], "The new player's place held saved games of an earlier player. They were kept aside as " +
                            ShownPath("data/arcade1.sav.bad") + ".");
  EXPECT_FALSE(offered());

  leaveAGame(70);
  storeNewName("Cyd", 1);
  EXPECT_TRUE(TakePlayerNotices().empty());
  EXPECT_TRUE(offered());
}

TEST_F(CommandTest, DeletingAPlayerSelectsTheFirstNamedOne) {
  CopyName(Profile.playerNames[2], "Second");
  CopyName(Profile.playerNames[5], "A name longer than twenty letters");
  Profile.currentPlayer = 2;
  OnCommand(2970, 0);
  EXPECT_EQ(Profile.currentPlayer, 0);
  EXPECT_STREQ(PlayerNameBuffer, "Tester");
  std::memset(Profile.playerNames[0], 0, kNameSize);
  Profile.currentPlayer = 0;
  OnCommand(2970, 0);
  EXPECT_EQ(Profile.currentPlayer, 5);
  EXPECT_STREQ(PlayerNameBuffer, "A name longer than t");
}

TEST_F(CommandTest, StoringANameFillsBlanksAndSavesTheScoreFile) {
  struct Case {
    const char* typed;
    int32_t current;
    int slot;
    const char* stored;
  };
  const Case cases[] = {{"Frost", 3, 3, "Frost"}, {"   ", 1, 1, "Anonymous"}, {"", 0, 0, "Anonymous"},
                        {"Outside", -1, 0, "Outside"}, {"Past", 8, 0, "Past"}};
  for (const Case& c : cases) {
    ResetScoreFile();
    Profile.currentPlayer = c.current;
    ShowPlayerNameDialog(0);
    CopyName(PlayerNameBuffer, c.typed);
    SelectPlayerDialog.open = 1;
    OnCommand(2902, 0);
    EXPECT_FALSE(NewPlayerDialog.open) << c.typed;
    EXPECT_FALSE(SelectPlayerDialog.open) << c.typed;
    EXPECT_STREQ(Profile.playerNames[c.slot], c.stored) << c.typed;
    ResetScoreFile();
    ASSERT_EQ(LoadScoreFile(), 1);
    EXPECT_STREQ(Profile.playerNames[c.slot], c.stored) << c.typed;
  }
  // CANCEL keeps the name as it was bound and refreshes SELECT PLAYER.
  Profile.currentPlayer = 1;
  CopyName(PlayerNameBuffer, "Kept");
  ShowPlayerNameDialog(1);
  CopyName(PlayerNameBuffer, "Typed");
  ShowSelectPlayerDialog();
  OnCommand(2903, 0);
  EXPECT_STREQ(Profile.playerNames[1], "Kept");
  EXPECT_EQ(Text(SelectPlayerDialog, 2961), "Kept");
  EXPECT_TRUE(SelectPlayerDialog.open);
}

TEST_F(CommandTest, ResetClearsOneHighScoreTableAndItsLevelBests) {
  for (int target : {0, 1}) {
    SCOPED_TRACE(target);
    ResetScoreFile();
    InsertHighScore(0, 500);
    InsertHighScore(1, 700);
    Profile.levelBests[0][3].points.value = 50;
    Profile.levelBests[1][4].points.value = 70;
    OnCommand(1005, 0);
    OnCommand(target == 0 ? 2105 : 2106, 0);
    EXPECT_TRUE(ResetHighScoresDialog.open);
    EXPECT_EQ(ResetTargetTable, target);
    OnCommand(2600, 0);
    EXPECT_FALSE(ResetHighScoresDialog.open);
    EXPECT_TRUE(HighScoresDialog.open);
    EXPECT_EQ(ResetTargetTable, -1);
    // Read back from the file: only the target's table and bests are gone.
    EXPECT_EQ(HighScores[0][0].score, target == 0 ? 0 : 500);
    EXPECT_EQ(HighScores[1][0].score, target == 1 ? 0 : 700);
    EXPECT_EQ(Profile.levelBests[0][3].points.value, target == 0 ? 0 : 50);
    EXPECT_EQ(Profile.levelBests[1][4].points.value, target == 1 ? 0 : 70);
    EXPECT_EQ(Text(HighScoresDialog, 2300), target == 0 ? "" : "500");
    ResetScoreFile();
    ASSERT_EQ(LoadScoreFile(), 1);
    EXPECT_EQ(HighScores[target][0].score, 0);
    EXPECT_GT(HighScores[1 - target][0].score, 0);
  }
  // NO clears nothing.
  OnCommand(2106, 0);
  OnCommand(2601, 0);
  EXPECT_FALSE(ResetHighScoresDialog.open);
  EXPECT_EQ(ResetTargetTable, -1);
  EXPECT_GT(HighScores[0][0].score, 0);
}

TEST_F(CommandTest, MainMenuFromPauseSavesThePlayersGameAndStopsEveryLevelTimer) {
  PlayArcade();
  ClearFlyingTexts();
  Game.Score = 4321;
  OnCommand(1200, 0);
  EXPECT_EQ(CurrentMenuPage, &PauseMenuPage);
  EXPECT_TRUE(Played(7));
  // Help from the pause page, then MAIN MENU while it lies over the game (a save with the help open).
  OnCommand(1006, 0);
  ASSERT_TRUE(IsHelpScreenOpen());
  Game.Score = 9;
  SpawnFlyingText(0, "50", 1.0f, 0, 0, 1, 0, 255, 255, 255, 1, 0, 50, 0, 0, 0, 0);
  TutorialSnapshot.LevelStartDelay = 0.3f;
  TutorialSnapshot.LevelMapTime = 1.0f;
  TutorialSnapshot.LevelFadeTime = 0.4f;
  OnCommand(1102, 0);
  EXPECT_FALSE(IsHelpScreenOpen());
  EXPECT_EQ(Game.GameScreen, kScreenMainMenu);
  EXPECT_EQ(Game.Score, 4321);
  ASSERT_TRUE(ReadSavedGameIntoSpare());
  EXPECT_EQ(SpareGame.Score, 4321);
  EXPECT_EQ(SpareGame.Planes[0].width, 6);
  // Nothing left behind starts a level on the menu.
  const int32_t level = Game.LevelIndex;
  Frames(100);
  EXPECT_EQ(Game.LevelIndex, level);
  EXPECT_EQ(Game.LevelFadeTime, 0.0f);
  EXPECT_EQ(Game.GameScreen, kScreenMainMenu);
  EXPECT_EQ(CurrentMenuPage, &MainMenuPage);
}

// MENU during an axe strike, or HELP from the pause page that leaving the window opened during one,
// ends the strike with the axe: back in the game, the stock's axe arms again. The icon arms it only
// while no strike runs, so a strike left standing (its time above 0, the axe not armed) would keep
// the axes out of reach for the rest of the game and in its save.
TEST_F(CommandTest, AStrikeCutByMenuOrHelpLeavesTheAxesUsable) {
  for (const bool help : {false, true}) {
    SCOPED_TRACE(help ? "help after leaving the window" : "menu");
    PlayArcade();
    Game.StockAxes = 2;
    Game.AxeMode = 1;
    Game.AxeClickTime = 0.05f;  // two frames of the strike have run
    Game.AxeFrame = 2;
    if (help) {
      HandleAppActivation(0);
      ASSERT_EQ(CurrentMenuPage, &PauseMenuPage);
      OnCommand(1006, 0);
      ASSERT_TRUE(IsHelpScreenOpen());
      OnCommand(1410, 0);
    } else {
      OnCommand(1200, 0);
    }
    EXPECT_EQ(Game.AxeMode, 0);
    OnCommand(1100, 0);
    ASSERT_EQ(CurrentMenuPage, &InGameMenuPage);
    HandleLeftPress(760, 560);  // the ICE-AXE icon
    HandleLeftRelease(760, 560);
    EXPECT_EQ(Game.AxeMode, 1);
    EXPECT_EQ(Game.StockAxes, 2);
  }
}

TEST_F(CommandTest, QuitCommandsShutDownTheApplication) {
  OnCommand(1008, 0);
  EXPECT_EQ(host_.shutdowns, 1);
  PlayArcade();
  ClearFlyingTexts();
  Game.Score = 77;
  OnCommand(1103, 0);
  EXPECT_EQ(host_.shutdowns, 2);
  ASSERT_TRUE(ReadSavedGameIntoSpare());
  EXPECT_EQ(SpareGame.Score, 77);
}

// MORE HELP hands the desktop the help file of the working directory by its full path; a missing
// file is told in a box and minimises nothing; a desktop with nothing to open it is told in a box,
// the full-screen window given back first.
TEST_F(CommandTest, MoreHelpHandsTheDesktopTheHelpFilesFullPath) {
  std::vector<std::string> boxes;
  win::SetMessageBoxHandler([&](const std::string& text, const std::string& caption, win::UINT) {
    boxes.push_back(caption + ": " + text);
    return win::IDOK;
  });
  host_.windowed = false;
  OnCommand(1412, 0);
  EXPECT_EQ(host_.minimizes, 0);
  EXPECT_TRUE(opened_.empty());
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(boxes[0].find((fs::current_path() / kHelpFileName).string() + " is missing"), std::string::npos) << boxes[0];

  WriteTestFile(kHelpFileName, "help");
  const uint32_t before = win::timeGetTime();
  OnCommand(1412, 0);
  EXPECT_EQ(host_.minimizes, 1);
  ASSERT_EQ(opened_.size(), 1u);
  EXPECT_EQ(opened_[0], "file://" + (fs::current_path() / kHelpFileName).string());
  EXPECT_EQ(win::timeGetTime() - before, 1000u);
  EXPECT_EQ(boxes.size(), 1u);
  host_.windowed = true;
  OnCommand(1412, 0);
  EXPECT_EQ(host_.minimizes, 1);
  EXPECT_EQ(opened_.size(), 2u);

  EXPECT_EQ(host_.restores, 0);

  win::SetShellOpener([](const std::string&) { return false; });
  OnCommand(1412, 0);
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_NE(boxes[1].find("could not be opened: the desktop opener, xdg-open, could not be started"),
            std::string::npos)
      << boxes[1];
  EXPECT_EQ(host_.restores, 0);  // windowed: nothing was minimised
  host_.windowed = false;
  OnCommand(1412, 0);
  EXPECT_EQ(host_.minimizes, 2);
  EXPECT_EQ(host_.restores, 1);
  EXPECT_EQ(boxes.size(), 3u);
  win::SetMessageBoxHandler(nullptr);
}

// MORE HELP on a desktop that lacks a piece names the piece: the opener by its program and its
// package, or a viewer for compiled help files.
TEST_F(CommandTest, MoreHelpNamesThePieceTheDesktopLacks) {
  std::string box;
  win::SetMessageBoxHandler([&](const std::string& text, const std::string&, win::UINT) {
    box = text;
    return win::IDOK;
  });
  WriteTestFile(kHelpFileName, "help");
  const std::string help = (fs::current_path() / kHelpFileName).string();
  win::SetShellOpener(nullptr);
  {
    TempWorkDir noPrograms;
    ScopedEnv path("PATH", noPrograms.path().string());
    fs::current_path(fs::path(help).parent_path());  // the help file's folder, not the empty one
    OnCommand(1412, 0);
  }
  EXPECT_NE(box.find("the desktop opener, xdg-open, is not installed"), std::string::npos) << box;
  EXPECT_NE(box.find("xdg-utils"), std::string::npos) << box;
  EXPECT_EQ(box.find("xchm"), std::string::npos) << box;

  box.clear();
  {
    FakeDesktopOpener desktop("exit 0\n");
    desktop.Add("xdg-mime", FakeTypeTable(help, "application/vnd.ms-htmlhelp", ""));
    OnCommand(1412, 0);
  }
  EXPECT_NE(box.find("the desktop has no program for compiled help files"), std::string::npos) << box;
  EXPECT_NE(box.find("xchm"), std::string::npos) << box;
  EXPECT_EQ(box.find("xdg-utils"), std::string::npos) << box;
  win::SetMessageBoxHandler(nullptr);
}

TEST_F(CommandTest, HomePageComesFromItsSetting) {
  OnCommand(1007, 0);
  host_.strings[kHomePageSetting] = "https://other.example/home";
  OnCommand(1007, 0);
  ASSERT_EQ(opened_.size(), 2u);
  EXPECT_EQ(opened_[0], kHomePageDefault);
  EXPECT_EQ(opened_[1], "https://other.example/home");
}

TEST_F(CommandTest, ScoreLinkCodesTheGameWithTheKeyConstantOfTheSettings) {
  Game.GameMode = kModeQuest;
  Game.LocationNumber = 10;
  Game.StageNumber = 3;
  Game.BestComboInGame = 6;
  Profile.playSeconds = 321;
  host_.integers[kScoreKeySetting] = 0x5A5A1234u;
  win::SetManualClockMs(777.0);
  OpenScoreLink(9876, "A rather long name");

  ScoreCode expected{};
  expected.modeId = 800;
  expected.format = 100;
  std::memcpy(expected.name, "A rather lo", 11);
  std::memcpy(expected.shortName, "A rather lo", 11);
  expected.score = 9876;
  expected.location = 9;
  expected.stage = 7;
  expected.bestCombo = 6;
  expected.playSeconds = 321;
  char code[kScoreCodeTextSize];
  EncodeScoreCode(&expected, code, 777u ^ 0x5A5A1234u);
  ASSERT_EQ(opened_.size(), 1u);
  EXPECT_EQ(opened_[0], std::string(kScorePageDefault) + code);
  EXPECT_EQ(std::strlen(code), 208u);
}

TEST_F(CommandTest, CreditsShowTheVersionOfTheBuild) {
  OnCommand(1006, 0);
  OnCommand(1411, 0);
  EXPECT_TRUE(CreditsDialog.open);
  EXPECT_EQ(Text(CreditsDialog, 1451), VersionText());
  EXPECT_STREQ(VersionText(), "Version 1.0.");
  OnCommand(1450, 0);
  EXPECT_FALSE(CreditsDialog.open);
  EXPECT_TRUE(IsHelpScreenOpen());
}

}  // namespace
