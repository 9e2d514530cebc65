// Golden images: a drawn frame compared pixel for pixel with a PNG kept in the tests. Run the test
// with KIVRA_REWRITE_GOLDEN=1 in the environment to write the PNG from the frame instead.
#pragma once

#include <cstdint>
#include <string>

// Empty when the ARGB pixels (alpha ignored) equal the PNG at `path`, or when the PNG was rewritten;
// else what differs.
std::string CompareWithGolden(const uint32_t* pixels, int width, int height, const std::string& path);
