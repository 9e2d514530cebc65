// The DirectSound services the sound manager calls: a device, static secondary buffers with
// DirectSound's limits on format and size, duplicates sharing their samples, per-buffer frequency,
// volume (hundredths of a decibel), pan and play state, mixed by our own mixer into one output.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "platform/dsound/audio_device.h"
#include "platform/win/win_defs.h"

namespace dsound {

using HRESULT = int32_t;

constexpr HRESULT DS_OK = 0;
constexpr HRESULT DSERR_GENERIC = static_cast<HRESULT>(0x80004005u);
constexpr HRESULT DSERR_OUTOFMEMORY = static_cast<HRESULT>(0x8007000Eu);
constexpr HRESULT DSERR_INVALIDPARAM = static_cast<HRESULT>(0x80070057u);
constexpr HRESULT DSERR_ALLOCATED = static_cast<HRESULT>(0x8878000Au);
constexpr HRESULT DSERR_CONTROLUNAVAIL = static_cast<HRESULT>(0x8878001Eu);
constexpr HRESULT DSERR_INVALIDCALL = static_cast<HRESULT>(0x88780032u);
constexpr HRESULT DSERR_PRIOLEVELNEEDED = static_cast<HRESULT>(0x88780046u);
constexpr HRESULT DSERR_BADFORMAT = static_cast<HRESULT>(0x88780064u);
constexpr HRESULT DSERR_NODRIVER = static_cast<HRESULT>(0x88780078u);
constexpr HRESULT DSERR_UNINITIALIZED = static_cast<HRESULT>(0x887800AAu);

inline bool FAILED(HRESULT result) { return result < 0; }

constexpr uint32_t DSSCL_NORMAL = 1;
constexpr uint32_t DSSCL_PRIORITY = 2;

constexpr uint32_t DSBCAPS_PRIMARYBUFFER = 0x1;
constexpr uint32_t DSBCAPS_STATIC = 0x2;
constexpr uint32_t DSBCAPS_LOCSOFTWARE = 0x8;
constexpr uint32_t DSBCAPS_CTRLFREQUENCY = 0x20;
constexpr uint32_t DSBCAPS_CTRLPAN = 0x40;
constexpr uint32_t DSBCAPS_CTRLVOLUME = 0x80;
constexpr uint32_t DSBCAPS_GLOBALFOCUS = 0x8000;

constexpr uint32_t DSBPLAY_LOOPING = 0x1;
constexpr uint32_t DSBSTATUS_PLAYING = 0x1;
constexpr uint32_t DSBSTATUS_LOOPING = 0x4;

constexpr uint32_t DSBSIZE_MIN = 4;
constexpr uint32_t DSBSIZE_MAX = 0x0FFFFFFF;
constexpr uint32_t DSBFREQUENCY_ORIGINAL = 0;
constexpr uint32_t DSBFREQUENCY_MIN = 100;
constexpr uint32_t DSBFREQUENCY_MAX = 100000;
constexpr int32_t DSBVOLUME_MIN = -10000;
constexpr int32_t DSBVOLUME_MAX = 0;
constexpr int32_t DSBPAN_LEFT = -10000;
constexpr int32_t DSBPAN_RIGHT = 10000;

constexpr uint16_t WAVE_FORMAT_PCM = 1;

struct WAVEFORMATEX {
  uint16_t wFormatTag = 0;
  uint16_t nChannels = 0;
  uint32_t nSamplesPerSec = 0;
  uint32_t nAvgBytesPerSec = 0;
  uint16_t nBlockAlign = 0;
  uint16_t wBitsPerSample = 0;
  uint16_t cbSize = 0;
};

struct DSBUFFERDESC {
  uint32_t dwSize = 0;
  uint32_t dwFlags = 0;
  uint32_t dwBufferBytes = 0;  // 0 for the primary buffer
  uint32_t dwReserved = 0;
  const WAVEFORMATEX* lpwfxFormat = nullptr;  // null for the primary buffer
};

// Operations a test can make fail, and the plan that says on which call and with which code.
enum class FaultOperation { CreateBuffer, Duplicate, Lock, Unlock, Play, kCount };

class FaultPlan {
 public:
  // The `nth` call (1 = the next one) of `operation` returns `code`.
  void Fail(FaultOperation operation, int nth, HRESULT code);
  // DS_OK, or the planned code when this call is the planned one.
  HRESULT Next(FaultOperation operation);

