// The SDL audio output: one device at 44100 Hz, 16-bit stereo, whose callback runs the mixer.
#include <SDL.h>

#include "platform/dsound/audio_device.h"
#include "platform/dsound/mixer.h"
#include "platform/win/fault_hook.h"

namespace dsound {
namespace {

class SdlAudioDevice : public AudioDevice {
 public:
  ~SdlAudioDevice() override { Close(); }

  bool Start(Mixer* mixer) override {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    initialised_ = true;
    win::NoteBuiltInLibraryVersions();
    mixer_ = mixer;
    SDL_AudioSpec want{};
    want.freq = static_cast<int>(Mixer::kOutputRate);
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = &SdlAudioDevice::Callback;
    want.userdata = this;
    SDL_AudioSpec have{};
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device_ == 0) {
      Close();
      return false;
    }
    SDL_PauseAudioDevice(device_, 0);
    return true;
  }

  void Close() override {
    if (device_ != 0) {
      SDL_CloseAudioDevice(device_);
      device_ = 0;
    }
    if (initialised_) {
      SDL_QuitSubSystem(SDL_INIT_AUDIO);
      initialised_ = false;
    }
    mixer_ = nullptr;
  }

  void Lock() override {
    if (device_ != 0) SDL_LockAudioDevice(device_);
  }
  void Unlock() override {
    if (device_ != 0) SDL_UnlockAudioDevice(device_);
  }

 private:
  // Runs on SDL's audio thread with the device lock held.
  static void SDLCALL Callback(void* userdata, Uint8* stream, int length) {
    auto* self = static_cast<SdlAudioDevice*>(userdata);
    self->mixer_->Render(reinterpret_cast<int16_t*>(stream), static_cast<size_t>(length) / 4);
  }

  SDL_AudioDeviceID device_ = 0;
  bool initialised_ = false;
  Mixer* mixer_ = nullptr;
};

}  // namespace

std::unique_ptr<AudioDevice> NewSdlAudioDevice() { return std::make_unique<SdlAudioDevice>(); }

}  // namespace dsound
