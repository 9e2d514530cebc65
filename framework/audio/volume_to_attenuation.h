// The DirectSound volume of a linear volume factor.
#pragma once

#include <cstdint>

namespace Frost {

// Hundredths of a decibel: trunc((log10(9 v + 1) - 1) x 2333); below -2000 it is silence (-10000).
// A factor of 0 or less is silence and one above 1 counts as 1.
int32_t VolumeToAttenuation(double volume);

}  // namespace Frost
