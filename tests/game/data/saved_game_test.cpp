// Saved games: round trip, refusal of damaged or implausible saves, player slots, killed saves.
#include "game/data/saved_game.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <functional>
#include <limits>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "atomic_file_temp_dir.h"
#include "game/data/crc32.h"
#include "game/data/player_notices.h"
#include "game/data/profile.h"

namespace {

// A Quest game in progress on two planes of pieces, with a bonus in flight and a running clock.
void MakeRunningGame(GameStateBlock& g, int32_t score) {
  // Zeroing the whole block, padding included, makes the raw byte comparisons in the tests
  // repeatable. It also leaves the planes beyond the first two inactive, with size 0, which one of
  // the damage cases relies on.
  std::memset(&g, 0, sizeof(g));
  g.GameMode = kModeQuest;
  g.GameScreen = kScreenPlaying;
  g.ThemeIndex = 3;
  g.MapPoint = 12;
  g.LevelIndex = 12;
  g.LocationNumber = 2;
  g.StageNumber = 5;
  g.Score = score;
  g.HousesLeft = 2;
  g.NumLives0 = 2;
  // A piece key packs plane, column and row as plane << 24 | column << 16 | row, the same layout
  // as the cell keys set below. Here plane 1, column 3, row 7 gives 0x01030007.
  g.SelectedKey = (1 << 24) | (3 << 16) | 7;
  // The unused keys need kNoPiece set by hand: the 0 left by the memset is itself a valid key,
  // that of plane 0, column 0, row 0.
  g.SecondKey = kNoPiece;
  g.AutoHelpSeenKey = kNoPiece;
  g.AutoHelpHintKeys[0] = g.AutoHelpHintKeys[1] = kNoPiece;
  std::strcpy(g.CurrentLevel.name, "Glacier Pass");
  g.CurrentLevel.planeCount = 2;
  g.DefPlaneW = 9;
  g.DefScrollSpeed = 0.75f;
  g.ScorePerPiece = 10;
  // The clock fields agree with each other: 123456.25 - 123440.0 = 16.25 ms, which is 0.01625 s
  // and 16 whole milliseconds. Change them together.
  g.ClockNowMs = 123456.25;
  g.ClockLastMs = 123440.0;
  g.FrameDeltaMs = 16.25;
  g.FrameSeconds = 0.01625f;
  g.FrameMs = 16;
  g.Houses[1].state = 2;
  g.Decorations[0] = {1, 120, 300, 5};
  g.ActiveBonuses[0].stage = 2;
  g.ActiveBonuses[0].plane = 1;
  g.ActiveBonuses[0].kind = 5;
  g.ActiveBonuses[0].x = 310.5f;
  for (int p = 0; p < 2; ++p) {
    Plane& plane = g.Planes[p];
    plane.active = 1;
    plane.index = p;
    plane.width = 9;
    plane.height = 40;
    plane.scroll = 3.5f + static_cast<float>(p);
    plane.speed = 0.8f;
    for (int r = 0; r < plane.height; ++r) {
      plane.rows[r].liveCells = plane.width;
      for (int c = 0; c < plane.width; ++c) {
        PlaneCell& cell = plane.cells[r][c];
        cell.kind = kCellIce;
        // The remainder keeps the shape within 0 to 95, well below the 202 that the damage test
        // expects to be refused.
        cell.shape = static_cast<uint16_t>((r * 7 + c) % 96);
        // Diagonals cycle through colours 0 to 3 and then kRainbowColour. Row 1, column 2 gives
        // colour 3, and row 2, column 2 gives 4, which is replaced by the rainbow colour. Both
        // kinds of colour must therefore pass the checks on reading.
        cell.colour = static_cast<uint16_t>((r + c) % 5 == 4 ? kRainbowColour : (r + c) % 5);
        cell.bonusKind = -1;
        cell.oscillator = static_cast<uint16_t>(r % 3);
        // Each key names the cell's own place: plane 1, column 1, row 5 becomes 0x01010005.
        cell.key = (p << 24) | (c << 16) | r;
      }
    }
  }
}

// Makes a changed block pass the checksum checks again. Each CRC covers everything from the start
// of the block up to its own field, so A is stored before B is computed: if A lies within B's
// range, B must see the final value.
void RecomputeCrcs(GameStateBlock& g) {
  g.CrcA = Crc32(&g, offsetof(GameStateBlock, CrcA));
  g.CrcB = Crc32(&g, offsetof(GameStateBlock, CrcB));
}

// A view of the block itself, not a copy: writing through it damages the block at a chosen offset.
unsigned char* Bytes(GameStateBlock& g) { return reinterpret_cast<unsigned char*>(&g); }

// Each test starts with player 0 and a running Quest game in Game, so the save under test is
// data/quest0.sav. The working folder is a member and is thus in place before SetUp runs.
class SavedGameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Profile = ProfileData{};
    MakeRunningGame(Game, 1234567);
    // Pending notices outlive a test, so they are taken and dropped here. The tests below count
    // the notices they cause themselves.
    TakePlayerNotices();
  }
  TempWorkDir dir_;
};

