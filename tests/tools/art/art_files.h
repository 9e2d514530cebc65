// Where the tests find the built data set and the art tables.
#pragma once

#include <string>

#include "tools/kivra-art/png_io.h"

inline std::string StagePath(const std::string& name) { return std::string(KIVRA_BUILD_DIR) + "/data-stage/" + name; }
inline std::string BuildPath(const std::string& name) { return std::string(KIVRA_BUILD_DIR) + "/" + name; }
inline std::string TablePath(const std::string& name) { return std::string(KIVRA_ART_TABLES) + "/" + name; }

// The PNG of image `name` (without extension) as the build made it.
inline art::ArgbImage LoadStageImage(const std::string& name, int* paletteSize = nullptr) {
  art::ArgbImage image;
  art::ReadPng(StagePath(name + ".png"), image, paletteSize);
  return image;
}
