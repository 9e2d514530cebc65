// The score file: round trip, every damaged form, keeping refused files, high-score tables.
#include "game/data/score_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <random>
#include <set>
#include <string>

#include "atomic_file_temp_dir.h"
#include "game/data/high_scores.h"
#include "game/data/player_notices.h"
#include "game/data/profile.h"

namespace {

// Everything LoadScoreFile fills, for comparing whole states.
struct LiveScoreState {
  ProfileData profile;
  HighScoreEntry tables[kHighScoreTables][kHighScoreRows];
  int32_t carried[64];

  // Copies the three globals into one object. Take it right after the step whose result matters,
  // since each later load, reset or insert changes the globals.
  static std::unique_ptr<LiveScoreState> Capture() {
    auto state = std::make_unique<LiveScoreState>();
    state->profile = Profile;
    // The sizes are those of the globals, so the arrays above must keep the same dimensions or the
    // copy would overrun them.
    std::memcpy(state->tables, HighScores, sizeof(HighScores));
    std::memcpy(state->carried, ScoreCarriedBlock, sizeof(ScoreCarriedBlock));
    return state;
  }
  // Compares raw bytes, so even what follows a name's terminator has to match.
  bool operator==(const LiveScoreState& other) const { return std::memcmp(this, &other, sizeof(*this)) == 0; }
};

// InsertHighScore takes the name from PlayerNameBuffer, which therefore has to be set first. The
// buffer keeps that name afterwards.
void Enter(int table, const char* name, int32_t score) {
  CopyName(PlayerNameBuffer, name);
  InsertHighScore(table, score);
}

// Eight players with progress, bests, statistics and both high-score tables filled.
void FillScoreState() {
  // Starts from the defaults, so that fields not set below have known values.
  ResetScoreFile();
  const char* names[kPlayerCount] = {"Ann", "Bo", "Cy", "Dee", "Eve", "Fay", "Gus", "Hal"};
  for (int p = 0; p < kPlayerCount; ++p) {
    CopyName(Profile.playerNames[p], names[p]);
    Profile.highestLevel[p] = p * 7 + 1;
  }
  Profile.currentPlayer = 5;
  Profile.helpAtStart = 0;
  Profile.playSeconds = 98765;
  Profile.playMsRemainder = 432;
  Profile.bestScore = 2500000;
  Profile.bestCombo = 17;
  Profile.housesLost = 9;
  Profile.dataSetNumber = 2;
  for (int mode = 0; mode < kProfileModes; ++mode) {
    // Fills levels 1, 6, 11 and so on up to 61 with values that depend on the level, so misplaced
    // records show. Level 6 of mode 1 gets 6001 points, and a later test edits that level's time
    // record.
    for (int level = 1; level < 64; level += 5) {
      LevelBestResults& best = Profile.levelBests[mode][level];
      best.points = {level * 1000 + mode, "Eve"};
      best.time = {level * 3100, "Bo"};
      best.bonuses = {level % 9, "Hal"};
      best.combo = {level % 13, "Ann"};
    }
  }
  for (int i = 0; i < 64; ++i) ScoreCarriedBlock[i] = i * 7919 - 3;
  // Even rounds go to table 0 and odd ones to table 1, six rows each. The last round, r = 11,
  // enters 12000 + 11 = 12011 for names[3], "Dee", which tops table 1.
  for (int r = 0; r < 12; ++r) Enter(r % 2, names[r % kPlayerCount], 1000 * (r + 1) + r);
  // The inserts left another name in the buffer. It is set back to the current player's, number 5,
  // as a load would do.
  CopyName(PlayerNameBuffer, names[5]);
}

class ScoreFileTest : public ::testing::Test {
 protected:
  // The order matters: the defaults are captured before the state is filled, and the filled state
  // after it is saved. Each test then begins with that state live, its file on disk and the file's
  // bytes in good_ as the base for edits.
  void SetUp() override {
    ResetScoreFile();
    defaults_ = LiveScoreState::Capture();
    FillScoreState();
    ASSERT_EQ(SaveScoreFile(), 1);
    saved_ = LiveScoreState::Capture();
    good_ = ReadBytes(kScoreFileName);
    ASSERT_EQ(good_.size(), sizeof(ScoreFile));
  }

