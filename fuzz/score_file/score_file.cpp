// The input as the score file: loaded, saved and loaded again. A file that loads must survive its
// own save unchanged in what the game holds (profile and high scores).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>

#include "fuzz_support.h"
#include "game/data/high_scores.h"
#include "game/data/player_notices.h"
#include "game/data/profile.h"
#include "game/data/score_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::EnterWorkFolder();
  fuzz::WriteInput(kScoreFileName, data, size);
  if (LoadScoreFile() == 1) {
    auto profile = std::make_unique<ProfileData>(Profile);
    auto scores = std::make_unique<HighScoreEntry[]>(kHighScoreTables * kHighScoreRows);
    std::memcpy(scores.get(), HighScores, sizeof(HighScores));
    if (SaveScoreFile() != 1) std::abort();
    if (LoadScoreFile() != 1) std::abort();
    if (std::memcmp(profile.get(), &Profile, sizeof(Profile)) != 0) std::abort();
    if (std::memcmp(scores.get(), HighScores, sizeof(HighScores)) != 0) std::abort();
  } else {
    SaveScoreFile();
  }
  for (const auto& entry : std::filesystem::directory_iterator(".")) {
    if (entry.path().filename().string().rfind(kScoreFileName, 0) == 0) std::filesystem::remove(entry.path());
  }
  TakePlayerNotices();
  return 0;
}
