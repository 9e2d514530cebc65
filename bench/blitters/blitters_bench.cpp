// Blitter benchmark: our memory-image Blt (over onto an opaque and onto a translucent destination,
// additive, colourised) against SDL_BlitSurface with blending and pixman's composite, all on the
// same mixed-alpha 32-bit ARGB source, in one process. Prints megapixels per second and the ratios
// ours/SDL2 and ours/pixman, then our float, rotated, stretched blits and translucent fill (rates in
// source pixels; the stretches count the source too). SDL's source gets its run-length form
// (SDL_RLEACCEL) where SDL has one, as our blits keep their opacity runs, except onto a translucent
// destination, where SDL's run-length form gives another result. The goal beside the ratios:
// at least 3x SDL2 and 0.5x pixman. Build with -DCMAKE_BUILD_TYPE=Release -DKIVRA_SANITIZE=OFF.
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
#include "framework/graphics/blit_rows.h"
#include "framework/graphics/memory_image.h"

namespace {

// Each timed function prepares its pixels and images outside the loop, draws at one fixed spot for
// as many iterations as the library asks, and reports the work as source pixels. The sprite and
// backgrounds come from fixed seeds, so the three libraries start from the same picture, converted
// where a library needs another form. The fast and reference kernels are chosen by a switch
// outside the images, which a function sets before its loop and puts back afterwards. The
// registered names tie the parts together: the reporter files rates under them, and main rebuilds
// those names to fill its tables.
constexpr int kSourceSize = 256;
// The destination is large enough that no peer is clipped at the spots used below: 100 + 256 = 356
// of 800 across and 50 + 256 = 306 of 600 down, while the larger stretch ends at 10 + 384 = 394
// both ways.
constexpr int kDestWidth = 800;
constexpr int kDestHeight = 600;

// A sprite-like source: an opaque body, a translucent soft edge and glow, transparent corners,
// and translucent speckles inside; colours vary per pixel.
const std::vector<uint32_t>& SourcePixels() {
  // Built on the first call and kept for the life of the process, so later callers get the same
  // array and must copy it before changing anything.
  static const std::vector<uint32_t> pixels = [] {
    std::vector<uint32_t> p(kSourceSize * kSourceSize);
    std::mt19937 random(7);
    std::uniform_int_distribution<uint32_t> byte(0, 255);
    const double c = (kSourceSize - 1) / 2.0;
    for (int y = 0; y < kSourceSize; ++y) {
      for (int x = 0; x < kSourceSize; ++x) {
        // Distance from the centre as a fraction of the half width: 0 in the middle, 1 at the
        // middle of an edge, about 1.41 in a corner.
        double r = std::hypot(x - c, y - c) / c;
        uint32_t a = 0;
        if (r < 0.6) {
          // About 24 in 256 of the body's pixels are speckles, with alpha from 64 + 0 to 64 + 127
          // = 191. They break up the opaque runs, so a blitter cannot treat the body as one solid
          // span.
          a = byte(random) < 24 ? 64 + byte(random) / 2 : 255;
        } else if (r < 1.0) {
          // Alpha falls linearly from 255 at r = 0.6 to 0 at r = 1. Halfway, at r = 0.8, it is
          // 127.
          a = static_cast<uint32_t>(255 * (1.0 - r) / 0.4);
        }
        // Pixels with alpha 0 get random colours too, so a blit that ignored alpha would show
        // them. Premultiplying turns them into plain zeros for pixman.
        p[y * kSourceSize + x] = a << 24 | byte(random) << 16 | byte(random) << 8 | byte(random);
      }
    }
    return p;
  }();
  return pixels;
}

// Random colours under one fixed alpha. The mask is ORed in after the top byte is cleared, so
// 0xFF000000 gives alpha 255 and 0x80000000 gives alpha 128 in each pixel.
std::vector<uint32_t> Background(uint32_t alphaMask) {
  std::vector<uint32_t> p(kDestWidth * kDestHeight);
  std::mt19937 random(11);
  for (uint32_t& v : p) {
    v = (random() & 0x00FFFFFF) | alphaMask;
  }
  return p;
}

// Counts 256 * 256 = 65536 items per iteration whatever area the destination receives, which keeps
// rates comparable between peers of one mode. Call it after the timed loop, when the iteration
// count is final. The product starts from the library's 64-bit count, so long runs do not overflow
// an int.
void SetRate(benchmark::State& state) {
  state.SetItemsProcessed(state.iterations() * kSourceSize * kSourceSize);
}

// Times one Blt mode of ours. The background is not restored between iterations, so each blit
// after the first composes onto the result of the one before. The SDL and pixman loops do the
// same, which keeps the work alike.
void OursBlit(benchmark::State& state, bool opaqueDestination, Color color, int32_t mode,
              bool reference) {
  Frost::MemoryImage source(nullptr);
  source.SetBits(SourcePixels().data(), kSourceSize, kSourceSize);
  Frost::MemoryImage dest(nullptr);
  std::vector<uint32_t> background = Background(opaqueDestination ? 0xFF000000u : 0x80000000u);
  dest.SetBits(background.data(), kDestWidth, kDestHeight);
  if (!opaqueDestination) {
    dest.SetTransparencyFlags(false, true);
  }
  // The switch belongs to no image, so it outlasts this function. It is set before the loop and
  // cleared after it, because OursTransformed never sets it and would otherwise inherit the
  // reference kernels.
  Frost::UseReferenceBlitKernels(reference);
  Rect all(0, 0, kSourceSize, kSourceSize);
  for (auto _ : state) {
    dest.Blt(&source, 100, 50, all, color, mode);
    // Makes the compiler treat the destination's pixels as used, so the blit cannot be dropped as
    // dead work.
    benchmark::DoNotOptimize(dest.PeekBits());
  }
  Frost::UseReferenceBlitKernels(false);
  SetRate(state);
}

// The wrappers only bind arguments, but their names are lookup keys. The reporter stores figures
// under the function's name, and main asks for "Ours_" + kind, with "_Scalar" appended for the
// reference kernels. Rename one without changing main's lists and its column prints 0.0.
void BM_Ours_Over_OpaqueDest(benchmark::State& s) { OursBlit(s, true, Color::White, 0, false); }
void BM_Ours_Over_OpaqueDest_Scalar(benchmark::State& s) {
  OursBlit(s, true, Color::White, 0, true);
}
void BM_Ours_Over_TranslucentDest(benchmark::State& s) {
  OursBlit(s, false, Color::White, 0, false);
}
void BM_Ours_Over_TranslucentDest_Scalar(benchmark::State& s) {
  OursBlit(s, false, Color::White, 0, true);
}
void BM_Ours_Additive(benchmark::State& s) { OursBlit(s, true, Color::White, 1, false); }
void BM_Ours_Additive_Scalar(benchmark::State& s) { OursBlit(s, true, Color::White, 1, true); }
void BM_Ours_Colorized(benchmark::State& s) {
  // The same tint as the peers: 255, 160, 64 is SDL's colour modulation below, and pixman's 16-bit
  // mask holds 0xFFFF, 0xA0A0, 0x4040, which is each byte times 257.
  OursBlit(s, true, Color(255, 160, 64, 255), 0, false);
}
void BM_Ours_Colorized_Scalar(benchmark::State& s) {
  OursBlit(s, true, Color(255, 160, 64, 255), 0, true);
}

// The other memory blits, ours only (neither library has them in this form).
void OursTransformed(benchmark::State& state, int kind) {
  // The kind is an index shared with PixmanTransformed: 0 float offset, 1 rotation, 2 stretch to
  // 384, 3 stretch to 128. The default, the translucent fill, has no counterpart there. Keep the
  // two switches in step, since main divides their rates by each other.
  Frost::MemoryImage source(nullptr);
  source.SetBits(SourcePixels().data(), kSourceSize, kSourceSize);
  Frost::MemoryImage dest(nullptr);
  std::vector<uint32_t> background = Background(0xFF000000u);
  dest.SetBits(background.data(), kDestWidth, kDestHeight);
  Rect all(0, 0, kSourceSize, kSourceSize);
  Rect clip(0, 0, kDestWidth, kDestHeight);
  for (auto _ : state) {
    switch (kind) {
      case 0:
        dest.BltAtFloat(&source, 100.5f, 50.25f, all, clip, Color::White, 0);
        break;
      case 1:
        dest.BltRotated(&source, 100.0f, 50.0f, all, clip, Color::White, 0, 0.5, 128, 128);
        break;
      case 2:
        // The rate counts the 65536 source pixels although 384 * 384 = 147456 destination pixels
        // are covered, 2.25 for each one counted. The stretch to 128 covers 16384, a quarter of
        // the count. The rates of the two stretches are therefore not comparable with each other,
        // only with the peer's at the same scale.
        dest.StretchBlt(&source, Rect(10, 10, 384, 384), all, clip, Color::White, 0, false);
        break;
      case 3:
        dest.StretchBlt(&source, Rect(10, 10, 128, 128), all, clip, Color::White, 0, false);
        break;
      default:
        // Covers 256 by 256 pixels, so the source-based count is also the exact number of pixels
        // filled.
        dest.FillRect(Rect(100, 50, kSourceSize, kSourceSize), Color(20, 40, 60, 128), 0);
        break;
    }
    benchmark::DoNotOptimize(dest.PeekBits());
  }
  SetRate(state);
}

void BM_Ours_AtFloat(benchmark::State& s) { OursTransformed(s, 0); }
void BM_Ours_Rotated(benchmark::State& s) { OursTransformed(s, 1); }
void BM_Ours_SmoothStretchUp(benchmark::State& s) { OursTransformed(s, 2); }
void BM_Ours_SmoothStretchDown(benchmark::State& s) { OursTransformed(s, 3); }
void BM_Ours_FillTranslucent(benchmark::State& s) { OursTransformed(s, 4); }

// Lets a unique_ptr release the surface, so both surfaces in SdlBlit are freed when it returns.
struct SdlSurfaceDeleter {
  void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using SdlSurface = std::unique_ptr<SDL_Surface, SdlSurfaceDeleter>;

// Copies the pixels into a surface that owns its memory, so the vector need not outlive it. The
// copy goes row by row because SDL chooses the pitch, which may be larger than w * 4.
SdlSurface SdlFrom(std::vector<uint32_t>& pixels, int w, int h) {
  SdlSurface copy(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888));
  for (int y = 0; y < h; ++y) {
    std::memcpy(static_cast<uint8_t*>(copy->pixels) + y * copy->pitch, &pixels[y * w], w * 4);
  }
  return copy;
}

void SdlBlit(benchmark::State& state, bool opaqueDestination, SDL_BlendMode blend, bool tint) {
  std::vector<uint32_t> sourcePixels = SourcePixels();
  std::vector<uint32_t> background = Background(opaqueDestination ? 0xFF000000u : 0x80000000u);
  SdlSurface source = SdlFrom(sourcePixels, kSourceSize, kSourceSize);
  SdlSurface dest = SdlFrom(background, kDestWidth, kDestHeight);
  // Blend mode and colour modulation are properties of the source surface in SDL, so they are set
  // here once and not passed with each blit.
  SDL_SetSurfaceBlendMode(source.get(), blend);
  if (tint) {
    SDL_SetSurfaceColorMod(source.get(), 255, 160, 64);
  }
  // Onto a translucent destination SDL's run-length blit writes alpha 255, unlike its plain blit
  // and ours, so that peer blits without it.
  SDL_SetSurfaceRLE(source.get(), opaqueDestination ? 1 : 0);
  SDL_Rect at{100, 50, kSourceSize, kSourceSize};
  for (auto _ : state) {
    // SDL_BlitSurface writes the clipped rectangle back through this pointer, so each iteration
    // hands it a fresh copy and leaves the original position alone.
    SDL_Rect where = at;
    SDL_BlitSurface(source.get(), nullptr, dest.get(), &where);
    benchmark::DoNotOptimize(dest->pixels);
  }
  // Shows 1 in the table when the run-length form was really in use, 0 when not. SDL encodes a
  // source when it is blitted, not when the form is requested, so the flag is read after the loop.
  state.counters["rle"] = (source->flags & SDL_RLEACCEL) != 0;
  SetRate(state);
}

void BM_Sdl2_Over_OpaqueDest(benchmark::State& s) { SdlBlit(s, true, SDL_BLENDMODE_BLEND, false); }
void BM_Sdl2_Over_TranslucentDest(benchmark::State& s) {
  SdlBlit(s, false, SDL_BLENDMODE_BLEND, false);
}
void BM_Sdl2_Additive(benchmark::State& s) { SdlBlit(s, true, SDL_BLENDMODE_ADD, false); }
void BM_Sdl2_Colorized(benchmark::State& s) { SdlBlit(s, true, SDL_BLENDMODE_BLEND, true); }

// pixman works on premultiplied pixels: the same source, premultiplied once.
std::vector<uint32_t> Premultiplied(const std::vector<uint32_t>& pixels) {
  std::vector<uint32_t> out(pixels.size());
  for (size_t i = 0; i < pixels.size(); ++i) {
    uint32_t p = pixels[i];
    uint32_t a = p >> 24;
    // Adding 127 before the division rounds to the nearest value: colour 100 at alpha 191 gives
    // (19100 + 127) / 255 = 75, where plain truncation gives 74. Alpha 255 leaves a colour
    // unchanged and alpha 0 makes it 0.
    auto scale = [a](uint32_t c) { return (c * a + 127) / 255; };
    out[i] = a << 24 | scale(p >> 16 & 0xFF) << 16 | scale(p >> 8 & 0xFF) << 8 | scale(p & 0xFF);
  }
  return out;
}

// The pixman peer of OursBlit. The images refer to the vectors' memory without copying it, so the
// vectors must live until the images are released at the end.
void PixmanBlit(benchmark::State& state, bool opaqueDestination, pixman_op_t op, bool tint) {
  std::vector<uint32_t> sourcePixels = Premultiplied(SourcePixels());
  std::vector<uint32_t> background = Background(opaqueDestination ? 0xFF000000u : 0x80000000u);
  // Only the translucent background needs premultiplying. At alpha 255 the conversion would return
  // the same pixels.
  if (!opaqueDestination) {
    background = Premultiplied(background);
  }
  pixman_image_t* source = pixman_image_create_bits(PIXMAN_a8r8g8b8, kSourceSize, kSourceSize,
                                                    sourcePixels.data(), kSourceSize * 4);
  pixman_image_t* dest = pixman_image_create_bits(PIXMAN_a8r8g8b8, kDestWidth, kDestHeight,
                                                  background.data(), kDestWidth * 4);
  pixman_image_t* mask = nullptr;
  if (tint) {
    // Colourising as a component-alpha mask of the tint colour.
    pixman_color_t color{0xFFFF, 0xA0A0, 0x4040, 0xFFFF};
    mask = pixman_image_create_solid_fill(&color);
    // With component alpha each channel of the mask scales the matching channel of the source.
    // Without it the mask's alpha alone, here full, would apply and the tint would have no effect.
    pixman_image_set_component_alpha(mask, 1);
  }
  for (auto _ : state) {
    // The zeros are the source and mask origins; 100, 50 is the destination position, the same as
    // in the other two libraries. ADD on premultiplied pixels adds colour times alpha, which is
    // what SDL's additive mode computes from straight ones.
    pixman_image_composite32(op, source, mask, dest, 0, 0, 0, 0, 100, 50, kSourceSize,
                             kSourceSize);
    benchmark::DoNotOptimize(background.data());
  }
  if (mask != nullptr) {
    pixman_image_unref(mask);
  }
  pixman_image_unref(source);
  pixman_image_unref(dest);
  SetRate(state);
}

void BM_Pixman_Over_OpaqueDest(benchmark::State& s) {
  PixmanBlit(s, true, PIXMAN_OP_OVER, false);
}
void BM_Pixman_Over_TranslucentDest(benchmark::State& s) {
  PixmanBlit(s, false, PIXMAN_OP_OVER, false);
}
void BM_Pixman_Additive(benchmark::State& s) { PixmanBlit(s, true, PIXMAN_OP_ADD, false); }
void BM_Pixman_Colorized(benchmark::State& s) { PixmanBlit(s, true, PIXMAN_OP_OVER, true); }

// pixman's bilinear filter composing OVER through a transform, for the same four blits: a
// fractional offset, a turn of 0.5 about the centre, and 256 -> 384 and 256 -> 128 scales.
void PixmanTransformed(benchmark::State& state, int kind) {
  std::vector<uint32_t> sourcePixels = Premultiplied(SourcePixels());
  std::vector<uint32_t> background = Background(0xFF000000u);
  pixman_image_t* source = pixman_image_create_bits(PIXMAN_a8r8g8b8, kSourceSize, kSourceSize,
                                                    sourcePixels.data(), kSourceSize * 4);
  pixman_image_t* dest = pixman_image_create_bits(PIXMAN_a8r8g8b8, kDestWidth, kDestHeight,
                                                  background.data(), kDestWidth * 4);
  pixman_image_set_filter(source, PIXMAN_FILTER_BILINEAR, nullptr, 0);
  // pixman's transform maps a destination position back to the source, so moves and scales appear
  // here as inverses.
  pixman_transform_t transform;
  int x = 100, y = 50, w = kSourceSize, h = kSourceSize;
  switch (kind) {
    case 0:  // source position = destination - (0.5, 0.25)
      pixman_transform_init_translate(&transform, pixman_double_to_fixed(-0.5),
                                      pixman_double_to_fixed(-0.25));
      break;
    case 1: {
      // The turned square's bounding box, mapped back about the source's centre.
      const double c = std::cos(0.5), s = std::sin(0.5);
      // The box around a square turned by 0.5 has sides of 256 * (0.878 + 0.479), about 347.4, cut
      // to 347 whole pixels.
      const double half = kSourceSize / 2.0, box = kSourceSize * (c + s);
      w = h = static_cast<int>(box);
      // Each step applies after the ones before it: move the box's centre to the origin, turn,
      // then move the origin to the source's centre. The box centre (173.7, 173.7) goes to (0, 0),
      // stays there through the turn, and ends at (128, 128). In another order the turn would be
      // about a different point.
      pixman_transform_init_translate(&transform, pixman_double_to_fixed(-box / 2),
                                      pixman_double_to_fixed(-box / 2));
      pixman_transform_rotate(&transform, nullptr, pixman_double_to_fixed(c),
                              pixman_double_to_fixed(s));
      pixman_transform_translate(&transform, nullptr, pixman_double_to_fixed(half),
                                 pixman_double_to_fixed(half));
      break;
    }
    default: {
      const int side = kind == 2 ? 384 : 128;
      x = y = 10;
      w = h = side;
      // The factor is the source step per destination pixel: 256 / 384 = 0.667 when enlarging, 256
      // / 128 = 2 when shrinking.
      pixman_transform_init_scale(&transform,
                                  pixman_double_to_fixed(static_cast<double>(kSourceSize) / side),
                                  pixman_double_to_fixed(static_cast<double>(kSourceSize) / side));
      break;
    }
  }
  pixman_image_set_transform(source, &transform);
  for (auto _ : state) {
    pixman_image_composite32(PIXMAN_OP_OVER, source, nullptr, dest, 0, 0, 0, 0, x, y, w, h);
    benchmark::DoNotOptimize(background.data());
  }
  pixman_image_unref(source);
  pixman_image_unref(dest);
  SetRate(state);
}

void BM_Pixman_AtFloat(benchmark::State& s) { PixmanTransformed(s, 0); }
void BM_Pixman_Rotated(benchmark::State& s) { PixmanTransformed(s, 1); }
void BM_Pixman_SmoothStretchUp(benchmark::State& s) { PixmanTransformed(s, 2); }
void BM_Pixman_SmoothStretchDown(benchmark::State& s) { PixmanTransformed(s, 3); }

// Stretches by the same two scales (256 -> 384 and 256 -> 128), ours with the fast passes and with
// the reference ones, against pixman's OVER through the same scale with the same filter: the
// smooth stretch beside pixman's bilinear filter, the nearest one beside its nearest filter.
void OursStretch(benchmark::State& state, int side, bool smooth, bool reference) {
  Frost::MemoryImage source(nullptr);
  source.SetBits(SourcePixels().data(), kSourceSize, kSourceSize);
  Frost::MemoryImage dest(nullptr);
  std::vector<uint32_t> background = Background(0xFF000000u);
  dest.SetBits(background.data(), kDestWidth, kDestHeight);
  Frost::UseReferenceBlitKernels(reference);
  for (auto _ : state) {
    dest.StretchBlt(&source, Rect(10, 10, side, side), Rect(0, 0, kSourceSize, kSourceSize),
                    Rect(0, 0, kDestWidth, kDestHeight), Color::White, 0, !smooth);
    benchmark::DoNotOptimize(dest.PeekBits());
  }
  Frost::UseReferenceBlitKernels(false);
  SetRate(state);
}

// PixmanScaledOver runs the timed loop itself and releases its images before it returns, so the
// two vectors need to live only for this call and the rate is set after it.
void PixmanStretch(benchmark::State& state, int side, pixman_filter_t filter) {
  std::vector<uint32_t> premultiplied = Premultiplied(SourcePixels());
  std::vector<uint32_t> background = Background(0xFF000000u);
  bench::PixmanScaledOver(state, premultiplied, kSourceSize,
                          {PIXMAN_a8r8g8b8, background.data(), kDestWidth, kDestHeight, kDestWidth * 4}, 10, side,
                          filter);
  SetRate(state);
}

// Defines and registers two benchmarks for each name: our reference kernels and pixman with the
// matching filter. The fast smooth stretches already exist as BM_Ours_SmoothStretchUp and
// BM_Ours_SmoothStretchDown, so defining a fast variant here would clash with them.
#define KIVRA_STRETCH(name, side, smooth, filter)                                                \
  void BM_Ours_##name##_Scalar(benchmark::State& s) { OursStretch(s, side, smooth, true); }     \
  void BM_Pixman_##name##_SameFilter(benchmark::State& s) { PixmanStretch(s, side, filter); } \
  BENCHMARK(BM_Ours_##name##_Scalar);                                                          \
  BENCHMARK(BM_Pixman_##name##_SameFilter);

KIVRA_STRETCH(SmoothStretchUp, 384, true, PIXMAN_FILTER_BILINEAR)
KIVRA_STRETCH(SmoothStretchDown, 128, true, PIXMAN_FILTER_BILINEAR)
KIVRA_STRETCH(NearestStretchUp, 384, false, PIXMAN_FILTER_NEAREST)
KIVRA_STRETCH(NearestStretchDown, 128, false, PIXMAN_FILTER_NEAREST)
void BM_Ours_NearestStretchUp(benchmark::State& s) { OursStretch(s, 384, false, false); }
void BM_Ours_NearestStretchDown(benchmark::State& s) { OursStretch(s, 128, false, false); }
// The fast nearest stretches have no counterpart in OursTransformed, so they are written out by
// hand. Together with the macro's pairs they complete the last table in main.
BENCHMARK(BM_Ours_NearestStretchUp);
BENCHMARK(BM_Ours_NearestStretchDown);

// Registration decides what can run, and by default also the order, so the peers of one mode stand
// next to each other and run close together in time.
BENCHMARK(BM_Ours_Over_OpaqueDest);
BENCHMARK(BM_Ours_Over_OpaqueDest_Scalar);
BENCHMARK(BM_Sdl2_Over_OpaqueDest);
BENCHMARK(BM_Pixman_Over_OpaqueDest);
BENCHMARK(BM_Ours_Over_TranslucentDest);
BENCHMARK(BM_Ours_Over_TranslucentDest_Scalar);
BENCHMARK(BM_Sdl2_Over_TranslucentDest);
BENCHMARK(BM_Pixman_Over_TranslucentDest);
BENCHMARK(BM_Ours_Additive);
BENCHMARK(BM_Ours_Additive_Scalar);
BENCHMARK(BM_Sdl2_Additive);
BENCHMARK(BM_Pixman_Additive);
BENCHMARK(BM_Ours_Colorized);
BENCHMARK(BM_Ours_Colorized_Scalar);
BENCHMARK(BM_Sdl2_Colorized);
BENCHMARK(BM_Pixman_Colorized);
BENCHMARK(BM_Ours_AtFloat);
BENCHMARK(BM_Ours_Rotated);
BENCHMARK(BM_Ours_SmoothStretchUp);
BENCHMARK(BM_Ours_SmoothStretchDown);
BENCHMARK(BM_Ours_FillTranslucent);
BENCHMARK(BM_Pixman_AtFloat);
BENCHMARK(BM_Pixman_Rotated);
BENCHMARK(BM_Pixman_SmoothStretchUp);
BENCHMARK(BM_Pixman_SmoothStretchDown);

}  // namespace

// Runs the chosen benchmarks first, while the reporter prints the usual table and collects
// medians, and only then prints the summaries from what it kept.
int main(int argc, char** argv) {
  bench::SummaryReporter reporter;
  bench::RunBenchmarks(&argc, argv, &reporter);
  auto rate = [&](const std::string& name) { return reporter.MegaItemsPerSecond(name); };
  std::printf("\nMegapixels per second (%dx%d mixed-alpha ARGB source; fast kernels: %s)\n",
              kSourceSize, kSourceSize, Frost::FastBlitKernelsName());
  std::printf("Goal: ours/SDL2 >= 3 and ours/pixman >= 0.5 on every mode\n");
  std::printf("%-26s %10s %10s %10s %10s %10s %10s %5s\n", "blit", "ours", "scalar", "SDL2",
              "pixman", "ours/SDL2", "ours/pixman", "met");
  for (const char* kind :
       {"Over_OpaqueDest", "Over_TranslucentDest", "Additive", "Colorized"}) {
    double ours = rate(std::string("Ours_") + kind);
    double scalar = rate(std::string("Ours_") + kind + "_Scalar");
    double sdl = rate(std::string("Sdl2_") + kind);
    double pixman = rate(std::string("Pixman_") + kind);
    // A benchmark left out by a command-line filter has rate 0. The guard turns its ratio into
    // 0.00 in place of a division by zero, and the row then reads "no".
    const double toSdl = sdl > 0 ? ours / sdl : 0.0;
    const double toPixman = pixman > 0 ? ours / pixman : 0.0;
    // Both goals must hold. With ours at 900, SDL2 at 250 and pixman at 1500 the ratios are 3.60
    // and 0.60, so "yes"; with SDL2 at 320 the first falls to 2.81 and the row says "no".
    std::printf("%-26s %10.1f %10.1f %10.1f %10.1f %10.2f %10.2f %5s\n", kind, ours, scalar, sdl,
                pixman, toSdl, toPixman, toSdl >= 3 && toPixman >= 0.5 ? "yes" : "no");
  }
  std::printf("\nAgainst pixman's bilinear OVER, megapixels of the %dx%d source per second;"
              " goal: ours/pixman >= 0.5\n",
              kSourceSize, kSourceSize);
  std::printf("%-26s %10s %10s %10s %5s\n", "blit", "ours", "pixman", "ours/pixman", "met");
  for (const char* kind : {"AtFloat", "Rotated", "SmoothStretchUp", "SmoothStretchDown"}) {
    const double ours = rate(std::string("Ours_") + kind);
    const double pixman = rate(std::string("Pixman_") + kind);
    const double toPixman = pixman > 0 ? ours / pixman : 0.0;
    std::printf("%-26s %10.1f %10.1f %10.2f %5s\n", kind, ours, pixman, toPixman,
                toPixman >= 0.5 ? "yes" : "no");
  }
  std::printf("%-26s %10.1f\n", "FillTranslucent (ours)", rate("Ours_FillTranslucent"));
  std::printf("\nStretches against pixman's OVER with the same filter (bilinear for smooth, nearest for"
              " nearest), megapixels of the %dx%d source per second; goal: ours/pixman >= 0.5\n",
              kSourceSize, kSourceSize);
  std::printf("%-26s %10s %10s %10s %10s %5s\n", "blit", "ours", "scalar", "pixman", "ours/pixman", "met");
  for (const char* kind :
       {"SmoothStretchUp", "SmoothStretchDown", "NearestStretchUp", "NearestStretchDown"}) {
    const double ours = rate(std::string("Ours_") + kind);
    // These pixman rates come from the separate "_SameFilter" runs, so the smooth rows may differ
    // a little from the table above, although scale and filter are the same.
    const double pixman = rate(std::string("Pixman_") + kind + "_SameFilter");
    const double toPixman = pixman > 0 ? ours / pixman : 0.0;
    std::printf("%-26s %10.1f %10.1f %10.1f %10.2f %5s\n", kind, ours,
                rate(std::string("Ours_") + kind + "_Scalar"), pixman, toPixman,
                toPixman >= 0.5 ? "yes" : "no");
  }
  benchmark::Shutdown();
  return 0;
}
