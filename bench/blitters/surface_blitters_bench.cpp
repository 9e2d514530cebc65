// Surface blitter benchmark: our blits onto a 16-bit 5-6-5 display surface (the run strategy of
// a sprite with soft edges, the copy of an opaque tile, the additive blit), fast and scalar row
// kernels, side by side with SDL_BlitSurface onto an RGB565 surface and pixman's composite onto
// r5g6b5, on the same source in one process. Build with -DCMAKE_BUILD_TYPE=Release.
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <pixman.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "framework/display/dd_image.h"
#include "framework/display/dd_interface.h"
#include "framework/display/surface_blit_rows.h"

namespace {

constexpr int kSide = 256;
constexpr int kX = 120;
constexpr int kY = 70;

// A ring-shaped sprite: opaque band, soft inner and outer edges, transparent middle and corners.
std::vector<uint32_t> Sprite(bool opaque) {
  std::vector<uint32_t> p(kSide * kSide);
  std::mt19937 random(3);
  const double mid = (kSide - 1) / 2.0;
  for (int y = 0; y < kSide; ++y) {
    for (int x = 0; x < kSide; ++x) {
      const double d = std::hypot(x - mid, y - mid) / mid;
      double a = 0;
      if (d < 1.0) a = d < 0.25 ? 0 : d < 0.35 ? (d - 0.25) / 0.1 : d < 0.8 ? 1 : (1.0 - d) / 0.2;
      auto alpha = static_cast<uint32_t>(a * 255);
      if (opaque) alpha = 255;
      p[static_cast<size_t>(y * kSide + x)] = alpha << 24 | (random() & 0xFFFFFF);
    }
  }
  return p;
}

class Host : public Frost::DisplayHost {
 public:
  Frost::ImageRegistry* GetImageRegistry() override { return nullptr; }
};

// A 16-bit windowed display of 800 by 600 on the stand-in driver.
struct Display16 {
  Display16() : driver(Config()), display(&host, &driver) { display.Init(nullptr, true); }
  static dd::DriverConfig Config() {
    dd::DriverConfig c;
    c.desktopWidth = 800;
    c.desktopHeight = 600;
    c.desktopBits = 16;
    c.refreshHz = 60;
    return c;
  }
  Host host;
  dd::Driver driver;
  Frost::DDInterface display;
};

void SetRate(benchmark::State& state) { state.SetItemsProcessed(state.iterations() * kSide * kSide); }

void Ours(benchmark::State& state, bool opaque, int32_t mode, bool reference) {
  Display16 d;
  Frost::DDImage source(&d.display);
  const std::vector<uint32_t> pixels = Sprite(opaque);
  source.SetBits(pixels.data(), kSide, kSide);
  Frost::DDImage* screen = d.display.GetScreenImage();
  screen->FillRect(Rect(0, 0, 800, 600), Color(40, 90, 160), 0);
  Frost::UseReferenceSurfaceKernels(reference);
  for (auto _ : state) {
    screen->Blt(&source, kX, kY, Rect(0, 0, kSide, kSide), Color::White, mode);
    benchmark::ClobberMemory();
  }
  Frost::UseReferenceSurfaceKernels(false);
  SetRate(state);
}

void BM_Ours565_Over(benchmark::State& s) { Ours(s, false, 0, false); }
void BM_Ours565_Over_Scalar(benchmark::State& s) { Ours(s, false, 0, true); }
void BM_Ours565_Copy(benchmark::State& s) { Ours(s, true, 0, false); }
void BM_Ours565_Copy_Scalar(benchmark::State& s) { Ours(s, true, 0, true); }
void BM_Ours565_Additive(benchmark::State& s) { Ours(s, false, 1, false); }
void BM_Ours565_Additive_Scalar(benchmark::State& s) { Ours(s, false, 1, true); }

void Sdl(benchmark::State& state, bool opaque, SDL_BlendMode blend) {
  const std::vector<uint32_t> pixels = Sprite(opaque);
  SDL_Surface* source = SDL_CreateRGBSurfaceWithFormatFrom(
      const_cast<uint32_t*>(pixels.data()), kSide, kSide, 32, kSide * 4, SDL_PIXELFORMAT_ARGB8888);
  SDL_Surface* dest = SDL_CreateRGBSurfaceWithFormat(0, 800, 600, 16, SDL_PIXELFORMAT_RGB565);
  SDL_FillRect(dest, nullptr, SDL_MapRGB(dest->format, 40, 90, 160));
  SDL_SetSurfaceBlendMode(source, opaque ? SDL_BLENDMODE_NONE : blend);
  for (auto _ : state) {
    SDL_Rect at{kX, kY, kSide, kSide};
    SDL_BlitSurface(source, nullptr, dest, &at);
    benchmark::ClobberMemory();
  }
  SDL_FreeSurface(source);
  SDL_FreeSurface(dest);
  SetRate(state);
}

void BM_Sdl2_565_Over(benchmark::State& s) { Sdl(s, false, SDL_BLENDMODE_BLEND); }
void BM_Sdl2_565_Copy(benchmark::State& s) { Sdl(s, true, SDL_BLENDMODE_NONE); }
void BM_Sdl2_565_Additive(benchmark::State& s) { Sdl(s, false, SDL_BLENDMODE_ADD); }

void Pixman(benchmark::State& state, bool opaque, pixman_op_t op) {
  std::vector<uint32_t> pixels = Sprite(opaque);
  for (uint32_t& p : pixels) {  // pixman composes premultiplied pixels
    const uint32_t a = p >> 24;
    const uint32_t r = ((p >> 16) & 0xFF) * a / 255, g = ((p >> 8) & 0xFF) * a / 255, b = (p & 0xFF) * a / 255;
    p = a << 24 | r << 16 | g << 8 | b;
  }
  std::vector<uint16_t> target(800 * 600, 0x2AD4);
  pixman_image_t* source = pixman_image_create_bits(opaque ? PIXMAN_x8r8g8b8 : PIXMAN_a8r8g8b8, kSide,
                                                    kSide, pixels.data(), kSide * 4);
  pixman_image_t* dest = pixman_image_create_bits(PIXMAN_r5g6b5, 800, 600,
                                                  reinterpret_cast<uint32_t*>(target.data()), 800 * 2);
  for (auto _ : state) {
    pixman_image_composite32(opaque ? PIXMAN_OP_SRC : op, source, nullptr, dest, 0, 0, 0, 0, kX, kY,
                             kSide, kSide);
    benchmark::ClobberMemory();
  }
  pixman_image_unref(source);
  pixman_image_unref(dest);
  SetRate(state);
}

void BM_Pixman_565_Over(benchmark::State& s) { Pixman(s, false, PIXMAN_OP_OVER); }
void BM_Pixman_565_Copy(benchmark::State& s) { Pixman(s, true, PIXMAN_OP_SRC); }
void BM_Pixman_565_Additive(benchmark::State& s) { Pixman(s, false, PIXMAN_OP_ADD); }

BENCHMARK(BM_Ours565_Over);
BENCHMARK(BM_Ours565_Over_Scalar);
BENCHMARK(BM_Sdl2_565_Over);
BENCHMARK(BM_Pixman_565_Over);
BENCHMARK(BM_Ours565_Copy);
BENCHMARK(BM_Ours565_Copy_Scalar);
BENCHMARK(BM_Sdl2_565_Copy);
BENCHMARK(BM_Pixman_565_Copy);
BENCHMARK(BM_Ours565_Additive);
BENCHMARK(BM_Ours565_Additive_Scalar);
BENCHMARK(BM_Sdl2_565_Additive);
BENCHMARK(BM_Pixman_565_Additive);

}  // namespace

BENCHMARK_MAIN();
