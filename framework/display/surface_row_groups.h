// The walk of the surface row kernels over groups of pixels of their vector width.
#pragma once

#include <cstdint>

namespace Frost {

// Runs `body`(dst, colors) on every group of `Lanes` pixels; a last, shorter group goes through
// buffers of `Lanes` whose extra pixels are transparent black, which every row kernel leaves alone,
// so that short runs stay in vectors.
template <int32_t Lanes, typename Pixel, typename Body>
inline void EachGroup(Pixel* dst, const uint32_t* colors, int32_t n, Body body) {
  int32_t i = 0;
  for (; i + Lanes <= n; i += Lanes) body(dst + i, colors + i);
  if (i < n) {
    Pixel d[Lanes] = {};
    uint32_t c[Lanes] = {};
    const int32_t left = n - i;
    for (int32_t j = 0; j < left; ++j) {
      d[j] = dst[i + j];
      c[j] = colors[i + j];
    }
    body(d, c);
    for (int32_t j = 0; j < left; ++j) dst[i + j] = d[j];
  }
}

}  // namespace Frost
