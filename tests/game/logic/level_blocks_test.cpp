// Level blocks: writing and reading back, picking, and stacking them into a plane.
#include "game/logic/bonus_effects.h"
#include "game/logic/level_blocks.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>

#include "framework/util/game_random.h"
#include "game/data/game_state.h"
#include "game/logic/plane_ops.h"
#include "game/logic/shape_table.h"
#include "support/temp_dir.h"

namespace {

constexpr int kO4 = 144;
constexpr int kFigure0 = 178;  // 3 by 3 special object

// The zero fill leaves the colour weights and their sum at 0 until a test sets them. Height 0 is
// enough for a plane that is only read into, since ReadLevelBlock takes the height from the file.
std::unique_ptr<Plane> NewPlane(int width, int height) {
  auto p = std::make_unique<Plane>();
  std::memset(p.get(), 0, sizeof(Plane));
  p->width = width;
  p->height = height;
  return p;
}

// The tests name their files without a path and count on a directory of their own: BuildFailures
// starts with no AQ01 block at all, although other tests write AQ01.P00. GoogleTest makes a new
// fixture object for each test, so dir is renewed too.
class LevelBlocksTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InitGameTables();
    SetRandomSeed(1234);
    std::memset(&desc, 0, sizeof(desc));
    // Blocks for Q01.PLC are looked up as AQ01.Pnn (plain) and AQ01.Enn (special): an A in front
    // and the extension replaced. Files written by the tests must follow this pattern to be found.
    std::strcpy(desc.fileName, "Q01.PLC");
    desc.width = 8;
    desc.height = 10;
  }

  // A block of `height` rows with an I1 marker in column `column` of its first row.
  void WriteMarkerBlock(const char* name, int height, int column, int colour = 1) {
    auto block = NewPlane(8, height);
    ASSERT_TRUE(PlacePiece(*block, kCellIce, kShapeSingle, colour, column, 0, false, 0, -1));
    ASSERT_TRUE(WriteLevelBlock(name, *block));
  }

  void WriteSpecialBlock(const char* name) {
    auto block = NewPlane(8, 3);
    // The anchor sits on the figure's middle row, so row 1 is the one row where a figure three
    // rows high fits a three-row block.
    ASSERT_TRUE(PlacePiece(*block, kCellSpecial, kFigure0, 0, 4, 1, false, 0, -1));
    ASSERT_TRUE(WriteLevelBlock(name, *block));
  }

  TempWorkDir dir;
  PlaneDescription desc;
};

TEST_F(LevelBlocksTest, RoundTripKeepsEveryPiece) {
  auto block = NewPlane(10, 12);
  // The bonus flag 1 must come back from the file, but the kind 5 must not: the loop below expects
  // -1.
  ASSERT_TRUE(PlacePiece(*block, kCellIce, 0, 2, 4, 3, false, 1, 5));
  ASSERT_TRUE(PlacePiece(*block, kCellIce, kO4, 4, 1, 9, false, 0, -1));
  ASSERT_TRUE(PlacePiece(*block, kCellSpecial, kFigure0, 0, 7, 9, false, 0, -1));
  ASSERT_TRUE(WriteLevelBlock("AQ01.P00", *block));
  EXPECT_EQ(CountPlanePieces(*block), 3);

  auto read = NewPlane(10, 0);
  ASSERT_EQ(ReadLevelBlock("AQ01.P00", *read, false), 1);
  EXPECT_EQ(read->height, 12);
  // Comparing all 120 cells, not just the three anchors, also covers the other cells of each piece
  // and the empty ones.
  for (int r = 0; r < 12; ++r) {
    for (int c = 0; c < 10; ++c) {
      const PlaneCell& a = block->cells[r][c];
      const PlaneCell& b = read->cells[r][c];
      EXPECT_EQ(a.kind, b.kind);
      EXPECT_EQ(a.shape, b.shape);
      EXPECT_EQ(a.colour, b.colour);
      EXPECT_EQ(a.bonus, b.bonus);
      EXPECT_EQ(a.anchor, b.anchor);
      EXPECT_EQ(a.key, b.key);
      if (b.kind != kCellEmpty) {
        EXPECT_EQ(b.bonusKind, -1);  // bonus kinds are chosen in play
      }
    }
  }
}

