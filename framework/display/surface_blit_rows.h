// Row kernels of the surface blitters: each writes one row of n premultiplied display colours P
// (alpha in bits 24..31) onto n destination pixels. The reference kernels are the plain
// arithmetic; the fast kernels (SSE2, the x86-64 baseline) give the same bytes.
#pragma once

#include <cstddef>
#include <cstdint>

#include "framework/display/surface_access.h"
#include "framework/graphics/drawn_span.h"

namespace Frost {

// A colourising colour as the surface blitters apply it: per channel (red, green, blue) the
// colour's channel times its alpha / 255, and the alpha.
struct SurfaceColor {
  uint32_t f[3];
  uint32_t alpha;
};

// A row of a normal blit at a float position: one fraction for the whole row, so each of the four
// taps (x, y), (x + 1, y), (x, y + 1), (x + 1, y + 1) has one 16-bit fraction product g, as the
// rotated walk works it out.
struct SurfaceBilinear {
  uint32_t g[4];
  bool white;        // the colour is plain white
  uint32_t ca;       // colour alpha
  uint32_t plus[3];  // colour channel + 1 (red, green, blue)
};

// The rows of a blit's area: row r (0 <= r < count) has `width` pixels from dst + r * dstStep and
// colors + r * colorStep; with spans, only its columns [spans[r].first - column, spans[r].end -
// column), the source row's drawn span (`column` is the source column of the row's first pixel).
template <typename Pixel>
struct SurfaceRows {
  Pixel* dst;
  ptrdiff_t dstStep;
  const uint32_t* colors;
  ptrdiff_t colorStep;
  int32_t width;
  int32_t count;
  const DrawnSpan* spans;
  int32_t column;
};

// Runs `row`(dst, colors, n) on each drawn row of `rows`. The walk copies what it reads of `rows`
// to locals, which the rows' stores cannot change, so that it is not read again on every row.
template <typename Pixel, typename Row>
inline void EachSurfaceRow(const SurfaceRows<Pixel>& rows, Row row) {
  Pixel* const dst = rows.dst;
  const uint32_t* const colors = rows.colors;
  const ptrdiff_t dstStep = rows.dstStep;
  const ptrdiff_t colorStep = rows.colorStep;
  const int32_t width = rows.width;
  const int32_t count = rows.count;
  const DrawnSpan* const spans = rows.spans;
  const int32_t column = rows.column;
  for (int32_t r = 0; r < count; ++r) {
    int32_t from = 0;
    int32_t to = width;
    if (spans != nullptr) {
      from = from > spans[r].first - column ? from : spans[r].first - column;
      to = to < spans[r].end - column ? to : spans[r].end - column;
      if (from >= to) continue;
    }
    row(dst + r * dstStep + from, colors + r * colorStep + from, to - from);
  }
}

template <typename Pixel>
struct SurfaceRowKernels {
  // P written unchanged (at 16 bits its low 16 bits).
  void (*copy)(Pixel* dst, const uint32_t* colors, int32_t n);
  // Only pixels whose alpha byte is not zero.
  void (*copyKeyed)(Pixel* dst, const uint32_t* colors, int32_t n);
  // P + the sum over the channels of (((d & M) * (256 - a)) >> 8) & M, a each pixel's alpha.
  void (*blend)(Pixel* dst, const uint32_t* colors, int32_t n, const SurfaceAccess& s);
  // Each channel T[((d & M) + (P & M)) >> S] << S, ORed: saturating addition.
  void (*add)(Pixel* dst, const uint32_t* colors, int32_t n, const SurfaceAccess& s);
  // ColorizedPixel of every pixel: a run of opaque pixels (opaqueRun) or of translucent ones.
  void (*colorized)(Pixel* dst, const uint32_t* colors, int32_t n, const SurfaceColor& k, bool opaqueRun,
                    const SurfaceAccess& s);
  // ColorizedAddPixel of every pixel.
  void (*colorizedAdd)(Pixel* dst, const uint32_t* colors, int32_t n, const SurfaceColor& k,
                       const SurfaceAccess& s);