  // Notices are kept for the whole process, so any left over would be counted by the next test.
  void TearDown() override { TakePlayerNotices(); }

  // Loads `bytes` as the score file and checks the outcome of a refused file: defaults in force,
  // the file kept byte for byte as ".bad", nothing left under the score file's name, and the player
  // told why and where it was kept.
  void ExpectRefused(const std::vector<unsigned char>& bytes, const char* reason) {
    // With an older .bad file in place the refused one would be kept under the next free name, and
    // the comparison below would read the wrong file.
    std::filesystem::remove(kBadScoreFileName);
    WriteBytes(kScoreFileName, bytes);
    TakePlayerNotices();
    EXPECT_EQ(LoadScoreFile(), 0);
    EXPECT_TRUE(*LiveScoreState::Capture() == *defaults_) << "defaults not in force";
    EXPECT_FALSE(std::filesystem::exists(kScoreFileName));
    EXPECT_TRUE(ReadBytes(kBadScoreFileName) == bytes) << "refused file not kept";
    const std::vector<std::string> notices = TakePlayerNotices();
    // A failed ASSERT leaves only this helper, not the test that called it, which is why a caller
    // with a long loop looks at HasFailure itself.
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0], "The score file " + ShownPath(kScoreFileName) + " is damaged (" + reason +
                              ") and could not be read, so the players, their progress and the high scores "
                              "start afresh. It was kept as " + ShownPath(kBadScoreFileName) + ".");
  }

  // Gives access to the fields inside the byte vector, with no copy made. The vector must hold a
  // whole ScoreFile, as the copies of good_ do.
  ScoreFile& As(std::vector<unsigned char>& bytes) { return *reinterpret_cast<ScoreFile*>(bytes.data()); }

  TempWorkDir dir_;
  std::unique_ptr<LiveScoreState> defaults_;
  std::unique_ptr<LiveScoreState> saved_;
  std::vector<unsigned char> good_;
};

TEST_F(ScoreFileTest, RoundTripKeepsEverything) {
  // Wipes the live state first, so that whatever matches afterwards can only have come from the
  // file.
  ResetScoreFile();
  std::memset(PlayerNameBuffer, 0, sizeof(PlayerNameBuffer));
  ASSERT_EQ(LoadScoreFile(), 1);
  EXPECT_TRUE(*LiveScoreState::Capture() == *saved_);
  // The load also fills the name buffer from the current player, number 5.
  EXPECT_STREQ(PlayerNameBuffer, "Fay");
  EXPECT_STREQ(HighScores[1][0].name, "Dee");  // the best Arcade score, 12011
  EXPECT_EQ(HighScores[1][0].score, 12011);
  EXPECT_FALSE(std::filesystem::exists(kBadScoreFileName));
  EXPECT_FALSE(std::filesystem::exists(std::string(kScoreFileName) + ".tmp"));
}

TEST_F(ScoreFileTest, MissingFileGivesDefaultsAndIsCreatedOnSave) {
  std::filesystem::remove(kScoreFileName);
  EXPECT_EQ(LoadScoreFile(), 0);
  EXPECT_TRUE(*LiveScoreState::Capture() == *defaults_);
  EXPECT_FALSE(std::filesystem::exists(kBadScoreFileName));
  EXPECT_EQ(Profile.version, 2);
  EXPECT_EQ(Profile.helpAtStart, 1);
  EXPECT_EQ(Profile.settingWords[7], 1);
  // A missing file does not block saving, unlike one that exists but could not be opened.
  EXPECT_EQ(SaveScoreFile(), 1);
  EXPECT_EQ(LoadScoreFile(), 1);
}

