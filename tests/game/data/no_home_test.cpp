// A run with no home to keep its files in (no $HOME, none in the password database, no XDG
// folder): the player is told once that nothing is kept, and no save writes anywhere.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "game/data/game_state.h"
#include "game/data/player_notices.h"
#include "game/data/score_file.h"
#include "game/data/saved_game.h"
#include "support/temp_dir.h"
#include "support/unknown_user.h"

namespace {

bool Holds(const std::string& text, const char* part) { return text.find(part) != std::string::npos; }

TEST(NoHomeTest, ThePlayerIsToldOnceAndNothingIsWritten) {
  TempWorkDir work;
  NoFolderVariables none;
  std::memset(&Game, 0, sizeof(Game));
  Game.GameScreen = kScreenPlaying;
  ResetScoreFile();
  TakePlayerNotices();
  const int code = AsUnknownUser(work.path().string(), [] {
    if (!TellWhatCannotBeKept()) return 1;
    const std::vector<std::string> told = TakePlayerNotices();
    if (told.size() != 1 || !Holds(told[0], "Nothing of this session is kept") || !Holds(told[0], "saved games") ||
        !Holds(told[0], "settings") || !Holds(told[0], "Set HOME")) {
      return 2;
    }
    // The saves fail without a word more: the start told it.
    if (SaveScoreFile() != 0 || SaveGame() != 0 || SaveScoreFile() != 0) return 3;
    if (!TakePlayerNotices().empty()) return 4;
    // A folder for the player files alone leaves only the settings unkept.
    setenv("XDG_DATA_HOME", "/nonexistent", 1);
    if (TellWhatCannotBeKept()) return 5;
    const std::vector<std::string> settings = TakePlayerNotices();
    if (settings.size() != 1 || Holds(settings[0], "saved games") ||
        !Holds(settings[0], "The settings of this session are not kept") ||
        !Holds(settings[0], "Set HOME or XDG_CONFIG_HOME")) {
      return 6;
    }
    return 0;
  });
  if (code == kNoUnknownUser) GTEST_SKIP() << "only root can run a process as a user the password database lacks";
  EXPECT_EQ(code, 0);
  EXPECT_TRUE(std::filesystem::is_empty(work.path()));
}

// With a home, nothing is told.
TEST(NoHomeTest, AHomeKeepsEverything) {
  NoFolderVariables none;
  none.home.Set("/home/player");
  TakePlayerNotices();
  EXPECT_FALSE(TellWhatCannotBeKept());
  EXPECT_TRUE(TakePlayerNotices().empty());
}

}  // namespace
