// Record defaults, plane files, level lists and loading the current mode's list.
#include "game/data/level_list.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "cdata_test_folder.h"
#include "game/data/cdata.h"
#include "game/data/data_set_names.h"
#include "game/data/game_state.h"

namespace {

// The loader works on globals: Game supplies the defaults, ListSettings holds the values in force
// while a list is read, and LevelTable with LevelCount takes the result. SetUp gives the inputs
// known values and TearDown puts back the shared names and mode, so tests do not depend on their
// order.
class LevelListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Game.EndLevelH = 40;
    Game.DefScrollSpeed = 0.3f;
    Game.MinScrollSpeedFactor = 0.5f;
    Game.MaxScrollSpeedFactor = 2.0f;
    Game.ScrollDelayDeath = 3.0f;
    Game.DefBonusesProb = 0.25f;
    Game.DefPlaneH = 100;
    Game.GameMode = kModeQuest;
    // Each slot gets its own value, so a copy shifted by one index is caught: shape 20 must arrive
    // as 21 and bonus 15 as 25.
    for (int k = 0; k < kBaseShapeCount; ++k) Game.DefProb[k] = static_cast<float>(k + 1);
    for (int b = 0; b < 16; ++b) Game.DefBonusProb[b] = static_cast<float>(10 + b);
    ListSettings = LevelListSettings{};
    LevelCount = 0;
  }
  void TearDown() override {
    ListSettings = LevelListSettings{};
    SetDataSetNames("__QUEST.SCC", "__ARCADE.SCC", "__KIVRA.DAC", "__KIVRA.DAC");
    Game.GameMode = kModeQuest;
  }

  // Reads a level list written as plain text.
  bool ReadList(const std::string& text) {
    // The tokenizer takes a file that is no container as plain text, so lists can be written here
    // without encoding them.
    folder.Write("LIST.SCC", text);
    LineTokenizer tokenizer;
    EXPECT_TRUE(TokenizerOpen(&tokenizer, "LIST.SCC"));
    const bool result = ReadLevelList(&tokenizer);
    TokenizerClose(&tokenizer);
    return result;
  }

  // Tests compare whole records with memcmp against this one, which works only as long as
  // LevelRecordDefaults sets every byte the comparison covers.
  static LevelRecord Defaults() {
    LevelRecord record;
    LevelRecordDefaults(&record);
    return record;
  }

  TestDataFolder folder;
};

TEST_F(LevelListTest, DefaultsComeFromTheTuningVariables) {
  LevelRecord record;
  // Fills the record with a non-zero pattern, so a field the defaults forget keeps garbage and
  // fails its check.
  std::memset(&record, 0x5A, sizeof record);
  Game.DefPlaneH = 600;
  LevelRecordDefaults(&record);
  // The plane height is capped at 511, and the capped value is written back to the global itself.
  EXPECT_EQ(Game.DefPlaneH, 511);
  EXPECT_EQ(record.name[0], '\0');
  EXPECT_EQ(record.planeCount, 0);
  for (int p = 0; p < 4; ++p) {
    SCOPED_TRACE(p);
    const PlaneDescription& plane = record.planes[p];
    EXPECT_EQ(plane.fileName[0], '\0');
    EXPECT_EQ(plane.width, 0);
    EXPECT_EQ(plane.height, 0);
    // Only the first plane takes the special row from EndLevelH; the others start at 0.
    EXPECT_EQ(plane.specialRow, p == 0 ? 40 : 0);
    EXPECT_EQ(plane.specialKind, -1);
    EXPECT_FLOAT_EQ(plane.scrollSpeed, 0.3f);
    EXPECT_FLOAT_EQ(plane.minSpeedFactor, 0.5f);
    EXPECT_FLOAT_EQ(plane.maxSpeedFactor, 2.0f);
    EXPECT_FLOAT_EQ(plane.scrollDelayDeath, 3.0f);
    EXPECT_FLOAT_EQ(plane.relScrollPos, 0);
    EXPECT_FLOAT_EQ(plane.shapeWeights[0], 1);
    EXPECT_FLOAT_EQ(plane.shapeWeights[20], 21);
    // The slot after the 21 shapes holds the overall bonus chance, taken from DefBonusesProb and
    // not from DefProb.
    EXPECT_FLOAT_EQ(plane.shapeWeights[21], 0.25f);
    EXPECT_FLOAT_EQ(plane.bonusWeight, 0.25f);
    EXPECT_FLOAT_EQ(plane.bonusWeights[0], 10);
    EXPECT_FLOAT_EQ(plane.bonusWeights[15], 25);
    EXPECT_FLOAT_EQ(plane.colourWeights[0], 0);
    EXPECT_EQ(plane.generateHeight, 0);
  }
}

