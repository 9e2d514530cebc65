// Surface blitter benchmark: our blits onto 16-bit 5-6-5 and 32-bit X8R8G8B8 display surfaces (the
// run strategy of a sprite with soft edges, the copy of an opaque tile, the additive blit and the
// colourised run blit), fast and scalar row kernels, side by side with SDL_BlitSurface and pixman's
// composite onto the same destination format, on the same source in one process. Like for like:
// our run and copy strategies draw from cached display colours and opacity runs, so SDL's source
// gets its own run-length form (SDL_RLEACCEL) where SDL has one, and the copies start from a source
// already in the destination's format for all three. Prints the ratios beside the goal (at least 3x
// SDL2 and 0.5x pixman). Build with -DCMAKE_BUILD_TYPE=Release.
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <pixman.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "bench/bench_fixture.h"
#include "bench/blitters/pixman_scaled.h"
#include "framework/display/dd_image.h"
#include "framework/display/dd_interface.h"
#include "framework/display/surface_blit_rows.h"
#include "framework/graphics/blit_rows.h"

namespace {

constexpr int kSide = 256;
// Position of the unscaled blits. The sprite ends at 376 across and 326 down, and pixman's turned
// box of 347 at 467 and 417, so on an 800 by 600 destination these are not clipped.
constexpr int kX = 120;
constexpr int kY = 70;
// Kept as bytes, used directly by our Color and by SDL, and widened to 16 bits for pixman.
constexpr uint8_t kTint[3] = {255, 160, 64};

// Besides picking the blend, the kind picks the sprite: kCopy takes the fully opaque one, the
// others the ring with soft edges.
enum Kind { kOver, kCopy, kAdditive, kColorized };

// A ring-shaped sprite: opaque band, soft inner and outer edges, transparent middle and corners.
std::vector<uint32_t> Sprite(bool opaque) {
  std::vector<uint32_t> p(kSide * kSide);
  std::mt19937 random(3);
  const double mid = (kSide - 1) / 2.0;
  for (int y = 0; y < kSide; ++y) {
    for (int x = 0; x < kSide; ++x) {
      const double d = std::hypot(x - mid, y - mid) / mid;
      double a = 0;
      // By distance from the centre: transparent below 0.25, rising to opaque at 0.35, solid up to
      // 0.8, falling to transparent at 1. Both d = 0.3 and d = 0.9 lie halfway on a ramp and get
      // alpha 127.
      if (d < 1.0) a = d < 0.25 ? 0 : d < 0.35 ? (d - 0.25) / 0.1 : d < 0.8 ? 1 : (1.0 - d) / 0.2;
      auto alpha = static_cast<uint32_t>(a * 255);
      if (opaque) alpha = 255;
      p[static_cast<size_t>(y * kSide + x)] = alpha << 24 | (random() & 0xFFFFFF);
    }
  }
  return p;
}

// A windowed display of 800 by 600 at the given depth on the stand-in driver.
struct Display {
  explicit Display(int bits) : driver(bench::Desktop(bits)), display(&host, &driver) { display.Init(nullptr, true); }
  // The order of these members matters. The display receives pointers to the host and the driver,
  // so they are declared before it: they are constructed first and destroyed last.
  bench::UnregisteredImagesHost host;
  dd::Driver driver;
  Frost::DDInterface display;
};

// Counts the 65536 source pixels per iteration, also for stretches and rotations that cover
// another area. It reads the final iteration count, so it belongs after the loop.
void SetRate(benchmark::State& state) { state.SetItemsProcessed(state.iterations() * kSide * kSide); }

void Ours(benchmark::State& state, int bits, Kind kind, bool reference) {
  Display d(bits);
  // Declared after the display it is created from, so it is destroyed before it.
  Frost::DDImage source(&d.display);
  const std::vector<uint32_t> pixels = Sprite(kind == kCopy);
  source.SetBits(pixels.data(), kSide, kSide);
  Frost::DDImage* screen = d.display.GetScreenImage();
  // The fill happens once, not per iteration, so later blits compose onto earlier ones, as they do
  // in the SDL and pixman loops.
  screen->FillRect(Rect(0, 0, 800, 600), Color(40, 90, 160), 0);
  // This choice outlives the function, so it is cleared after the loop; the next benchmark would
  // otherwise time the reference kernels under a fast name.
  Frost::UseReferenceSurfaceKernels(reference);
  const Color color = kind == kColorized ? Color(kTint[0], kTint[1], kTint[2]) : Color::White;
  const int32_t mode = kind == kAdditive ? 1 : 0;
  for (auto _ : state) {
    screen->Blt(&source, kX, kY, Rect(0, 0, kSide, kSide), color, mode);
    benchmark::ClobberMemory();
  }
  Frost::UseReferenceSurfaceKernels(false);
  SetRate(state);
}

// RGB888 is SDL's name for 32-bit pixels with an unused top byte, the X8R8G8B8 layout, not a
// packed 24-bit format.
uint32_t SdlFormat(int bits) { return bits == 16 ? SDL_PIXELFORMAT_RGB565 : SDL_PIXELFORMAT_RGB888; }

void Sdl(benchmark::State& state, int bits, Kind kind) {
  const std::vector<uint32_t> pixels = Sprite(kind == kCopy);
  // The surface borrows the vector's memory and does not copy it, so the vector must outlive it.
  // The const_cast is there only because SDL's parameter is not const; the surface serves as a
  // source.
  SDL_Surface* argb = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(pixels.data()), kSide, kSide, 32,
                                                         kSide * 4, SDL_PIXELFORMAT_ARGB8888);
  SDL_Surface* dest = SDL_CreateRGBSurfaceWithFormat(0, 800, 600, bits, SdlFormat(bits));
  SDL_FillRect(dest, nullptr, SDL_MapRGB(dest->format, 40, 90, 160));
  SDL_Surface* source = argb;
  if (kind == kCopy) {
    // A copy from the destination's own format, as ours copies its display colours.
    source = SDL_ConvertSurfaceFormat(argb, SdlFormat(bits), 0);
    // With blending off, the blit is a plain copy between two surfaces of one format, so no
    // conversion falls inside the timed loop.
    SDL_SetSurfaceBlendMode(source, SDL_BLENDMODE_NONE);
  } else {
    SDL_SetSurfaceBlendMode(source, kind == kAdditive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND);
    if (kind == kColorized) SDL_SetSurfaceColorMod(source, kTint[0], kTint[1], kTint[2]);
  }
  SDL_SetSurfaceRLE(source, 1);
  for (auto _ : state) {
    // Made anew in each iteration because SDL writes the clipped rectangle back into it.
    SDL_Rect at{kX, kY, kSide, kSide};
    SDL_BlitSurface(source, nullptr, dest, &at);
    benchmark::ClobberMemory();
  }
  // Must come after the loop, since SDL builds the run-length form when it blits, and before the
  // surface is freed. The counter is 1 when that form was in use.
  state.counters["rle"] = (source->flags & SDL_RLEACCEL) != 0;
  // Only the copy mode made a second surface. In the others source is argb itself, and freeing
  // both would release it twice.
  if (source != argb) SDL_FreeSurface(source);
  SDL_FreeSurface(argb);
  SDL_FreeSurface(dest);
  SetRate(state);
}

