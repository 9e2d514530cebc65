// Tuning text: names in any case, comments, limits of a line.
#include "game/logic/tuning_file.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "game/data/cdata.h"
#include "game/data/data_set_names.h"
#include "game/data/game_state.h"
#include "game/logic/tuning.h"
#include "support/temp_dir.h"

namespace {

// Feeds tuning text to ApplyTuningText, or container files to LoadTuningFile, then checks the
// returned result and the fields of Game. The registry and Game are global, so each test starts by
// registering the variables anew, which puts them at their minimums, and ends by emptying the
// registry.
class TuningFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ClearTuningRegistry();
    RegisterTuningVariables();
  }
  void TearDown() override { ClearTuningRegistry(); }
  static int Apply(const std::string& text) { return ApplyTuningText(text.data(), static_cast<int>(text.size())); }
};

TEST_F(TuningFileTest, AppliesLinesInAnyCaseAndSkipsComments) {
  std::string text =
      "ScorePerPiece 50\r\n\r\n"
      "/ScoreMultFactor 9\n"
      "COMMENTBEGIN\n NumLives0 7\n commentbegin\n NumLives0 8\n COMMENTEND\n NumLives0 9\nCOMMENTEND\n"
      "COMMENTEND\n"  // stray: does nothing
      "numlives0 2\n"
      "LEVEL 3\n"
      "UnknownName 4\n"
      "NumBombs0\n"   // no number: sets nothing
      "PieceSizeX 20";  // last line without a newline
  ASSERT_EQ(Apply(text), 1);
  EXPECT_EQ(Game.ScorePerPiece, 50);
  // The line starting with a slash is skipped, so the 2 left by registration stays.
  EXPECT_EQ(Game.ScoreMultFactor, 2);
  EXPECT_EQ(Game.NumLives0, 2);
  EXPECT_EQ(Game.NumBombs0, 0);
  EXPECT_EQ(Game.PieceSizeX, 20.0f);
}

TEST_F(TuningFileTest, ALineOver250CharactersStopsTheReading) {
  // Lines before the long one stay applied; those after it are not reached, so NumLives0 keeps its
  // minimum of 1.
  std::string text = "ScorePerPiece 40\n" + std::string(251, 'x') + "\nNumLives0 5\n";
  EXPECT_EQ(Apply(text), 0);
  EXPECT_EQ(Game.ScorePerPiece, 40);
  EXPECT_EQ(Game.NumLives0, 1);
  // 12 characters up to the space after the 5, plus 238 spaces; the newline is not counted.
  EXPECT_EQ(Apply("NumLives0 5 " + std::string(238, ' ') + "\n"), 1);  // exactly 250
  EXPECT_EQ(Game.NumLives0, 5);
}

TEST_F(TuningFileTest, LoadsThePrimaryFileElseTheFallback) {
  TempWorkDir dir;
  std::ofstream("fallback.txt") << "ScorePerPiece 11\n";
  std::ofstream("primary.txt") << "ScorePerPiece 22\n";
  ASSERT_TRUE(WriteCdataFile("fallback.txt", "__KIVRA.DAC", kCdataKeyTuningFile, false));
  // The third name is tried before the fourth; KIVRA_0.DAC does not exist yet, so the fallback's
  // 11 is read.
  SetDataSetNames(nullptr, nullptr, "KIVRA_0.DAC", "__KIVRA.DAC");
  EXPECT_EQ(LoadTuningFile(), 1);
  EXPECT_EQ(Game.ScorePerPiece, 11);
  ASSERT_TRUE(WriteCdataFile("primary.txt", "KIVRA_0.DAC", kCdataKeyTuningFile, true));
  EXPECT_EQ(LoadTuningFile(), 1);
  EXPECT_EQ(Game.ScorePerPiece, 22);
  SetDataSetNames(nullptr, nullptr, "MISSING.DAC", "primary.txt");  // a plain file is no container
  EXPECT_EQ(LoadTuningFile(), 0);
  EXPECT_EQ(Game.ScorePerPiece, 22);
  // The names are global and would otherwise carry over into later tests.
  SetDataSetNames(nullptr, nullptr, "__KIVRA.DAC", "__KIVRA.DAC");
}

}  // namespace
