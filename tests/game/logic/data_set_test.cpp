// The game's own data set as the build packs it: every tuning file sets every registered variable,
// every level list reads, and every plane of every level builds from its level blocks.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <set>
#include <string>

#include "framework/pack/pack_file.h"
#include "framework/util/char_classes.h"
#include "framework/util/game_alloc.h"
#include "game/data/cdata.h"
#include "game/data/data_set_names.h"
#include "game/data/game_state.h"
#include "game/data/level_list.h"
#include "game/logic/level_blocks.h"
#include "game/logic/plane_ops.h"
#include "game/logic/shape_table.h"
#include "game/logic/tuning.h"
#include "game/logic/tuning_file.h"

namespace {

const char* const kTuningFiles[] = {"__KIVRA.DAC", "KIVRA_0.DAC", "KIVRA_1.DAC", "KIVRA_2.DAC"};

// Each case names the tuning file loaded before its list is read. The standard files come first,
// then the numbered sets, where list n goes with tuning n.
struct ListCase {
  const char* list;
  const char* tuning;
  int32_t mode;
};
const ListCase kLists[] = {
    {"__QUEST.SCC", "__KIVRA.DAC", kModeQuest},   {"QUEST_0.SCC", "KIVRA_0.DAC", kModeQuest},
    {"QUEST_1.SCC", "KIVRA_1.DAC", kModeQuest},   {"QUEST_2.SCC", "KIVRA_2.DAC", kModeQuest},
    {"__ARCADE.SCC", "__KIVRA.DAC", kModeArcade}, {"ARCADE_0.SCC", "KIVRA_0.DAC", kModeArcade},
    {"ARCADE_1.SCC", "KIVRA_1.DAC", kModeArcade}, {"ARCADE_2.SCC", "KIVRA_2.DAC", kModeArcade},
};

// The archive is mounted once for the whole suite, and the outcome is kept in a static member. If
// the mount failed, the fatal assertion in SetUp stops each test before its body runs, so no test
// reads from an archive that is not there.
class DataSetTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    InitGameTables();
    // Clearing before registering leaves just the entries of this registration, whatever an
    // earlier suite in the same process had put there.
    ClearTuningRegistry();
    RegisterTuningVariables();
    mounted_ = MountPackFile(KIVRA_DATA_ARCHIVE) != 0;
  }
  static void TearDownTestSuite() {
    if (mounted_) UnmountPackFile(KIVRA_DATA_ARCHIVE);
  }
  void SetUp() override { ASSERT_TRUE(mounted_) << "cannot mount " << KIVRA_DATA_ARCHIVE; }

  static bool mounted_;
};
bool DataSetTest::mounted_ = false;

TEST_F(DataSetTest, EveryTuningFileSetsEveryRegisteredVariable) {
  for (const char* file : kTuningFiles) {
    SCOPED_TRACE(file);
    int32_t size = 0;
    unsigned char* body = ReadCdataFile(file, &size);
    ASSERT_NE(body, nullptr);
    // The bytes are copied by their size, because nothing here relies on a terminator after them.
    // With the copy made, the buffer can be released before any check can fail.
    std::string text(reinterpret_cast<const char*>(body), static_cast<size_t>(size));
    GameFree(body);

    std::set<std::string> named;
    size_t start = 0;
    while (start < text.size()) {
      // Either line-end character closes a line, so a CR LF pair yields one extra empty line. In
      // "A 1\r\nB 2" the first line ends at 3, the search from 4 stops at once, and "B 2" starts
      // at 5.
      size_t end = text.find_first_of("\r\n", start);
      if (end == std::string::npos) end = text.size();
      std::string line = text.substr(start, end - start);
      start = end + 1;
      EXPECT_LE(line.size(), 250u) << line;
      char name[256];
      float value = 0;
      // The field width of 255 leaves room for the terminator in name. Blank lines and lines
      // without a number after the first word convert fewer than two fields and are skipped.
      if (std::sscanf(line.c_str(), "%255s %f", name, &value) != 2) continue;
      // The set lookup below is case-sensitive, so names are brought to upper case first. The cast
      // to unsigned char keeps bytes above 127 from turning into negative values.
      for (char* p = name; *p != 0; ++p) *p = static_cast<char>(ToUpperAscii(static_cast<unsigned char>(*p)));
      named.insert(name);
    }
    for (const TuningVariable& entry : TuningRegistry) {
      if (entry.kind == kTuningFree) continue;
      // The length is bounded by the array, so a name that fills it without a terminator is still
      // read correctly.
      std::string name(entry.name, strnlen(entry.name, sizeof(entry.name)));
      EXPECT_TRUE(named.count(name)) << name << " has no value";
    }
    // The loop above only finds names that are missing; this runs the same text through the game's
    // own parser, which must accept it too.
    EXPECT_EQ(ApplyTuningText(text.data(), static_cast<int>(text.size())), 1);
  }
}