// Cut off anywhere, the settings record and the last magic included, the file is refused and kept.
TEST_F(ScoreFileTest, TruncatedFileIsRefusedAndKept) {
  // A set, because the lengths around neighbouring boundaries and the regular steps may coincide.
  std::set<size_t> lengths;
  for (size_t boundary : {size_t{0}, size_t{16}, size_t{20}, offsetof(ScoreDataBlock, highScores),
                          sizeof(ScoreDataBlock), offsetof(ScoreFile, settings), offsetof(ScoreFile, endMagic),
                          sizeof(ScoreFile)}) {
    // Takes each boundary with one byte less and one more, so 16 gives 15, 16 and 17. Boundary 0
    // has to start at 0: size_t is unsigned, and 0 - 1 would wrap to a huge length.
    for (size_t near = boundary > 0 ? boundary - 1 : 0; near <= boundary + 1; ++near) lengths.insert(near);
  }
  for (size_t length = 5; length < sizeof(ScoreFile); length += 97) lengths.insert(length);
  // The full length is no truncation, and one byte more would read past the end of good_.
  lengths.erase(sizeof(ScoreFile));
  lengths.erase(sizeof(ScoreFile) + 1);
  for (size_t length : lengths) {
    SCOPED_TRACE(length);
    ExpectRefused(std::vector<unsigned char>(good_.begin(), good_.begin() + static_cast<long>(length)),
                  "it is cut short");
    // One wrong length tends to mean many, so the loop ends at the first failure.
    if (HasFailure()) break;
  }
}

// A named change to a good file with the reason the player must be given. The change is a plain
// function pointer, so its lambda can capture nothing.
struct Edit {
  const char* what;
  void (*change)(ScoreFile&);
  const char* reason;  // as the player is told
};

TEST_F(ScoreFileTest, ForeignNewerOrTamperedFileIsRefusedAndKept) {
  const char* kForeign = "it is not a score file of Kivra";
  const char* kLater = "it was written by a later version";
  const char* kLimits = "a setting in it is out of its limits";
  const char* kCheck = "a high score in it fails its check";
  const Edit cases[] = {
      {"block magic", [](ScoreFile& f) { f.block.magic[0] = 'k'; }, kForeign},
      {"last magic", [](ScoreFile& f) { f.endMagic[5] = 1; }, kForeign},
      {"version 3", [](ScoreFile& f) { f.block.profile.version = 3; }, kLater},
      {"setting word 16 is 11", [](ScoreFile& f) { f.block.profile.settingWords[1] = 11; }, kLimits},
      {"setting word 32 is -1", [](ScoreFile& f) { f.block.profile.settingWords[5] = -1; }, kLimits},
      {"setting word 40 is 3", [](ScoreFile& f) { f.block.profile.settingWords[7] = 3; }, kLimits},
      {"high-score name", [](ScoreFile& f) { f.block.highScores[0][2].name[0] = 'X'; }, kCheck},
      {"high-score score", [](ScoreFile& f) { f.block.highScores[1][0].score += 1; }, kCheck},
      {"negative score", [](ScoreFile& f) { f.block.highScores[3][9].score = -5; }, kCheck},
      {"format constant", [](ScoreFile& f) { f.block.highScores[0][0].formatB ^= 0x10; }, kCheck},
      {"check value A", [](ScoreFile& f) { f.block.highScores[1][4].checkA ^= 1; }, kCheck},
      {"check value B", [](ScoreFile& f) { f.block.highScores[0][5].checkB ^= 1; }, kCheck},
      {"unterminated high-score name",
       [](ScoreFile& f) { std::memset(f.block.highScores[0][1].name, 'W', kNameSize); }, kCheck},
  };
  // A row with score 0 passes its check whatever else it holds, so the edits of names and check
  // values aim at rows that FillScoreState filled: 0 to 5 of tables 0 and 1. The negative score
  // can use an empty row, since it is refused by itself.
  for (const Edit& edit : cases) {
    SCOPED_TRACE(edit.what);
    // A fresh copy for each case, so that exactly one edit is behind each refusal.
    std::vector<unsigned char> bytes = good_;
    edit.change(As(bytes));
    ExpectRefused(bytes, edit.reason);
  }
}