// Writes a header and `records` raw records.
void WriteRawBlock(const char* name, LevelBlockHeader header, const LevelBlockRecord* records, int records_n) {
  // Writing the structs directly, without WriteLevelBlock, lets the header contradict the records.
  // Binary mode keeps the bytes exact; text mode on Windows would turn a byte of value 10 into
  // two.
  std::FILE* f = std::fopen(name, "wb");
  ASSERT_NE(f, nullptr);
  std::fwrite(&header, sizeof(header), 1, f);
  std::fwrite(records, sizeof(LevelBlockRecord), static_cast<size_t>(records_n), f);
  std::fclose(f);
}

TEST_F(LevelBlocksTest, DamagedBlocksAreRefused) {
  LevelBlockHeader good{};
  std::memcpy(good.magic, "ALEVEL", 6);
  good.version = 256;
  good.width = 8;
  // Rows 0 to 3 and columns 0 to 7 are valid, so the cases with row 4 and column 8 test the first
  // value past each edge.
  good.height = 4;
  good.recordCount = 1;
  LevelBlockRecord piece{1, 1, 1, kShapeSingle, 0, 0, 0};

  // Each case breaks one rule, so a refusal has one cause. Height 0 therefore also drops the
  // record count to 0, or the record would lie outside the block as well. In the last case the
  // anchor is inside the block and another cell of the shape is not, so checking the anchor alone
  // would not be enough.
  struct Case {
    const char* what;
    void (*change)(LevelBlockHeader&, LevelBlockRecord&);
  } cases[] = {
      {"magic", [](LevelBlockHeader& h, LevelBlockRecord&) { h.magic[0] = 'B'; }},
      {"version", [](LevelBlockHeader& h, LevelBlockRecord&) { h.version = 255; }},
      {"width 16", [](LevelBlockHeader& h, LevelBlockRecord&) { h.width = 16; }},
      {"height 0", [](LevelBlockHeader& h, LevelBlockRecord&) { h.height = 0, h.recordCount = 0; }},
      {"height 512", [](LevelBlockHeader& h, LevelBlockRecord&) { h.height = 512; }},
      {"negative height", [](LevelBlockHeader& h, LevelBlockRecord&) { h.height = -3; }},
      {"more records than stored", [](LevelBlockHeader& h, LevelBlockRecord&) { h.recordCount = 2; }},
      {"row outside", [](LevelBlockHeader&, LevelBlockRecord& r) { r.row = 4; }},
      {"column outside", [](LevelBlockHeader&, LevelBlockRecord& r) { r.column = 8; }},
      {"negative row", [](LevelBlockHeader&, LevelBlockRecord& r) { r.row = -1; }},
      {"shape", [](LevelBlockHeader&, LevelBlockRecord& r) { r.shape = 300; }},
      {"kind", [](LevelBlockHeader&, LevelBlockRecord& r) { r.kind = 0; }},
      {"piece past the wall", [](LevelBlockHeader&, LevelBlockRecord& r) { r.shape = 0, r.column = 0; }},
  };
  auto plane = NewPlane(8, 0);
  // The unchanged block must load first; otherwise the refusals below could come from a mistake in
  // the common data.
  WriteRawBlock("AGOOD.P00", good, &piece, 1);
  ASSERT_EQ(ReadLevelBlock("AGOOD.P00", *plane, false), 1);
  for (const Case& c : cases) {
    // Fresh copies keep one case's damage out of the next.
    LevelBlockHeader h = good;
    LevelBlockRecord r = piece;
    c.change(h, r);
    WriteRawBlock("ABAD.P00", h, &r, 1);
    EXPECT_EQ(ReadLevelBlock("ABAD.P00", *plane, false), 0) << c.what;
  }
  // This file ends right after the magic, before the header is complete.
  std::FILE* f = std::fopen("ASHORT.P00", "wb");
  std::fwrite("ALEVEL", 1, 6, f);
  std::fclose(f);
  EXPECT_EQ(ReadLevelBlock("ASHORT.P00", *plane, false), 0);
  EXPECT_EQ(ReadLevelBlock("AMISSING.P00", *plane, false), 0);
}

