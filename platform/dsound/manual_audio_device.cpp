// The pull-mode device of the tests.
#include "platform/dsound/audio_device.h"
#include "platform/dsound/mixer.h"

namespace dsound {

// Holds the mixer from Start to Close and renders only when Pull asks, on the caller's own thread;
// once closed, a pull gives zeros. The mutex keeps these steps apart.
bool ManualAudioDevice::Start(Mixer* mixer) {
  std::lock_guard<std::recursive_mutex> hold(mutex_);
  mixer_ = mixer;
  return true;
}

void ManualAudioDevice::Close() {
  std::lock_guard<std::recursive_mutex> hold(mutex_);
  mixer_ = nullptr;
}

std::vector<int16_t> ManualAudioDevice::Pull(size_t frames) {
  std::vector<int16_t> out(frames * 2, 0);
  std::lock_guard<std::recursive_mutex> hold(mutex_);
  if (mixer_ != nullptr) mixer_->Render(out.data(), frames);
  return out;
}

}  // namespace dsound
