// Tile sizes: the size table, powers of two, and the choice of a tile's texture size within the
// device's limits.
#include <algorithm>
#include <array>

#include "framework/d3d/d3d_state.h"
#include "framework/d3d/texture_tile_set.h"

namespace Frost {

// Turns an image dimension into a power-of-two tile size: a table built on first use covers
// dimensions below 1024 and weighs unused texture area against extra tiles, while edge tiles take
// the next power of two. The result is then held to the device's size limits and aspect ratio.
int32_t NextPowerOfTwo(int32_t value) {
  int32_t power = 1;
  while (power < value && power < (1 << 30)) power <<= 1;
  return power;
}

bool IsPowerOfTwo(int32_t value) { return value > 0 && (value & (value - 1)) == 0; }

const std::array<int32_t, 1024>& GoodTextureSizes() {
  static const std::array<int32_t, 1024> table = [] {
    std::array<int32_t, 1024> sizes{};
    for (int32_t i = 0; i < 1024; ++i) {
      const int32_t c = NextPowerOfTwo(i);
      if (c - i <= 64) {
        sizes[i] = c;
        continue;
      }
      // Halves until the leftover strip is under 64 or a power of two: 400 is 112 short of 512,
      // 256 leaves 144, 128 leaves 16, so the entry is 128.
      int32_t e = c / 2;
      while (e > 1 && i % e >= 64 && !IsPowerOfTwo(i % e)) e /= 2;
      sizes[i] = e;
    }
    return sizes;
  }();
  return table;
}

void ChooseTextureTileSize(int32_t* width, int32_t* height, bool edge, int32_t hintFlags) {
  if ((hintFlags & MemoryImage::kTextureHint2) != 0) {
    *width = 64;
    *height = 64;
    return;
  }
  const std::array<int32_t, 1024>& good = GoodTextureSizes();
  const bool nextPower = edge || (hintFlags & MemoryImage::kTextureHint1) != 0;
  auto size = [&](int32_t value, int32_t maximum) {
    if (value >= maximum) return maximum;
    if (nextPower || value < 0 || value >= 1024) return NextPowerOfTwo(value);
    return good[value];
  };
  *width = std::max(size(*width, TextureLimits.maxWidth), TextureLimits.minWidth);
  *height = std::max(size(*height, TextureLimits.maxHeight), TextureLimits.minHeight);
  // Doubling the shorter side keeps room for the tile's texels, which cutting the longer would
  // not.
  const int64_t ratio = TextureLimits.maxAspectRatio;
  if (*height < *width) {
    while (*width > ratio * *height) *height *= 2;
  } else if (*width < *height) {
    while (*height > ratio * *width) *width *= 2;
  }
}

}  // namespace Frost