TEST_F(LevelBlocksTest, BuildStacksPlainSpecialThenPlainBlocks) {
  // With one file of each kind, the random choice of a block has a single possible result.
  WriteMarkerBlock("AQ01.P00", 4, 0);
  WriteSpecialBlock("AQ01.E00");
  auto plane = NewPlane(8, 10);
  ASSERT_EQ(BuildPlaneFromBlocks(desc, *plane, false), 1);
  // 4 rows plain, 3 rows special, then plain blocks until at least 10 + 4 rows: 4 + 3 + 4 + 4 = 15.
  EXPECT_EQ(plane->height, 15);
  EXPECT_EQ(plane->startHeight, 15);
  EXPECT_EQ(plane->cells[0][0].shape, kShapeSingle);
  // The figure's anchor moves from row 1 of its block to row 4 + 1 = 5 of the plane.
  EXPECT_EQ(plane->cells[5][4].kind, kCellSpecial);
  EXPECT_EQ(plane->cells[5][4].shape, kFigure0);
  EXPECT_EQ(plane->cells[7][0].shape, kShapeSingle);
  EXPECT_EQ(plane->cells[11][0].shape, kShapeSingle);
  EXPECT_EQ(CountPlanePieces(*plane), 4);
  // Keys contain the row, so the build has to renew them: this marker was stored with row 0 and
  // now stands on row 4 + 3 + 4 = 11.
  EXPECT_EQ(plane->cells[11][0].key, MakePieceKey(0, 0, 11));
}

TEST_F(LevelBlocksTest, BuildRecoloursAndRepairsColours) {
  WriteMarkerBlock("AQ01.P00", 4, 0, 7);  // colour 7 is no colour of the game
  WriteSpecialBlock("AQ01.E00");
  auto plane = NewPlane(8, 10);
  // All the weight on colour 3 makes the random colour certain.
  plane->colourWeights[3] = 1;
  plane->colourWeightSum = 1;
  ASSERT_EQ(BuildPlaneFromBlocks(desc, *plane, false), 1);
  EXPECT_EQ(plane->cells[0][0].colour, 3);
  EXPECT_EQ(plane->cells[5][4].colour, 0);  // a valid stored colour is kept without the flag
  // With the flag set, even the valid stored colour 0 gives way to a newly drawn one.
  ASSERT_EQ(BuildPlaneFromBlocks(desc, *plane, true), 1);
  EXPECT_EQ(plane->cells[5][4].colour, 3);
}

TEST_F(LevelBlocksTest, BuildFailures) {
  auto plane = NewPlane(8, 10);
  EXPECT_EQ(BuildPlaneFromBlocks(desc, *plane, true), 0);  // no blocks at all
  // A build that fails before it has stacked a block leaves the plane's height as it was.
  EXPECT_EQ(plane->height, 10);
  WriteMarkerBlock("AQ01.P00", 4, 0);
  EXPECT_EQ(BuildPlaneFromBlocks(desc, *plane, true), 0);  // no special block
  WriteSpecialBlock("AQ01.E00");
  // Column 0 of the marker is inside a plane 3 cells wide, but the figure's anchor column 4 is
  // not, so this build fails at its second block.
  auto narrow = NewPlane(3, 10);  // the marker fits, the special object does not
  EXPECT_EQ(BuildPlaneFromBlocks(desc, *narrow, true), 0);
  WriteMarkerBlock("AQ01.P00", 4, 5);
  auto narrower = NewPlane(3, 10);  // now the first block does not fit either
  EXPECT_EQ(BuildPlaneFromBlocks(desc, *narrower, true), 0);
  EXPECT_EQ(narrower->height, 10);
}

TEST_F(LevelBlocksTest, DeepBlocksStopAtTheRowLimit) {
  WriteMarkerBlock("AQ01.P00", 300, 0);
  WriteSpecialBlock("AQ01.E00");
  auto plane = NewPlane(8, 400);
  // The build aims at 400 + 4 rows, but 300 + 3 + 300 = 603 would be too deep. Stopping short of
  // the aim still counts as success.
  ASSERT_EQ(BuildPlaneFromBlocks(desc, *plane, true), 1);
  EXPECT_EQ(plane->height, 303);  // one more 300-row block would pass row 510
}

