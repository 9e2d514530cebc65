// The playing screen of a Quest level drawn from the real data set (KIVRA.DAT of the build), at fixed
// clocks and seeds, compared pixel for pixel with the image kept in golden/. After a deliberate
// change of the drawing or the art, KIVRA_REWRITE_GOLDEN=1 writes the image anew.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "framework/graphics/graphics.h"
#include "framework/graphics/memory_image.h"
#include "framework/pack/pack_file.h"
#include "game/data/data_set_names.h"
#include "game/logic/game_flow.h"
#include "support/golden_image.h"
#include "support/playing_screen.h"
#include "support/temp_dir.h"

namespace {

constexpr int kLevel = 3;        // location 1, stage 3: the first location's theme
constexpr int kFramesInPlay = 150;  // 6 seconds: the avalanche well on screen

TEST(PlayingScreenGoldenTest, QuestLevelMatchesTheKeptImage) {
  TempWorkDir dir;
  std::filesystem::create_directory("data");
  ASSERT_NE(MountPackFile(KIVRA_DATA_ARCHIVE), 0) << KIVRA_DATA_ARCHIVE;
  {
    PlayingScreen scene;
    std::string error;
    ASSERT_TRUE(scene.Load(&error)) << error;
    ASSERT_TRUE(scene.StartQuestLevel(kLevel, kFramesInPlay, &error)) << error;
    Frost::MemoryImage screen(nullptr);
    screen.Create(800, 600);
    uint32_t* bits = screen.GetBits();
    for (int i = 0; i < 800 * 600; ++i) bits[i] = 0xFF000000u;
    Frost::Graphics g(&screen);
    scene.Draw(&g);
    EXPECT_EQ(CompareWithGolden(screen.GetBits(), 800, 600, KIVRA_GOLDEN_DIR "/playing_quest_1_3.png"), "");
  }
  UnmountPackFile(KIVRA_DATA_ARCHIVE);
  DataSetValue = -1;
  SetDataSetNames("__QUEST.SCC", "__ARCADE.SCC", "__KIVRA.DAC", "__KIVRA.DAC");
}

}  // namespace
