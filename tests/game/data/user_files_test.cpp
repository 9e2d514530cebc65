// The player files in the user's data folder: where they are written, the files of an earlier run
// taken over once, saved games kept aside with a refused score file, and failed saves told.
#include "game/data/user_files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

#include "atomic_file_temp_dir.h"
#include "game/data/game_state.h"
#include "game/data/player_notices.h"
#include "game/data/profile.h"
#include "game/data/saved_game.h"
#include "game/data/score_file.h"
#include "support/small_disk.h"
#include "support/user_data_folder.h"

namespace {

namespace fs = std::filesystem;

// A game in play that the offer accepts.
void MakeRunningGame(int32_t mode, int32_t score) {
  std::memset(&Game, 0, sizeof(Game));
  Game.GameMode = mode;
  Game.GameScreen = kScreenPlaying;
  Game.Score = score;
}

// The score file with player `name` in slot 0, and a Quest save of that slot.
void SavePlayerAndGame(const char* name) {
  ResetScoreFile();
  CopyName(Profile.playerNames[0], name);
  ASSERT_EQ(SaveScoreFile(), 1);
  MakeRunningGame(kModeQuest, 235);
  ASSERT_EQ(SaveGame(), 1);
}

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// The one notice queued since the last call (a failure when there is not exactly one).
std::string OneNotice() {
  const std::vector<std::string> notices = TakePlayerNotices();
  EXPECT_EQ(notices.size(), 1u);
  return notices.empty() ? std::string() : notices.front();
}

class UserFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TakePlayerNotices();
    Profile = ProfileData{};
  }
  void TearDown() override { TakePlayerNotices(); }

  TempWorkDir dir_;
};

