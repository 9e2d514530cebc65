// Every sound of the data set's sound table loads through the manager, and the music loop plays.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "sound_fixtures.h"

namespace {

struct SoundRow {
  int id;
  std::string path;
};

// The rows of the sound table: id, recipe, quoted file name without extension.
std::vector<SoundRow> SoundTable() {
  std::vector<SoundRow> rows;
  std::ifstream in(KIVRA_SOUND_TABLE);
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] < '0' || line[0] > '9') continue;
    const size_t open = line.find('"');
    const size_t close = line.rfind('"');
    if (open == std::string::npos || close <= open) continue;
    rows.push_back({std::stoi(line), line.substr(open + 1, close - open - 1)});
  }
  return rows;
}

TEST(DataSetSoundsTest, EverySoundOfTheTableLoadsAndTheMusicLoopPlays) {
  const std::vector<SoundRow> rows = SoundTable();
  ASSERT_GE(rows.size(), 21u);
  ManualSound sound;
  for (const SoundRow& row : rows) {
    EXPECT_TRUE(sound.manager->LoadSoundFile(row.id, std::string(KIVRA_BUILD_DIR) + "/" + row.path)) << row.path;
    EXPECT_GT(sound.manager->DataSize(row.id), 1000u) << row.path;
  }
  Frost::SoundInstance* music = sound.manager->AllocateInstance(250);
  ASSERT_NE(music, nullptr);
  ASSERT_TRUE(music->Play(true, true));
  int peak = 0;
  for (int16_t v : sound.Left(44100)) peak = std::max(peak, std::abs(static_cast<int>(v)));
  EXPECT_GT(peak, 1000);
  EXPECT_TRUE(sound.manager->IsSoundIdPlaying(250));
}

}  // namespace
