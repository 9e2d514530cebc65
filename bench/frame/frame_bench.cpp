// Full-frame benchmark: one 800 by 600 frame of the kind the playing screen draws (background,
// three planes of ice pieces, 50 sprites of which 10 additive, 20 lines of text as glyph cels)
// through Frost::Graphics onto the display's draw surface at 16 and 32 bits, then presented to
// a presenter on SDL's dummy video driver. The time per frame against the 10 ms update period is
// the figure to watch (the goal: at most a tenth of it). Build with -DCMAKE_BUILD_TYPE=Release.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <random>
#include <vector>

#include "bench/bench_fixture.h"
#include "framework/display/dd_image.h"
#include "framework/display/dd_interface.h"
#include "framework/graphics/graphics.h"
#include "platform/ddraw/presenter.h"
#include "tests/support/presenter_window.h"

namespace {

// Pixels of random colours (white when `white`) with the alpha that alphaAt(x, y) gives.
std::vector<uint32_t> Pixels(int w, int h, bool white, auto alphaAt) {
  std::vector<uint32_t> p(static_cast<size_t>(w * h));
  std::mt19937 random(static_cast<uint32_t>(w * 31 + h));
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      p[static_cast<size_t>(y * w + x)] = alphaAt(x, y) << 24 | (white ? 0xFFFFFF : random() & 0xFFFFFF);
    }
  }
  return p;
}

// The images of a playing screen and the display they are drawn on.
struct Scene {
  explicit Scene(int bits) : driver(bench::Desktop(bits)), display(&host, &driver) {
    display.Init(nullptr, true);
    background = Make(800, 600, [](int, int) { return 255u; });
    // A strip of 12 piece cels of 32 by 32 with transparent corners (colour-keyed).
    pieces = Make(32, 32 * 12, [](int x, int y) {
      const int cy = y % 32;
      return (x < 3 && cy < 3) || (x > 28 && cy > 28) ? 0u : 255u;
    });
    pieces->SetCelRows(12);
    // 48 by 48 sprites with soft round edges.
    sprite = Make(48, 48, [](int x, int y) {
      const double d = std::hypot(x - 23.5, y - 23.5) / 24;
      return d >= 1 ? 0u : d < 0.7 ? 255u : static_cast<uint32_t>(255 * (1 - d) / 0.3);
    });
    // 64 glyph cels of 16 by 22 with anti-aliased edges, in palette form as fonts keep them.
    glyphs = Make(16 * 64, 22, [](int x, int y) {
      const int gx = x % 16;
      return gx < 2 || gx > 13 || y < 3 ? 0u : (gx == 2 || gx == 13) ? 128u : 255u;
    }, true);
    glyphs->ConvertToPalette();
  }
  template <typename AlphaAt>
  std::unique_ptr<Frost::DDImage> Make(int w, int h, AlphaAt alphaAt, bool white = false) {
    auto image = std::make_unique<Frost::DDImage>(&display);
    image->SetBits(Pixels(w, h, white, alphaAt).data(), w, h);
    return image;
  }

  void DrawFrame() {
    Frost::Graphics g(display.GetScreenImage());
    g.DrawImage(background.get(), 0, 0);
    // Three planes of 7 columns by 15 rows of pieces.
    for (int plane = 0; plane < 3; ++plane) {
      for (int row = 0; row < 15; ++row) {
        for (int column = 0; column < 7; ++column) {
          g.DrawImageCel(pieces.get(), 40 + plane * 250 + column * 32, 60 + row * 32, (row * 7 + column) % 12);
        }
      }
    }
    for (int i = 0; i < 50; ++i) {
      Frost::Graphics s(g);
      s.SetDrawMode(i < 10 ? 1 : 0);
      s.DrawImage(sprite.get(), (i * 97) % 752, (i * 53) % 552);
    }
    for (int line = 0; line < 20; ++line) {
      Frost::Graphics t(g);
      t.SetColorizeImages(true);
      t.SetColor(Color(255, 220, 120));
      for (int c = 0; c < 14; ++c) {
        t.DrawImage(glyphs.get(), 20 + c * 15 + (line % 3) * 200, 10 + line * 28,
                    Rect(((line * 14 + c) % 64) * 16, 0, 16, 22));
      }
    }
  }

  bench::UnregisteredImagesHost host;
  dd::Driver driver;
  Frost::DDInterface display;
  std::unique_ptr<Frost::DDImage> background, pieces, sprite, glyphs;
};

void Draw(benchmark::State& state, int bits) {
  Scene scene(bits);
  for (auto _ : state) {
    scene.DrawFrame();
    benchmark::ClobberMemory();
  }
}

void DrawAndPresent(benchmark::State& state, int bits) {
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  Scene scene(bits);
  dd::Presenter presenter(&scene.driver);
  test_dd::PresenterWindow shown(presenter, "frame benchmark", 800, 600);
  if (!shown.ok) {
    state.SkipWithError(shown.Error().c_str());
    return;
  }
  for (auto _ : state) {
    scene.DrawFrame();
    scene.display.Redraw(nullptr);
    presenter.PresentIfDirty();
  }
}

void BM_Frame565_Draw(benchmark::State& s) { Draw(s, 16); }
void BM_Frame8888_Draw(benchmark::State& s) { Draw(s, 32); }
void BM_Frame565_DrawAndPresent(benchmark::State& s) { DrawAndPresent(s, 16); }
void BM_Frame8888_DrawAndPresent(benchmark::State& s) { DrawAndPresent(s, 32); }

BENCHMARK(BM_Frame565_Draw)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Frame8888_Draw)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Frame565_DrawAndPresent)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Frame8888_DrawAndPresent)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
