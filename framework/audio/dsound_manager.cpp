// The sound manager: the slot table of loaded sounds, the 32 channels with their sweep, volumes
// and the device's set-up.
#include "framework/audio/dsound_manager.h"

#include <algorithm>
#include <utility>

#include "framework/audio/dsound_instance.h"
#include "platform/dsound/wave_out_volume.h"
#include "platform/win/clock.h"

namespace Frost {
namespace {

// Keeps loaded sounds in a slot table and hands out playing copies of them through a fixed set of
// channels. A loader publishes a buffer into a slot, AllocateInstance builds an instance on it in
// a free channel, and the volume, stop and query calls then walk the channels. One lock guards
// slots and channels, because loading may run beside playing. A null device_ stands for no-sound
// mode, in which instances are still handed out but carry no buffer. KeepOutputOpen must be called
// repeatedly for a lost output to be noticed and opened again.
bool ValidId(int id) { return id >= 0 && id < DSoundManager::kSoundCount; }

}  // namespace

DSoundManager::DSoundManager(win::HWND window, bool songLibraryMode)
    : DSoundManager(window, songLibraryMode, Seams{}) {}

// An empty Seams member selects the platform's default. Each early return leaves a usable object,
// with whatever was opened up to that point.
DSoundManager::DSoundManager(win::HWND window, bool songLibraryMode, Seams seams)
    : songLibraryMode_(songLibraryMode), tickCount_(std::move(seams.tickCount)) {
  std::fill(std::begin(defaultVolumes_), std::end(defaultVolumes_), 1.0);
  if (!tickCount_) tickCount_ = [] { return win::GetTickCount(); };
  lastSweepTick_ = tickCount_();
  lastOutputCheck_ = lastSweepTick_;
  // missingUntold_ stays false here: silence that was asked for is not reported by KeepOutputOpen,
  // unlike a device that fails to open below.
  if (window == nullptr) return;

  auto create = std::move(seams.createDevice);
  if (!create) {
    create = [](dsound::DirectSound** out, std::string* failure) {
      return dsound::DirectSoundCreateOn(dsound::NewSdlAudioDevice(), out, failure);
    };
  }
  // A success code without a device counts as a failure too, so a test of device_ is enough
  // everywhere else.
  if (create(&device_, &outputReason_) != dsound::DS_OK || device_ == nullptr) {
    device_ = nullptr;
    missingUntold_ = true;
    if (outputReason_.empty()) outputReason_ = "no reason given";
    return;
  }
  // DirectSound lets the primary buffer's format be set only from the priority level up, so after
  // falling back to the normal level the format step is skipped.
  if (device_->SetCooperativeLevel(window, dsound::DSSCL_PRIORITY) != dsound::DS_OK) {
    device_->SetCooperativeLevel(window, dsound::DSSCL_NORMAL);
    return;
  }
  dsound::DSBUFFERDESC description;
  description.dwSize = 20;
  description.dwFlags = dsound::DSBCAPS_PRIMARYBUFFER;
  if (device_->CreateSoundBuffer(&description, &primaryBuffer_) != dsound::DS_OK) {
    primaryBuffer_ = nullptr;
    return;
  }
  dsound::WAVEFORMATEX format;
  format.wFormatTag = dsound::WAVE_FORMAT_PCM;
  format.nChannels = 2;
  format.nSamplesPerSec = 44100;
  format.wBitsPerSample = 16;
  // Both values follow from the format above: 2 channels x 16 bits / 8 = 4 bytes a frame, and
  // 44100 frames x 4 = 176400 bytes a second.
  format.nBlockAlign = 4;
  format.nAvgBytesPerSec = 176400;
  format.cbSize = 18;
  primaryBuffer_->SetFormat(&format);
}

DSoundManager::~DSoundManager() {
  // Teardown runs against the order of creation: instances built on the slot buffers, then those
  // buffers, and last the device that made them.
  DeleteAllInstances();
  UnloadAllSounds();
  if (primaryBuffer_ != nullptr) primaryBuffer_->Release();
  if (device_ != nullptr) device_->Release();
}

bool DSoundManager::HasSoundDevice() { return device_ != nullptr; }

DSoundManager::OutputNotice DSoundManager::KeepOutputOpen() {
  const uint32_t now = tickCount_();
  // Unsigned subtraction survives the wrap of the tick counter: from 0xFFFFFF00 to 0x00000100
  // gives 512 ms.
  const uint32_t elapsed = now - lastOutputCheck_;
  if (elapsed < kOutputCheckMs) return {};
  lastOutputCheck_ = now;
  if (missingUntold_) {
    missingUntold_ = false;
    return {OutputChange::kMissing, outputReason_};
  }
  // A device that failed to open at the start is not tried again; only an output lost later is.
  if (device_ == nullptr) return {};
  if (!outputDown_) {
    if (!device_->OutputLost()) return {};
    // Read before the attempt to reopen and kept, so the later kRegained notice can still say what
    // had been lost.
    outputReason_ = device_->OutputFailure();
    // An audio server restarted at once is back before anyone could be told it was gone.
    if (device_->ReopenOutput()) return {OutputChange::kRegained, outputReason_};
    outputDown_ = true;
    return {OutputChange::kLost, outputReason_};
  }
  // A longer wait (a box was shown) is played through only this far: the game's effects are
  // shorter, so every one that was playing has ended by then.
  constexpr uint32_t kLongestSilentAdvanceMs = 5000;
  // The silent advance comes before the attempt, so voices resume where they would have been by
  // now. A gap of 1200 ms advances 1200, a gap of 8000 only 5000.
  device_->AdvanceSilently(std::min(elapsed, kLongestSilentAdvanceMs));
  if (!device_->ReopenOutput()) return {};
  outputDown_ = false;
  return {OutputChange::kRegained, outputReason_};
}

void DSoundManager::UnloadSound(int id) {
  if (!ValidId(id)) return;
  CriticalSectionGuard hold(lock_);
  if (soundBuffers_[id] != nullptr) soundBuffers_[id]->Release();
  // Clearing the slot prevents a second release and, while there is a device, makes
  // AllocateInstance refuse the id until it is loaded again.
  soundBuffers_[id] = nullptr;
  dataSizes_[id] = 0;
}

// The lock is taken afresh for each id, so another thread may get in between two slots.
void DSoundManager::UnloadAllSounds() {
  for (int id = 0; id < kSoundCount; ++id) UnloadSound(id);
}

// Takes over the caller's reference to the buffer. The id is not checked here, so it must already
// be valid.
void DSoundManager::PublishSound(int id, dsound::DirectSoundBuffer* buffer, uint32_t dataSize) {
  CriticalSectionGuard hold(lock_);
  if (soundBuffers_[id] != nullptr) soundBuffers_[id]->Release();
  soundBuffers_[id] = buffer;
  dataSizes_[id] = dataSize;
}

uint32_t DSoundManager::DataSize(int id) {
  if (!ValidId(id)) return 0;
  CriticalSectionGuard hold(lock_);
  return dataSizes_[id];
}

// Muting wins over both volumes. Id 249 follows the effects volume, id 250 the music volume.
double DSoundManager::ScaleFor(int id) const {
  if (muted_) return 0.0;
  return id >= kFirstMusicId ? musicVolume_ : effectsVolume_;
}

void DSoundManager::ReapplyVolumes() {
  CriticalSectionGuard hold(lock_);
  for (SoundInstance* instance : channels_) {
    // The cast holds because AllocateInstance fills the channels with DSoundInstance objects.
    if (instance != nullptr) static_cast<DSoundInstance*>(instance)->ApplyVolume();
  }
}

void DSoundManager::SetEffectsVolume(double volume) {
  effectsVolume_ = volume;
  ReapplyVolumes();
}

void DSoundManager::SetMusicVolume(double volume) {
  musicVolume_ = volume;
  ReapplyVolumes();
}

void DSoundManager::SetMuted(bool muted) {
  muted_ = muted;
  ReapplyVolumes();
}

// Applies to instances allocated afterwards; those already in a channel keep the default they were
// given.
bool DSoundManager::SetSoundDefaultVolume(int id, double volume) {
  if (!ValidId(id)) return false;
  CriticalSectionGuard hold(lock_);
  defaultVolumes_[id] = volume;
  return true;
}

bool DSoundManager::SetSoundDefaultPan(int id, int pan) {
  if (!ValidId(id)) return false;
  CriticalSectionGuard hold(lock_);
  defaultPans_[id] = pan;
  return true;
}

// The caller must hold lock_. A pointer from AllocateInstance dangles once its discarded instance
// is deleted here.
void DSoundManager::DeleteDiscardedInstances() {
  for (SoundInstance*& instance : channels_) {
    if (instance != nullptr && instance->CheckDiscarded()) {
      delete instance;
      instance = nullptr;
    }
  }
}

// Needs lock_ held until the caller has filled the channel, since the returned index is not
// reserved. The full sweep runs only when more than 1000 ms have passed since the last; in
// between, the search deletes discarded instances as it meets them. With channel 0 busy and
// channel 1 discarded, it frees channel 1 and returns 1.
int DSoundManager::TakeFreeChannel() {
  const uint32_t now = tickCount_();
  if (now - lastSweepTick_ > 1000) {
    DeleteDiscardedInstances();
    lastSweepTick_ = now;
  }
  for (int channel = 0; channel < kChannelCount; ++channel) {
    SoundInstance*& instance = channels_[channel];
    if (instance != nullptr && instance->CheckDiscarded()) {
      delete instance;
      instance = nullptr;
    }
    if (instance == nullptr) return channel;
  }
  return -1;
}

// Returns null for a bad id, when all 32 channels are taken, or when a device exists but the slot
// is empty. The manager keeps ownership, so callers discard an instance and never delete it.
SoundInstance* DSoundManager::AllocateInstance(int id) {
  if (!ValidId(id)) return nullptr;
  CriticalSectionGuard hold(lock_);
  const int channel = TakeFreeChannel();
  if (channel < 0) return nullptr;
  if (device_ != nullptr && soundBuffers_[id] == nullptr) return nullptr;
  auto* instance = new DSoundInstance(this, device_ != nullptr ? soundBuffers_[id] : nullptr, id);
  channels_[channel] = instance;
  instance->SetDefaultPan(defaultPans_[id]);
  instance->SetDefaultVolume(defaultVolumes_[id]);
  return instance;
}

void DSoundManager::DeleteAllInstances() {
  CriticalSectionGuard hold(lock_);
  for (SoundInstance*& instance : channels_) {
    delete instance;
    instance = nullptr;
  }
}

SoundInstance* DSoundManager::ChannelInstance(int channel) {
  if (channel < 0 || channel >= kChannelCount) return nullptr;
  CriticalSectionGuard hold(lock_);
  // The lock ends with this call, so the pointer is good only until the instance is deleted.
  return channels_[channel];
}

double DSoundManager::GetSystemWaveVolume() {
  uint32_t value = 0;
  if (!dsound::GetWaveOutVolume(&value)) return 0.0;
  return value / 65535.0;
}

void DSoundManager::SetSystemWaveVolume(double volume) {
  // Clamping keeps the cast in range. The fraction is cut off: 0.5 becomes 32767, which reads back
  // as slightly under 0.5.
  dsound::SetWaveOutVolume(static_cast<uint32_t>(std::clamp(volume, 0.0, 1.0) * 65535.0));
}

void DSoundManager::AttachToWindow(win::HWND window, bool /*windowed*/) {
  if (device_ != nullptr) device_->SetCooperativeLevel(window, dsound::DSSCL_NORMAL);
}

void DSoundManager::StopAllInstances() {
  CriticalSectionGuard hold(lock_);
  for (SoundInstance* instance : channels_) {
    if (instance != nullptr) static_cast<DSoundInstance*>(instance)->Halt();
  }
}

bool DSoundManager::IsSoundIdPlaying(int id) {
  CriticalSectionGuard hold(lock_);
  for (SoundInstance* instance : channels_) {
    if (instance != nullptr && static_cast<DSoundInstance*>(instance)->SoundId() == id && instance->IsPlaying()) {
      return true;
    }
  }
  return false;
}

void DSoundManager::StopSoundId(int id) {
  CriticalSectionGuard hold(lock_);
  for (SoundInstance* instance : channels_) {
    // An empty channel stays null through the cast, so the null test can follow it.
    auto* own = static_cast<DSoundInstance*>(instance);
    if (own != nullptr && own->SoundId() == id && own->IsPlaying()) own->Halt();
  }
}

}  // namespace Frost