TEST_F(DataSetTest, StandardTuningMakesAPlayableGame) {
  SetDataSetNames(nullptr, nullptr, "KIVRA_0.DAC", "KIVRA_0.DAC");
  ASSERT_EQ(LoadTuningFile(), 1);
  EXPECT_FLOAT_EQ(Game.ScreenScaleKX, 1);
  EXPECT_FLOAT_EQ(Game.ScreenScaleKY, 1);
  EXPECT_EQ(Game.NumLives0, 2);  // three houses: the last one stands while HousesLeft is 0
  EXPECT_GT(Game.ScorePerPiece, 1);
  EXPECT_GT(AutoHelpTime, 0);
  EXPECT_GT(LevelMapTime000, 0);
  EXPECT_GT(LevelMapTime001, 0);
  EXPECT_GT(Game.DeleteIsolated, 0);
}

TEST_F(DataSetTest, EveryPlaneOfEveryLevelBuilds) {
  auto plane = std::make_unique<Plane>();
  for (const ListCase& c : kLists) {
    SCOPED_TRACE(c.list);
    // The same list goes in under both the Quest and the Arcade name, and the same tuning file as
    // its own fallback. Neither the mode nor a fallback can then lead to a file other than the one
    // in the case.
    SetDataSetNames(c.list, c.list, c.tuning, c.tuning);
    ASSERT_EQ(LoadTuningFile(), 1);
    Game.GameMode = c.mode;
    ASSERT_EQ(LoadLevelList(), 1);
    if (c.mode == kModeQuest) {
      EXPECT_EQ(LevelCount, 64);  // the defaults record and 9 locations of 7 stages
    } else {
      EXPECT_GE(LevelCount, 21);
    }
    int pieces = 0;
    // Record 0 holds the list's defaults, so the playable levels start at 1.
    for (int level = 1; level < LevelCount; ++level) {
      SCOPED_TRACE(level);
      const LevelRecord& record = LevelTable[level];
      int planes = 0;
      // This counts the used descriptions, while the loop below takes them from index 0 on. If 0
      // and 2 were used and 1 had no width, the count would be 2 and the width check would fail at
      // index 1.
      for (const PlaneDescription& d : record.planes) planes += d.width > 0 && d.height > 0;
      ASSERT_GE(planes, 1);
      ASSERT_LE(planes, 3);
      for (int p = 0; p < planes; ++p) {
        const PlaneDescription& d = record.planes[p];
        SCOPED_TRACE(d.fileName);
        ASSERT_GT(d.width, 0);
        // Side by side, the planes must fit their 300 or 220 pixel slots of the layout.
        if (planes > 1) {
          // With 20 pixel pieces, two planes may be at most 13 columns wide (293 of 300) and three
          // at most 9 (213 of 220).
          EXPECT_LE(d.width * Game.PieceSizeX + 33, planes == 2 ? 300 : 220);
        }
        // One plane object serves every build, so it is wiped first; otherwise cells and height
        // from the level before would carry over. The index is set after InitPlane, so that call
        // cannot overwrite it.
        std::memset(plane.get(), 0, sizeof(Plane));
        InitPlane(*plane, d);
        plane->index = p;
        ASSERT_EQ(BuildPlaneFromBlocks(d, *plane, true), 1);
        EXPECT_GE(plane->height, d.height);
        pieces += CountPlanePieces(*plane);
      }
    }
    // The sum covers the whole list: it catches builds that report success but place nothing,
    // though not a single empty plane.
    EXPECT_GT(pieces, 0);
  }
}

}  // namespace