TEST_F(LevelBlocksTest, HigherBlockNumbersAreFoundWhenTheLowOnesAreMissing) {
  WriteMarkerBlock("AQ01.P03", 2, 5);
  WriteMarkerBlock("AQ01.P42", 2, 6);
  auto plane = NewPlane(8, 0);
  // Both files exist, and the marker in column 5 shows that the lower number, 03, was taken. The
  // gap from 00 to 02 must not end the search.
  ASSERT_EQ(LoadRandomLevelBlock(desc, *plane, false, false), 1);
  EXPECT_EQ(plane->cells[0][5].shape, kShapeSingle);
  std::remove("AQ01.P03");
  ASSERT_EQ(LoadRandomLevelBlock(desc, *plane, false, false), 1);
  EXPECT_EQ(plane->cells[0][6].shape, kShapeSingle);
  // AQ01.P42 is still there, but the last argument asks for a special block, and no .E file
  // exists.
  EXPECT_EQ(LoadRandomLevelBlock(desc, *plane, false, true), 0);
}

TEST_F(LevelBlocksTest, SaveLevelBlockTakesTheFirstFreeNumber) {
  auto block = NewPlane(8, 2);
  ASSERT_TRUE(PlacePiece(*block, kCellIce, kShapeSingle, 0, 0, 0, false, 0, -1));
  EXPECT_EQ(SaveLevelBlock("Q07.PLC", *block, false), 1);
  EXPECT_EQ(SaveLevelBlock("Q07.PLC", *block, false), 1);
  // Special blocks are numbered separately: 00 is free for .E although .P00 and .P01 are taken.
  EXPECT_EQ(SaveLevelBlock("Q07.PLC", *block, true), 1);
  EXPECT_TRUE(std::filesystem::exists("AQ07.P00"));
  EXPECT_TRUE(std::filesystem::exists("AQ07.P01"));
  EXPECT_TRUE(std::filesystem::exists("AQ07.E00"));
  char name[64];
  // A name without an extension is kept whole, and the number is padded to two digits.
  LevelBlockName("NOEXT", 5, false, name, sizeof(name));
  EXPECT_STREQ(name, "ANOEXT.P05");
}

TEST_F(LevelBlocksTest, InitPlaneSpeedFactorsFallBack) {
  // The description's factor comes first, then the tuning value, then a fixed one. A minimum of 0
  // and a maximum of 12 are passed over in the description; a tuning minimum of 0 and a tuning
  // maximum of 0.5 are passed over as well, which leaves 0.1 and 1.5.
  struct Case {
    float descMin, tuningMin, descMax, tuningMax;
    float minSpeed, maxSpeed;
  } cases[] = {
      {0.5f, 0.2f, 2.0f, 3.0f, 0.5f, 2.0f},
      {0.0f, 0.5f, 12.0f, 3.0f, 0.5f, 3.0f},
      {0.0f, 0.0f, 12.0f, 0.5f, 0.1f, 1.5f},
  };
  for (const Case& c : cases) {
    desc.minSpeedFactor = c.descMin;
    desc.maxSpeedFactor = c.descMax;
    // A scroll speed of 1 makes the resulting speeds equal to the factors.
    desc.scrollSpeed = 1.0f;
    Game.MinScrollSpeedFactor = c.tuningMin;
    Game.MaxScrollSpeedFactor = c.tuningMax;
    auto plane = NewPlane(8, 0);
    InitPlane(*plane, desc);
    EXPECT_FLOAT_EQ(plane->minSpeed, c.minSpeed);
    // The plane starts at its minimum speed.
    EXPECT_FLOAT_EQ(plane->speed, c.minSpeed);
    EXPECT_FLOAT_EQ(plane->maxSpeed, c.maxSpeed);
  }
  desc.relScrollPos = 5;
  auto plane = NewPlane(8, 0);
  InitPlane(*plane, desc);
  // SetInitialScroll works from the plane's height, so the height must be final before the call: 5
  // - 40 = -35.
  plane->height = 40;
  SetInitialScroll(*plane, desc);
  EXPECT_FLOAT_EQ(plane->scroll, -35.0f);
  EXPECT_FLOAT_EQ(plane->startScroll, -35.0f);
}

}  // namespace