TEST_F(ScoreFileTest, LoadableEditsGiveSoundState) {
  {
    SCOPED_TRACE("magic after the block, carried block, settings CRC");
    std::vector<unsigned char> bytes = good_;
    // None of these three edits refuses the file, so they can share one load. This magic is not
    // checked, unlike the block's own and the last one; the carried values are taken as they come;
    // a wrong settings checksum costs only the settings record.
    As(bytes).magic[0] = 'Z';
    As(bytes).block.carried[3] = 42;
    As(bytes).settings.crc ^= 1;
    WriteBytes(kScoreFileName, bytes);
    EXPECT_EQ(LoadScoreFile(), 1);
    EXPECT_EQ(ScoreCarriedBlock[3], 42);
    const SettingsRecord& settings = LoadedSettingsRecord();
    EXPECT_EQ(settings.format, 0) << "a failed settings record is zeroed";
  }
  // A current player outside 0 to 7 does not refuse the file but becomes 0, and the name buffer
  // follows: "Ann" is player 0.
  for (int32_t player : {-3, 8, 1 << 30}) {
    SCOPED_TRACE(player);
    std::vector<unsigned char> bytes = good_;
    As(bytes).block.profile.currentPlayer = player;
    WriteBytes(kScoreFileName, bytes);
    EXPECT_EQ(LoadScoreFile(), 1);
    EXPECT_EQ(Profile.currentPlayer, 0);
    EXPECT_STREQ(PlayerNameBuffer, "Ann");
  }
  {
    SCOPED_TRACE("unterminated player and holder names");
    std::vector<unsigned char> bytes = good_;
    // Fills the field to its last byte, leaving no terminator. The load has to cut the name to
    // kNameSize - 1 characters, also in the buffer copied for the current player, who is number 5
    // here.
    std::memset(As(bytes).block.profile.playerNames[5], 'N', kNameSize);
    std::memset(As(bytes).block.profile.levelBests[1][6].time.holder, 'H', kNameSize);
    WriteBytes(kScoreFileName, bytes);
    EXPECT_EQ(LoadScoreFile(), 1);
    EXPECT_EQ(std::strlen(Profile.playerNames[5]), static_cast<size_t>(kNameSize - 1));
    EXPECT_EQ(std::strlen(Profile.levelBests[1][6].time.holder), static_cast<size_t>(kNameSize - 1));
    EXPECT_EQ(std::strlen(PlayerNameBuffer), static_cast<size_t>(kNameSize - 1));
  }
  // Stands for all the loads above: had one of them refused its file, a .bad file would be here.
  EXPECT_FALSE(std::filesystem::exists(kBadScoreFileName));
}

// Random single-byte damage anywhere: either refused (defaults, kept as ".bad") or loaded with
// every name terminated, a valid current player and only valid high-score entries.
TEST_F(ScoreFileTest, FlippedBytesLoadAsFailureOrSoundState) {
  // The fixed seed gives the same damage in each run, so a failure can be repeated.
  std::mt19937 random(1117);
  std::uniform_int_distribution<size_t> offset(0, sizeof(ScoreFile) - 1);
  std::uniform_int_distribution<int> bit(0, 7);
  int refused = 0;
  int loaded = 0;
  for (int round = 0; round < 300; ++round) {
    std::vector<unsigned char> bytes = good_;
    size_t at = offset(random);
    // Bias a third of the rounds toward the high-score tables and the profile's checked words.
    if (round % 3 == 0) at = offsetof(ScoreDataBlock, highScores) + at % sizeof(HighScores);
    // Flipping one bit is sure to change the byte, which writing a random value would not be.
    bytes[at] ^= static_cast<unsigned char>(1 << bit(random));
    SCOPED_TRACE(at);
    std::filesystem::remove(kBadScoreFileName);
    WriteBytes(kScoreFileName, bytes);
    if (LoadScoreFile() == 0) {
      ++refused;
      EXPECT_TRUE(*LiveScoreState::Capture() == *defaults_);
      EXPECT_TRUE(ReadBytes(kBadScoreFileName) == bytes);
      continue;
    }
    ++loaded;
    EXPECT_GE(Profile.currentPlayer, 0);
    EXPECT_LT(Profile.currentPlayer, kPlayerCount);
    EXPECT_TRUE(std::memchr(PlayerNameBuffer, 0, kNameSize) != nullptr);
    for (const auto& name : Profile.playerNames) EXPECT_EQ(name[kNameSize - 1], '\0');
    for (const auto& table : HighScores) {
      for (const HighScoreEntry& entry : table) {
        EXPECT_EQ(CheckHighScoreEntry(entry), 1);
        EXPECT_EQ(entry.name[kNameSize - 1], '\0');
      }
    }
    if (HasFailure()) break;
  }
  // Without both outcomes one branch of the loop would have gone untested and the test would still
  // pass.
  EXPECT_GT(refused, 0);
  EXPECT_GT(loaded, 0);
}

