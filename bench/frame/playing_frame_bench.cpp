// Full-frame benchmark of the real playing screen: the data set's images and fonts loaded by the
// game's application object, a Quest level (location 1, stage 3) started by the headless player,
// and its playing screen drawn (background, planes with their overlays, theme overlay, volcano,
// houses, counters, stock panel, flying texts and sprites) onto the display's draw surface at 16
// and 32 bits, and into a plain memory image. Run from the build folder, where KIVRA.DAT lies; build
// with -DCMAKE_BUILD_TYPE=Release. The time per frame against the 10 ms update period is the figure.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "framework/app/dd_app_display.h"
#include "framework/graphics/graphics.h"
#include "framework/graphics/memory_image.h"
#include "game/data/pack_file.h"
#include "game/presentation/game_app.h"
#include "support/playing_screen.h"
#include "support/temp_dir.h"

namespace {

constexpr int kLevel = 3;
constexpr int kFramesInPlay = 150;

// A started level; nullptr (with the reason in `error`) when it could not be set up.
std::unique_ptr<PlayingScreen> StartScene(int bits, std::string* error) {
  std::function<Frost::AppDisplay*(Frost::AppBase&)> newDisplay;
  if (bits != 0) {
    newDisplay = [bits](Frost::AppBase& app) {
      dd::DriverConfig config;
      config.desktopWidth = 800;
      config.desktopHeight = 600;
      config.desktopBits = bits;
      config.refreshHz = 60;
      auto* display = new Frost::DDAppDisplay(app, config);
      display->Init(nullptr, true);
      return display;
    };
  }
  auto scene = std::make_unique<PlayingScreen>(newDisplay);
  if (!scene->Load(error) || !scene->StartQuestLevel(kLevel, kFramesInPlay, error)) return nullptr;
  return scene;
}

void DrawPlaying(benchmark::State& state, int bits) {
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  const std::string archive = (std::filesystem::current_path() / "KIVRA.DAT").string();
  TempWorkDir dir;
  std::filesystem::create_directory("data");
  if (MountPackFile(archive.c_str()) == 0) {
    state.SkipWithError(("cannot mount " + archive).c_str());
    return;
  }
  std::string error;
  {
    std::unique_ptr<PlayingScreen> scene = StartScene(bits, &error);
    if (scene == nullptr) {
      state.SkipWithError(error.c_str());
    } else {
      Frost::MemoryImage memory(nullptr);
      memory.Create(800, 600);
      Frost::Image* target = bits != 0 ? scene->app().display->ScreenImage() : &memory;
      for (auto _ : state) {
        Frost::Graphics g(target);
        scene->Draw(&g);
        benchmark::ClobberMemory();
      }
    }
  }
  UnmountPackFile(archive.c_str());
}

void BM_PlayingFrame565(benchmark::State& s) { DrawPlaying(s, 16); }
void BM_PlayingFrame8888(benchmark::State& s) { DrawPlaying(s, 32); }
void BM_PlayingFrameMemory(benchmark::State& s) { DrawPlaying(s, 0); }

BENCHMARK(BM_PlayingFrame565)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlayingFrame8888)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlayingFrameMemory)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
