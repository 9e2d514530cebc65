// A player's game saved in each way a session can leave a level, and continued at the next start of
// the program with exactly the score it had. Four starts of the game's application in one user's
// folders, played headless on the manual clock by the scripted player (pairs chosen from the game's
// own pair search):
//   1. a new player starts a Quest game, destroys pairs, pauses, drags the music slider in OPTIONS
//      and leaves for the main menu (the game is saved), QUIT;
//   2. the saved game is continued, a pair more is destroyed, and SIGHUP comes (its terminal
//      closed): the game quits in order;
//   3. continued again, a pair more, and the display is lost (the X server ended): what the X
//      library's handler saves before the process ends at once is all the next start finds;
//   4. continued again, left for the main menu, QUIT.
#include <gtest/gtest.h>

#include <signal.h>

#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "game/data/game_state.h"
#include "game/data/profile.h"
#include "game/data/score_file.h"
#include "game/presentation/scripted_player.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using P = ScriptedPlayer;

constexpr const char* kQuestSavedGame = "data/quest0.sav";
constexpr const char* kFolder = "player";

// The score of the saved game in the current folder; -1 when there is none to read.
int32_t SavedScore() {
  const std::string bytes = ReadTestFile(kQuestSavedGame);
  if (bytes.size() != sizeof(GameStateBlock)) return -1;
  GameStateBlock saved;
  std::memcpy(&saved, bytes.data(), sizeof saved);
  return saved.Score;
}

class SavedPlayTest : public ScriptedRunTest {
 protected:
  void SetUp() override {
    ScriptedRunTest::SetUp();
    // Started under nohup, the process ignores SIGHUP, and the game leaves it ignored (as it
    // should): the hang-up of the second start needs it taken.
    struct sigaction old {};
    if (sigaction(SIGHUP, nullptr, &old) == 0 && old.sa_handler == SIG_IGN) signal(SIGHUP, SIG_DFL);
  }

  // One start of the game in the player's folder, played by `plan`; false (with the reason added
  // to the test's failures) when it did not start or the plan did not reach its end.
  bool Start(const char* what, std::vector<P::Step> plan) {
    EnterRunFolder(kFolder);
    ScriptedGameApp app;
    ScriptedPlayer player(app, std::move(plan));
    app.player = &player;
    app.Init();
    if (!app.initialized) {
      ADD_FAILURE() << what << ": the game did not start";
      return false;
    }
    app.Run();
    EXPECT_EQ(player.error(), "") << what;
    EXPECT_TRUE(player.done()) << what << ": the run ended before its plan";
    EXPECT_TRUE(boxes.empty()) << what << ": " << boxes.front().text;
    return player.error().empty() && player.done();
  }

  // The steps of a later start up to its continued game in play, whose score is then `*score`.
  static std::vector<P::Step> Continued(int32_t* score) {
    return {{P::kOpening}, {P::kStartQuest}, {P::kContinue}, {P::kLevelStart},
            {[score](Frost::GameApp&) { *score = Game.Score; }}};
  }
  // `steps` added to the end of `plan`.
  static std::vector<P::Step> Then(std::vector<P::Step> plan, const std::vector<P::Step>& steps) {
    plan.insert(plan.end(), steps.begin(), steps.end());
    return plan;
  }
};

TEST_F(SavedPlayTest, EverySavedGameContinuesAtItsExactScore) {
  // 1. MAIN MENU saves the game, with every point that had landed.
  int32_t atLeave = -1;
  const P::Step noteLeave([&atLeave](Frost::GameApp&) { atLeave = Game.Score; });
  ASSERT_TRUE(Start("first start", {{P::kOpening}, {P::kName}, {P::kStartQuest}, {P::kLevelMap}, {P::kLevelStart},
                                    {P::kPairs, 2}, {P::kPointsLanded}, {P::kPause}, {P::kOptions}, {P::kSlider},
                                    {P::kOptionsOk}, {P::kLeaveGame}, noteLeave, {P::kQuit}}));
  fs::current_path(dir_.path() / kFolder);
  ASSERT_GT(atLeave, 0);
  EXPECT_EQ(SavedScore(), atLeave);
  EXPECT_EQ(SettingOf("MusicVolume"), P::kMusicPercentDragged);
  EXPECT_EQ(SettingOf("InProgress"), 0);
  LeaveRunFolder();

  // 2. Continued at that score; SIGHUP quits in order and saves the game.
  int32_t continued = -1, atHangUp = -1;
  const P::Step hangUp([&atHangUp](Frost::GameApp&) {
    atHangUp = Game.Score;
    raise(SIGHUP);
  });
  ASSERT_TRUE(Start("second start",
                    Then(Continued(&continued), {{P::kPairs, 1}, {P::kPointsLanded}, hangUp, {P::kAwaitEnd}})));
  fs::current_path(dir_.path() / kFolder);
  EXPECT_EQ(continued, atLeave);
  EXPECT_GT(atHangUp, continued);
  EXPECT_EQ(SavedScore(), atHangUp);
  EXPECT_EQ(SettingOf("InProgress"), 0);
  LeaveRunFolder();

  // 3. Continued at that score; the display is lost. The process would end right after the
  // handler's saving: the files as it left them are what the next start finds, whatever the test's
  // application writes as it goes.
  int32_t atLoss = -1;
  std::map<std::string, std::string> left;
  const P::Step loseDisplay([&atLoss, &left](Frost::GameApp& app) {
    atLoss = Game.Score;
    Frost::AppBase::SaveAfterDisplayLoss();
    for (const char* file : {kQuestSavedGame, kScoreFileName, "registry"}) left[file] = ReadTestFile(file);
    app.exitRequest = true;
  });
  ASSERT_TRUE(Start("third start",
                    Then(Continued(&continued), {{P::kPairs, 1}, {P::kPointsLanded}, loseDisplay, {P::kAwaitEnd}})));
  fs::current_path(dir_.path() / kFolder);
  for (const auto& [file, bytes] : left) WriteTestFile(file, bytes);
  EXPECT_EQ(continued, atHangUp);
  EXPECT_GT(atLoss, continued);
  EXPECT_EQ(SavedScore(), atLoss);
  EXPECT_EQ(SettingOf("InProgress"), 0);
  LeaveRunFolder();

  // 4. Continued at that score, and left.
  ASSERT_TRUE(Start("fourth start", Then(Continued(&continued), {{P::kPause}, {P::kLeaveGame}, {P::kQuit}})));
  fs::current_path(dir_.path() / kFolder);
  EXPECT_EQ(continued, atLoss);
  EXPECT_EQ(SavedScore(), atLoss);
  ResetScoreFile();
  ASSERT_EQ(LoadScoreFile(), 1);
  EXPECT_STREQ(Profile.playerNames[0], P::kPlayerName);
  EXPECT_EQ(Profile.gamesContinued, 3);
  LeaveRunFolder();
}

}  // namespace
