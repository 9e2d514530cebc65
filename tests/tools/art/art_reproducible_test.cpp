// The art is reproducible: the generator run again gives files byte for byte like the build's.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "art_files.h"
#include "support/temp_dir.h"

namespace {

std::vector<char> Bytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<char>(std::istreambuf_iterator<char>(in), {});
}

int RunGenerator(const std::string& arguments) {
  const std::string command = std::string("ASAN_OPTIONS=detect_leaks=0 '") + KIVRA_ART_TOOL + "' " + arguments;
  return std::system(command.c_str());
}

// Every file below `fresh` equals the one at the same place below `built`.
void ExpectSameFiles(const std::filesystem::path& fresh, const std::filesystem::path& built) {
  int files = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(fresh)) {
    if (!entry.is_regular_file()) continue;
    const auto relative = std::filesystem::relative(entry.path(), fresh);
    EXPECT_EQ(Bytes(entry.path()), Bytes(built / relative)) << relative;
    ++files;
  }
  EXPECT_GT(files, 0);
}

TEST(ArtReproducible, SameSourcesGiveTheSameBytes) {
  TempWorkDir dir;
  const std::string out = dir.path().string();
  const std::string tables = KIVRA_ART_TABLES;
  // A quarter of the images (one of the build's runs), every font, sound and the music loop.
  ASSERT_EQ(RunGenerator("images '" + tables + "/images.txt' '" + out + "/stage' 1 4"), 0);
  ASSERT_EQ(RunGenerator("fonts '" + tables + "/fonts.txt' '" + out + "/stage'"), 0);
  ASSERT_EQ(RunGenerator("sounds '" + tables + "/sounds.txt' '" + out + "/loose'"), 0);
  ASSERT_EQ(RunGenerator("music '" + out + "/loose/waves/Radoverur.ogg'"), 0);
  ExpectSameFiles(dir.path() / "stage", StagePath(""));
  ExpectSameFiles(dir.path() / "loose", BuildPath(""));
}

}  // namespace
