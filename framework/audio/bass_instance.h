// The process-wide holder of the song library of back end A ("bass.dll"): its entry points by
// name, shared by every user and counted.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "framework/audio/song_library.h"

namespace Frost {

// The call forms this back end uses. Booleans are 32-bit; handles are 32-bit channel numbers.
namespace bass {
using Bool = int32_t;
using Handle = uint32_t;
using InitFn = Bool (*)(int32_t device, uint32_t frequency, uint32_t flags, void* window, const void* classId);
using InitOldFn = Bool (*)(int32_t device, uint32_t frequency, uint32_t flags, void* window);
using VoidFn = Bool (*)();
using SetGlobalVolumesFn = Bool (*)(int32_t music, int32_t sample, int32_t stream);
using SetVolumeFn = Bool (*)(uint32_t volume);
using MusicSetAmplifyFn = Bool (*)(Handle handle, uint32_t amplification);
using SetConfigFn = uint32_t (*)(uint32_t option, uint32_t value);
using ChannelFn = Bool (*)(Handle handle);
using ChannelSetAttributesFn = Bool (*)(Handle handle, int32_t frequency, int32_t volume, int32_t pan);
using ChannelIsActiveFn = uint32_t (*)(Handle handle);
using MusicLoadFn = Handle (*)(Bool fromMemory, const void* file, uint32_t offset, uint32_t length, uint32_t flags,
                               uint32_t frequency);
using MusicLoadOldFn = Handle (*)(Bool fromMemory, const void* file, uint32_t offset, uint32_t length, uint32_t flags);
using MusicPlayExFn = Bool (*)(Handle handle, uint32_t position, int32_t flags, Bool reset);
using StreamCreateFileFn = Handle (*)(Bool fromMemory, const void* file, uint32_t offset, uint32_t length,
                                      uint32_t flags);
using StreamPlayFn = Bool (*)(Handle handle, Bool flush, uint32_t flags);
using ChannelSetPositionFn = Bool (*)(Handle handle, uint64_t position);
}  // namespace bass

struct BASS_INSTANCE {
  virtual ~BASS_INSTANCE() = default;

  std::unique_ptr<SongLibrary> library;
  bool newerInterface = false;  // the library has "BASS_SetConfig"
  bass::InitFn Init = nullptr;  // newer form
  bass::InitOldFn InitOld = nullptr;
  bass::VoidFn Free = nullptr;
  bass::VoidFn Stop = nullptr;
  bass::VoidFn Start = nullptr;
  bass::SetGlobalVolumesFn SetGlobalVolumes = nullptr;  // optional
  bass::SetVolumeFn SetVolume = nullptr;  // optional
  bass::MusicSetAmplifyFn MusicSetAmplify = nullptr;
  bass::SetConfigFn SetConfig = nullptr;  // optional; marks the newer interface
  bass::ChannelFn ChannelStop = nullptr;
  bass::ChannelFn ChannelPause = nullptr;
  bass::ChannelFn ChannelResume = nullptr;
  bass::ChannelSetAttributesFn ChannelSetAttributes = nullptr;
  bass::ChannelIsActiveFn ChannelIsActive = nullptr;
  bass::MusicLoadFn MusicLoad = nullptr;  // newer form
  bass::MusicLoadOldFn MusicLoadOld = nullptr;
  bass::ChannelFn MusicPlay = nullptr;
  bass::MusicPlayExFn MusicPlayEx = nullptr;
  bass::ChannelFn MusicFree = nullptr;
  bass::StreamCreateFileFn StreamCreateFile = nullptr;
  bass::ChannelFn StreamFree = nullptr;
  bass::StreamPlayFn StreamPlay = nullptr;
  // Positions a stream at a start offset; optional.
  bass::ChannelSetPositionFn ChannelSetPosition = nullptr;
};

// The holder, made for "bass.dll" on first use; null when the library is missing, or lacks an
// entry point (which an error box reports): the back end then stays silent.
BASS_INSTANCE* AcquireBassInstance();
// One user fewer; the last one frees the library.
void ReleaseBassInstance();

}  // namespace Frost
