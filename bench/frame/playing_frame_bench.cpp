// Full-frame benchmark of the real playing screen: the data set's images and fonts loaded by the
// game's application object, the first three-plane Quest level (level 43) started by the headless
// player, its sprite pool topped up to 50 live sprites (10 additive, 10 rotated and scaled, some
// colourised) and its flying-text pool to 20 texts (5 additive), and the playing screen drawn
// (background, planes with their overlays, theme overlay, volcano, houses, counters, stock panel,
// flying texts and sprites) onto the display's draw surface at 16 and 32 bits in 2D, through the
// Direct3D renderer on the software device in 3D (each frame presented, PlayingFrame3D; or only its
// scene ended and nothing presented, as the 2D frame is, PlayingFrame3DScene), and into a plain
// memory image. A few frames are drawn before the timing starts, so that caches (display colours,
// runs, textures) are made outside it. Run from the build folder, where KIVRA.DAT lies; build with
// -DCMAKE_BUILD_TYPE=Release. The run keeps its settings and player files to itself (RunSettings).
// KIVRA_BENCH_WARM_UP_FRAMES sets the frames drawn before timing (5 by default): with
// --benchmark_min_time=0 a run draws that many and one more, so the instructions of two runs under
// callgrind differ by the steady frames between them. The composed benchmarks make frames as the
// game does (a step, the widget manager's draw pass, the present) for the help screen and the
// playing screen, in 2D at 32 bits and in 3D.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "bench/bench_fixture.h"
#include "framework/app/dd_app_display.h"
#include "framework/graphics/graphics.h"
#include "framework/graphics/memory_image.h"
#include "framework/pack/pack_file.h"
#include "framework/widgets/widget_manager.h"
#include "game/data/game_state.h"
#include "game/interface/sprites.h"
#include "game/logic/flying_texts.h"
#include "game/presentation/game_app.h"
#include "platform/win/user_folders.h"
#include "support/playing_screen.h"
#include "support/screen_widgets.h"
#include "support/temp_dir.h"

