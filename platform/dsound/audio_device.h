// The output that pulls frames from the mixer: SDL audio in the program; tests give a device of
// their own that they pull from. The device's lock excludes rendering while voices change.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace dsound {

class Mixer;

class AudioDevice {
 public:
  virtual ~AudioDevice() = default;
  // Starts pulling 44100 Hz 16-bit stereo frames from `mixer`; false when no output opens.
  virtual bool Start(Mixer* mixer) = 0;
  // Stops pulling; the mixer is no longer called afterwards. Safe to call twice. Start may open
  // the output again.
  virtual void Close() = 0;
  // True once the started output has stopped by itself: its audio server ended or its device went
  // away. Asked on the thread that starts and closes the output.
  virtual bool Lost() = 0;
  // Why the last Start failed, or what was lost, in a few words for the player.
  virtual std::string Failure() = 0;
  virtual void Lock() = 0;
  virtual void Unlock() = 0;
};

// The SDL audio device at 44100 Hz, 16-bit stereo (SDL converts when the hardware differs); its
// callback renders under the device's own lock, which stays valid while the output is closed and
// opened again. Started again after a loss, it asks for the same audio driver as before.
std::unique_ptr<AudioDevice> NewSdlAudioDevice();

// Holds a device's lock for one scope.
class DeviceLock {
 public:
  explicit DeviceLock(AudioDevice* device) : device_(device) { device_->Lock(); }
  ~DeviceLock() { device_->Unlock(); }
  DeviceLock(const DeviceLock&) = delete;
  DeviceLock& operator=(const DeviceLock&) = delete;

 private:
  AudioDevice* device_;
};

}  // namespace dsound
