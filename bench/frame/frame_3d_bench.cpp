// Full-frame benchmark in 3D mode: the playing-screen frame (background, three planes of ice
// pieces, 50 sprites of which 10 additive and 10 rotated and scaled, 20 lines of colourised glyph
// cels) drawn through Frost::Graphics with the Direct3D renderer on the software device, into the
// draw surface at 16 and 32 bits, then presented. The goal: a frame within half the 10 ms update
// period. Build with -DCMAKE_BUILD_TYPE=Release.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "bench/bench_fixture.h"
#include "framework/d3d/d3d_interface.h"
#include "framework/display/dd_image.h"
#include "framework/display/dd_interface.h"
#include "framework/graphics/graphics.h"
#include "platform/ddraw/presenter.h"
#include "tests/support/presenter_window.h"

namespace {

// Images drop their textures through the display when they go, as the application's do.
class Registry3D : public Frost::ImageRegistry {
 public:
  // Keeps no list: removing textures needs just the image passed in.
  void RegisterImage(Frost::MemoryImage*) override {}
  void UnregisterImage(Frost::MemoryImage* image) override { DropImageTextures(image); }
  void DropImageTextures(Frost::MemoryImage* image) override {
    // The display is null until the frame object sets it; before that there are no textures to
    // remove.
    if (display != nullptr) display->RemoveImageTextures(image);
  }
  // Not owned. Must stay valid as long as images that report to this registry exist.
  Frost::DDInterface* display = nullptr;
};

class Host3D : public Frost::DisplayHost {
 public:
  Frost::ImageRegistry* GetImageRegistry() override { return &registry; }
  Registry3D registry;
};

// Owns the display, its software device and the four test images, and draws one whole frame from
// them. Check ok before calling Draw.
class Frame3D {
 public:
  explicit Frame3D(int bits)
      : driver_(bench::Desktop(bits)),
        display_(&host_, &driver_, std::make_unique<Frost::D3DInterface>()) {
    // Set before the first image is made, so each image that goes finds the display.
    host_.registry.display = &display_;
    // The mode is chosen before Init, which starts the display.
    display_.is3D = true;
    ok = display_.Init(nullptr, true) == Frost::RESULT_OK;
    // The sum is at most 799 * 7 + 599 * 13 = 13380 (0x3444), so it varies green and blue and
    // never reaches red or alpha.
    background_ = Image(800, 600, [](int x, int y) { return 0xFF000000u | static_cast<uint32_t>(x * 7 + y * 13); });
    pieces_ = Image(32, 32 * 12, [](int x, int y) {
      // Clears 3 x 3 pixels at the top left and bottom right of each 32-pixel cel.
      const bool corner = (x < 3 && y % 32 < 3) || (x > 28 && y % 32 > 28);
      // Each cel has its own blue, from 0xE0 to 0xEB, without a carry into green.
      return corner ? 0u : 0xFF6090E0u + static_cast<uint32_t>(y / 32);
    });
    // Splits the 384-pixel strip into 12 cels, which Draw picks by index.
    pieces_->SetCelRows(12);
    sprite_ = Image(48, 48, [](int x, int y) {
      const double d = std::hypot(x - 23.5, y - 23.5) / 24;
      // Opaque up to 0.7 of the radius, then falling to 0 at the rim: d = 0.85 gives about 127.
      // Without the 0.7 case the value would pass 255 and lose its top bits in the shift.
      const auto alpha = d >= 1 ? 0u : d < 0.7 ? 255u : static_cast<uint32_t>(255 * (1 - d) / 0.3);
      return alpha << 24 | 0xE0F0FFu;
    });
    glyphs_ = Image(16 * 64, 22, [](int x, int y) {
      const int gx = x % 16;
      return gx < 2 || gx > 13 || y < 3 ? 0u : (gx == 2 || gx == 13) ? 0x80FFFFFFu : 0xFFFFFFFFu;
    });
    // The picture has just three distinct pixel values, so it fits a palette.
    glyphs_->ConvertToPalette();
  }
  // A destroyed image calls the registry, which calls the display. Resetting the images here
  // guarantees that the display is still alive, whatever the member order.
  ~Frame3D() {
    background_.reset();
    pieces_.reset();
    sprite_.reset();
    glyphs_.reset();
  }

