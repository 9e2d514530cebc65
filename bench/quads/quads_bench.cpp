// The 3D device's quads drawn by the framework's kernels (the renderer's back end) and by the
// software rasterizer, one after the other in one process, on the same 800 by 600 target of 16
// and 32 bits: a 128 by 128 disc with a soft rim drawn whole (plain, tinted, additive), and
// rotated and scaled with bilinear sampling; 20 sprites a frame. Build with
// -DCMAKE_BUILD_TYPE=Release.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <random>

#include "bench/bench_fixture.h"
#include "framework/d3d/quad_backend.h"
#include "platform/d3d/device.h"
#include "platform/ddraw/direct_draw.h"
#include "platform/ddraw/pixel_format.h"

namespace {

// The disc fills the texture, so its radius is 64 texels, and Frame uses the same half side for
// its corner offsets: one texel covers one pixel at scale 1.
constexpr int kSide = 128;
constexpr int kSprites = 20;

enum Kind { kPlain, kTinted, kAdditive, kRotated };

// Owns the device, the target and the texture that a benchmark draws with. The members start as
// null and are filled by the constructor; the driver is declared first, so it is destroyed last,
// after the destructor has released what was made through it.
struct Scene {
  explicit Scene(int bits) : driver(bench::Desktop(bits)) {
    void* created = nullptr;
    driver.DirectDrawCreateEx(nullptr, &created, dd::IID_IDirectDraw7, nullptr);
    directDraw = static_cast<dd::DirectDraw*>(created);
    target = Make(800, 600, dd::DDSCAPS_OFFSCREENPLAIN | dd::DDSCAPS_3DDEVICE,
                  bits == 16 ? dd::MakeRgbFormat(16, 0xF800, 0x07E0, 0x001F)
                             : dd::MakeRgbFormat(32, 0xFF0000, 0xFF00, 0xFF));
    texture = Make(kSide, kSide, dd::DDSCAPS_TEXTURE, d3d::Argb8888Format());
    // A disc with a soft rim of 16 texels and a transparent outside; colours at random.
    std::mt19937 random(3);
    for (int i = 0; i < kSide * kSide; ++i) {
      // The added 0.5 measures from the texel's centre, which keeps the disc symmetric about the
      // middle of an even-sized texture.
      const double r = std::hypot(i % kSide - kSide / 2 + 0.5, i / kSide - kSide / 2 + 0.5);
      // Alpha falls from 1 at radius 48 to 0 at radius 64; at radius 56 it is (64 - 56) / 16 =
      // 0.5, stored as 127 because the cast truncates. The clamp covers the inside and the
      // corners.
      const double alpha = std::clamp((kSide / 2 - r) / 16.0, 0.0, 1.0);
      const uint32_t v = static_cast<uint32_t>(alpha * 255) << 24 | (random() & 0xFFFFFF);
      std::memcpy(texture->Bits() + (i / kSide) * texture->Pitch() + (i % kSide) * 4, &v, 4);
    }
  }
  // The surfaces go before the object that created them. Copying is deleted below because two
  // owners would release the same pointers twice.
  ~Scene() {
    texture->Release();
    target->Release();
    directDraw->Release();
  }
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  dd::Surface* Make(int w, int h, dd::DWORD caps, const dd::DDPIXELFORMAT& format) {
    dd::DDSURFACEDESC2 desc{};
    desc.dwSize = sizeof(desc);
    desc.dwFlags = dd::DDSD_CAPS | dd::DDSD_WIDTH | dd::DDSD_HEIGHT | dd::DDSD_PIXELFORMAT;
    desc.ddsCaps.dwCaps = caps;
    desc.dwWidth = static_cast<dd::DWORD>(w);
    desc.dwHeight = static_cast<dd::DWORD>(h);
    desc.ddpfPixelFormat = format;
    dd::Surface* surface = nullptr;
    directDraw->CreateSurface(&desc, &surface, nullptr);
    return surface;
  }

  dd::Driver driver;
  dd::DirectDraw* directDraw = nullptr;
  dd::Surface* target = nullptr;
  dd::Surface* texture = nullptr;
};

void Frame(d3d::DeviceBackend& backend, Scene& scene, Kind kind) {
  d3d::DrawState state;
  state.alphaBlend = true;
  state.sourceBlend = d3d::D3DBLEND_SRCALPHA;
  state.destBlend = kind == kAdditive ? d3d::D3DBLEND_ONE : d3d::D3DBLEND_INVSRCALPHA;
  state.linear = kind == kRotated;
  state.texture = scene.texture;
  state.viewport = d3d::D3DVIEWPORT7{0, 0, 800, 600, 0, 1};
  const uint32_t color = kind == kTinted ? 0xC0FFA040u : 0xFFFFFFFFu;
  for (int i = 0; i < kSprites; ++i) {
    // The steps spread the sprites without random numbers, so both back ends draw identical
    // frames. Sprite 7 has cx = 80 + 679 % 640 = 119 and cy = 80 + 371 = 451. Unscaled sprites
    // stay inside the target; rotated ones can cross its edge, as sprite 0 reaches about 100
    // pixels left of cx = 80.
    const float cx = static_cast<float>(80 + (i * 97) % 640), cy = static_cast<float>(80 + (i * 53) % 440);
    const float angle = kind == kRotated ? 0.3f * static_cast<float>(i + 1) : 0.0f;
    const float scale = kind == kRotated ? 1.25f : 1.0f;
    const float c = std::cos(angle) * scale * kSide / 2, s = std::sin(angle) * scale * kSide / 2;
    const float xs[4] = {-1, -1, 1, 1}, ys[4] = {-1, 1, -1, 1};
    d3d::D3DTLVERTEX quad[4];
    for (int k = 0; k < 4; ++k) {
      // The half pixel lines texel centres up with pixel centres, which Direct3D 7 puts at whole
      // coordinates. Sprite 0 drawn plain spans 15.5 to 143.5, so pixel 16 samples the middle of
      // texel 0.
      quad[k] = d3d::D3DTLVERTEX{cx + c * xs[k] - s * ys[k] - 0.5f, cy + s * xs[k] + c * ys[k] - 0.5f, 0, 1, color, 0,
                                 (xs[k] + 1) / 2, (ys[k] + 1) / 2};
    }
    backend.Draw(scene.target, state, d3d::D3DPT_TRIANGLESTRIP, quad, 4);
  }
  backend.EndScene();
}

void BM_Quads(benchmark::State& state) {
  const int bits = static_cast<int>(state.range(0));
  const auto kind = static_cast<Kind>(state.range(1));
  const bool kernels = state.range(2) != 0;
  Scene scene(bits);
  std::unique_ptr<d3d::DeviceBackend> backend =
      kernels ? Frost::MakeQuadBackend() : std::unique_ptr<d3d::DeviceBackend>(std::make_unique<d3d::Rasterizer>());
  // One frame runs untimed, so set-up done at first use stays out of the measurement.
  Frame(*backend, scene, kind);
  for (auto _ : state) {
    Frame(*backend, scene, kind);
    benchmark::ClobberMemory();
  }
  // Indexed by Kind, so the order must follow the enum.
  static const char* const kKinds[] = {"plain", "tinted", "additive", "rotated bilinear"};
  state.SetLabel(std::string(kernels ? "kernels " : "rasterizer ") + kKinds[kind]);
}

}  // namespace

BENCHMARK(BM_Quads)->ArgsProduct({{16, 32}, {kPlain, kTinted, kAdditive, kRotated}, {0, 1}})->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