TEST_F(LevelListTest, PlaneFileSetsItsKeywords) {
  folder.Write("Q01.PLC",
               "COMMENTEND # a stray end does nothing\n"
               "width = 20\n"
               "EndLevelH 30\n"
               "ENDLEVELDIGIT 12\n"
               "RELSCROLLPOS -2.5\r\n"
               "SCROLLDELAY 1.5\n"
               "SCROLLDELAYDEATH 500\n"
               "FASTSCROLLPOS 3\nFASTSCROLLUPPERPOS 4\nFASTSCROLLUPPERPOSLOW 5\n"
               "PROB5T 10\nPROB3L 7\nPROB4T 2000\n"
               "BONUSESPROB 0.75\n"
               "UNKNOWN 99\n"
               "COMMENTBEGIN\nWIDTH 6\nCOMMENTBEGIN\nCOMMENTEND\nENDLEVELDIGIT 3\nCOMMENTEND\n"
               "SCROLLSPEED 9\n");  // a list keyword: plane files ignore it
  ListSettings.height = 60;
  ListSettings.generateHeight = 20;
  ListSettings.rowsNoBonus = 4;
  ListSettings.scrollSpeed = 0.8f;
  ListSettings.minSpeedFactor = 0.4f;
  ListSettings.maxSpeedFactor = 3.0f;
  ListSettings.colourWeights[2] = 5;
  ListSettings.bonusWeights[3] = 8;

  LevelRecord record = Defaults();
  // A leftover weight that the list settings do not set. It must end up 0, because the settings
  // replace the plane's colour weights as a whole.
  record.planes[0].colourWeights[7] = 9;
  // The name has to be in place before the call: the plane file is found from it, here Q01.PLN
  // leading to Q01.PLC.
  std::strcpy(record.planes[0].fileName, "Q01.PLN");
  ASSERT_EQ(ReadPlaneFile(&record, 0), 1);
  const PlaneDescription& plane = record.planes[0];
  // The file's 20 is cut to the maximum of 15, and the 6 inside the comment block is ignored.
  EXPECT_EQ(plane.width, 15);
  EXPECT_EQ(plane.specialRow, 30);
  // Comment blocks nest. The first COMMENTEND closes only the inner block, so the 3 after it is
  // still skipped and 12 stands.
  EXPECT_EQ(plane.specialKind, 12);
  EXPECT_FLOAT_EQ(plane.relScrollPos, -2.5f);
  EXPECT_FLOAT_EQ(plane.scrollDelay, 1.5f);
  // 500 is cut to the limit of 120.
  EXPECT_FLOAT_EQ(plane.scrollDelayDeath, 120);
  EXPECT_FLOAT_EQ(plane.fastScrollPos, 3);
  EXPECT_FLOAT_EQ(plane.fastScrollUpperPos, 4);
  EXPECT_FLOAT_EQ(plane.fastScrollUpperPosLow, 5);
  EXPECT_FLOAT_EQ(plane.shapeWeights[0], 10);
  EXPECT_FLOAT_EQ(plane.shapeWeights[15], 7);
  // PROB4T is slot 20, and its 2000 is cut to 1000.
  EXPECT_FLOAT_EQ(plane.shapeWeights[20], 1000);
  EXPECT_FLOAT_EQ(plane.shapeWeights[1], 2);  // untouched default
  EXPECT_FLOAT_EQ(plane.shapeWeights[21], 0.25f);
  EXPECT_FLOAT_EQ(plane.bonusWeight, 0.75f);
  // The list settings in force were copied first.
  EXPECT_EQ(plane.height, 60);
  EXPECT_EQ(plane.generateHeight, 20);
  EXPECT_EQ(plane.rowsNoBonus, 4);
  EXPECT_FLOAT_EQ(plane.scrollSpeed, 0.8f);
  EXPECT_FLOAT_EQ(plane.minSpeedFactor, 0.4f);
  EXPECT_FLOAT_EQ(plane.maxSpeedFactor, 3.0f);
  EXPECT_FLOAT_EQ(plane.colourWeights[2], 5);
  EXPECT_FLOAT_EQ(plane.colourWeights[7], 0);
  EXPECT_FLOAT_EQ(plane.bonusWeights[3], 8);
  EXPECT_STREQ(plane.fileName, "Q01.PLN");
  // Other planes are left alone.
  const LevelRecord defaults = Defaults();
  EXPECT_EQ(std::memcmp(&record.planes[1], &defaults.planes[1], sizeof(PlaneDescription)), 0);
}

