// The SDL audio output: one device at 44100 Hz, 16-bit stereo, whose callback runs the mixer.
#include <SDL.h>

#include <mutex>
#include <string>

#include "platform/dsound/audio_device.h"
#include "platform/dsound/mixer.h"
#include "platform/win/fault_hook.h"

namespace dsound {
namespace {

class SdlAudioDevice : public AudioDevice {
 public:
  ~SdlAudioDevice() override { Close(); }

  bool Start(Mixer* mixer) override {
    // After a loss only the driver that played before is tried: the audio library would otherwise
    // try (and log) every other one at each attempt. SDL_AUDIODRIVER in the environment still wins.
    if (!driver_.empty()) SDL_SetHint(SDL_HINT_AUDIODRIVER, driver_.c_str());
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
      failure_ = SDL_GetError();
      return false;
    }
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
      failure_ = SDL_GetError();
      Close();
      return false;
    }
    failure_.clear();
    SDL_PauseAudioDevice(device_, 0);
    return true;
  }

  // Not under the lock: SDL waits here for a callback that may be waiting for the lock.
  void Close() override {
    if (device_ != 0) {
      SDL_CloseAudioDevice(device_);
      device_ = 0;
    }
    if (initialised_) {
      if (const char* driver = SDL_GetCurrentAudioDriver()) driver_ = driver;
      // Quitting the subsystem drops the audio server's connection too: a new Start makes a new one.
      SDL_QuitSubSystem(SDL_INIT_AUDIO);
      initialised_ = false;
    }
    mixer_ = nullptr;
  }

  // A lost device keeps calling the callback, into nothing, until it is closed.
  bool Lost() override {
    if (device_ == 0 || SDL_GetAudioDeviceStatus(device_) != SDL_AUDIO_STOPPED) return false;
    const char* driver = SDL_GetCurrentAudioDriver();
    failure_ = std::string("the ") + (driver != nullptr ? driver : "audio") +
               " output stopped: its audio server ended or its device went away";
    return true;
  }

  std::string Failure() override { return failure_; }

  void Lock() override { lock_.lock(); }
  void Unlock() override { lock_.unlock(); }

 private:
  // Runs on SDL's audio thread.
  static void SDLCALL Callback(void* userdata, Uint8* stream, int length) {
    auto* self = static_cast<SdlAudioDevice*>(userdata);
    std::lock_guard<std::recursive_mutex> hold(self->lock_);
    self->mixer_->Render(reinterpret_cast<int16_t*>(stream), static_cast<size_t>(length) / 4);
  }

  // The device and subsystem state change only on the thread that starts and closes the output.
  SDL_AudioDeviceID device_ = 0;
  bool initialised_ = false;
  Mixer* mixer_ = nullptr;
  std::string driver_;   // the audio driver of the last output opened
  std::string failure_;  // why the last Start failed or what was lost
  // Excludes rendering while voices change; recursive as SDL's device lock was.
  std::recursive_mutex lock_;
};

}  // namespace

std::unique_ptr<AudioDevice> NewSdlAudioDevice() { return std::make_unique<SdlAudioDevice>(); }

}  // namespace dsound
