// One playing copy of a loaded sound: a duplicate of its buffer with its own volume, pan and
// frequency, owned by a channel of the manager.
#pragma once

#include <cstdint>

#include "framework/audio/sound_manager.h"
#include "platform/dsound/dsound.h"

namespace Frost {

class DSoundManager;

class DSoundInstance : public SoundInstance {
 public:
  // Without a source (no-sound mode) or when duplicating fails, the instance is silent.
  DSoundInstance(DSoundManager* manager, dsound::DirectSoundBuffer* source, int id);
  ~DSoundInstance() override;
  DSoundInstance(const DSoundInstance&) = delete;
  DSoundInstance& operator=(const DSoundInstance&) = delete;

  void Discard() override;
  void SetDefaultVolume(double volume) override;
  void SetDefaultPan(int pan) override;
  void ShiftPitch(double steps) override;
  void SetVolume(double volume) override;
  void SetPan(int pan) override;
  bool Play(bool looping, bool autoRelease) override;
  void Stop() override;
  bool IsPlaying() override;
  bool CheckDiscarded() override;
  double GetVolume() override;

  // Stops and rewinds without touching the auto-release flag.
  void Halt();
  void ApplyVolume();
  void ApplyPan();
  int SoundId() const { return soundId_; }
  // The duplicate this instance plays, null when silent.
  dsound::DirectSoundBuffer* Duplicate() const { return duplicate_; }

 private:
  DSoundManager* manager_;
  dsound::DirectSoundBuffer* duplicate_ = nullptr;
  bool autoRelease_ = false;
  bool hasPlayed_ = false;
  bool discarded_ = false;
  int32_t defaultPan_ = 0;
  double defaultVolume_ = 1.0;
  int32_t pan_ = 0;
  double volume_ = 1.0;
  uint32_t defaultFrequency_ = 44100;  // Hz, read from the duplicate
  int soundId_;
};

}  // namespace Frost