TEST_F(LevelListTest, PlaneFileInAContainerAndPlaneFileFailures) {
  folder.Write("src.txt", "WIDTH x\nENDLEVELDIGIT -7\n");
  ASSERT_TRUE(WriteCdataFile("src.txt", "Q02.PLC", kCdataKeyPlaneFile, true));
  ListSettings.height = 33;
  LevelRecord record = Defaults();
  std::strcpy(record.planes[3].fileName, "Q02.PLN");
  ASSERT_EQ(ReadPlaneFile(&record, 3), 1);
  EXPECT_EQ(record.planes[3].width, 5);  // unparsable, raised to the minimum
  // A negative digit is stored as -1, the same value as the default.
  EXPECT_EQ(record.planes[3].specialKind, -1);

  // Planes are numbered 0 to 3; an index outside that range or a null record is refused with 0.
  EXPECT_EQ(ReadPlaneFile(&record, 4), 0);
  EXPECT_EQ(ReadPlaneFile(&record, -1), 0);
  EXPECT_EQ(ReadPlaneFile(nullptr, 0), 0);
  // A missing file keeps the copied settings and leaves the plane unused.
  std::strcpy(record.planes[1].fileName, "NONE.PLN");
  EXPECT_EQ(ReadPlaneFile(&record, 1), 0);
  // Width 0 marks an unused plane, so a failed read must not leave a width behind.
  EXPECT_EQ(record.planes[1].width, 0);
  EXPECT_EQ(record.planes[1].height, 33);
  // No base name, no file.
  EXPECT_EQ(ReadPlaneFile(&record, 2), 0);
  EXPECT_EQ(record.planes[2].width, 0);
}