namespace {

constexpr int kLevel = 43;
constexpr int kFramesInPlay = 150;
constexpr int kSprites = 50;
constexpr int kTexts = 20;
constexpr int kWarmUpFrames = 5;

int WarmUpFrames() {
  const char* value = std::getenv("KIVRA_BENCH_WARM_UP_FRAMES");
  return value != nullptr && *value != 0 ? std::atoi(value) : kWarmUpFrames;
}

// k3DScene: the 3D frame with its scene ended and nothing presented, as the 2D frame is drawn and not
// presented; k3D presents each frame as well.
enum class Mode { k2D, k3D, k3DScene, kMemory };

// A started level; nullptr (with the reason in `error`) when it could not be set up.
std::unique_ptr<PlayingScreen> StartScene(int bits, Mode mode, std::string* error) {
  std::function<Frost::AppDisplay*(Frost::AppBase&)> newDisplay;
  if (mode != Mode::kMemory) {
    newDisplay = [bits, mode](Frost::AppBase& app) {
      auto* display = new Frost::DDAppDisplay(app, bench::Desktop(bits));
      display->Set3D(mode == Mode::k3D || mode == Mode::k3DScene);
      display->Init(nullptr, true);
      return display;
    };
  }
  auto scene = std::make_unique<PlayingScreen>(newDisplay);
  if (!scene->Load(error) || !scene->StartQuestLevel(kLevel, kFramesInPlay, error)) return nullptr;
  if ((mode == Mode::k3D || mode == Mode::k3DScene) && !scene->app().display->Is3D()) {
    *error = "the display did not stay in 3D";
    return nullptr;
  }
  return scene;
}

// Tops the pools up to the frame's counts with long-lived sprites and texts of the kinds the game
// spawns (the frame is drawn without the game step, so they stay as they are).
void FillPools() {
  int live = CountActiveSprites();
  static const int kImages[] = {80, 100, 113};
  for (int i = 0; live < kSprites && i < 4 * kSprites; ++i) {
    SpriteAnimation animation = OneShotAnimation(1000.0f);
    const bool rotated = i % 5 == 1;
    if (rotated) {
      animation.rotationStart = 0.3f * static_cast<float>(i);
      animation.scaleStart = 1.25f;
    }
    const bool additive = i % 5 == 2;
    const bool tinted = i % 5 == 3;
    const float x = static_cast<float>(40 + (i * 97) % 720);
    const float y = static_cast<float>(40 + (i * 53) % 520);
    live += SpawnSprite(&animation, kImages[i % 3], x, y, 0.0f, 0.0f, 255, tinted ? 160 : 255, tinted ? 96 : 255,
                        additive ? 1 : 0, 0.0f);
  }
  int texts = 0;
  for (const FlyingText& t : FlyingTextPool) texts += t.active != 0;
  static const char* const kWords[] = {"+1250", "COMBO x3", "+80", "GREAT!", "+400"};
  for (int i = 0; texts < kTexts && i < kFlyingTextPoolSize; ++i) {
    const float x = static_cast<float>(100 + (i * 131) % 600);
    const float y = static_cast<float>(80 + (i * 71) % 440);
    texts += SpawnFlyingText(i % 3, kWords[i % 5], 1000.0f, x, y, 0.0f, 0.0f, 255, 200 + i, 90 + 5 * i,
                             i % 2 == 0 ? 1.0f : 0.7f, 0.0f, 0, 0, 0, i % 4 == 0 ? 1 : 0, 0.0f);
  }
}

// Runs `use` on a started level, in a folder of its own that takes the scene's player files; false
// (with the reason in `error`) when the level could not be set up.
bool WithScene(int bits, Mode mode, std::string* error, const std::function<void(PlayingScreen&)>& use) {
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  const std::string archive = (std::filesystem::current_path() / "KIVRA.DAT").string();
  TempWorkDir dir;
  std::filesystem::create_directory("data");
  if (MountPackFile(archive.c_str()) == 0) {
    *error = "cannot mount " + archive;
    return false;
  }
  bool started = false;
  {
    std::unique_ptr<PlayingScreen> scene = StartScene(bits, mode, error);
    if (scene != nullptr) {
      started = true;
      use(*scene);
    }
  }
  UnmountPackFile(archive.c_str());
  return started;
}

void DrawPlaying(benchmark::State& state, int bits, Mode mode) {
  std::string error;
  const bool started = WithScene(bits, mode, &error, [&](PlayingScreen& scene) {
    FillPools();
    Frost::MemoryImage memory(nullptr);
    memory.Create(800, 600);
    Frost::AppDisplay* display = scene.app().display;
    Frost::Image* target = mode != Mode::kMemory ? display->ScreenImage() : &memory;
    auto frame = [&] {
      Frost::Graphics g(target);
      scene.Draw(&g);
      if (mode == Mode::k3D) display->Redraw(nullptr);
      if (mode == Mode::k3DScene) static_cast<Frost::DDAppDisplay*>(display)->Device().GetD3D()->EndFrame();
      benchmark::ClobberMemory();
    };
    const int warmUpFrames = WarmUpFrames();
    for (int i = 0; i < warmUpFrames; ++i) frame();
    for (auto _ : state) frame();
    int texts = 0;
    for (const FlyingText& t : FlyingTextPool) texts += t.active != 0;
    state.counters["level"] = Game.LevelIndex;
    state.counters["sprites"] = CountActiveSprites();
    state.counters["texts"] = texts;
  });
  if (!started) state.SkipWithError(error.c_str());
}

// Frames as the game makes them: one game step (the help screen's tutorial, 10 ms; the playing
// screen's game, 40 ms, without the benchmark's extra sprites), then the widget manager's draw pass
// (recorded, composed only where the screen changes) and the present.
void ComposedFrames(benchmark::State& state, Mode mode, bool help) {
  std::string error;
  const bool started = WithScene(32, mode, &error, [&](PlayingScreen& scene) {
    if (help) scene.OpenHelp();
    Frost::AppDisplay* display = scene.app().display;
    DisplayWidgetHost host(display);
    Frost::WidgetManager manager(&host);
    ScreenWidget widget;
    widget.draw = [&](Frost::Graphics* g) { help ? scene.DrawHelp(g) : scene.Draw(g); };
    manager.SetScreenSize(800, 600);
    manager.SetScreenImage(display->ScreenImage());
    manager.AddWidget(&widget);
    auto frame = [&] {
      if (help) {
        scene.StepHelp(10.0);
      } else {
        scene.Step();
      }
      manager.UpdateAll();
      manager.DrawDirty();
      display->Redraw(nullptr);
    };
    const int warmUpFrames = WarmUpFrames();
    for (int i = 0; i < warmUpFrames; ++i) frame();
    for (auto _ : state) frame();
    state.counters["composed"] = static_cast<double>(manager.FramesComposed());
    state.counters["unchanged"] = static_cast<double>(manager.FramesUnchanged());
    manager.RemoveWidget(&widget);
  });
  if (!started) state.SkipWithError(error.c_str());
}

// The run's own settings, in a registry of its own that goes at the end: no scene reads or writes
// the user's. The 3D capability test's first results in a registry are new, and a display that
// gets new results with a warning leaves 3D, so the test runs once before the benchmarks (in a 2D
// scene): every 3D scene then stays in 3D, whichever runs first (repetitions in random order,
// --benchmark_enable_random_interleaving, and a failed one among them, which the benchmark library
// refuses with an abort).
class RunSettings {
 public:
  RunSettings() {
    std::string pattern = (std::filesystem::temp_directory_path() / "kivra-bench-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) return;
    folder_ = pattern;
    setenv("KIVRA_REGISTRY", (folder_ / "registry").c_str(), 1);
    std::string error;
    WithScene(16, Mode::k2D, &error, [](PlayingScreen&) {});
  }
  ~RunSettings() {
    std::error_code ignored;
    if (!folder_.empty()) std::filesystem::remove_all(folder_, ignored);
  }
  RunSettings(const RunSettings&) = delete;
  RunSettings& operator=(const RunSettings&) = delete;

 private:
  std::filesystem::path folder_;
};

void BM_PlayingFrame565(benchmark::State& s) { DrawPlaying(s, 16, Mode::k2D); }
void BM_PlayingFrame8888(benchmark::State& s) { DrawPlaying(s, 32, Mode::k2D); }
void BM_PlayingFrame3D565(benchmark::State& s) { DrawPlaying(s, 16, Mode::k3D); }
void BM_PlayingFrame3D8888(benchmark::State& s) { DrawPlaying(s, 32, Mode::k3D); }
void BM_PlayingFrame3DScene565(benchmark::State& s) { DrawPlaying(s, 16, Mode::k3DScene); }
void BM_PlayingFrame3DScene8888(benchmark::State& s) { DrawPlaying(s, 32, Mode::k3DScene); }
void BM_PlayingFrameMemory(benchmark::State& s) { DrawPlaying(s, 0, Mode::kMemory); }
void BM_ComposedHelp(benchmark::State& s) { ComposedFrames(s, Mode::k2D, true); }
void BM_ComposedHelp3D(benchmark::State& s) { ComposedFrames(s, Mode::k3D, true); }
void BM_ComposedPlaying(benchmark::State& s) { ComposedFrames(s, Mode::k2D, false); }
void BM_ComposedPlaying3D(benchmark::State& s) { ComposedFrames(s, Mode::k3D, false); }

// Each with the fastest repetition among its aggregates (--benchmark_repetitions=N; the fastest is
// the figure least disturbed by other work on the machine).
BENCHMARK(BM_PlayingFrame565)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", bench::Least);
BENCHMARK(BM_PlayingFrame8888)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", bench::Least);
BENCHMARK(BM_PlayingFrame3D565)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", bench::Least);
BENCHMARK(BM_PlayingFrame3D8888)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", bench::Least);
BENCHMARK(BM_PlayingFrame3DScene565)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", bench::Least);
BENCHMARK(BM_PlayingFrame3DScene8888)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", bench::Least);
BENCHMARK(BM_PlayingFrameMemory)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", bench::Least);
BENCHMARK(BM_ComposedHelp)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", bench::Least);
BENCHMARK(BM_ComposedHelp3D)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", bench::Least);
BENCHMARK(BM_ComposedPlaying)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", bench::Least);
BENCHMARK(BM_ComposedPlaying3D)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", bench::Least);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  // Player files go to each scene's own folder.
  win::SetUserDataFolder(".");
  const RunSettings settings;
  bench::SummaryReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf("\nPlaying frame of level %d, %d sprites, %d texts (wall ms per frame)\n", kLevel, kSprites, kTexts);
  std::printf("%-24s %10s %10s %10s\n", "frame", "median ms", "fastest ms", "cpu ms");
  for (const char* name :
       {"PlayingFrame565", "PlayingFrame8888", "PlayingFrame3D565", "PlayingFrame3D8888", "PlayingFrame3DScene565",
        "PlayingFrame3DScene8888", "PlayingFrameMemory",
        "ComposedHelp", "ComposedHelp3D", "ComposedPlaying", "ComposedPlaying3D"}) {
    const bench::Figures& wall = reporter.WallMs(name);
    if (wall.Empty()) continue;
    std::printf("%-24s %10.3f %10.3f %10.3f\n", name, wall.Median(), wall.Least(), reporter.CpuMs(name).Median());
  }
  benchmark::Shutdown();
  return 0;
}
