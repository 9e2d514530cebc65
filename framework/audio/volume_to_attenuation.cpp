// Volume factor to hundredths of a decibel.
#include "framework/audio/volume_to_attenuation.h"

#include <cmath>

namespace Frost {

int32_t VolumeToAttenuation(double volume) {
  constexpr int32_t kSilence = -10000;
  if (!(volume > 0.0)) return kSilence;  // NaN too
  if (volume > 1.0) volume = 1.0;
  const auto attenuation = static_cast<int32_t>((std::log10(9.0 * volume + 1.0) - 1.0) * 2333.0);
  return attenuation < -2000 ? kSilence : attenuation;
}

}  // namespace Frost