// Record 0 stays at its defaults and levels start at 1, so three LEVEL lines give a count of 4.
// Settings in the list are running state: each LEVEL line copies what is in force at that moment
// into its plane.
TEST_F(LevelListTest, ThreeLevelLinesGiveFourRecords) {
  folder.Write("A1.PLC", "WIDTH 8\n");
  folder.Write("A2.PLC", "WIDTH 9\n");
  folder.Write("A2B.PLC", "WIDTH 10\n");
  folder.Write("A3.PLC", "WIDTH 11\n");
  folder.Write("A3C.PLC", "WIDTH 12\n");
  ASSERT_TRUE(ReadList(
      "height 50\n"
      "SCROLLSPEED 0.5\n"
      "PROBCOLOR0 1\nPROBCOLOR4 4\nPROBCOLOR5 99\n"
      "BONUSPROB15 15\nBONUSPROB16 99\n"
      "LEVEL A1.PLN\n"
      "NAME \"Icy Start\"\n"
      "COMMENTBEGIN\nLEVEL HIDDEN.PLN\nNAME hidden\nCOMMENTEND\n"
      "LEVEL A2.PLN\n"
      "SCROLLSPEED 0.9\n"  // between LEVEL and LEVEL1: plane 1 only
      "LEVEL1 A2B.PLN\n"
      "name Second\n"
      "LEVEL A3.PLN\n"
      "LEVEL2 a3c.pln\n"));
  EXPECT_EQ(LevelCount, 4);

  const LevelRecord defaults = Defaults();
  EXPECT_EQ(std::memcmp(&LevelTable[0], &defaults, sizeof defaults), 0);

  const LevelRecord& first = LevelTable[1];
  EXPECT_STREQ(first.name, "Icy Start");
  EXPECT_STREQ(first.planes[0].fileName, "A1.PLN");
  EXPECT_EQ(first.planes[0].width, 8);
  EXPECT_EQ(first.planes[0].height, 50);
  EXPECT_FLOAT_EQ(first.planes[0].scrollSpeed, 0.5f);
  EXPECT_FLOAT_EQ(first.planes[0].colourWeights[0], 1);
  EXPECT_FLOAT_EQ(first.planes[0].colourWeights[4], 4);
  // Colour weights from the list stop at 4 and bonus weights at 15, so the two lines with 99
  // change nothing.
  EXPECT_FLOAT_EQ(first.planes[0].colourWeights[5], 0);
  EXPECT_FLOAT_EQ(first.planes[0].bonusWeights[15], 15);
  EXPECT_EQ(first.planes[1].width, 0);

  const LevelRecord& second = LevelTable[2];
  // Text outside quotes is folded to upper case; the quoted name of the first level keeps its
  // spelling.
  EXPECT_STREQ(second.name, "SECOND");
  EXPECT_EQ(second.planes[0].width, 9);
  // The 0.9 comes after this plane's LEVEL line, so the plane keeps the 0.5 it had copied.
  EXPECT_FLOAT_EQ(second.planes[0].scrollSpeed, 0.5f);
  EXPECT_EQ(second.planes[1].width, 10);
  EXPECT_FLOAT_EQ(second.planes[1].scrollSpeed, 0.9f);

  const LevelRecord& third = LevelTable[3];
  // A level without a NAME line has an empty name and does not inherit the one before it.
  EXPECT_STREQ(third.name, "");
  EXPECT_EQ(third.planes[0].width, 11);
  // Nothing reset the speed since the second level, so its 0.9 is still in force.
  EXPECT_FLOAT_EQ(third.planes[0].scrollSpeed, 0.9f);
  EXPECT_STREQ(third.planes[2].fileName, "A3C.PLN");
  EXPECT_EQ(third.planes[2].width, 12);
}

TEST_F(LevelListTest, MalformedLinesStayInsideTheirFields) {
  const std::string longName(100, 'N');
  ASSERT_TRUE(ReadList("LEVEL " + longName + "\n"
                       "NAME \"" + std::string(90, 'x') + "\"\n"
                       "LEVEL\n"          // no value: names no level
                       "LEVEL1 =\n"       // no value: names no plane
                       "HEIGHT\n"         // no value: 0, raised to the minimum
                       "LEVEL2 P\n"));
  // The LEVEL line without a value starts no record, so LEVEL2 further down still belongs to level
  // 1.
  EXPECT_EQ(LevelCount, 2);
  const LevelRecord& level = LevelTable[1];
  // Names are cut to 63 characters, which leaves room for the closing zero in a 64-byte field.
  EXPECT_EQ(std::string(level.planes[0].fileName), longName.substr(0, 63));
  EXPECT_EQ(std::string(level.name), std::string(90, 'x').substr(0, 63));
  EXPECT_EQ(level.planes[1].fileName[0], '\0');
  EXPECT_STREQ(level.planes[2].fileName, "P");
  EXPECT_EQ(level.planes[2].height, 5);
  // P has no plane file, yet the name and the copied height stay while the width remains 0.
  EXPECT_EQ(level.planes[2].width, 0);
}