  // Draws back to front: background, pieces, sprites, text. It does not finish the frame; Run3D
  // calls Redraw for that.
  void Draw() {
    Frost::Graphics g(display_.GetScreenImage());
    g.DrawImage(background_.get(), 0, 0);
    for (int plane = 0; plane < 3; ++plane) {
      for (int cell = 0; cell < 7 * 15; ++cell) {
        // Seven columns by 15 rows: plane 1, cell 10 lands at x = 40 + 250 + 96 = 386, y = 92,
        // with cel 10.
        g.DrawImageCel(pieces_.get(), 40 + plane * 250 + (cell % 7) * 32, 60 + (cell / 7) * 32, cell % 12);
      }
    }
    for (int i = 0; i < 50; ++i) {
      // A copy per sprite, so the draw mode does not leak into g or the next sprite.
      Frost::Graphics s(g);
      s.SetDrawMode(i < 10 ? 1 : 0);
      if (i >= 40) {
        // The scale is a global, not part of the Graphics object. It must return to 1 afterwards
        // or later draws would be scaled too.
        ImageDrawScale = 1.5f;
        s.DrawImageRotated(sprite_.get(), (i * 97) % 752, (i * 53) % 552, 0.3 * i);
        ImageDrawScale = 1.0f;
      } else {
        // The moduli are 800 - 48 and 600 - 48, which keeps the whole sprite on screen.
        s.DrawImage(sprite_.get(), (i * 97) % 752, (i * 53) % 552);
      }
    }
    Frost::Graphics t(g);
    t.SetColorizeImages(true);
    t.SetColor(Color(255, 220, 120));
    for (int line = 0; line < 20; ++line) {
      for (int c = 0; c < 14; ++c) {
        t.DrawImage(glyphs_.get(), 20 + c * 15 + (line % 3) * 200, 10 + line * 28,
                    Rect(((line * 14 + c) % 64) * 16, 0, 16, 22));
      }
    }
  }

  bool ok = false;
  dd::Driver& Driver() { return driver_; }
  Frost::DDInterface& Display() { return display_; }

 private:
  template <typename PixelAt>
  std::unique_ptr<Frost::DDImage> Image(int w, int h, PixelAt pixelAt) {
    std::vector<uint32_t> pixels(static_cast<size_t>(w * h));
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) pixels[static_cast<size_t>(y * w + x)] = pixelAt(x, y);
    }
    auto image = std::make_unique<Frost::DDImage>(&display_);
    image->SetBits(pixels.data(), w, h);
    return image;
  }

  // Order matters: the display is constructed with pointers to the host and the driver, so both
  // come first.
  Host3D host_;
  dd::Driver driver_;
  Frost::DDInterface display_;
  std::unique_ptr<Frost::DDImage> background_, pieces_, sprite_, glyphs_;
};

void Run3D(benchmark::State& state, int bits, bool present) {
  // Must be set before the presenter's window is made, so that no real screen is needed.
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  Frame3D frame(bits);
  if (!frame.ok) {
    state.SkipWithError(frame.Display().lastError.c_str());
    return;
  }
  // Declared after the frame and before the window, so destruction runs window, presenter, then
  // the driver they use.
  std::unique_ptr<dd::Presenter> presenter;
  std::unique_ptr<test_dd::PresenterWindow> shown;
  if (present) {
    presenter = std::make_unique<dd::Presenter>(&frame.Driver());
    shown = std::make_unique<test_dd::PresenterWindow>(*presenter, "3D frame benchmark", 800, 600);
    if (!shown->ok) {
      state.SkipWithError(shown->Error().c_str());
      return;
    }
  }
  for (auto _ : state) {
    frame.Draw();
    // Runs in both variants, so their difference is the cost of the presenter alone.
    frame.Display().Redraw(nullptr);
    if (presenter) presenter->PresentIfDirty();
  }
}

void BM_Frame3D565_DrawAndEnd(benchmark::State& s) { Run3D(s, 16, false); }
void BM_Frame3D8888_DrawAndEnd(benchmark::State& s) { Run3D(s, 32, false); }
void BM_Frame3D565_DrawAndPresent(benchmark::State& s) { Run3D(s, 16, true); }
void BM_Frame3D8888_DrawAndPresent(benchmark::State& s) { Run3D(s, 32, true); }

BENCHMARK(BM_Frame3D565_DrawAndEnd)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Frame3D8888_DrawAndEnd)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Frame3D565_DrawAndPresent)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Frame3D8888_DrawAndPresent)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
