// The process-wide holder of the song library of back end B ("fmod.dll"): its entry points by
// their exported names, shared by every user and counted.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "framework/audio/song_library.h"

namespace Frost {

// The call forms this back end uses. Samples, streams and modules are opaque handles.
namespace fmod {
using Bool = int32_t;
using Sample = void*;
using Module = void*;
using Stream = void*;
using SetBufferSizeFn = Bool (*)(int32_t milliseconds);
using SetHwndFn = Bool (*)(void* window);
using InitFn = Bool (*)(int32_t mixRate, int32_t maxChannels, uint32_t flags);
using CloseFn = void (*)();
using SampleLoadFn = Sample (*)(int32_t index, const char* name, uint32_t mode, int32_t offset);
using SampleAllocFn = Sample (*)(int32_t index, int32_t length, uint32_t mode, int32_t frequency, int32_t volume,
                                 int32_t pan, int32_t priority);
using SampleFreeFn = void (*)(Sample sample);
using SampleLockFn = Bool (*)(Sample sample, int32_t offset, int32_t length, void** part1, void** part2,
                              uint32_t* bytes1, uint32_t* bytes2);
using SampleUnlockFn = Bool (*)(Sample sample, void* part1, void* part2, uint32_t bytes1, uint32_t bytes2);
using SampleSetLoopPointsFn = Bool (*)(Sample sample, int32_t start, int32_t end);
using SampleGetLengthFn = uint32_t (*)(Sample sample);
using SampleGetDefaultsFn = Bool (*)(Sample sample, int32_t* frequency, int32_t* volume, int32_t* pan,
                                     int32_t* priority);
using SampleGetModeFn = uint32_t (*)(Sample sample);
using PlaySoundFn = int32_t (*)(int32_t channel, Sample sample);
using ChannelFn = Bool (*)(int32_t channel);
using ChannelValueFn = Bool (*)(int32_t channel, int32_t value);
using ChannelModeFn = Bool (*)(int32_t channel, uint32_t mode);
using StreamOpenFileFn = Stream (*)(const char* name, uint32_t mode, int32_t length);
using StreamCloseFn = Bool (*)(Stream stream);
using StreamPlayFn = int32_t (*)(int32_t channel, Stream stream);
using LoadSongFn = Module (*)(const char* name);
using ModuleFn = Bool (*)(Module module);
using ModuleValueFn = Bool (*)(Module module, int32_t value);

// Sample mode bits.
constexpr uint32_t kMode8Bits = 0x08;
constexpr uint32_t kModeMono = 0x20;
constexpr uint32_t kModeLoopNormal = 0x02;
}  // namespace fmod

struct FMOD_INSTANCE {
  virtual ~FMOD_INSTANCE() = default;

  std::unique_ptr<SongLibrary> library;
  fmod::SetBufferSizeFn SetBufferSize = nullptr;
  fmod::SetHwndFn SetHWND = nullptr;
  fmod::InitFn Init = nullptr;
  fmod::CloseFn Close = nullptr;
  fmod::SampleLoadFn Sample_Load = nullptr;
  fmod::SampleAllocFn Sample_Alloc = nullptr;
  fmod::SampleFreeFn Sample_Free = nullptr;
  fmod::SampleLockFn Sample_Lock = nullptr;
  fmod::SampleUnlockFn Sample_Unlock = nullptr;
  fmod::SampleSetLoopPointsFn Sample_SetLoopPoints = nullptr;
  fmod::SampleGetLengthFn Sample_GetLength = nullptr;
  fmod::SampleGetDefaultsFn Sample_GetDefaults = nullptr;
  fmod::SampleGetModeFn Sample_GetMode = nullptr;
  fmod::PlaySoundFn PlaySound = nullptr;
  fmod::ChannelFn StopSound = nullptr;
  fmod::ChannelValueFn SetVolume = nullptr;
  fmod::ChannelValueFn SetPaused = nullptr;
  fmod::ChannelModeFn SetLoopMode = nullptr;
  fmod::ChannelFn IsPlaying = nullptr;
  fmod::StreamOpenFileFn Stream_OpenFile = nullptr;
  fmod::StreamCloseFn Stream_Close = nullptr;
  fmod::StreamPlayFn Stream_Play = nullptr;
  fmod::LoadSongFn Music_LoadSong = nullptr;
  fmod::ModuleFn Music_PlaySong = nullptr;
  fmod::ModuleFn Music_StopSong = nullptr;
  fmod::ModuleValueFn Music_SetLooping = nullptr;
  fmod::ModuleValueFn Music_SetOrder = nullptr;
  fmod::ModuleValueFn Music_SetPaused = nullptr;
  fmod::ModuleValueFn Music_SetMasterVolume = nullptr;
  fmod::ModuleFn Music_IsPlaying = nullptr;
};

// The holder, made for "fmod.dll" on first use; null when the library is missing or lacks an entry
// point (an error box says which): the back end then stays silent.
FMOD_INSTANCE* AcquireFmodInstance();
void ReleaseFmodInstance();

}  // namespace Frost
