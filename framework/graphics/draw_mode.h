// How a drawing operation combines with the destination.
#pragma once

#include <cstdint>

// Stored as a plain int32: any other value draws nothing.
enum DrawMode : int32_t {
  kDrawNormal = 0,    // composed over the destination
  kDrawAdditive = 1,  // added to the destination's channels with saturation
};
