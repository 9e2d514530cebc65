// Reduction of an ARGB image to at most 256 colours, for the entries the game palettizes.
#pragma once

#include <cstdint>
#include <vector>

namespace art {

struct PalettizedImage {
  std::vector<uint8_t> indices;
  std::vector<uint32_t> palette;  // entry 0 is transparent black (0x00000000)
};

// Median cut over the distinct colours weighted by their counts; deterministic. An image with at
// most 256 distinct colours keeps them exactly.
PalettizedImage Quantize(const std::vector<uint32_t>& pixels, int maxColours = 256);
// The quantized image as ARGB again (transparent pixels stay 0).
std::vector<uint32_t> Expand(const PalettizedImage& image);

}  // namespace art
