// PNG files through libpng: true-colour with alpha, palettized, and reading back for the sheet.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace art {

struct ArgbImage {
  int width = 0, height = 0;
  std::vector<uint32_t> pixels;  // 0xAARRGGBB, row after row
};

// Colour type RGBA, 8 bits, no time or text chunks, so equal pixels give equal files.
bool WritePngArgb(const std::string& path, const ArgbImage& image);
// Colour type palette with a transparency chunk; `palette` holds at most 256 ARGB entries.
bool WritePngPalette(const std::string& path, int width, int height, const std::vector<uint8_t>& indices,
                     const std::vector<uint32_t>& palette);
// Any PNG, expanded to ARGB. Returns false (and an empty image) when the file cannot be read.
bool ReadPng(const std::string& path, ArgbImage& image, int* paletteSize = nullptr);

// Creates every missing folder of the path's directory part.
bool MakeParentFolders(const std::string& path);

}  // namespace art
