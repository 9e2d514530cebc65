// The reference row kernels: the blitters' arithmetic written out per pixel and per channel.
#include <algorithm>

#include "framework/graphics/blit_rows.h"

namespace Frost {

namespace {

uint32_t Channel(uint32_t pixel, int shift) { return (pixel >> shift) & 0xFF; }

void OverRow(uint32_t* dst, const uint32_t* src, int32_t n) {
  for (int32_t i = 0; i < n; ++i) {
    // Skipping alpha 0 is required, not just faster: over a destination of alpha 0, ComposeOver
    // would divide by zero.
    if ((src[i] >> 24) != 0) {
      dst[i] = ComposeOver(dst[i], src[i]);
    }
  }
}

void OverColorizedRow(uint32_t* dst, const uint32_t* src, int32_t n, const ColorFactors& color) {
  for (int32_t i = 0; i < n; ++i) {
    uint32_t s = src[i];
    // Alpha is tested after scaling, since a faint pixel can vanish: 1 * 254 / 255 is 0. Factors
    // must not exceed 256, or a channel would spill into its neighbour when packed.
    uint32_t a = Channel(s, 24) * color.alpha / 255;
    if (a == 0) {
      continue;
    }
    uint32_t r = Channel(s, 16) * color.red / 256;
    uint32_t g = Channel(s, 8) * color.green / 256;
    uint32_t b = Channel(s, 0) * color.blue / 256;
    dst[i] = ComposeOver(dst[i], a << 24 | r << 16 | g << 8 | b);
  }
}

void OntoOpaqueRow(uint32_t* dst, const uint32_t* src, int32_t n) {
  for (int32_t i = 0; i < n; ++i) {
    uint32_t s = src[i];
    uint32_t a = s >> 24;
    // Opaque pixels need their own case, because the blend below would weigh the source by 255 /
    // 256 and turn 255 over 0 into 254.
    if (a == 255) {
      dst[i] = s;
    } else if (a != 0) {
      uint32_t d = dst[i];
      uint32_t out = 0xFF000000u;
      for (int shift = 0; shift < 24; shift += 8) {
        out |= ((Channel(d, shift) * (256 - a) + Channel(s, shift) * a) / 256) << shift;
      }
      dst[i] = out;
    }
  }
}

void AddRow(uint32_t* dst, const uint32_t* src, int32_t n, const ColorFactors& factors,
            bool weightByAlpha, const SaturationTable& table) {
  // Blue first, so that index c matches the channel at bit c * 8.
  const uint32_t factor[3] = {factors.blue, factors.green, factors.red};
  for (int32_t i = 0; i < n; ++i) {
    uint32_t s = src[i];
    uint32_t d = dst[i];
    uint32_t a = s >> 24;
    uint32_t out = d & 0xFF000000u;
    for (int c = 0; c < 3; ++c) {
      int shift = c * 8;
      uint32_t part = Channel(s, shift) * factor[c] / 256;
      if (weightByAlpha) {
        part = part * a / 256;
      }
      // With factors up to 256, part is at most 255, so the table index reaches 510 at most.
      out |= static_cast<uint32_t>(table[Channel(d, shift) + part]) << shift;
    }
    dst[i] = out;
  }
}

void BilinearRowReference(uint32_t* dst, const uint32_t* top, const uint32_t* bottom, int32_t n,
                          const BilinearRow& row) {
  for (int32_t j = 0; j < n; ++j) {
    dst[j] = ComposeBilinear(dst[j], top[j], top[j + 1], bottom[j], bottom[j + 1], row.g00,
                             row.g10, row.g01, row.g11, row);
  }
}

}  // namespace

uint32_t ComposeBilinear(uint32_t dst, uint32_t p00, uint32_t p10, uint32_t p01, uint32_t p11,
                         uint32_t g00, uint32_t g10, uint32_t g01, uint32_t g11,
                         const BilinearRow& mode) {
  if (((p00 | p10 | p01 | p11) >> 24) == 0) {
    return dst;  // every tap transparent: a = 0
  }
  // Each sample sums the four taps weighted by their fractions and alphas (sum a, the sample's
  // alpha) and their channels weighted alike (premultiplied sums).
  uint32_t w00 = (g00 * (p00 >> 24)) >> 16;
  // Each weight is truncated: a quarter fraction of 16384 with alpha 255 gives 63, so four such
  // taps sum to 252, not 255.
  uint32_t w10 = (g10 * (p10 >> 24)) >> 16;
  uint32_t w01 = (g01 * (p01 >> 24)) >> 16;
  uint32_t w11 = (g11 * (p11 >> 24)) >> 16;
  uint32_t a = w00 + w10 + w01 + w11;
  // Faint taps can all truncate to 0 even when their alphas are not: 16384 * 1 >> 16 is 0.
  if (a == 0) {
    return dst;
  }
  auto sum = [&](int shift) {
    return (Channel(p00, shift) * w00 + Channel(p10, shift) * w10 + Channel(p01, shift) * w01 +
            Channel(p11, shift) * w11) >>
           8;
  };
  const uint32_t sums[3] = {sum(0), sum(8), sum(16)};
  uint32_t out = 0;
  if (mode.additive) {
    out = dst & 0xFF000000u;
    for (int c = 0; c < 3; ++c) {
      // The cap below keeps the table index within 510 even when a factor enlarges the sum.
      uint32_t part = mode.colorized ? sums[c] * mode.factor[c] / 256 : sums[c];
      out |= static_cast<uint32_t>(
                 (*mode.table)[Channel(dst, c * 8) + std::min<uint32_t>(part, 255)])
             << (c * 8);
    }
  } else if (a >= 251) {
    // Truncated weights leave opaque taps slightly under 255, so from 251 the sample counts as
    // opaque and replaces the destination.
    out = 0xFF000000u | std::min<uint32_t>(sums[2], 255) << 16 |
          std::min<uint32_t>(sums[1], 255) << 8 | std::min<uint32_t>(sums[0], 255);
  } else {
    uint32_t d = dst >> 24;
    // The share still uncovered. With d = 0 and a = 128 it is 128, giving alpha 127; with d = 255
    // it is 0, giving 255. As a is at least 1, it stays at most 255, so the divisor 256 - cover is
    // never 0.
    uint32_t cover = ((256 - d) * (256 - a)) >> 8;
    out = (255 - cover) << 24;
    if (cover == 0) {
      // An opaque destination divides by 256.
      for (int c = 0; c < 3; ++c) {
        uint32_t numerator = ((Channel(dst, c * 8) * d) >> 8) * (256 - a) + sums[c] * 256;
        out |= std::min<uint32_t>(numerator >> 8, 255) << (c * 8);
      }
    } else {
      // Every quotient is at most 255 where it counts (larger ones are clamped), so the correctly
      // rounded single-precision quotient truncates to the integer one.
      float q = static_cast<float>(256 - cover);
      for (int c = 0; c < 3; ++c) {
        // The destination channel is premultiplied by its alpha first, to match the sums. For d =
        // 0, a = 128 and a sum of 100, this is 25600, and dividing by 128 restores the channel
        // value 200.
        uint32_t numerator = ((Channel(dst, c * 8) * d) >> 8) * (256 - a) + sums[c] * 256;
        uint32_t value = static_cast<uint32_t>(static_cast<float>(numerator) / q);
        out |= std::min<uint32_t>(value, 255) << (c * 8);
      }
    }
  }
  return out;
}

// Requires a source alpha above 0. For a = d = 128, resultAlpha is 128 + 63 = 191 and the source
// share f is 170 of 256, so source 200 over destination 100 gives 166.
uint32_t ComposeOver(uint32_t dst, uint32_t src) {
  uint32_t a = src >> 24;
  uint32_t d = dst >> 24;
  uint32_t resultAlpha = d + (255 - d) * a / 255;
  uint32_t f = a * 255 / resultAlpha;
  uint32_t out = resultAlpha << 24;
  for (int shift = 0; shift < 24; shift += 8) {
    out |= ((Channel(src, shift) * f + Channel(dst, shift) * (256 - f)) / 256) << shift;
  }
  return out;
}

const BlitRowKernels& ReferenceBlitKernels() {
  // The initialisers are positional and must follow the member order of BlitRowKernels.
  static const BlitRowKernels kernels{OverRow, OverColorizedRow, OntoOpaqueRow, AddRow,
                                      BilinearRowReference};
  return kernels;
}

}  // namespace Frost