  // Whole rows of any opacity, each pixel by its own class as the run walks treat it: what a
  // row's runs write, without the runs. Transparent pixels (alpha 0) are left alone; a blend of an
  // opaque pixel is its copy, since (d & M) >> 8 shares no bit with M.
  void (*overRow)(Pixel* dst, const uint32_t* colors, int32_t n, const SurfaceAccess& s);
  void (*colorizedRow)(Pixel* dst, const uint32_t* colors, int32_t n, const SurfaceColor& k,
                       const SurfaceAccess& s);
  // Black pixels (P & 0xFFFFFF == 0) are left alone.
  void (*addRow)(Pixel* dst, const uint32_t* colors, int32_t n, const SurfaceAccess& s);
  void (*colorizedAddRow)(Pixel* dst, const uint32_t* colors, int32_t n, const SurfaceColor& k,
                          const SurfaceAccess& s);
  // The four above over all the rows of an area in one call.
  void (*overRows)(const SurfaceRows<Pixel>& rows, const SurfaceAccess& s);
  void (*colorizedRows)(const SurfaceRows<Pixel>& rows, const SurfaceColor& k, const SurfaceAccess& s);
  void (*addRows)(const SurfaceRows<Pixel>& rows, const SurfaceAccess& s);
  void (*colorizedAddRows)(const SurfaceRows<Pixel>& rows, const SurfaceColor& k, const SurfaceAccess& s);
  // The bilinear row at a float position: pixel j from the ARGB source taps top[j], top[j + 1],
  // bottom[j] and bottom[j + 1] (each source row holds n + 1 pixels).
  void (*bilinear)(Pixel* dst, const uint32_t* top, const uint32_t* bottom, int32_t n, const SurfaceBilinear& k,
                   const SurfaceAccess& s);
};

const SurfaceRowKernels<uint16_t>& ReferenceSurfaceKernels16();
const SurfaceRowKernels<uint32_t>& ReferenceSurfaceKernels32();
const SurfaceRowKernels<uint16_t>& FastSurfaceKernels16();
const SurfaceRowKernels<uint32_t>& FastSurfaceKernels32();
// The kernels the blitters use: the fast ones unless a test or benchmark chose the reference.
const SurfaceRowKernels<uint16_t>& ActiveSurfaceKernels16();
const SurfaceRowKernels<uint32_t>& ActiveSurfaceKernels32();
void UseReferenceSurfaceKernels(bool reference);
// Whether the reference was chosen: the rotated blit then takes its reference walk too.
bool UsingReferenceSurfaceKernels();
// The fast kernels without their AVX2 forms, for the tests that hold the SSE2 forms against the
// reference on processors with AVX2.
void UseSse2SurfaceKernelsOnly(bool sse2);
// Whether the fast kernels take their AVX2 forms: the processor has it and no test chose SSE2.
bool SurfaceKernelsUseAvx2();

// The kernels a blit onto a surface of this layout uses: the active ones, with the row forms of the
// layout and processor chosen once (per blit) rather than on every row.
const SurfaceRowKernels<uint16_t>& SurfaceKernelsFor16(const SurfaceAccess& s);
const SurfaceRowKernels<uint32_t>& SurfaceKernelsFor32(const SurfaceAccess& s);

// out[i] = table[indices[i]] for the n pixels of a palette row: the AVX2 form (eight indices a
// gather) where the processor has it and no test chose SSE2.
using PaletteRowKernel = void (*)(uint32_t* out, const uint32_t* table, const uint8_t* indices, int32_t n);
PaletteRowKernel ActivePaletteRow();

// One pixel of each rule, shared by the kernels and the per-pixel (mirrored) walks.
inline uint32_t BlendPixel(uint32_t d, uint32_t p, const SurfaceAccess& s) {
  const uint32_t keep = 256 - (p >> 24);
  uint32_t out = p;
  for (int i = 0; i < 3; ++i) {
    const uint32_t m = s.channel[i].mask;
    out += (((d & m) * keep) >> 8) & m;
  }
  return out;
}

// One normal bilinear sample: each tap weighs its fraction product times its alpha (and the
// colour's); the channel sums, placed as the source holds them, go to the destination's width and
// the destination keeps 256 - the total weight. A sample of weight 0 keeps d's channels.
inline uint32_t BilinearPixel(uint32_t d, const uint32_t t[4], const SurfaceBilinear& k, const SurfaceAccess& s) {
  uint32_t w[4];
  uint32_t total = 0;
  for (int i = 0; i < 4; ++i) {
    w[i] = k.white ? (k.g[i] * (t[i] >> 24)) >> 16 : (k.g[i] * (t[i] >> 24) * k.ca) >> 24;
    total += w[i];
  }
  uint32_t pixel = 0;
  for (int ch = 0; ch < 3; ++ch) {
    const Channel& c = s.channel[ch];
    const int32_t place = 16 - 8 * ch;  // red, green, blue bytes of the source
    uint32_t sum = 0;
    for (int i = 0; i < 4; ++i) sum += (t[i] & (0xFFu << place)) * w[i];
    const int32_t down = place + 16 - c.bits;
    const uint32_t part = k.white ? sum >> down : ((sum >> 8) * k.plus[ch]) >> down;
    pixel |= (part << c.shift) + ((((d & c.mask) * (256 - total)) >> 8) & c.mask);
  }
  return pixel;
}

inline uint32_t AddPixel(uint32_t d, uint32_t p, const SurfaceAccess& s) {
  uint32_t out = 0;
  for (int i = 0; i < 3; ++i) {
    const Channel& c = s.channel[i];
    out |= static_cast<uint32_t>(c.saturation[((d & c.mask) + (p & c.mask)) >> c.shift]) << c.shift;
  }
  return out;
}

// The colourised rule of the run strategy: an opaque pixel drawn with an opaque colour is the
// colour-scaled P; any other is P scaled by the colour plus d kept by 256 - a * colour alpha / 255.
inline uint32_t ColorizedPixel(uint32_t d, uint32_t p, const SurfaceColor& k, bool opaqueRun,
                               const SurfaceAccess& s) {
  uint32_t out = 0;
  if (opaqueRun && k.alpha == 255) {
    for (int i = 0; i < 3; ++i) out += ((k.f[i] * (p & s.channel[i].mask)) >> 8) & s.channel[i].mask;
    return out;
  }
  const uint32_t keep = 256 - ((p >> 24) * k.alpha) / 255;
  for (int i = 0; i < 3; ++i) {
    const uint32_t m = s.channel[i].mask;
    out += (((p & m) * k.f[i] + (d & m) * keep) >> 8) & m;
  }
  return out;
}

inline uint32_t ColorizedAddPixel(uint32_t d, uint32_t p, const SurfaceColor& k, const SurfaceAccess& s) {
  uint32_t out = 0;
  for (int i = 0; i < 3; ++i) {
    const Channel& c = s.channel[i];
    out |= static_cast<uint32_t>(c.saturation[((d & c.mask) >> c.shift) + (k.f[i] * ((p & c.mask) >> c.shift)) / 256])
           << c.shift;
  }
  return out;
}

}  // namespace Frost
