// Frames per second of the frame step on the first three-plane Quest level of the built data set,
// with the avalanche running alone and with the headless player matching pairs between frames. The
// rate is per wall second (the benchmarks use real time), as a player would see it.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "framework/pack/pack_file.h"
#include "game/data/game_state.h"
#include "game/data/level_list.h"
#include "game/logic/frame_step.h"
#include "platform/win/clock.h"
#include "support/autoplayer.h"
#include "support/temp_dir.h"

namespace {

constexpr double kFrameMs = 20.0;
constexpr int kIntroFrames = 1000;

// The data set mounted once, in a folder of its own for the saved games.
struct DataSet {
  DataSet() {
    std::filesystem::create_directory(dir.path() / "data");
    mounted = MountPackFile(KIVRA_DATA_ARCHIVE) != 0;
  }
  TempWorkDir dir;
  bool mounted = false;
};

DataSet& SharedDataSet() {
  static DataSet dataSet;
  return dataSet;
}

// The first Quest level with three planes; 0 when the list has none.
int FirstThreePlaneLevel() {
  for (int level = 1; level < LevelCount && level < kLevelTableSize; ++level) {
    int planes = 0;
    for (const PlaneDescription& d : LevelTable[level].planes) planes += d.width > 0 && d.height > 0;
    if (planes == 3) return level;
  }
  return 0;
}

// A fresh game at the three-plane level, past its intro; false (with the state's error set) when
// it cannot be had.
bool StartThreePlaneLevel(benchmark::State& state, Autoplayer& player, int* level) {
  if (!SharedDataSet().mounted) {
    state.SkipWithError("cannot mount " KIVRA_DATA_ARCHIVE);
    return false;
  }
  Autoplayer::PrepareFreshGame(4711);
  Game.GameMode = kModeQuest;
  LoadLevelList();
  *level = FirstThreePlaneLevel();
  if (*level == 0 || !player.StartGameAt(kModeQuest, *level) ||
      !player.StepUntil([] { return Autoplayer::LevelInPlay(); }, kIntroFrames)) {
    state.SkipWithError("no three-plane level starts");
    return false;
  }
  return true;
}

// Runs `frame` once per iteration; a level that has ended is started again outside the timing.
template <typename Frame>
void RunFrames(benchmark::State& state, Autoplayer& player, Frame&& frame) {
  int level = 0;
  if (!StartThreePlaneLevel(state, player, &level)) return;
  int restarts = 0;
  for (auto _ : state) {
    frame();
    if (!Autoplayer::LevelInPlay()) {
      state.PauseTiming();
      ++restarts;
      if (!StartThreePlaneLevel(state, player, &level)) break;
      state.ResumeTiming();
    }
  }
  state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["level"] = level;
  state.counters["restarts"] = restarts;
}

// The avalanche alone: the frame step with no input.
void BM_FrameStepThreePlanes(benchmark::State& state) {
  AutoplayOptions options;
  options.frameMs = kFrameMs;
  Autoplayer player(options);
  RunFrames(state, player, [] {
    win::AdvanceManualClockMs(kFrameMs);
    UpdateGameFrame();
  });
}
BENCHMARK(BM_FrameStepThreePlanes)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The frame step with a player matching pairs: melting, bursts, flying scores (its pair search
// is timed too).
void BM_FrameStepThreePlanesPlayed(benchmark::State& state) {
  AutoplayOptions options;
  options.frameMs = kFrameMs;
  Autoplayer player(options);
  RunFrames(state, player, [&player] { player.Step(); });
}
BENCHMARK(BM_FrameStepThreePlanesPlayed)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
