// The stored wave-output volume, full at start.
#include "platform/dsound/wave_out_volume.h"

#include <algorithm>
#include <atomic>

namespace dsound {
namespace {

std::atomic<uint32_t> waveOutVolume{65535};

}  // namespace

bool GetWaveOutVolume(uint32_t* value) {
  if (value == nullptr) return false;
  *value = waveOutVolume.load();
  return true;
}

bool SetWaveOutVolume(uint32_t value) {
  waveOutVolume.store(std::min<uint32_t>(value, 65535));
  return true;
}

}  // namespace dsound
