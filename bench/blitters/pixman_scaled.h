// pixman's OVER of a premultiplied ARGB square scaled onto a destination, with a given filter: the
// peer of our stretches in both blitter benchmarks.
#pragma once

#include <benchmark/benchmark.h>
#include <pixman.h>

#include <cstdint>
#include <vector>

namespace bench {

struct PixmanTarget {
  pixman_format_code_t format;
  void* pixels;
  int width, height, pitch;  // pitch in bytes
};

// Draws `source` (side x side) scaled to `to` x `to` at (at, at) on every iteration.
inline void PixmanScaledOver(benchmark::State& state, std::vector<uint32_t>& source, int side, const PixmanTarget& target,
                             int at, int to, pixman_filter_t filter) {
  pixman_image_t* dest =
      pixman_image_create_bits(target.format, target.width, target.height, static_cast<uint32_t*>(target.pixels), target.pitch);
  pixman_image_t* image = pixman_image_create_bits(PIXMAN_a8r8g8b8, side, side, source.data(), side * 4);
  pixman_image_set_filter(image, filter, nullptr, 0);
  pixman_transform_t scale;
  const pixman_fixed_t by = pixman_double_to_fixed(static_cast<double>(side) / to);
  pixman_transform_init_scale(&scale, by, by);
  pixman_image_set_transform(image, &scale);
  while (state.KeepRunning()) {
    pixman_image_composite32(PIXMAN_OP_OVER, image, nullptr, dest, 0, 0, 0, 0, at, at, to, to);
    benchmark::ClobberMemory();
  }
  pixman_image_unref(image);
  pixman_image_unref(dest);
}

}  // namespace bench