TEST_F(LevelListTest, AtMost254LevelsAreStored) {
  // One line over the limit, two over and far beyond: the extra levels are dropped without failing
  // the read.
  for (int lines : {255, 256, 300}) {
    SCOPED_TRACE(lines);
    std::string list;
    for (int i = 1; i <= lines; ++i) list += "LEVEL L" + std::to_string(i) + ".PLN\n";
    EXPECT_TRUE(ReadList(list));
    EXPECT_EQ(LevelCount, kLevelListMaxStored);
    EXPECT_STREQ(LevelTable[254].planes[0].fileName, "L254.PLN");
  }
  EXPECT_TRUE(ReadList("LEVEL ONE.PLN\n"));
  // Each read counts from the start, even after a full table.
  EXPECT_EQ(LevelCount, 2);
}

TEST_F(LevelListTest, LoadLevelListReadsTheCurrentModesList) {
  EXPECT_STREQ(QuestListName(), "__QUEST.SCC");
  EXPECT_STREQ(ArcadeListName(), "__ARCADE.SCC");
  EXPECT_STREQ(TuningFileName(), "__KIVRA.DAC");
  EXPECT_STREQ(TuningFallbackName(), "__KIVRA.DAC");

  SetDataSetNames("QUEST_0.SCC", "ARCADE_2.SCC", nullptr, nullptr);
  // Null for the tuning names leaves them answering as before.
  EXPECT_STREQ(TuningFileName(), "__KIVRA.DAC");
  folder.Write("Q.PLC", "WIDTH 7\n");
  folder.Write("QUEST_0.SCC", "HEIGHT 44\nLEVEL Q.PLN\n");
  folder.Write("src.txt", "LEVEL Q.PLN\nLEVEL Q.PLN\n");
  // The arcade list is a container and the quest list plain text, so both ways of loading run
  // through LoadLevelList.
  ASSERT_TRUE(WriteCdataFile("src.txt", "ARCADE_2.SCC", kCdataKeyLevelList, false));

  Game.GameMode = kModeArcade;
  EXPECT_EQ(LoadLevelList(), 1);
  EXPECT_EQ(LevelCount, 3);
  EXPECT_EQ(LevelTable[2].planes[0].width, 7);

  // The loader turns each of these modes into quest mode, writes that back to Game.GameMode and
  // then reads the quest list.
  for (int32_t mode : {0, 2, 7, -3}) {
    SCOPED_TRACE(mode);
    Game.GameMode = mode;
    EXPECT_EQ(LoadLevelList(), 1);
    EXPECT_EQ(Game.GameMode, kModeQuest);
    EXPECT_EQ(LevelCount, 2);
    EXPECT_EQ(LevelTable[1].planes[0].height, 44);
    // Records past the list are back at their defaults.
    EXPECT_EQ(LevelTable[2].planes[0].width, 0);
  }

  // The list settings carry over into a list that does not set them.
  Game.GameMode = kModeArcade;
  // The arcade list has no HEIGHT line; its 44 was left in ListSettings by the quest list read
  // just before.
  EXPECT_EQ(LoadLevelList(), 1);
  EXPECT_EQ(LevelTable[1].planes[0].height, 44);

  // A missing list leaves every record at its defaults.
  SetDataSetNames("NONE.SCC", nullptr, nullptr, nullptr);
  Game.GameMode = kModeQuest;
  // The table still holds the arcade levels here, so the failed load has to clear them and not
  // just return 0.
  EXPECT_EQ(LoadLevelList(), 0);
  const LevelRecord defaults = Defaults();
  EXPECT_EQ(std::memcmp(&LevelTable[1], &defaults, sizeof defaults), 0);
}

}  // namespace