// The sprite premultiplied, as pixman composes it.
std::vector<uint32_t> PremultipliedSprite(bool opaque) {
  std::vector<uint32_t> pixels = Sprite(opaque);
  for (uint32_t& p : pixels) {
    const uint32_t a = p >> 24;
    // Divides without rounding: colour 200 at alpha 127 becomes 25400 / 255 = 99. No channel can
    // exceed its alpha, as premultiplied pixels require, and the opaque sprite comes out
    // unchanged.
    const uint32_t r = ((p >> 16) & 0xFF) * a / 255, g = ((p >> 8) & 0xFF) * a / 255, b = (p & 0xFF) * a / 255;
    p = a << 24 | r << 16 | g << 8 | b;
  }
  return pixels;
}

void Pixman(benchmark::State& state, int bits, Kind kind) {
  std::vector<uint32_t> pixels = PremultipliedSprite(kind == kCopy);
  const pixman_format_code_t destFormat = bits == 16 ? PIXMAN_r5g6b5 : PIXMAN_x8r8g8b8;
  // The same starting colour as the fill of (40, 90, 160) in Ours. In 5-6-5 that is 5, 22, 20, or
  // 0x2AD4, and each 32-bit word holds two such pixels. At 16 bits a row takes 800 * 16 / 8 = 1600
  // bytes, so only the first half of the buffer is used.
  std::vector<uint32_t> target(800 * 600, bits == 16 ? 0x2AD42AD4u : 0x285AA0u);
  pixman_image_t* dest = pixman_image_create_bits(destFormat, 800, 600, target.data(), 800 * bits / 8);
  // The images use the vectors' memory directly, so the vectors must outlive them. For a copy the
  // sprite is read as a format without alpha, since it is opaque.
  pixman_image_t* argb = pixman_image_create_bits(kind == kCopy ? PIXMAN_x8r8g8b8 : PIXMAN_a8r8g8b8, kSide, kSide,
                                                  pixels.data(), kSide * 4);
  pixman_image_t* source = argb;
  // Declared outside the branch because the converted image keeps pointing at it during the timed
  // loop. It has room for either depth.
  std::vector<uint32_t> converted(kSide * kSide);
  if (kind == kCopy) {
    // The same source already in the destination's format.
    source = pixman_image_create_bits(destFormat, kSide, kSide, converted.data(), kSide * bits / 8);
    // The conversion is done once, ahead of the timing, so the loop measures a copy within one
    // format.
    pixman_image_composite32(PIXMAN_OP_SRC, argb, nullptr, source, 0, 0, 0, 0, 0, 0, kSide, kSide);
  }
  pixman_image_t* mask = nullptr;
  if (kind == kColorized) {
    // Multiplying by 257 repeats the byte in both halves of 16 bits: 160 becomes 0xA0A0 and 255
    // becomes 0xFFFF. The braces accept these int products for 16-bit fields only because kTint is
    // constexpr and the values are known to fit.
    pixman_color_t tint{kTint[0] * 257, kTint[1] * 257, kTint[2] * 257, 0xFFFF};
    mask = pixman_image_create_solid_fill(&tint);
    // Makes each mask channel scale its own colour channel. Otherwise only the mask's alpha, which
    // is full, would count and the sprite would stay untinted.
    pixman_image_set_component_alpha(mask, 1);
  }
  const pixman_op_t op = kind == kCopy ? PIXMAN_OP_SRC : kind == kAdditive ? PIXMAN_OP_ADD : PIXMAN_OP_OVER;
  for (auto _ : state) {
    pixman_image_composite32(op, source, mask, dest, 0, 0, 0, 0, kX, kY, kSide, kSide);
    benchmark::ClobberMemory();
  }
  if (mask != nullptr) pixman_image_unref(mask);
  // A second image exists only in copy mode; in the others source is the same pointer as argb and
  // holds no reference of its own.
  if (source != argb) pixman_image_unref(source);
  pixman_image_unref(argb);
  pixman_image_unref(dest);
  SetRate(state);
}