TEST_F(SavedGameTest, SavedGameReadsBackIdenticalAndIsOffered) {
  // With no data folder yet, the save that follows has to create it.
  ASSERT_FALSE(std::filesystem::exists("data"));
  ASSERT_EQ(SaveGame(), 1);
  EXPECT_EQ(std::filesystem::file_size("data/quest0.sav"), static_cast<uintmax_t>(kGameStateBlockSize));
  // Copied after the save, because SaveGame also stamps Game itself, for example with the size
  // word that MakeRunningGame leaves at 0. A copy taken earlier would not match the file.
  auto saved = std::make_unique<GameStateBlock>(Game);

  MakeRunningGame(Game, 5);  // the live game has moved on
  ASSERT_TRUE(ReadSavedGameIntoSpare());
  EXPECT_EQ(std::memcmp(&SpareGame, saved.get(), sizeof(GameStateBlock)), 0);

  SavedGameOffer offer;
  FormatSavedGameOffer(kModeQuest, SpareGame, &offer);
  EXPECT_STREQ(offer.title, "~QUEST MODE~");
  EXPECT_STREQ(offer.line, "Level 2-5    Score 1,234,567");
  // The mode comes from the argument and not from the block: the same Quest save is worded as an
  // Arcade one. Quest shows location and stage ("2-5"), Arcade the stage alone ("5").
  FormatSavedGameOffer(kModeArcade, SpareGame, &offer);
  EXPECT_STREQ(offer.title, "~ARCADE MODE~");
  EXPECT_STREQ(offer.line, "Level 5    Score 1,234,567");
}

// One way to spoil a good save. With recomputeCrcs false the checksums are left stale or wrong, so
// they are what must catch the change. The text in `what` is also looked up in the set of ended
// games below, so a renamed case has to be renamed there too.
struct Damage {
  const char* what;
  std::function<void(GameStateBlock&)> change;
  bool recomputeCrcs;  // so that only the named check can refuse it
};