 private:
  struct Entry {
    int remaining = 0;
    HRESULT code = DS_OK;
  };
  std::mutex lock_;  // the loading and main threads both create buffers
  Entry entries_[static_cast<int>(FaultOperation::kCount)];
};

struct DeviceCore;
struct Voice;

class DirectSoundBuffer {
 public:
  ~DirectSoundBuffer();
  DirectSoundBuffer(const DirectSoundBuffer&) = delete;
  DirectSoundBuffer& operator=(const DirectSoundBuffer&) = delete;

  // Frees this buffer or duplicate; the samples stay alive while a duplicate uses them.
  void Release();

  HRESULT GetFormat(WAVEFORMATEX* format) const;
  // The primary buffer's output format; refused on secondary buffers.
  HRESULT SetFormat(const WAVEFORMATEX* format);
  HRESULT GetFrequency(uint32_t* frequency) const;
  // 100..100000 Hz, or DSBFREQUENCY_ORIGINAL for the samples' own rate.
  HRESULT SetFrequency(uint32_t frequency);
  HRESULT SetVolume(int32_t volume);  // DSBVOLUME_MIN..DSBVOLUME_MAX
  HRESULT SetPan(int32_t pan);  // DSBPAN_LEFT..DSBPAN_RIGHT
  // Plays from the current position; `flags` may hold DSBPLAY_LOOPING.
  HRESULT Play(uint32_t reserved, uint32_t priority, uint32_t flags);
  HRESULT Stop();
  HRESULT SetCurrentPosition(uint32_t bytes);
  HRESULT GetCurrentPosition(uint32_t* play, uint32_t* write) const;
  HRESULT GetStatus(uint32_t* status) const;
  // One writable region over the samples. Refused while duplicates share them or the buffer
  // plays: shared samples never change under a playing voice.
  HRESULT Lock(uint32_t offset, uint32_t bytes, void** part1, uint32_t* bytes1, void** part2,
               uint32_t* bytes2, uint32_t flags);
  HRESULT Unlock(void* part1, uint32_t bytes1, void* part2, uint32_t bytes2);

 private:
  friend class DirectSound;
  DirectSoundBuffer(std::shared_ptr<DeviceCore> core, uint32_t flags);
  void ApplyLevels();

  std::shared_ptr<DeviceCore> core_;
  uint32_t flags_;
  std::unique_ptr<Voice> voice_;  // null for the primary buffer
  struct {
    int32_t volume = 0;  // hundredths of a decibel
    int32_t pan = 0;     // hundredths of a decibel, negative to the left
  } levels_;
  WAVEFORMATEX primaryFormat_{};
  bool locked_ = false;
};

class DirectSound {
 public:
  ~DirectSound();
  DirectSound(const DirectSound&) = delete;
  DirectSound& operator=(const DirectSound&) = delete;

  // Closes the output and frees the device; buffers still held keep working silently.
  void Release();

  HRESULT SetCooperativeLevel(win::HWND window, uint32_t level);
  // A primary buffer (priority level only) or a static secondary buffer of 4..0x0FFFFFFF bytes,
  // PCM 8 or 16 bits, 1 or 2 channels, 100..100000 Hz.
  HRESULT CreateSoundBuffer(const DSBUFFERDESC* description, DirectSoundBuffer** buffer);
  // A new buffer over the same samples with its own position, volume, pan, frequency and status.
  HRESULT DuplicateSoundBuffer(DirectSoundBuffer* original, DirectSoundBuffer** duplicate);

  FaultPlan& Faults();

  // The output, on the thread that created the device. Lost: it stopped by itself (its audio
  // server ended, its device went away). Reopen: closed and opened again, true when it plays;
  // buffers and voices stay as they are, so every voice marked playing goes on where it was.
  bool OutputLost();
  bool ReopenOutput();
  // Why the output did not open or was lost, in a few words for the player.
  std::string OutputFailure();
  // Plays `ms` of every playing voice into nothing, as an open output would have: while none is
  // open, a sound played ends and the music loop moves on.
  void AdvanceSilently(uint32_t ms);

 private:
  friend HRESULT DirectSoundCreateOn(std::unique_ptr<AudioDevice> device, DirectSound** out,
                                     std::string* failure);
  explicit DirectSound(std::shared_ptr<DeviceCore> core);

  std::shared_ptr<DeviceCore> core_;
  std::atomic<uint32_t> level_{0};  // set on the main thread, read by the loading thread
};

// Opens the default output (the SDL audio device); DSERR_NODRIVER when none opens.
HRESULT DirectSoundCreate(const void* guid, DirectSound** out, void* outer);
// The same on a given output, such as the manual device of the tests; `failure`, when given,
// receives why the output did not open.
HRESULT DirectSoundCreateOn(std::unique_ptr<AudioDevice> device, DirectSound** out, std::string* failure = nullptr);

}  // namespace dsound
