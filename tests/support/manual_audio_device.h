// The pull-mode audio device of the tests: no thread; frames are rendered only when a test pulls
// them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <vector>

#include "platform/dsound/audio_device.h"
#include "platform/dsound/mixer.h"

namespace dsound {

class ManualAudioDevice : public AudioDevice {
 public:
  bool Start(Mixer* mixer) override {
    std::lock_guard<std::recursive_mutex> hold(mutex_);
    mixer_ = mixer;
    return true;
  }
  void Close() override {
    std::lock_guard<std::recursive_mutex> hold(mutex_);
    mixer_ = nullptr;
  }
  void Lock() override { mutex_.lock(); }
  void Unlock() override { mutex_.unlock(); }

  // The next `frames` interleaved stereo frames (silence before Start or after Close).
  std::vector<int16_t> Pull(size_t frames) {
    std::vector<int16_t> out(frames * 2, 0);
    std::lock_guard<std::recursive_mutex> hold(mutex_);
    if (mixer_ != nullptr) mixer_->Render(out.data(), frames);
    return out;
  }

 private:
  std::recursive_mutex mutex_;
  Mixer* mixer_ = nullptr;
};

}  // namespace dsound