// Stamps out four benchmarks for one depth and mode. Ours has no underscore before the depth, as
// in BM_Ours16_Over, while the peers do, as in BM_Sdl2_16_Over and BM_Pixman_16_Over. Main builds
// its lookups with the same spelling, and a mismatch would show as 0.0, not as an error.
#define KIVRA_SURFACE_MODE(bits, name, kind)                                                   \
  void BM_Ours##bits##_##name(benchmark::State& s) { Ours(s, bits, kind, false); }             \
  void BM_Ours##bits##_##name##_Scalar(benchmark::State& s) { Ours(s, bits, kind, true); }     \
  void BM_Sdl2_##bits##_##name(benchmark::State& s) { Sdl(s, bits, kind); }                    \
  void BM_Pixman_##bits##_##name(benchmark::State& s) { Pixman(s, bits, kind); }               \
  BENCHMARK(BM_Ours##bits##_##name);                                                           \
  BENCHMARK(BM_Ours##bits##_##name##_Scalar);                                                  \
  BENCHMARK(BM_Sdl2_##bits##_##name);                                                          \
  BENCHMARK(BM_Pixman_##bits##_##name);

// The second argument must match main's list of modes, because it becomes part of the name that is
// looked up. These eight uses register 32 benchmarks.
KIVRA_SURFACE_MODE(16, Over, kOver)
KIVRA_SURFACE_MODE(16, Copy, kCopy)
KIVRA_SURFACE_MODE(16, Additive, kAdditive)
KIVRA_SURFACE_MODE(16, Colorized, kColorized)
KIVRA_SURFACE_MODE(32, Over, kOver)
KIVRA_SURFACE_MODE(32, Copy, kCopy)
KIVRA_SURFACE_MODE(32, Additive, kAdditive)
KIVRA_SURFACE_MODE(32, Colorized, kColorized)

// The rotated blit (a turn of 0.5 about the centre) and the float-position blit (at +0.5, +0.25)
// of the ring sprite onto the display surface, against pixman's bilinear OVER through the same
// transform onto the same format.
void OursTransformed(benchmark::State& state, int bits, bool rotated, bool reference) {
  Display d(bits);
  Frost::DDImage source(&d.display);
  const std::vector<uint32_t> pixels = Sprite(false);
  source.SetBits(pixels.data(), kSide, kSide);
  Frost::DDImage* screen = d.display.GetScreenImage();
  screen->FillRect(Rect(0, 0, 800, 600), Color(40, 90, 160), 0);
  // Sets only the surface switch, whereas OursStretch below sets the memory-image one as well.
  Frost::UseReferenceSurfaceKernels(reference);
  const Rect clip(0, 0, 800, 600);
  for (auto _ : state) {
    if (rotated) {
      // The turn centre is given within the sprite, (128, 128), so the sprite turns about its own
      // middle. pixman's transform below uses the same centre.
      screen->BltRotated(&source, kX, kY, Rect(0, 0, kSide, kSide), clip, Color::White, 0, 0.5, kSide / 2,
                         kSide / 2);
    } else {
      screen->BltAtFloat(&source, kX + 0.5f, kY + 0.25f, Rect(0, 0, kSide, kSide), clip, Color::White, 0);
    }
    benchmark::ClobberMemory();
  }
  Frost::UseReferenceSurfaceKernels(false);
  SetRate(state);
}

// Counterpart of OursTransformed. The composed area follows the turned bounding box, but the rate
// still counts the sprite's 65536 pixels, as ours does.
void PixmanTransformed(benchmark::State& state, int bits, bool rotated) {
  std::vector<uint32_t> pixels = PremultipliedSprite(false);
  const pixman_format_code_t destFormat = bits == 16 ? PIXMAN_r5g6b5 : PIXMAN_x8r8g8b8;
  std::vector<uint32_t> target(800 * 600, bits == 16 ? 0x2AD42AD4u : 0x285AA0u);
  pixman_image_t* dest = pixman_image_create_bits(destFormat, 800, 600, target.data(), 800 * bits / 8);
  pixman_image_t* source = pixman_image_create_bits(PIXMAN_a8r8g8b8, kSide, kSide, pixels.data(), kSide * 4);
  pixman_image_set_filter(source, PIXMAN_FILTER_BILINEAR, nullptr, 0);
  pixman_transform_t transform;
  int side = kSide;
  if (rotated) {
    // The box around the turned square is 256 * (cos 0.5 + sin 0.5), about 347.4, so 347 pixels
    // are composed each way. The exact value is kept for the transform, and only the drawn size is
    // cut to an integer.
    const double c = std::cos(0.5), sn = std::sin(0.5), half = kSide / 2.0, box = kSide * (c + sn);
    side = static_cast<int>(box);
    // The transform leads from destination to source, and its steps apply in the order written:
    // box centre to the origin, turn, then origin to the sprite's centre.
    pixman_transform_init_translate(&transform, pixman_double_to_fixed(-box / 2), pixman_double_to_fixed(-box / 2));
    pixman_transform_rotate(&transform, nullptr, pixman_double_to_fixed(c), pixman_double_to_fixed(sn));
    pixman_transform_translate(&transform, nullptr, pixman_double_to_fixed(half), pixman_double_to_fixed(half));
  } else {
    // Negative because a sprite moved right by 0.5 and down by 0.25 is sampled that much further
    // left and up.
    pixman_transform_init_translate(&transform, pixman_double_to_fixed(-0.5), pixman_double_to_fixed(-0.25));
  }
  pixman_image_set_transform(source, &transform);
  for (auto _ : state) {
    pixman_image_composite32(PIXMAN_OP_OVER, source, nullptr, dest, 0, 0, 0, 0, kX, kY, side, side);
    benchmark::ClobberMemory();
  }
  pixman_image_unref(source);
  pixman_image_unref(dest);
  SetRate(state);
}

// Three benchmarks for each depth and name. SDL has no entry here, so the matching table in main
// has no SDL2 column.
#define KIVRA_SURFACE_TRANSFORM(bits, name, rotated)                                              \
  void BM_Ours##bits##_##name(benchmark::State& s) { OursTransformed(s, bits, rotated, false); } \
  void BM_Ours##bits##_##name##_Scalar(benchmark::State& s) { OursTransformed(s, bits, rotated, true); } \
  void BM_Pixman_##bits##_##name(benchmark::State& s) { PixmanTransformed(s, bits, rotated); }  \
  BENCHMARK(BM_Ours##bits##_##name);                                                             \
  BENCHMARK(BM_Ours##bits##_##name##_Scalar);                                                    \
  BENCHMARK(BM_Pixman_##bits##_##name);

KIVRA_SURFACE_TRANSFORM(16, Rotated, true)
KIVRA_SURFACE_TRANSFORM(16, AtFloat, false)
KIVRA_SURFACE_TRANSFORM(32, Rotated, true)
KIVRA_SURFACE_TRANSFORM(32, AtFloat, false)

// Stretches of the ring sprite onto the display surface by the same two scales (256 -> 384 and
// 256 -> 128), smooth and nearest, ours with the fast kernels and with the reference ones, against
// pixman's OVER through the same scale with the same filter onto the same format.
void OursStretch(benchmark::State& state, int bits, int side, bool smooth, bool reference) {
  // Members are constructed in the order declared, not in the order of the initialiser list, and
  // source needs the address of a display that already exists. Reordering them would hand it one
  // that has not been constructed.
  struct Scene {
    explicit Scene(int depth) : display(depth), sprite(Sprite(false)), source(&display.display) {
      source.SetBits(sprite.data(), kSide, kSide);
      display.display.GetScreenImage()->FillRect(Rect(0, 0, 800, 600), Color(40, 90, 160), 0);
    }
    Display display;
    std::vector<uint32_t> sprite;
    Frost::DDImage source;
  } scene(bits);
  Frost::DDImage* screen = scene.display.display.GetScreenImage();
  Frost::UseReferenceSurfaceKernels(reference);
  // Both switches are set so that the scalar row uses the reference passes of the surface code and
  // of the memory-image code alike, and both are cleared after the loop.
  Frost::UseReferenceBlitKernels(reference);
  for (auto _ : state) {
    // The last argument asks for the nearest filter, so smooth is passed negated. The clip is the
    // whole screen, and the larger stretch ends at 10 + 384 = 394, inside it.
    screen->StretchBlt(&scene.source, Rect(10, 10, side, side), Rect(0, 0, kSide, kSide), Rect(0, 0, 800, 600),
                       Color::White, 0, !smooth);
    benchmark::ClobberMemory();
  }
  Frost::UseReferenceSurfaceKernels(false);
  Frost::UseReferenceBlitKernels(false);
  SetRate(state);
}

void PixmanStretch(benchmark::State& state, int bits, int side, pixman_filter_t filter) {
  std::vector<uint32_t> premultiplied = PremultipliedSprite(false);
  std::vector<uint32_t> target(800 * 600, bits == 16 ? 0x2AD42AD4u : 0x285AA0u);
  // The pitch is in bytes, 1600 at 16 bits and 3200 at 32. The helper runs the timed loop and
  // releases its images before returning, while both vectors are still alive.
  bench::PixmanScaledOver(state, premultiplied, kSide,
                          {bits == 16 ? PIXMAN_r5g6b5 : PIXMAN_x8r8g8b8, target.data(), 800, 600, 800 * bits / 8}, 10,
                          side, filter);
  SetRate(state);
}

// The side and the filter pair must agree: smooth goes with the bilinear filter and not smooth
// with the nearest one, or the two rates would measure different work.
#define KIVRA_SURFACE_STRETCH(bits, name, side, smooth, filter)                                              \
  void BM_Ours##bits##_##name(benchmark::State& s) { OursStretch(s, bits, side, smooth, false); }            \
  void BM_Ours##bits##_##name##_Scalar(benchmark::State& s) { OursStretch(s, bits, side, smooth, true); }    \
  void BM_Pixman_##bits##_##name(benchmark::State& s) { PixmanStretch(s, bits, side, filter); }             \
  BENCHMARK(BM_Ours##bits##_##name);                                                                          \
  BENCHMARK(BM_Ours##bits##_##name##_Scalar);                                                                 \
  BENCHMARK(BM_Pixman_##bits##_##name);

KIVRA_SURFACE_STRETCH(16, SmoothStretchUp, 384, true, PIXMAN_FILTER_BILINEAR)
KIVRA_SURFACE_STRETCH(16, SmoothStretchDown, 128, true, PIXMAN_FILTER_BILINEAR)
KIVRA_SURFACE_STRETCH(16, NearestStretchUp, 384, false, PIXMAN_FILTER_NEAREST)
KIVRA_SURFACE_STRETCH(16, NearestStretchDown, 128, false, PIXMAN_FILTER_NEAREST)
KIVRA_SURFACE_STRETCH(32, SmoothStretchUp, 384, true, PIXMAN_FILTER_BILINEAR)
KIVRA_SURFACE_STRETCH(32, SmoothStretchDown, 128, true, PIXMAN_FILTER_BILINEAR)
KIVRA_SURFACE_STRETCH(32, NearestStretchUp, 384, false, PIXMAN_FILTER_NEAREST)
KIVRA_SURFACE_STRETCH(32, NearestStretchDown, 128, false, PIXMAN_FILTER_NEAREST)

}  // namespace

// Looks the medians up only after the run has ended. A benchmark that was filtered out or failed
// reads as rate 0.
int main(int argc, char** argv) {
  bench::SummaryReporter reporter;
  bench::RunBenchmarks(&argc, argv, &reporter);
  auto rate = [&](const std::string& name) { return reporter.MegaItemsPerSecond(name); };
  std::printf("\nMegapixels per second onto display surfaces (%dx%d source); goal: ours/SDL2 >= 3, ours/pixman >= 0.5\n",
              kSide, kSide);
  std::printf("%-16s %9s %9s %9s %9s %10s %11s %5s\n", "blit", "ours", "scalar", "SDL2", "pixman", "ours/SDL2",
              "ours/pixman", "met");
  for (const char* bits : {"16", "32"}) {
    for (const char* kind : {"Over", "Copy", "Additive", "Colorized"}) {
      // The suffix joins depth and mode as the macros do, for example "16_Over", giving
      // "Ours16_Over" for us and "Sdl2_16_Over" for SDL. The reporter adds the leading "BM_"
      // itself.
      const std::string suffix = std::string(bits) + "_" + kind;
      const double ours = rate("Ours" + suffix);
      const double scalar = rate("Ours" + suffix + "_Scalar");
      const double sdl = rate("Sdl2_" + suffix);
      const double pixman = rate("Pixman_" + suffix);
      // A peer without a rate gives a ratio of 0.00 in place of a division by zero, and the row
      // then counts as not met.
      const double toSdl = sdl > 0 ? ours / sdl : 0.0;
      const double toPixman = pixman > 0 ? ours / pixman : 0.0;
      std::printf("%-16s %9.1f %9.1f %9.1f %9.1f %10.2f %11.2f %5s\n", suffix.c_str(), ours, scalar, sdl, pixman,
                  toSdl, toPixman, toSdl >= 3 && toPixman >= 0.5 ? "yes" : "no");
    }
  }
  std::printf("\nRotated and float-position blits against pixman's bilinear OVER; goal: ours/pixman >= 0.5\n");
  std::printf("%-16s %9s %9s %9s %11s %5s\n", "blit", "ours", "scalar", "pixman", "ours/pixman", "met");
  for (const char* bits : {"16", "32"}) {
    for (const char* kind : {"Rotated", "AtFloat"}) {
      const std::string suffix = std::string(bits) + "_" + kind;
      const double ours = rate("Ours" + suffix);
      const double pixman = rate("Pixman_" + suffix);
      const double toPixman = pixman > 0 ? ours / pixman : 0.0;
      std::printf("%-16s %9.1f %9.1f %9.1f %11.2f %5s\n", suffix.c_str(), ours, rate("Ours" + suffix + "_Scalar"),
                  pixman, toPixman, toPixman >= 0.5 ? "yes" : "no");
    }
  }
  std::printf("\nStretches against pixman's OVER with the same filter (bilinear for smooth, nearest for nearest);"
              " goal: ours/pixman >= 0.5\n");
  std::printf("%-24s %9s %9s %9s %11s %5s\n", "blit", "ours", "scalar", "pixman", "ours/pixman", "met");
  // These names repeat what the stretch macro generates, so a stretch added there appears in the
  // summary only if it is listed here too.
  const char* stretches[] = {"16_SmoothStretchUp",  "16_SmoothStretchDown", "16_NearestStretchUp",
                             "16_NearestStretchDown", "32_SmoothStretchUp", "32_SmoothStretchDown",
                             "32_NearestStretchUp", "32_NearestStretchDown"};
  // Each entry is turned into a std::string so that "Ours" + suffix joins text; two plain
  // character pointers cannot be added.
  for (const std::string suffix : stretches) {
    const double ours = rate("Ours" + suffix), pixman = rate("Pixman_" + suffix);
    const double toPixman = pixman > 0 ? ours / pixman : 0.0;
    std::printf("%-24s %9.1f %9.1f %9.1f %11.2f %5s\n", suffix.c_str(), ours, rate("Ours" + suffix + "_Scalar"), pixman,
                toPixman, toPixman >= 0.5 ? "yes" : "no");
  }
  benchmark::Shutdown();
  return 0;
}