TEST_F(SavedGameTest, DamagedOrImplausibleSaveIsRefused) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const Damage cases[] = {
      {"byte in the header", [](GameStateBlock& g) { Bytes(g)[9] ^= 0x40; }, false},
      {"byte in a plane cell", [](GameStateBlock& g) { Bytes(g)[500000] ^= 0x01; }, false},
      {"last byte before CRC A", [](GameStateBlock& g) { Bytes(g)[1100663] ^= 0x80; }, false},
      {"CRC A alone", [](GameStateBlock& g) { g.CrcA ^= 1; }, false},
      {"CRC B alone", [](GameStateBlock& g) { g.CrcB ^= 1; }, false},
      {"size word", [](GameStateBlock& g) { g.BlockSize = kGameStateBlockSize - 1; }, true},
      {"version 255", [](GameStateBlock& g) { g.BlockVersion = 255; }, true},
      {"main menu screen", [](GameStateBlock& g) { g.GameScreen = kScreenMainMenu; }, true},
      {"game over", [](GameStateBlock& g) { g.GameOverTime = 1; }, true},
      {"win screen", [](GameStateBlock& g) { g.WinScreenTime = 1; }, true},
      {"no houses", [](GameStateBlock& g) { g.HousesLeft = -1; }, true},
      {"score 0", [](GameStateBlock& g) { g.Score = 0; }, true},
      {"game mode 2", [](GameStateBlock& g) { g.GameMode = 2; }, true},
      {"theme 10", [](GameStateBlock& g) { g.ThemeIndex = 10; }, true},
      {"level 256", [](GameStateBlock& g) { g.LevelIndex = 256; }, true},
      {"plane width 16", [](GameStateBlock& g) { g.Planes[1].width = 16; }, true},
      {"plane height 512", [](GameStateBlock& g) { g.Planes[0].height = 512; }, true},
      {"negative plane index", [](GameStateBlock& g) { g.Planes[3].index = -1; }, true},
      {"cell kind 3", [](GameStateBlock& g) { g.Planes[0].cells[2][2].kind = 3; }, true},
      {"shape 202", [](GameStateBlock& g) { g.Planes[0].cells[5][1].shape = 202; }, true},
      {"colour 5", [](GameStateBlock& g) { g.Planes[1].cells[0][0].colour = 5; }, true},
      {"oscillator 64", [](GameStateBlock& g) { g.Planes[1].cells[9][3].oscillator = 64; }, true},
      {"cell key on plane 4", [](GameStateBlock& g) { g.Planes[0].cells[1][1].key = 4 << 24; }, true},
      {"keyless piece in the last cell",
       [](GameStateBlock& g) {
         // Plane 2 is inactive and has size 0 in the running game, yet a piece without a key in
         // its very last cell must still be refused. The checks thus have to cover whole planes,
         // not just the part in play.
         g.Planes[2].cells[511][15].kind = kCellIce;
         g.Planes[2].cells[511][15].key = kNoPiece;
       },
       true},
      {"selected key -2", [](GameStateBlock& g) { g.SelectedKey = -2; }, true},
      {"hint key in column 16", [](GameStateBlock& g) { g.AutoHelpHintKeys[1] = 16 << 16; }, true},
      {"flying bonus on plane 4", [](GameStateBlock& g) { g.ActiveBonuses[0].plane = 4; }, true},
      {"flying bonus kind 20", [](GameStateBlock& g) { g.ActiveBonuses[0].kind = 20; }, true},
      {"house state 7", [](GameStateBlock& g) { g.Houses[2].state = 7; }, true},
      {"decoration picture 32", [](GameStateBlock& g) { g.Decorations[0].picture = 32; }, true},
      {"level name unterminated",
       [](GameStateBlock& g) { std::memset(g.CurrentLevel.name, 'A', sizeof(g.CurrentLevel.name)); }, true},
      {"clock NaN", [](GameStateBlock& g) { g.ClockNowMs = std::nan(""); }, true},
      {"frame seconds infinite",
       [](GameStateBlock& g) { g.FrameSeconds = std::numeric_limits<float>::infinity(); }, true},
      {"plane scroll NaN", [nan](GameStateBlock& g) { g.Planes[0].scroll = nan; }, true},
  };
  // The save stamps size, version and checksums into Game, so the copy taken next is a valid block
  // that each case can spoil in one place.
  ASSERT_EQ(SaveGame(), 1);
  auto good = std::make_unique<GameStateBlock>(Game);
  auto live = std::make_unique<GameStateBlock>();
  // The score of 77 sets the live game apart from the saved one, so the comparison below shows
  // which of the two ended up in SpareGame.
  MakeRunningGame(*live, 77);
  // Games that ended or were left before they scored are no damage: not offered, not told, left where
  // they are. Every other case is told and kept aside before the next save could replace it.
  const std::set<std::string> ended = {"main menu screen", "game over", "win screen", "no houses", "score 0"};
  for (const Damage& d : cases) {
    SCOPED_TRACE(d.what);
    auto bad = std::make_unique<GameStateBlock>(*good);
    d.change(*bad);
    if (d.recomputeCrcs) RecomputeCrcs(*bad);
    WriteBytes("data/quest0.sav", Bytes(*bad), sizeof(GameStateBlock));
    const std::vector<unsigned char> bytes = ReadBytes("data/quest0.sav");
    // Removed in each round, so that a .bad file found afterwards can only come from this case.
    std::filesystem::remove("data/quest0.sav.bad");
    Game = *live;
    EXPECT_FALSE(ReadSavedGameIntoSpare());
    // A refusal leaves a full copy of the live game in SpareGame, with nothing of the refused file
    // in it.
    EXPECT_EQ(std::memcmp(&SpareGame, live.get(), sizeof(GameStateBlock)), 0) << "spare is not the live copy";
    const std::vector<std::string> notices = TakePlayerNotices();
    if (ended.count(d.what) != 0) {
      EXPECT_TRUE(notices.empty());
      EXPECT_TRUE(ReadBytes("data/quest0.sav") == bytes);
      continue;
    }
    ASSERT_EQ(notices.size(), 1u);
    // The prefix stops at the opening bracket because the reason differs from case to case. The
    // test fixes the path and the outcome, not the wording of the reason.
    const std::string start = "The saved game " + ShownPath("data/quest0.sav") + " is damaged (";
    EXPECT_EQ(notices[0].rfind(start, 0), 0u) << notices[0];
    EXPECT_NE(notices[0].find("It was kept as " + ShownPath("data/quest0.sav.bad") + "; a new game starts."),
              std::string::npos)
        << notices[0];
    EXPECT_FALSE(std::filesystem::exists("data/quest0.sav"));
    EXPECT_TRUE(ReadBytes("data/quest0.sav.bad") == bytes);
  }
  // The untouched save with fresh CRCs is still good: the cases above fail for their own reason.
  RecomputeCrcs(*good);
  // Goes through the same steps as a spoiled case, only without a change, and must be accepted.
  WriteBytes("data/quest0.sav", Bytes(*good), sizeof(GameStateBlock));
  EXPECT_TRUE(ReadSavedGameIntoSpare());
}

