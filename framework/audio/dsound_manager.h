// The sound manager on our DirectSound stand-in: every loaded sound is a static buffer, every
// playing copy a duplicate of it with its own volume, pan and frequency.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>

#include "framework/audio/sound_manager.h"
#include "framework/util/critical_section.h"
#include "platform/dsound/dsound.h"

namespace Frost {

class DSoundInstance;
struct DecodedSound;

class DSoundManager : public SoundManager {
 public:
  static constexpr int kSoundCount = 256;
  static constexpr int kChannelCount = 32;
  // Ids from here on are music: scaled by the music volume instead of the effects volume.
  static constexpr int kFirstMusicId = 250;

  // How the manager reaches its device and its clock; tests give the manual device and a tick of their own.
  struct Seams {
    // Opens the device (default: the SDL output); on failure may say why in `failure`.
    std::function<dsound::HRESULT(dsound::DirectSound** out, std::string* failure)> createDevice;
    // Milliseconds for the sweep of discarded instances (default: the platform's tick count).
    std::function<uint32_t()> tickCount;
  };

  // A null window is no-sound mode: no device, loads succeed without loading, instances come
  // without buffers. A device that does not open is no-sound mode too, and is told (OutputNotice).
  DSoundManager(win::HWND window, bool songLibraryMode);
  DSoundManager(win::HWND window, bool songLibraryMode, Seams seams);
  ~DSoundManager() override;
  DSoundManager(const DSoundManager&) = delete;
  DSoundManager& operator=(const DSoundManager&) = delete;

  bool HasSoundDevice() override;
  // Tries, in order: folder + "cached_" + name + ".wav", basePath + ".wav", basePath + ".ogg",
  // basePath + ".au". Safe on the loading thread while the main thread plays.
  bool LoadSoundFile(int id, const std::string& basePath) override;
  void UnloadSound(int id) override;
  void SetEffectsVolume(double volume) override;
  bool SetSoundDefaultVolume(int id, double volume) override;
  bool SetSoundDefaultPan(int id, int pan) override;
  SoundInstance* AllocateInstance(int id) override;
  void UnloadAllSounds() override;
  void DeleteAllInstances() override;
  double GetSystemWaveVolume() override;
  void SetSystemWaveVolume(double volume) override;
  void ReservedOperation() override {}
  void AttachToWindow(win::HWND window, bool windowed) override;
  void StopAllInstances() override;
  bool IsSoundIdPlaying(int id) override;
  // Stops every instance of the id, keeping its auto-release flag so the channel is reclaimed.
  void StopSoundId(int id) override;

  // The music volume that ids 250..255 follow (the application's shared music volume).
  void SetMusicVolume(double volume);
  // While muted every channel plays at volume 0, the music ids included.
  void SetMuted(bool muted);

  // The file readers: each decodes into a new buffer and publishes it under `id`.
  bool ReadWaveFile(int id, const std::string& file);
  bool ReadOggFile(int id, const std::string& file);
  bool ReadAuFile(int id, const std::string& file);

  // What happened to the sound output, for the player: a device that did not open at the start
  // (the game then stays silent), an output lost during the run, an output open again.
  enum class OutputChange { kNone, kMissing, kLost, kRegained };
  struct OutputNotice {
    OutputChange change = OutputChange::kNone;
    std::string reason;  // why the device did not open or what was lost
  };
  static constexpr uint32_t kOutputCheckMs = 1000;
  // On the main thread, as often as it likes: once a period of kOutputCheckMs, tells a device that
  // did not open (once), notices a lost output and opens it again, at once and then once a period
  // until it opens; meanwhile the voices go on silently, and once it is open again every voice
  // still playing (the music loop above all) is heard again. Each change is returned once.
  OutputNotice KeepOutputOpen();

  // Byte size of the id's loaded samples, 0 when none.
  uint32_t DataSize(int id);
  dsound::DirectSound* Device() { return device_; }
  // The instance held by a channel (null when free), for inspection.
  SoundInstance* ChannelInstance(int channel);

 private:
  friend class DSoundInstance;

  // Index of a free channel (after the sweep when due), or -1.
  int TakeFreeChannel();
  void DeleteDiscardedInstances();
  using StreamReader = bool (*)(dsound::DirectSound*, std::FILE*, DecodedSound*);
  // Opens `file` and decodes it with `read`; publishes the result under `id` on success.
  bool ReadWith(int id, const std::string& file, StreamReader read, bool readerCloses);
  // Puts a decoded buffer into the id's slot, releasing what was there.
  void PublishSound(int id, dsound::DirectSoundBuffer* buffer, uint32_t dataSize);
  void ReapplyVolumes();
  // The factor applied on top of an instance's own volumes.
  double ScaleFor(int id) const;

  CriticalSection lock_;  // slot table and channels, shared by the loading and main threads
  dsound::DirectSoundBuffer* soundBuffers_[kSoundCount] = {};
  dsound::DirectSoundBuffer* primaryBuffer_ = nullptr;
  uint32_t dataSizes_[kSoundCount] = {};
  double defaultVolumes_[kSoundCount];
  int32_t defaultPans_[kSoundCount] = {};
  SoundInstance* channels_[kChannelCount] = {};
  double effectsVolume_ = 1.0;
  double musicVolume_ = 0.85;  // the application's starting music volume
  bool muted_ = false;
  uint32_t lastSweepTick_ = 0;
  uint32_t lastOutputCheck_ = 0;  // tick of the last look at the output
  bool missingUntold_ = false;    // the device did not open and that is not told yet
  bool outputDown_ = false;       // the output was lost and is not open again
  std::string outputReason_;      // why the device did not open, or what was lost
  dsound::DirectSound* device_ = nullptr;
  // The song-library switch as given; nothing in the manager reads it.
  [[maybe_unused]] bool songLibraryMode_ = false;
  std::function<uint32_t()> tickCount_;
};

}  // namespace Frost