TEST_F(ScoreFileTest, SaveAfterRefusedLoadKeepsTheBadFile) {
  std::vector<unsigned char> bytes = good_;
  As(bytes).block.profile.version = 3;
  ExpectRefused(bytes, "it was written by a later version");
  // The refused file was moved aside by the load, so the save writes the defaults to a free name
  // and leaves the .bad file alone.
  ASSERT_EQ(SaveScoreFile(), 1);
  EXPECT_TRUE(ReadBytes(kBadScoreFileName) == bytes);
  EXPECT_EQ(LoadScoreFile(), 1);
}

// A second refused file is kept beside the first, never over it, under the next free name.
TEST_F(ScoreFileTest, SecondRefusedFileKeepsTheFirst) {
  std::vector<unsigned char> first = good_;
  As(first).block.magic[1] = '?';
  ExpectRefused(first, "it is not a score file of Kivra");
  std::vector<unsigned char> second = good_;
  As(second).block.profile.version = 3;
  // Not done through ExpectRefused, which would first delete the .bad file that has to survive
  // here.
  WriteBytes(kScoreFileName, second);
  EXPECT_EQ(LoadScoreFile(), 0);
  EXPECT_FALSE(std::filesystem::exists(kScoreFileName));
  EXPECT_TRUE(ReadBytes(kBadScoreFileName) == first);
  EXPECT_TRUE(ReadBytes(std::string(kBadScoreFileName) + "2") == second);
}

// While a refused file cannot be moved aside (every name taken), saving refuses too, and the file
// stays untouched; the player is told so once, when it is loaded.
TEST_F(ScoreFileTest, RefusedFileThatCannotBeKeptBlocksSaving) {
  // A folder with something in it takes the first name in a way that a rename of a file cannot
  // replace. The loop then takes the numbered names from .bad2 upwards.
  std::filesystem::create_directories(std::string(kBadScoreFileName) + "/occupied");
  for (int n = 2; n <= kBadScoreFileNames; ++n) WriteBytes(std::string(kBadScoreFileName) + std::to_string(n), {});
  std::vector<unsigned char> bytes = good_;
  As(bytes).block.magic[1] = '?';
  WriteBytes(kScoreFileName, bytes);
  EXPECT_EQ(LoadScoreFile(), 0);
  std::vector<std::string> notices = TakePlayerNotices();
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_NE(notices[0].find("It could not be moved aside (every name for keeping it aside, up to \".bad100\", is "
                            "taken), so it stays as it is and nothing is saved over it in this session."),
            std::string::npos)
      << notices[0];
  // The load left the refused file under the score file's own name. Saving now would destroy it,
  // so SaveScoreFile gives up, and without a second notice.
  EXPECT_EQ(SaveScoreFile(), 0);
  EXPECT_TRUE(ReadBytes(kScoreFileName) == bytes);
  EXPECT_TRUE(TakePlayerNotices().empty());

  // Once a name is free, the next save moves the refused file aside by itself and then writes,
  // with no new load needed.
  std::filesystem::remove_all(kBadScoreFileName);
  EXPECT_EQ(SaveScoreFile(), 1);
  EXPECT_TRUE(ReadBytes(kBadScoreFileName) == bytes);
  EXPECT_EQ(LoadScoreFile(), 1);
}

// A file that cannot be opened for want of a descriptor is no damage: it stays where it is, and
// no save replaces it with the defaults before a load has read it.
TEST_F(ScoreFileTest, FileThatCannotBeOpenedStaysAndBlocksSavingUntilRead) {
  rlimit limit{};
  ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &limit), 0);
  rlimit low = limit;
  // Lowers only the soft limit, which can be raised again afterwards. A small limit also means few
  // descriptors are needed to use it up.
  low.rlim_cur = 64;
  ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &low), 0);
  std::vector<int> held;
  // Opens until the system refuses, so that the load finds no descriptor left.
  for (int fd; (fd = open("/dev/null", O_RDONLY)) >= 0;) held.push_back(fd);
  const int loaded = LoadScoreFile();
  // The descriptors and the limit are given back before the first check of the outcome, since the
  // checks open files too. That is why the load's result is only stored at first.
  for (int fd : held) close(fd);
  ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &limit), 0);

  EXPECT_EQ(loaded, 0);
  EXPECT_TRUE(*LiveScoreState::Capture() == *defaults_);
  EXPECT_TRUE(ReadBytes(kScoreFileName) == good_);
  EXPECT_FALSE(std::filesystem::exists(kBadScoreFileName));
  const std::vector<std::string> notices = TakePlayerNotices();
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_EQ(notices[0], "Kivra could not read the score file " + ShownPath(kScoreFileName) +
                            " (Too many open files). The players are not loaded, and nothing is saved over the "
                            "file in this session.");
  // Descriptors are free again, yet the save still refuses: the live state holds the defaults, and
  // only a load that reads the file lifts the block.
  EXPECT_EQ(SaveScoreFile(), 0);
  EXPECT_TRUE(ReadBytes(kScoreFileName) == good_);
  EXPECT_TRUE(TakePlayerNotices().empty()) << "told once, when it was loaded";

  ASSERT_EQ(LoadScoreFile(), 1);
  EXPECT_TRUE(*LiveScoreState::Capture() == *saved_);
  EXPECT_EQ(SaveScoreFile(), 1);
}

