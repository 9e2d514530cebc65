// Writes the score file of the present benchmark's player into the user's data folder: one player,
// "Bench", whose Quest map is open up to level LEVEL (the playing-frame goal is level 43's scene),
// then prints where that level's point is on the map ("X Y", in the 800x600 picture).
//
// Usage: bench_present_player LEVEL
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "game/data/profile.h"
#include "game/data/score_file.h"
#include "game/logic/level_map.h"

int main(int argc, char** argv) {
  const int level = argc == 2 ? std::atoi(argv[1]) : 0;
  if (level < 1 || level > CountLevelMapPoints()) {
    std::fprintf(stderr, "usage: bench_present_player LEVEL (1..%d)\n", CountLevelMapPoints());
    return 2;
  }
  ResetScoreFile();
  std::snprintf(Profile.playerNames[0], kNameSize, "%s", "Bench");
  Profile.currentPlayer = 0;
  Profile.highestLevel[0] = level;
  if (!SaveScoreFile()) {
    std::fprintf(stderr, "bench_present_player: the score file %s could not be written\n", ScoreFilePath().c_str());
    return 1;
  }
  std::printf("%d %d\n", LevelMapPoints[level - 1].x, LevelMapPoints[level - 1].y);
  return 0;
}
