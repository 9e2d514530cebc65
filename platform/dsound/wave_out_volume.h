// The system mixer's wave-output volume control, one unsigned value 0..65535 per channel. Here it
// is a stored value: setting it does not change what the mixer outputs.
#pragma once

#include <cstdint>

namespace dsound {

// False when the control cannot be read (then *value is untouched).
bool GetWaveOutVolume(uint32_t* value);
// Values above 65535 are stored as 65535.
bool SetWaveOutVolume(uint32_t value);

}  // namespace dsound