// In a fresh process (the death test runs the statement in a new run of the program), a save that
// comes before any load or reset writes a file that loads.
TEST(ScoreFileFreshProcessTest, SaveBeforeAnyLoadOrResetWritesAValidHeader) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // Exit code 0 means that both the save and the load returned 1. The test stands outside the
  // ScoreFileTest fixture because its SetUp resets and saves first, which would hide a header that
  // had not been prepared.
  EXPECT_EXIT(
      {
        TempWorkDir dir;
        const int saved = SaveScoreFile();
        const int loaded = LoadScoreFile();
        std::_Exit(saved == 1 && loaded == 1 ? 0 : 1);
      },
      testing::ExitedWithCode(0), "");
}

TEST_F(ScoreFileTest, ClearHighScoresReachesTheFile) {
  // 4 and -1 lie just outside the tables 0 to 3 and must change nothing.
  ClearHighScores(4);
  ClearHighScores(-1);
  EXPECT_TRUE(*LiveScoreState::Capture() == *saved_);
  ClearHighScores(0);
  ASSERT_EQ(SaveScoreFile(), 1);
  ASSERT_EQ(LoadScoreFile(), 1);
  EXPECT_EQ(HighScores[0][0].score, 0);
  // Clearing table 0 leaves table 1 with its best score, in the file too.
  EXPECT_EQ(HighScores[1][0].score, 12011);
}

TEST(HighScoreTest, BothChecksDetectAnEditedEntry) {
  std::memset(HighScores, 0, sizeof(HighScores));
  Enter(0, "Ann", 5000);
  const HighScoreEntry stored = HighScores[0][0];
  ASSERT_EQ(CheckHighScoreEntry(stored), 1);
  EXPECT_EQ(stored.checkA, HighScoreCheckA(stored));
  EXPECT_EQ(stored.checkB, HighScoreCheckB(stored));

  HighScoreEntry renamed = stored;
  renamed.name[0] = 'B';
  EXPECT_NE(HighScoreCheckA(renamed), stored.checkA);
  EXPECT_NE(HighScoreCheckB(renamed), stored.checkB);
  HighScoreEntry rescored = stored;
  rescored.score = 5001;
  EXPECT_NE(HighScoreCheckA(rescored), stored.checkA);
  EXPECT_NE(HighScoreCheckB(rescored), stored.checkB);
  HighScoreEntry reformatted = stored;  // only check B covers the constants
  reformatted.formatA ^= 1;
  EXPECT_EQ(HighScoreCheckA(reformatted), stored.checkA);
  EXPECT_NE(HighScoreCheckB(reformatted), stored.checkB);
  // Each edited copy keeps the old check values, so at least one of the two no longer fits its
  // contents.
  for (const HighScoreEntry* edited : {&renamed, &rescored, &reformatted}) EXPECT_EQ(CheckHighScoreEntry(*edited), 0);

  HighScoreEntry empty{};
  empty.checkA = 12345;
  EXPECT_EQ(CheckHighScoreEntry(empty), 1) << "an empty row is valid whatever it holds";
  // A negative score does not count as an empty row, so the exemption for score 0 does not apply.
  empty.score = -1;
  EXPECT_EQ(CheckHighScoreEntry(empty), 0);
}

