// A headless player for whole-game tests and benchmarks: it starts games through the flow
// functions, steps the frame clock on the manual clock, and plays the way a quick player would, one
// click every few hundred milliseconds, pressing the pieces where they are drawn. It takes the
// pair that the game's own pair search (FindAnyPair) offers; when that offers none it can take, it
// looks at the rows on screen itself, as a player does (bonus pairs, and pairs within one plane when
// pairs may not span planes). It closes the level results and the
// high scores as a player would, and starts again at the next level after a game over. After each
// game step it runs what drawing the screen changes in the game (bonus kinds chosen as pieces come
// into view, finished planes cleared, scroll delays reset, the wipes' and the map's sprites, the
// volcano's timer), so it plays by the rules of a window.
//
// The caller mounts the data set and works in a folder of its own (the score file and the saved
// games land there). The buttons it presses send their commands to the game's own handler.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/data/plane.h"
#include "game/data/profile.h"

// How one level went.
struct LevelOutcome {
  int32_t mode = 0;
  int32_t level = 0;          // LevelIndex
  int32_t planes = 0;         // planes the level built
  bool completed = false;     // every plane was cleared and the results opened
  bool gameOver = false;      // the last house fell during it
  int32_t frames = 0;         // frames from its start to its results or game over
  int32_t housesLost = 0;
  int32_t clicks = 0;
  int32_t searchMisses = 0;   // moves where the game's pair search offered no pair to take while
                              // the player saw one
  int32_t bonusesFreed = 0;   // bonuses of a piece kind (0..15) that flew from their pieces
  int32_t scoreAtStart = 0;
  int32_t scoreAtEnd = 0;     // score when the results opened (or the game was over)
  int32_t levelPoints = 0;    // LevelPoints and LevelTime at that moment
  int32_t levelTime = 0;
  LevelBestResults bests{};   // the profile's bests of the level after its results
};

struct AutoplayOptions {
  double frameMs = 40.0;      // fake-clock step of one frame
  int clickMinMs = 250;       // game time between two clicks, drawn from this range
  int clickMaxMs = 400;
  int dialogDelayMs = 600;    // time a dialog stays open before the player closes it
  int maxLevelFrames = 20000; // frames one level may take from its start to its end
  uint32_t seed = 1;          // the player's own random choices (click rhythm)
};

struct AutoplayResult {
  std::vector<LevelOutcome> levels;
  int64_t frames = 0;
  std::string error;          // empty when every level ran to its end
};

// Frames for the letters of a menu page to land.
inline constexpr int kMenuSettleFrames = 60;

class Autoplayer {
 public:
  explicit Autoplayer(const AutoplayOptions& options = {});
  ~Autoplayer();
  Autoplayer(const Autoplayer&) = delete;
  Autoplayer& operator=(const Autoplayer&) = delete;

  // A fresh game state over the mounted data set `dataSet` (the command line's value: 0..2 one of
  // the three sets, 3 the default lists and tuning files), with a named player and the game's
  // random generator seeded with `seed`.
  static void PrepareFreshGame(uint32_t seed, int32_t dataSet = 3);

  // Plays levels `first`..`last` (LevelIndex, 1-based) of the mode's list: starts a game from the
  // main menu, plays every level to its results or to game over, and after a game over starts a
  // new game at the next level. Stops after the results of `last`, or at the win screen.
  AutoplayResult PlayLevels(int32_t mode, int first, int last);

  // Starts a game of `mode` at level `level` from the main menu; false when it did not start there.
  bool StartGameAt(int32_t mode, int level);
  // One frame: the clock advances, the player acts, the game steps.
  void Step();
  // Frames until `done` holds, at most `limit`; false when it never did.
  template <typename Done>
  bool StepUntil(Done done, int limit) {
    for (int i = 0; i < limit; ++i) {
      if (done()) return true;
      Step();
    }
    return done();
  }

  // True while the level is in play: built, past its intro and fades, nothing in front of it.
  static bool LevelInPlay();
  // A pair that can be matched now, the one the game's pair search offers or else one the player
  // sees on screen; false when there is none.
  static bool FindPairToClick(PieceKey* keyA, PieceKey* keyB);
  // A screen point whose press reaches the piece; false when none of its cells can be pressed.
  static bool PieceClickPoint(PieceKey key, int* x, int* y);
  int64_t frames() const { return frames_; }
  int32_t clicks() const { return clicks_; }
  int32_t searchMisses() const { return searchMisses_; }

 private:
  void Act();
  void PlayMove();
  bool ClickPiece(PieceKey key);
  void ClickAt(int x, int y);
  void Key(int key);
  // True once a dialog has been open for the dialog delay (then the delay restarts).
  bool DialogWaited(const void* dialog);
  int NextInterval();

  AutoplayOptions options_;
  double nowMs_ = 0.0;
  double nextClickMs_ = 0.0;
  double dialogSinceMs_ = -1.0;
  const void* dialogSeen_ = nullptr;
  PieceKey partner_ = kNoPiece;
  uint32_t rng_;
  int64_t frames_ = 0;
  int32_t clicks_ = 0;
  int32_t searchMisses_ = 0;
};
