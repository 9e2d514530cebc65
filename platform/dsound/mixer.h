// Our mixer: every playing voice resampled by linear interpolation, scaled by its gains and
// summed with saturation into 44100 Hz 16-bit stereo.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace dsound {

// The samples of one static buffer, PCM 8-bit unsigned or 16-bit signed little-endian, mono or
// stereo. Duplicates share them, so a sound released while a duplicate plays stays alive.
struct SampleData {
  uint16_t channels = 1;
  uint16_t bitsPerSample = 16;
  uint32_t samplesPerSec = 22050;
  std::vector<uint8_t> bytes;

  uint32_t BlockAlign() const { return static_cast<uint32_t>(channels) * bitsPerSample / 8; }
  uint32_t Frames() const { return static_cast<uint32_t>(bytes.size() / BlockAlign()); }
};

// One playing position over shared samples. The fields other than `playing` are changed only
// under the device lock; `playing` may be read without it.
struct Voice {
  std::shared_ptr<SampleData> samples;
  uint64_t position = 0;  // in frames, 32.32 fixed point
  uint32_t frequency = 22050;  // playback rate in Hz
  float gainLeft = 1.0f;
  float gainRight = 1.0f;
  bool looping = false;
  std::atomic<bool> playing{false};
};

// Linear gain of a volume in hundredths of a decibel (0 is unity, -10000 or less is silence).
float CentibelsToGain(int32_t centibels);
// Left and right gains of a volume and a pan in hundredths of a decibel: a positive pan attenuates
// the left side by that much, a negative one the right side.
void VolumePanToGains(int32_t volume, int32_t pan, float* left, float* right);

// Every mixer renders silence from now on, to the process's end: for a crash, so it only sets a
// lock-free flag (async-signal-safe).
void SilenceAllOutput();

class Mixer {
 public:
  static constexpr uint32_t kOutputRate = 44100;

  // The caller holds the device lock for these three.
  void Add(Voice* voice);
  void Remove(Voice* voice);
  // Writes `frames` interleaved stereo frames: the sum of every playing voice, saturated. A voice
  // that reaches its end without looping stops and returns to position 0. Silence once
  // SilenceAllOutput was called.
  void Render(int16_t* out, size_t frames);

 private:
  std::vector<Voice*> voices_;
  std::vector<float> accumulator_;
};

}  // namespace dsound