TEST(HighScoreTest, InsertOrdersRowsAndDropsTheLast) {
  std::memset(HighScores, 0, sizeof(HighScores));
  int row = -1;
  EXPECT_EQ(FindHighScorePosition(0, 0, &row), 0) << "0 never enters";
  // Row 10, one past the last of the ten rows 0 to 9, means that the score found no place.
  EXPECT_EQ(row, 10);
  EXPECT_EQ(FindHighScorePosition(4, 100, &row), 0);
  EXPECT_EQ(InsertHighScore(4, 100), 0);
  EXPECT_EQ(InsertHighScore(-1, 100), 0);

  for (int i = 0; i < 10; ++i) {
    char name[8];
    std::snprintf(name, sizeof(name), "P%d", i);
    Enter(1, name, 1000 - 100 * i);  // 1000, 900, .. 100
  }
  // A score has to beat the last row, not just equal it: 100 stays out, while 101 takes row 9 from
  // the old 100.
  EXPECT_EQ(FindHighScorePosition(1, 100, &row), 0) << "equal to the tenth row";
  Enter(1, "Late", 101);
  EXPECT_STREQ(HighScores[1][9].name, "Late");
  EXPECT_EQ(HighScores[1][9].score, 101);

  // The new 900 goes to row 2, below P1. The rows from 800 down each move one place, 200 reaches
  // row 9 and "Late" with 101 drops out.
  Enter(1, "Tie", 900);
  EXPECT_EQ(HighScores[1][1].score, 900);
  EXPECT_STREQ(HighScores[1][1].name, "P1");
  EXPECT_STREQ(HighScores[1][2].name, "Tie") << "equal scores go below";
  EXPECT_EQ(HighScores[1][9].score, 200) << "the old last row dropped out";

  CopyName(PlayerNameBuffer, "Top");
  // The return value is the row plus 2, or 0 if nothing was entered. 5000 lands in row 0 and gives
  // 2; 950 then goes below 5000 and 1000 into row 2 and gives 4.
  EXPECT_EQ(InsertHighScore(1, 5000), 2);
  EXPECT_EQ(InsertHighScore(1, 950), 4);
  for (const HighScoreEntry& entry : HighScores[1]) EXPECT_EQ(CheckHighScoreEntry(entry), 1);
  for (const HighScoreEntry& entry : HighScores[0]) EXPECT_EQ(entry.score, 0) << "other tables untouched";

  CopyName(PlayerNameBuffer, "Renamed");
  // Puts the buffer's name into a row that already exists and renews its check values, without
  // moving any row. Row 3 holds P1's 900 at this point.
  EXPECT_EQ(StampHighScoreEntry(1, 3), 1);
  EXPECT_STREQ(HighScores[1][3].name, "Renamed");
  EXPECT_EQ(CheckHighScoreEntry(HighScores[1][3]), 1);
  EXPECT_EQ(StampHighScoreEntry(1, 10), 0);
}

// Digits, "-" and "!" count like letters. Spaces, quotes, colon, semicolon, backslash, control
// characters and bytes above 0x7f do not, so a name made only of those counts as 0.
TEST(PlayerNameTest, CountNameLettersCountsWhatTheNameFieldAccepts) {
  struct Case {
    const char* name;
    int letters;
  } cases[] = {
      {"", 0}, {"   ", 0}, {"Ann", 3}, {"A n n", 3}, {"R2-D2!", 6}, {"\"':;\\", 0}, {"\xe9t\xe9", 1}, {"\t\x7f", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(CountNameLetters(c.name), c.letters) << c.name;
  char full[kNameSize];
  std::memset(full, 'x', sizeof(full));  // no terminator: only the field is read
  EXPECT_EQ(CountNameLetters(full), kNameSize);

  char copied[kNameSize];
  // The source has no terminator, so the copy has to stop at the field size and give up the last
  // character for its own.
  CopyName(copied, full);
  EXPECT_EQ(std::strlen(copied), static_cast<size_t>(kNameSize - 1));
  EXPECT_EQ(WrapPlayerIndex(7), 7);
  EXPECT_EQ(WrapPlayerIndex(8), 0);
  // Out-of-range numbers go to 0 and are not taken modulo the player count, which would turn -1
  // into 7.
  EXPECT_EQ(WrapPlayerIndex(-1), 0);
}

}  // namespace
