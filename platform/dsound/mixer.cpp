// The mixer's rendering loop and the decibel arithmetic of volumes and pans.
#include "platform/dsound/mixer.h"

#include <algorithm>
#include <cmath>

namespace dsound {
namespace {

// One channel value of frame `index` as a 16-bit magnitude; 8-bit data is unsigned around 128.
inline float SampleAt(const SampleData& data, uint32_t index, uint32_t channel) {
  const uint8_t* p = data.bytes.data() + static_cast<size_t>(index) * data.BlockAlign();
  // Scaled to the 16-bit range: 0 becomes -32768, 128 becomes 0 and 255 becomes 32512.
  if (data.bitsPerSample == 8) return static_cast<float>((static_cast<int>(p[channel]) - 128) * 256);
  const uint8_t* s = p + channel * 2;
  return static_cast<float>(static_cast<int16_t>(static_cast<uint16_t>(s[0] | (s[1] << 8))));
}

void RenderVoice(Voice& voice, float* acc, size_t frames) {
  const SampleData& data = *voice.samples;
  const uint32_t count = data.Frames();
  if (count == 0) {
    voice.playing.store(false);
    voice.position = 0;
    return;
  }
  const uint64_t end = static_cast<uint64_t>(count) << 32;
  // Source frames per output frame in 32.32 fixed point: 22050 Hz gives 0x80000000, half a frame.
  // The shift needs 64 bits.
  const uint64_t step = (static_cast<uint64_t>(voice.frequency) << 32) / Mixer::kOutputRate;
  const bool stereo = data.channels == 2;
  for (size_t i = 0; i < frames; ++i) {
    const uint32_t index = static_cast<uint32_t>(voice.position >> 32);
    const float frac = static_cast<float>(voice.position & 0xFFFFFFFFu) * (1.0f / 4294967296.0f);
    uint32_t next = index + 1;
    // The last frame blends into the first when looping, otherwise into itself, so nothing is read
    // past the end.
    if (next >= count) next = voice.looping ? 0 : index;
    const float l0 = SampleAt(data, index, 0);
    const float l1 = SampleAt(data, next, 0);
    const float left = l0 + (l1 - l0) * frac;
    float right = left;
    if (stereo) {
      const float r0 = SampleAt(data, index, 1);
      const float r1 = SampleAt(data, next, 1);
      right = r0 + (r1 - r0) * frac;
    }
    acc[2 * i] += left * voice.gainLeft;
    acc[2 * i + 1] += right * voice.gainRight;
    voice.position += step;
    if (voice.position >= end) {
      if (voice.looping) {
        // Keeps the overshoot so the loop stays in time, even when a step is longer than the
        // sound.
        voice.position %= end;
      } else {
        voice.position = 0;
        voice.playing.store(false);
        return;
      }
    }
  }
}

}  // namespace

float CentibelsToGain(int32_t centibels) {
  if (centibels <= -10000) return 0.0f;
  if (centibels >= 0) return 1.0f;
  // 2000 hundredths of a decibel are a factor of ten: -2000 gives 0.1, -600 about 0.5.
  return static_cast<float>(std::pow(10.0, centibels / 2000.0));
}

void VolumePanToGains(int32_t volume, int32_t pan, float* left, float* right) {
  const float base = CentibelsToGain(volume);
  *left = base * (pan > 0 ? CentibelsToGain(-pan) : 1.0f);
  *right = base * (pan < 0 ? CentibelsToGain(pan) : 1.0f);
}

void Mixer::Add(Voice* voice) {
  // A voice listed twice would be mixed twice and advance at double speed.
  if (std::find(voices_.begin(), voices_.end(), voice) == voices_.end()) voices_.push_back(voice);
}

void Mixer::Remove(Voice* voice) { voices_.erase(std::remove(voices_.begin(), voices_.end(), voice), voices_.end()); }

namespace {
std::atomic<bool> outputSilenced{false};
// A flag that needed a lock could hang a signal handler.
static_assert(std::atomic<bool>::is_always_lock_free);
}  // namespace

void SilenceAllOutput() { outputSilenced.store(true); }

void Mixer::Render(int16_t* out, size_t frames) {
  // Voices do not advance once silenced.
  if (outputSilenced.load()) {
    std::fill(out, out + frames * 2, int16_t{0});
    return;
  }
  accumulator_.assign(frames * 2, 0.0f);
  // Voices add into floats and are clamped only after the sum, so 30000 + 10000 - 10000 comes out
  // as 30000, while 40000 saturates to 32767.
  for (Voice* voice : voices_) {
    if (voice->playing.load()) RenderVoice(*voice, accumulator_.data(), frames);
  }
  for (size_t i = 0; i < frames * 2; ++i) {
    const float v = std::nearbyint(accumulator_[i]);
    out[i] = static_cast<int16_t>(std::clamp(v, -32768.0f, 32767.0f));
  }
}

}  // namespace dsound