TEST_F(UserFilesTest, PlayerFilesLiveInTheUserDataFolder) {
  const fs::path user = dir_.path() / "home/.local/share/kivra";
  ScopedUserDataFolder scoped(user.string());
  SavePlayerAndGame("Ann");
  EXPECT_TRUE(fs::is_regular_file(user / "KIVRA.SCO"));
  EXPECT_TRUE(fs::is_regular_file(user / "data/quest0.sav"));
  EXPECT_FALSE(fs::exists(kScoreFileName));
  EXPECT_FALSE(fs::exists("data"));
  struct stat info;
  ASSERT_EQ(stat(user.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0700u);

  ResetScoreFile();
  ASSERT_EQ(LoadScoreFile(), 1);
  EXPECT_STREQ(Profile.playerNames[0], "Ann");
  MakeRunningGame(kModeQuest, 1);
  ASSERT_TRUE(ReadSavedGameIntoSpare());
  EXPECT_EQ(SpareGame.Score, 235);
  EXPECT_TRUE(TakePlayerNotices().empty());
}

// Copied once and kept where they were; a file already in the user's folder is never replaced, and
// a score file kept aside later is not taken over again.
TEST_F(UserFilesTest, EarlierFilesAreTakenOverOnce) {
  SavePlayerAndGame("Old Timer");  // beside the program, as an earlier run wrote them
  WriteTestFile("data/arcade0.sav", "earlier");
  const std::string earlierScores = ReadTestFile(kScoreFileName);
  const std::string earlierSave = ReadTestFile("data/quest0.sav");
  const fs::path user = dir_.path() / "user";
  WriteTestFile(user / "data/arcade0.sav", "mine");
  ScopedUserDataFolder scoped(user.string());

  TakeOverEarlierFiles();
  EXPECT_EQ(ReadTestFile(user / "KIVRA.SCO"), earlierScores);
  EXPECT_EQ(ReadTestFile(user / "data/quest0.sav"), earlierSave);
  EXPECT_EQ(ReadTestFile(user / "data/arcade0.sav"), "mine");
  EXPECT_EQ(ReadTestFile(kScoreFileName), earlierScores);
  EXPECT_EQ(ReadTestFile("data/quest0.sav"), earlierSave);
  EXPECT_EQ(ReadTestFile(user / kTakenOverMarker),
            "Taken over from " + ShownPath(".") +
                " (player files of an earlier run): KIVRA.SCO, data/quest0.sav.\n"
                "Already here, so not taken over: data/arcade0.sav.\n");
  EXPECT_TRUE(TakePlayerNotices().empty());
  ASSERT_EQ(LoadScoreFile(), 1);
  EXPECT_STREQ(PlayerNameBuffer, "Old Timer");

  fs::resize_file(user / "KIVRA.SCO", 100);
  EXPECT_EQ(LoadScoreFile(), 0);
  TakePlayerNotices();
  TakeOverEarlierFiles();
  EXPECT_FALSE(fs::exists(user / "KIVRA.SCO"));
  EXPECT_FALSE(fs::exists(user / "data/quest0.sav"));
}

// The marker never claims a take-over that did not happen: without earlier files there is none;
// with earlier files all already in the user's folder it says that nothing was taken over.
TEST_F(UserFilesTest, MarkerSaysNothingWasTakenOverWhenNothingWas) {
  const fs::path user = dir_.path() / "user";
  ScopedUserDataFolder scoped(user.string());
  TakeOverEarlierFiles();
  EXPECT_FALSE(fs::exists(user / kTakenOverMarker));

  WriteTestFile(kScoreFileName, "earlier");
  WriteTestFile(user / kScoreFileName, "mine");
  TakeOverEarlierFiles();
  EXPECT_EQ(ReadTestFile(user / kScoreFileName), "mine");
  EXPECT_EQ(ReadTestFile(user / kTakenOverMarker), "Nothing was taken over from " + ShownPath(".") +
                                                       ": its player files of an earlier run (KIVRA.SCO) were "
                                                       "already here.\n");
  EXPECT_TRUE(TakePlayerNotices().empty());
}

TEST_F(UserFilesTest, FailedTakeOverIsToldAndTriedAgainAtTheNextStart) {
  SavePlayerAndGame("Old Timer");
  const fs::path user = dir_.path() / "user";
  WriteTestFile(user / "data", "a file where the saves' folder belongs");
  ScopedUserDataFolder scoped(user.string());

  TakeOverEarlierFiles();
  EXPECT_TRUE(fs::exists(user / "KIVRA.SCO"));
  EXPECT_FALSE(fs::exists(user / kTakenOverMarker));
  const std::string notice = OneNotice();
  EXPECT_TRUE(Contains(notice, ShownPath("data/quest0.sav"))) << notice;
  EXPECT_TRUE(Contains(notice, (user / "data/quest0.sav").string())) << notice;
  EXPECT_TRUE(Contains(notice, "tries again at its next start")) << notice;

  fs::remove(user / "data");
  TakeOverEarlierFiles();
  EXPECT_EQ(ReadTestFile(user / "data/quest0.sav"), ReadTestFile("data/quest0.sav"));
  EXPECT_TRUE(fs::exists(user / kTakenOverMarker));
  EXPECT_TRUE(TakePlayerNotices().empty());
}

// Only what can be a player file is read: a FIFO (which would hang the start), a link to a device
// (which never ends) and a file larger than its kind can be are left where they are and told; a
// link to a regular file and a file of the largest size are taken over.
TEST_F(UserFilesTest, WhatCannotBeAPlayerFileIsLeftAndTold) {
  SavePlayerAndGame("Old Timer");
  fs::create_directories("elsewhere");
  fs::rename(kScoreFileName, "elsewhere/scores");
  fs::create_symlink("elsewhere/scores", kScoreFileName);
  ASSERT_EQ(mkfifo("data/quest1.sav", 0600), 0);
  fs::create_symlink("/dev/zero", "data/quest2.sav");
  WriteTestFile("data/arcade3.sav", "");
  fs::resize_file("data/arcade3.sav", kGameStateBlockSize + 1);
  WriteTestFile("data/arcade4.sav", "");
  fs::resize_file("data/arcade4.sav", kGameStateBlockSize);
  const fs::path user = dir_.path() / "user";
  ScopedUserDataFolder scoped(user.string());

  TakeOverEarlierFiles();
  EXPECT_EQ(ReadTestFile(user / kScoreFileName), ReadTestFile("elsewhere/scores"));
  EXPECT_EQ(fs::file_size(user / "data/quest0.sav"), static_cast<uintmax_t>(kGameStateBlockSize));
  EXPECT_EQ(fs::file_size(user / "data/arcade4.sav"), static_cast<uintmax_t>(kGameStateBlockSize));
  const struct {
    const char* name;
    const char* why;
  } left[] = {{"data/quest1.sav", "it is not a regular file"},
              {"data/quest2.sav", "it is not a regular file"},
              {"data/arcade3.sav", "it is larger than a player file can be (1100672 bytes)"}};
  const std::vector<std::string> notices = TakePlayerNotices();
  ASSERT_EQ(notices.size(), std::size(left));
  for (size_t i = 0; i < std::size(left); ++i) {
    EXPECT_FALSE(fs::exists(user / left[i].name)) << left[i].name;
    EXPECT_TRUE(fs::exists(fs::symlink_status(left[i].name))) << left[i].name << " stays";
    EXPECT_EQ(notices[i], "Kivra did not take over the file " + ShownPath(left[i].name) + " of an earlier run: " +
                              left[i].why + ". It stays where it is; the players, scores or game it was to hold "
                              "are not there.");
  }
  EXPECT_EQ(ReadTestFile(user / kTakenOverMarker),
            "Taken over from " + ShownPath(".") +
                " (player files of an earlier run): KIVRA.SCO, data/quest0.sav, data/arcade4.sav.\n"
                "Left there, as no player files: data/quest1.sav, data/quest2.sav, data/arcade3.sav.\n");

  // A score file is smaller than a saved game; once told, nothing is tried again.
  const fs::path other = dir_.path() / "other";
  ScopedUserDataFolder second(other.string());
  fs::remove(kScoreFileName);
  WriteTestFile(kScoreFileName, std::string(sizeof(ScoreFile) + 1, 'x'));
  for (const char* name : {"data/quest0.sav", "data/quest1.sav", "data/quest2.sav", "data/arcade3.sav",
                           "data/arcade4.sav"}) {
    fs::remove(name);
  }
  TakeOverEarlierFiles();
  EXPECT_FALSE(fs::exists(other / kScoreFileName));
  EXPECT_TRUE(Contains(OneNotice(), "larger than a player file can be (96164 bytes)"));
  EXPECT_EQ(ReadTestFile(other / kTakenOverMarker),
            "Nothing was taken over from " + ShownPath(".") + ".\nLeft there, as no player files: KIVRA.SCO.\n");
  TakeOverEarlierFiles();
  EXPECT_TRUE(TakePlayerNotices().empty());
}

TEST_F(UserFilesTest, NothingIsTakenOverWhenTheUserFolderIsTheProgramFolder) {
  SavePlayerAndGame("Ann");
  for (const std::string& folder : {std::string("."), dir_.path().string()}) {
    SCOPED_TRACE(folder);
    ScopedUserDataFolder scoped(folder);
    TakeOverEarlierFiles();
    EXPECT_FALSE(fs::exists(kTakenOverMarker));
    EXPECT_FALSE(fs::exists("KIVRA.SCO.bad"));
  }
}

// A new player in slot 0 of a refused or missing score file is never offered the old slot-0 save:
// the saves go aside with the refused file, and the player is told where both were kept.
TEST_F(UserFilesTest, SavedGamesGoAsideWithARefusedOrMissingScoreFile) {
  SavePlayerAndGame("Ann");
  Game.GameMode = kModeArcade;
  ASSERT_EQ(SaveGame(), 1);
  const std::string save = ReadTestFile("data/quest0.sav");
  fs::resize_file(kScoreFileName, 1000);

  EXPECT_EQ(LoadScoreFile(), 0);
  std::string notice = OneNotice();
  for (const char* kept : {"KIVRA.SCO.bad", "data/quest0.sav.bad", "data/arcade0.sav.bad"}) {
    EXPECT_TRUE(fs::exists(kept)) << kept;
    EXPECT_TRUE(Contains(notice, ShownPath(kept))) << notice;
  }
  EXPECT_TRUE(Contains(notice, "The score file " + ShownPath(kScoreFileName) + " is damaged (it is cut short)"))
      << notice;
  EXPECT_FALSE(fs::exists("data/quest0.sav"));
  EXPECT_EQ(ReadTestFile("data/quest0.sav.bad"), save);
  MakeRunningGame(kModeQuest, 1);
  EXPECT_FALSE(ReadSavedGameIntoSpare());
  EXPECT_TRUE(TakePlayerNotices().empty()) << "a missing save is nothing to tell";

  fs::remove(kScoreFileName);
  MakeRunningGame(kModeQuest, 99);
  ASSERT_EQ(SaveGame(), 1);
  EXPECT_EQ(LoadScoreFile(), 0);
  notice = OneNotice();
  EXPECT_TRUE(Contains(notice, "No score file was found at " + ShownPath(kScoreFileName))) << notice;
  EXPECT_TRUE(Contains(notice, ShownPath("data/quest0.sav.bad2"))) << notice;
  EXPECT_FALSE(fs::exists("data/quest0.sav"));
  EXPECT_EQ(ReadTestFile("data/quest0.sav.bad"), save);

  // Without saves a missing score file is a first start: nothing to tell.
  EXPECT_EQ(LoadScoreFile(), 0);
  EXPECT_TRUE(TakePlayerNotices().empty());
}

// The box comes once per file while its saves fail; every failure still goes to stderr.
TEST_F(UserFilesTest, FailedSavesAreToldOnceUntilTheyWorkAgain) {
  const fs::path user = dir_.path() / "blocked/kivra";
  ScopedUserDataFolder scoped(user.string());
  ResetScoreFile();
  MakeRunningGame(kModeQuest, 10);
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    WriteTestFile("blocked", "a file where the data folder belongs");
    EXPECT_EQ(SaveScoreFile(), 0);
    EXPECT_EQ(SaveGame(), 0);
    const std::vector<std::string> notices = TakePlayerNotices();
    ASSERT_EQ(notices.size(), 2u);
    EXPECT_EQ(notices[0], "Kivra could not save the players and scores to " + (user / "KIVRA.SCO").string() +
                              " (Not a directory). What changed in this session (new players, progress, high "
                              "scores) is lost when Kivra ends.");
    EXPECT_EQ(notices[1], "Kivra could not save your game to " + (user / "data/quest0.sav").string() +
                              " (Not a directory). This game cannot be continued later.");
    EXPECT_EQ(SaveScoreFile(), 0);
    EXPECT_EQ(SaveGame(), 0);
    EXPECT_TRUE(TakePlayerNotices().empty());

    fs::remove("blocked");
    EXPECT_EQ(SaveScoreFile(), 1);
    EXPECT_EQ(SaveGame(), 1);
    EXPECT_TRUE(TakePlayerNotices().empty());
    fs::remove_all("blocked");
  }
}

