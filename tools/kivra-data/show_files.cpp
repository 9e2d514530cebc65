// show-save and show-scores: the values of a saved game and of a score file as "key value" lines.
#include "tools/kivra-data/show_files.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>

#include "game/data/game_state.h"
#include "game/data/profile.h"
#include "game/data/saved_game.h"
#include "game/data/score_file.h"

namespace {

// Reads the file into `target` when it is exactly `size` bytes long.
bool ReadExactly(const char* fileName, void* target, std::streamsize size) {
  std::ifstream in(fileName, std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "Can't open '%s'\n", fileName);
    return false;
  }
  in.read(static_cast<char*>(target), size);
  // A short file fails the count, and a longer one still has a byte to peek at, so just the exact
  // size passes.
  const bool whole = in.gcount() == size && in.peek() == std::char_traits<char>::eof();
  if (!whole) std::fprintf(stderr, "'%s' is not %lld bytes long\n", fileName, static_cast<long long>(size));
  return whole;
}

// A name field of a file need not be terminated.
template <size_t N>
int NameLength(const char (&name)[N]) {
  // Stops at the field's size, so a name filling all N bytes yields N without reading past it. N
  // comes from the array type, which is why callers must pass the array itself.
  return static_cast<int>(strnlen(name, N));
}

}  // namespace

// The file's bytes are read straight into the struct, so its layout is the file format. Just a
// failed read returns 1; a save that fails the checks is still printed, with "offered no" and
// status 0.
int ShowSavedGame(const char* fileName) {
  auto block = std::make_unique<GameStateBlock>();
  if (!ReadExactly(fileName, block.get(), sizeof(GameStateBlock))) return 1;
  const GameStateBlock& g = *block;
  std::printf("mode %s\n", g.GameMode == kModeQuest ? "quest" : g.GameMode == kModeArcade ? "arcade" : "unknown");
  std::printf("level %d\n", g.LevelIndex);
  std::printf("stage %d-%d\n", g.LocationNumber, g.StageNumber);
  std::printf("score %d\n", g.Score);
  // The checks the game makes before it offers the saved game.
  std::printf("offered %s\n", CheckSavedGameBlock(g) && ValidateGameStateBlock(g) ? "yes" : "no");
  return 0;
}

// Size is checked first and the magic second, so a file of the right length but another kind is
// refused before any value is printed.
int ShowScoreFile(const char* fileName) {
  auto file = std::make_unique<ScoreFile>();
  if (!ReadExactly(fileName, file.get(), sizeof(ScoreFile))) return 1;
  const ScoreDataBlock& b = file->block;
  if (std::memcmp(b.magic, kScoreMagic, sizeof(b.magic)) != 0) {
    std::fprintf(stderr, "'%s' is not a score file\n", fileName);
    return 1;
  }
  const ProfileData& p = b.profile;
  std::printf("current-player %d\n", p.currentPlayer);
  for (int i = 0; i < kPlayerCount; ++i) {
    // Unnamed slots are skipped but numbers stay slot indexes: names in slots 0 and 3 print as
    // players 0 and 3.
    if (NameLength(p.playerNames[i]) == 0) continue;
    std::printf("player %d %.*s\n", i, NameLength(p.playerNames[i]), p.playerNames[i]);
    std::printf("highest-level %d %d\n", i, p.highestLevel[i]);
  }
  std::printf("help-at-start %d\n", p.helpAtStart);
  std::printf("new-games %d\n", p.newGames);
  std::printf("games-continued %d\n", p.gamesContinued);
  std::printf("games-ended %d\n", p.gamesEnded);
  std::printf("levels-completed %d\n", p.levelsCompleted);
  std::printf("best-score %d\n", p.bestScore);
  for (int t = 0; t < kHighScoreTables; ++t) {
    for (int r = 0; r < kHighScoreRows; ++r) {
      const HighScoreEntry& e = b.highScores[t][r];
      // A zero score marks a row with nothing to show; the rows after it keep their own table and
      // row numbers.
      if (e.score == 0) continue;
      std::printf("high-score %d %d %d %.*s\n", t, r, e.score, NameLength(e.name), e.name);
    }
  }
  return 0;
}
