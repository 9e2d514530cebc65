// Every save reports a failed write and keeps the old file.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "atomic_file_temp_dir.h"
#include "game/data/game_state.h"
#include "game/data/profile.h"
#include "game/data/saved_game.h"
#include "game/data/score_file.h"
#include "platform/win/atomic_file.h"

namespace {

// Runs `save` in a child whose file size limit (as on a full disk) stops every write after a few
// bytes, and returns what it answered.
int SaveWithWritesCutOff(int (*save)()) {
  pid_t child = fork();
  if (child == 0) {
    signal(SIGXFSZ, SIG_IGN);
    rlimit limit{512, 512};
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(100);
    _exit(save());
  }
  int status = 0;
  if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

struct Saver {
  const char* what;
  int (*save)();
  std::string path;
};

TEST(FailedSaveTest, FailedSaveReportsFailureAndKeepsThePreviousFile) {
  TempWorkDir dir;
  const Saver savers[] = {
      {"raw write",
       [] {
         std::vector<unsigned char> bytes(4096, 7);
         return win::WriteFileAtomically("raw.bin", bytes.data(), bytes.size()) ? 1 : 0;
       },
       "raw.bin"},
      {"score file", [] { return SaveScoreFile(); }, kScoreFileName},
      {"saved game", [] { return SaveGame(); }, "data/quest0.sav"},
  };
  std::memset(&Game, 0, sizeof(Game));
  Game.GameScreen = kScreenPlaying;
  Game.Score = 10;
  ResetScoreFile();
  for (const Saver& saver : savers) {
    SCOPED_TRACE(saver.what);
    ASSERT_EQ(saver.save(), 1);
    const std::vector<unsigned char> before = ReadBytes(saver.path);
    EXPECT_EQ(SaveWithWritesCutOff(saver.save), 0);
    EXPECT_TRUE(ReadBytes(saver.path) == before);
    EXPECT_FALSE(std::filesystem::exists(saver.path + ".tmp"));
  }
}

}  // namespace
