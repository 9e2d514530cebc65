// The game's application object on the display and sound fakes, with the built data set: the
// command line's data set chooses the levels the game builds, and commands reach the game through
// the main window's procedure.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "framework/pack/pack_file.h"
#include "game/data/data_set_names.h"
#include "game/data/game_state.h"
#include "game/data/level_list.h"
#include "game/interface/dialogs.h"
#include "game/logic/game_flow.h"
#include "game/presentation/fake_device_game_app.h"
#include "platform/win/module.h"
#include "support/game_reset.h"

namespace {

namespace fs = std::filesystem;

// The commands that the window procedure hands to the game, heard on their way while one lives.
std::vector<int> heardAtTheWindow;
void (*gameCommandHook)(int, intptr_t) = nullptr;
void HearAtTheWindow(int command, intptr_t lParam) {
  heardAtTheWindow.push_back(command);
  gameCommandHook(command, lParam);
}
struct CommandEar {
  CommandEar() {
    heardAtTheWindow.clear();
    gameCommandHook = AppCommandHook;
    AppCommandHook = &HearAtTheWindow;
  }
  ~CommandEar() { AppCommandHook = gameCommandHook; }
};

class GameAppTest : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    ASSERT_NE(MountPackFile(KIVRA_DATA_ARCHIVE), 0) << KIVRA_DATA_ARCHIVE;
    fs::create_directories("data");
    FreshProcess();
  }
  void TearDown() override {
    const char* bare[] = {"kivra"};
    win::SetCommandLineArguments(1, bare);
    FreshProcess();
    ResetDialogs();
    UnmountPackFile(KIVRA_DATA_ARCHIVE);
    AppTest::TearDown();
  }
  // The game's state as a new process has it, with no files of an earlier run.
  static void FreshProcess() {
    ResetWholeGame(0, "Tester");
    AppShutdownHook = nullptr;
    AppActivationHook = nullptr;
    DataSetValue = -1;
    SetDataSetNames("__QUEST.SCC", "__ARCADE.SCC", "__KIVRA.DAC", "__KIVRA.DAC");
    fs::remove("KIVRA.SCO");
    fs::remove("data/quest0.sav");
  }
};

TEST_F(GameAppTest, TheCommandLinesDataSetBuildsTheFirstQuestLevelFromItsList) {
  struct Case {
    const char* argument;  // null: none
    const char* list;
  };
  const Case cases[] = {{"/p1", "QUEST_1.SCC"}, {"/p2", "QUEST_2.SCC"}, {"/p0", "QUEST_0.SCC"}, {nullptr, "QUEST_0.SCC"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.argument != nullptr ? c.argument : "no switch");
    FreshProcess();
    const char* argv[] = {"kivra", c.argument};
    win::SetCommandLineArguments(c.argument != nullptr ? 2 : 1, argv);
    PlaneDescription built{};
    {
      FakeDeviceGameApp app;
      app.Init();
      ASSERT_TRUE(app.initialized);
      app.LaunchLoadingThread();
      app.WaitUntilLoadingDone();
      ASSERT_EQ(app.loadingDoneFlag.load(), 1);
      FinishLoadingOnMainThread();  // the title screen's step once loading is over
      SendCommandToMainWindow(1002);  // START QUEST: no saved game, so the level map
      SendCommandToMainWindow(1020);  // its START: the first level
      ASSERT_EQ(Game.GameScreen, kScreenPlaying);
      ASSERT_EQ(Game.LevelIndex, 1);
      built = Game.CurrentLevel.planes[0];
    }
    SetDataSetNames(c.list, nullptr, nullptr, nullptr);
    Game.GameMode = kModeQuest;
    ASSERT_EQ(LoadLevelList(), 1);
    EXPECT_STREQ(built.fileName, LevelTable[1].planes[0].fileName);
    EXPECT_EQ(built.height, LevelTable[1].planes[0].height);
    EXPECT_FLOAT_EQ(built.scrollSpeed, LevelTable[1].planes[0].scrollSpeed);
  }
  // The three lists' first levels differ, so each case above tells its list from the others.
  float speeds[3] = {};
  for (int set = 0; set < 3; ++set) {
    const std::string list = "QUEST_" + std::to_string(set) + ".SCC";
    SetDataSetNames(list.c_str(), nullptr, nullptr, nullptr);
    ASSERT_EQ(LoadLevelList(), 1);
    speeds[set] = LevelTable[1].planes[0].scrollSpeed;
  }
  EXPECT_NE(speeds[0], speeds[1]);
  EXPECT_NE(speeds[0], speeds[2]);
  EXPECT_NE(speeds[1], speeds[2]);
}

TEST_F(GameAppTest, CommandsReachTheGameThroughTheMainWindowsProcedure) {
  FakeDeviceGameApp app;
  app.Init();
  ASSERT_TRUE(app.initialized);
  ASSERT_FALSE(app.windowedRequested);  // the game starts full screen
  // A WM_COMMAND at the main window is the game's: OPTIONS (1004) opens.
  Frost::AppBase::WindowProc(app.mainWindow, win::WM_COMMAND, 1004, 0);
  ASSERT_EQ(OptionsDialog.open, 1);

  // A dialog's command goes through that procedure and acts before the send returns: Escape on
  // OPTIONS is its CANCEL (2001).
  ASSERT_NE(AppCommandHook, nullptr);
  const CommandEar ear;
  RecomputeDialogFocus();
  EXPECT_EQ(DialogHandleKey(27), 1);
  EXPECT_EQ(heardAtTheWindow, std::vector<int>{2001});
  EXPECT_EQ(OptionsDialog.open, 0);

  // OK with full screen unticked makes the main window again from inside its own procedure; the
  // next command goes to the new window.
  SendCommandToMainWindow(1004);
  ASSERT_EQ(OptionsDialog.open, 1);
  const win::HWND before = app.mainWindow;
  DialogSetValue(&OptionsDialog, 2020, 0);
  RecomputeDialogFocus();
  EXPECT_EQ(DialogHandleKey(13), 1);
  EXPECT_TRUE(app.windowedRequested);
  EXPECT_NE(app.mainWindow, before);
  SendCommandToMainWindow(1004);
  EXPECT_EQ(OptionsDialog.open, 1);
  EXPECT_EQ(heardAtTheWindow, (std::vector<int>{2001, 1004, 2000, 1004}));
}

}  // namespace