// A save that fails on a really full disk leaves the previous file, and the notice names the game
// that file offers to be continued (a game that ended offers none).
TEST_F(UserFilesTest, FailedSaveOnAFullDiskNamesTheGameStillOffered) {
  SmallDisk disk(dir_.path() / "disk", 4u << 20);
  if (disk.path().empty()) GTEST_SKIP() << "no tmpfs can be mounted here (user namespaces are not allowed)";
  ScopedUserDataFolder scoped(disk.path() + "/kivra");
  const std::string failed =
      "Kivra could not save your game to " + ShownPath(SavedGamePath(kModeQuest, 0)) + " (No space left on device). ";
  const struct {
    bool earlierEnded;
    bool ended;
    const char* consequence;
  } cases[] = {
      {false, false, "Only its last save (Level 2-3, score 1,234) can be continued later: what was played since then "
                     "is lost."},
      {true, false, "This game cannot be continued later."},
      {false, true, "This game has ended, but its earlier save (Level 2-3, score 1,234) is still offered to be "
                    "continued."},
      {true, true, "Nothing is lost: this game has ended, and no earlier save of it is offered."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.consequence);
    MakeRunningGame(kModeQuest, 1234);
    Game.LocationNumber = 2;
    Game.StageNumber = 3;
    if (c.earlierEnded) Game.GameOverTime = 2100;
    ASSERT_EQ(SaveGame(), 1);
    ASSERT_TRUE(disk.Fill());
    MakeRunningGame(kModeQuest, 5000);
    if (c.ended) Game.WinScreenTime = 100;
    EXPECT_EQ(SaveGame(), 0);
    EXPECT_EQ(OneNotice(), failed + c.consequence);
    disk.Free();
  }
}

TEST_F(UserFilesTest, FileKeptAsideTakesTheFirstFreeName) {
  WriteTestFile("x.sav", "1");
  WriteTestFile("x.sav.bad", "earlier");
  std::string keptAs;
  ASSERT_TRUE(KeepAside("x.sav", &keptAs));
  EXPECT_EQ(keptAs, "x.sav.bad2");
  EXPECT_EQ(ReadTestFile("x.sav.bad"), "earlier");
  EXPECT_EQ(ReadTestFile("x.sav.bad2"), "1");
  EXPECT_FALSE(KeepAside("x.sav", &keptAs));
  EXPECT_EQ(errno, ENOENT);
}

}  // namespace