TEST_F(SavedGameTest, ShortOrMissingSaveIsRefused) {
  EXPECT_FALSE(ReadSavedGameIntoSpare());  // no file
  EXPECT_TRUE(TakePlayerNotices().empty()) << "no saved game is nothing to tell";
  ASSERT_EQ(SaveGame(), 1);
  auto bytes = ReadBytes("data/quest0.sav");
  // An empty file, one cut early and one lacking just its last byte must all be reported as cut
  // short, not as failing some later check.
  for (size_t length : {size_t{0}, size_t{100}, bytes.size() - 1}) {
    SCOPED_TRACE(length);
    WriteBytes("data/quest0.sav", bytes.data(), length);
    std::filesystem::remove("data/quest0.sav.bad");
    EXPECT_FALSE(ReadSavedGameIntoSpare());
    const std::vector<std::string> notices = TakePlayerNotices();
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_NE(notices[0].find("is damaged (it is cut short)"), std::string::npos) << notices[0];
    // The kept file has exactly the short length, so it was moved as it was and not padded to a
    // full block.
    EXPECT_EQ(std::filesystem::file_size("data/quest0.sav.bad"), length);
  }
}

TEST_F(SavedGameTest, ModesAndSlotsHaveTheirOwnFiles) {
  Profile.currentPlayer = 3;
  Game.Score = 100;
  ASSERT_EQ(SaveGame(), 1);
  Game.GameMode = kModeArcade;
  Game.Score = 200;
  ASSERT_EQ(SaveGame(), 1);
  EXPECT_TRUE(std::filesystem::exists("data/quest3.sav"));
  EXPECT_TRUE(std::filesystem::exists("data/arcade3.sav"));

  // The mode of the live Game and the current player choose the file. Game is still in Arcade mode
  // here, so arcade3.sav is read; switching the mode back selects quest3.sav.
  ASSERT_TRUE(ReadSavedGameIntoSpare());
  EXPECT_EQ(SpareGame.Score, 200);
  Game.GameMode = kModeQuest;
  ASSERT_TRUE(ReadSavedGameIntoSpare());
  EXPECT_EQ(SpareGame.Score, 100);

  // A player number outside the valid range is taken as 0, and SaveGame writes that 0 back into
  // Profile. Removing quest0.sav first proves that this round's save created it.
  for (int32_t outside : {9, -1, std::numeric_limits<int32_t>::min()}) {
    SCOPED_TRACE(outside);
    std::filesystem::remove("data/quest0.sav");
    Profile.currentPlayer = outside;
    ASSERT_EQ(SaveGame(), 1);
    EXPECT_TRUE(std::filesystem::exists("data/quest0.sav"));
    EXPECT_EQ(Profile.currentPlayer, 0);
  }
  EXPECT_EQ(SavedGamePath(kModeArcade, 7), "data/arcade7.sav");
}

