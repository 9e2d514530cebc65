// The walk of the surface row kernels over groups of pixels of their vector width.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

namespace Frost {
// Files compiled for AVX2 and for SSE2 both include these, so each file keeps copies of its own (an
// unnamed namespace): one shared copy could be the AVX2 file's, run on processors without AVX2.
namespace {

// Copies 1..Capacity - 1 bytes into or out of a buffer of Capacity bytes (at most 64) with at most
// two moves of one fixed size each (overlapping when the count lies between sizes), in place of a
// call of memcpy for the few pixels of a row's last group. A move of a size takes a count of at
// least that size and stays inside the count; sizes of Capacity and more, which no count below it
// takes, are not compiled, so no move can reach past the buffer.
template <size_t Capacity>
inline void CopyFewBytes(void* to, const void* from, size_t bytes) {
  static_assert(Capacity <= 64, "CopyFewBytes moves at most 32 bytes twice");
  auto* t = static_cast<unsigned char*>(to);
  const auto* f = static_cast<const unsigned char*>(from);
  // Two moves of `size` when the count takes them (true), else nothing (false).
  auto two = [&](auto size) {
    if constexpr (decltype(size)::value < Capacity) {
      if (bytes < size) return false;
      std::memcpy(t, f, size);
      std::memcpy(t + bytes - size, f + bytes - size, size);
      return true;
    }
    return false;
  };
  if (two(std::integral_constant<size_t, 32>()) || two(std::integral_constant<size_t, 16>()) ||
      two(std::integral_constant<size_t, 8>()) || two(std::integral_constant<size_t, 4>()) ||
      two(std::integral_constant<size_t, 2>())) {
    return;
  }
  if (bytes == 1) *t = *f;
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
    const size_t left = static_cast<size_t>(n - i);  // 1..Lanes - 1: fewer bytes than each buffer has
    CopyFewBytes<sizeof d>(d, dst + i, left * sizeof(Pixel));
    CopyFewBytes<sizeof c>(c, colors + i, left * sizeof(uint32_t));
    body(d, c);
    CopyFewBytes<sizeof d>(dst + i, d, left * sizeof(Pixel));
  }
}

}  // namespace
}  // namespace Frost
