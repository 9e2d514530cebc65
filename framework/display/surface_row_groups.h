// The walk of the surface row kernels over groups of pixels of their vector width.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

namespace Frost {

// Copies 1..64 bytes with at most two moves of one fixed size each (overlapping when the count lies
// between sizes), in place of a call of memcpy for the few pixels of a row's last group.
inline void CopyFewBytes(void* to, const void* from, size_t bytes) {
  auto* t = static_cast<unsigned char*>(to);
  const auto* f = static_cast<const unsigned char*>(from);
  auto two = [&](auto size) {
    std::memcpy(t, f, size);
    std::memcpy(t + bytes - size, f + bytes - size, size);
  };
  if (bytes >= 32) {
    two(std::integral_constant<size_t, 32>());
  } else if (bytes >= 16) {
    two(std::integral_constant<size_t, 16>());
  } else if (bytes >= 8) {
    two(std::integral_constant<size_t, 8>());
  } else if (bytes >= 4) {
    two(std::integral_constant<size_t, 4>());
  } else if (bytes >= 2) {
    two(std::integral_constant<size_t, 2>());
  } else if (bytes == 1) {
    *t = *f;
  }
}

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
    static_assert(Lanes * sizeof(uint32_t) <= 64, "CopyFewBytes moves at most 64 bytes");
    const size_t left = static_cast<size_t>(n - i);
    CopyFewBytes(d, dst + i, left * sizeof(Pixel));
    CopyFewBytes(c, colors + i, left * sizeof(uint32_t));
    body(d, c);
    CopyFewBytes(dst + i, d, left * sizeof(Pixel));
  }
}

}  // namespace Frost
