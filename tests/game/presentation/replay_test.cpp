// A whole session of the game recorded and played back headless: the game's application runs on
// the real data set with recording on, played by the scripted player (window messages: mouse moves,
// presses and releases at screen positions, keys and characters), who creates a player, starts a
// Quest game from the level map, closes the help screen of a first game, destroys pairs, holds
// Space, pauses, drags the music slider in the options and quits from the main menu. The recording
// is then played back twice, each run in a folder of its own; each ends cleanly and leaves the
// score file and the saved game byte for byte as the recorded run left them.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "game/data/game_state.h"
#include "game/data/profile.h"
#include "game/data/score_file.h"
#include "game/interface/presentation_hooks.h"
#include "game/presentation/scripted_player.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

constexpr int kPairsToDestroy = 3;
constexpr const char* kSavedGame = "data/quest0.sav";

// Where two files first differ ("" when they are equal).
std::string FirstDifference(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return "sizes " + std::to_string(a.size()) + " and " + std::to_string(b.size());
  for (size_t i = 0; i < a.size(); ++i) {
    if (a[i] != b[i]) return "byte " + std::to_string(i) + " of " + std::to_string(a.size());
  }
  return std::string();
}

// What a run left behind.
struct RunResult {
  bool initialized = false;
  int updates = 0;
  bool playbackEnded = false, playbackFailed = false;
  std::string playbackMessage;
  std::string scriptError;
  int pairs = 0;
  int32_t scoreAtPause = 0;
  double musicVolume = -1;
  std::string scoreFile, savedGame;
};

class ReplayTest : public ScriptedRunTest {
 protected:
  std::string DemoPath() const { return (dir_.path() / "session.dmo").string(); }

  // One run of the game in the folder `name` of its own: recorded with the scripted player, or
  // played back from the recording.
  RunResult RunGame(const std::string& name, bool record) {
    const fs::path folder = EnterRunFolder(name);
    using P = ScriptedPlayer;
    RunResult r;
    {
      ScriptedGameApp app;
      ScriptedPlayer player(app, {{P::kOpening}, {P::kName}, {P::kStartQuest}, {P::kLevelMap}, {P::kLevelStart},
                                  {P::kPairs, kPairsToDestroy}, {P::kSoftDrop}, {P::kPause}, {P::kOptions},
                                  {P::kSlider}, {P::kOptionsOk}, {P::kLeaveGame}, {P::kQuit}});
      if (record) {
        app.player = &player;
        app.StartDemoRecording(DemoPath());
      } else {
        app.StartDemoPlayback(DemoPath());
      }
      app.Init();
      r.initialized = app.initialized;
      if (r.initialized) app.Run();
      r.updates = app.updateCount;
      r.playbackEnded = app.DemoPlaybackEnded();
      r.playbackFailed = app.DemoPlaybackFailed();
      r.playbackMessage = app.DemoPlaybackMessage();
      r.scriptError = player.error();
      if (record && r.scriptError.empty() && !player.done()) r.scriptError = "the run ended before the script";
      r.pairs = player.pairsDestroyed();
      r.scoreAtPause = player.scoreAtPause();
    }  // the application goes: the game and the scores are saved, the recording is written
    r.scoreFile = ReadTestFile(folder / kScoreFileName);
    r.savedGame = ReadTestFile(folder / kSavedGame);
    const int percent = SettingOf("MusicVolume");
    if (percent >= 0) r.musicVolume = percent / 100.0;
    LeaveRunFolder();
    return r;
  }
};

TEST_F(ReplayTest, PlaybackOfARecordedSessionLeavesTheSameScoreFileAndSavedGame) {
  const RunResult recorded = RunGame("recorded", true);
  ASSERT_TRUE(recorded.initialized);
  ASSERT_EQ(recorded.scriptError, "");
  EXPECT_TRUE(boxes.empty()) << boxes.front().text;

  // The session did what it says: a named player, a scoring game saved, the music turned down.
  ASSERT_FALSE(recorded.scoreFile.empty());
  ASSERT_EQ(recorded.savedGame.size(), sizeof(GameStateBlock));
  EXPECT_EQ(recorded.pairs, kPairsToDestroy);
  GameStateBlock saved;
  std::memcpy(&saved, recorded.savedGame.data(), sizeof saved);
  EXPECT_GT(recorded.scoreAtPause, 0);
  EXPECT_GE(saved.Score, recorded.scoreAtPause);  // points still flying at the pause are paid later
  EXPECT_EQ(saved.GameMode, kModeQuest);
  EXPECT_DOUBLE_EQ(recorded.musicVolume, ScriptedPlayer::kMusicPercentDragged / 100.0);
  {
    fs::current_path(dir_.path() / "recorded");
    ResetScoreFile();
    ASSERT_EQ(LoadScoreFile(), 1);
    EXPECT_STREQ(Profile.playerNames[0], ScriptedPlayer::kPlayerName);
    fs::current_path(dir_.path());
  }

  for (const char* name : {"played-1", "played-2"}) {
    SCOPED_TRACE(name);
    const RunResult played = RunGame(name, false);
    ASSERT_TRUE(played.initialized);
    EXPECT_TRUE(played.playbackEnded);
    EXPECT_FALSE(played.playbackFailed) << played.playbackMessage;
    EXPECT_EQ(played.updates, recorded.updates);
    EXPECT_EQ(FirstDifference(played.scoreFile, recorded.scoreFile), "") << "score file";
    EXPECT_EQ(FirstDifference(played.savedGame, recorded.savedGame), "") << "saved game";
    EXPECT_TRUE(boxes.empty()) << boxes.front().text;
  }
}

// The pointer and the end of loading that the game reads come from the recording while one runs or
// plays: the system's pointer and the loading thread are not part of it.
TEST_F(ReplayTest, RecordedRunsReadThePointerAndTheEndOfLoadingFromTheRecording) {
  Frost::GameApp app;
  app.loadingDoneFlag.store(1);
  EXPECT_TRUE(AppLoadingDone());  // a live run: as soon as the loading thread is done
  for (const bool playback : {false, true}) {
    SCOPED_TRACE(playback ? "playback" : "recording");
    app.demoRecording = !playback;
    app.demoPlayback = playback;
    app.loadingHandedOver = false;
    EXPECT_FALSE(AppLoadingDone());
    app.loadingHandedOver = true;
    EXPECT_TRUE(AppLoadingDone());
    app.demo.mouseX = 321;
    app.demo.mouseY = 123;
    int x = -1, y = -1;
    AppGetPointerInClient(&x, &y);
    EXPECT_EQ(x, 321);
    EXPECT_EQ(y, 123);
  }
  app.demoRecording = app.demoPlayback = false;
}

}  // namespace
