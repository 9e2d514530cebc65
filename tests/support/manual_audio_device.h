// The pull-mode audio device of the tests: no thread; frames are rendered only when a test pulls
// them. A test can lose the output and refuse to open it, as an audio server that ends would.
#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "platform/dsound/audio_device.h"
#include "platform/dsound/mixer.h"

namespace dsound {

class ManualAudioDevice : public AudioDevice {
 public:
  bool Start(Mixer* mixer) override {
    std::lock_guard<std::recursive_mutex> hold(mutex_);
    ++starts;
    if (!opens) return false;
    mixer_ = mixer;
    lost = false;
    return true;
  }
  void Close() override {
    std::lock_guard<std::recursive_mutex> hold(mutex_);
    mixer_ = nullptr;
  }
  bool Lost() override { return lost && mixer_ != nullptr; }
  std::string Failure() override { return lost ? "the test output stopped" : "the test output does not open"; }
  void Lock() override { mutex_.lock(); }
  void Unlock() override { mutex_.unlock(); }

  // The next `frames` interleaved stereo frames (silence before Start, after Close and once lost,
  // when the mixer still renders them into nothing).
  std::vector<int16_t> Pull(size_t frames) {
    std::vector<int16_t> out(frames * 2, 0);
    std::lock_guard<std::recursive_mutex> hold(mutex_);
    if (mixer_ != nullptr) mixer_->Render(out.data(), frames);
    if (lost) out.assign(frames * 2, 0);
    return out;
  }

  // Set by the test: the output has stopped by itself; Start fails while `opens` is false.
  bool lost = false;
  bool opens = true;
  int starts = 0;  // calls of Start

 private:
  std::recursive_mutex mutex_;
  Mixer* mixer_ = nullptr;
};

}  // namespace dsound
