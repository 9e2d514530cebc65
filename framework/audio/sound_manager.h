// The framework's sound interfaces: a manager of up to 256 loaded sounds (ids 0..255) and 32
// channels, each holding one playing copy of a loaded sound.
#pragma once

#include <string>

#include "platform/win/win_defs.h"

namespace Frost {

class SoundInstance {
 public:
  virtual ~SoundInstance() = default;
  // Stops and marks the instance for reclaiming by the next sweep.
  virtual void Discard() = 0;
  virtual void SetDefaultVolume(double volume) = 0;
  virtual void SetDefaultPan(int pan) = 0;
  // Plays at the sound's own frequency shifted by `steps` semitones.
  virtual void ShiftPitch(double steps) = 0;
  virtual void SetVolume(double volume) = 0;
  virtual void SetPan(int pan) = 0;
  // Plays from the start; with `autoRelease` the channel is reclaimed once the sound has ended.
  virtual bool Play(bool looping, bool autoRelease) = 0;
  virtual void Stop() = 0;
  virtual bool IsPlaying() = 0;
  // True once the instance is discarded (a finished auto-release instance becomes discarded).
  virtual bool CheckDiscarded() = 0;
  virtual double GetVolume() = 0;
};

// Volumes are linear factors 0..1, pans DirectSound pans (hundredths of a decibel, negative to the
// left). An instance belongs to its channel: callers never delete one.
class SoundManager {
 public:
  virtual ~SoundManager() = default;
  virtual bool HasSoundDevice() = 0;
  // Loads the first sound file found for `basePath` (a path without extension) under `id`.
  virtual bool LoadSoundFile(int id, const std::string& basePath) = 0;
  virtual void UnloadSound(int id) = 0;
  virtual void SetEffectsVolume(double volume) = 0;
  virtual bool SetSoundDefaultVolume(int id, double volume) = 0;
  virtual bool SetSoundDefaultPan(int id, int pan) = 0;
  // A new instance of the sound in a free channel; null when the sound is not loaded or every
  // channel is busy.
  virtual SoundInstance* AllocateInstance(int id) = 0;
  virtual void UnloadAllSounds() = 0;
  virtual void DeleteAllInstances() = 0;
  virtual double GetSystemWaveVolume() = 0;
  virtual void SetSystemWaveVolume(double volume) = 0;
  virtual void ReservedOperation() = 0;
  virtual void AttachToWindow(win::HWND window, bool windowed) = 0;
  virtual void StopAllInstances() = 0;
  virtual bool IsSoundIdPlaying(int id) = 0;
  virtual void StopSoundId(int id) = 0;
};

}  // namespace Frost