// A save killed at any moment leaves a complete save on disk: the previous one or the new one.
TEST_F(SavedGameTest, KilledSaveNeverLeavesAnUnreadableSave) {
  // Puts a whole save on disk before the first child starts, so there is a previous one to fall
  // back on.
  ASSERT_EQ(SaveGame(), 1);
  const int32_t firstScore = Game.Score;
  for (int round = 0; round < 20; ++round) {
    SCOPED_TRACE(round);
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    // The child works on its own copy of memory: its changes to Game.Score do not reach the
    // parent, and the two share only the files on disk.
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      close(ready[0]);
      for (int32_t i = 1;; ++i) {
        // Scores tell the rounds apart. In round 3 the second save has 1234567 + 300000 + 2 =
        // 1534569, above anything round 2 wrote as long as a round makes fewer than 100000 saves.
        Game.Score = firstScore + round * 100000 + i;
        // _exit skips destructors and exit handlers, so a failing child cannot tear down the test
        // state it inherited from the parent.
        if (SaveGame() != 1) _exit(2);
        if (i == 1 && write(ready[1], "x", 1) != 1) _exit(3);
      }
    }
    // The parent must give up its own write end. Otherwise the read below would wait for good if
    // the child ended before sending its byte.
    close(ready[1]);
    char byte = 0;
    // Wait for the child's first whole save, then kill it somewhere in a later one.
    ASSERT_EQ(read(ready[0], &byte, 1), 1);
    close(ready[0]);
    // The delay grows from 0 to 8550 microseconds over the 20 rounds, so the kill lands at
    // different points of a save.
    usleep(static_cast<useconds_t>(round * 450));
    kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // An exit code of 2 or 3 means a save or the pipe failed in the child. Such a round was not
    // cut off by the signal and proves nothing.
    ASSERT_TRUE(WIFSIGNALED(status)) << "the child stopped by itself, status " << status;

    ASSERT_TRUE(ReadSavedGameIntoSpare());
    EXPECT_GT(SpareGame.Score, firstScore + round * 100000);
  }
}

// What an interrupted save leaves is never read and never written through: the saved game stays
// the one on disk, and the next save removes the leftover, even a link to another file.
TEST_F(SavedGameTest, LeftoverTemporaryFileIsNeverReadAndTheNextSaveRemovesIt) {
  ASSERT_EQ(SaveGame(), 1);
  const std::string temporary = "data/quest0.sav.tmp";
  const std::vector<unsigned char> victim = {'k', 'e', 'e', 'p'};
  for (bool link : {false, true}) {
    SCOPED_TRACE(link ? "a link to another file" : "a file cut short");
    WriteBytes("other.bin", victim);
    if (link) {
      // A relative link target is resolved from the folder of the link, here data, hence the
      // leading "../".
      ASSERT_EQ(symlink("../other.bin", temporary.c_str()), 0);
    } else {
      WriteBytes(temporary, std::vector<unsigned char>(100, 0xAB));
    }
    const int32_t before = Game.Score;
    ASSERT_TRUE(ReadSavedGameIntoSpare());
    EXPECT_EQ(SpareGame.Score, before);

    Game.Score = before + 1;
    ASSERT_EQ(SaveGame(), 1);
    // symlink_status looks at the link itself. A plain exists() would follow it and answer for
    // other.bin.
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(temporary)));
    EXPECT_TRUE(ReadBytes("other.bin") == victim);
    ASSERT_TRUE(ReadSavedGameIntoSpare());
    EXPECT_EQ(SpareGame.Score, before + 1);
  }
}

}  // namespace
