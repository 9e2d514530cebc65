// The holder of back end A's library: entry points looked up in the order of the holder.
#include "framework/audio/bass_instance.h"

#include <iterator>

namespace Frost {
namespace {

std::unique_ptr<BASS_INSTANCE> MakeBassInstance() {
  auto instance = std::make_unique<BASS_INSTANCE>();
  instance->library = OpenSongLibrary("bass.dll");
  // A missing library is simply no music.
  if (instance->library == nullptr) {
    return nullptr;
  }
  BASS_INSTANCE& b = *instance;
  void* init = nullptr;
  void* musicLoad = nullptr;
  const EntryPoint points[] = {
      {"BASS_Init", &init, true},
      {"BASS_Free", &b.Free, true},
      {"BASS_Stop", &b.Stop, true},
      {"BASS_Start", &b.Start, true},
      {"BASS_SetGlobalVolumes", &b.SetGlobalVolumes, false},
      {"BASS_SetVolume", &b.SetVolume, false},
      {"BASS_MusicSetAmplify", &b.MusicSetAmplify, true},
      {"BASS_SetConfig", &b.SetConfig, false},
      {"BASS_ChannelStop", &b.ChannelStop, true},
      {"BASS_ChannelPause", &b.ChannelPause, true},
      {"BASS_ChannelResume", &b.ChannelResume, true},
      {"BASS_ChannelSetAttributes", &b.ChannelSetAttributes, true},
      {"BASS_ChannelIsActive", &b.ChannelIsActive, true},
      {"BASS_MusicLoad", &musicLoad, true},
      {"BASS_MusicPlay", &b.MusicPlay, true},
      {"BASS_MusicPlayEx", &b.MusicPlayEx, true},
      {"BASS_MusicFree", &b.MusicFree, true},
      {"BASS_StreamCreateFile", &b.StreamCreateFile, true},
      {"BASS_StreamFree", &b.StreamFree, true},
      {"BASS_StreamPlay", &b.StreamPlay, true},
      {"BASS_ChannelSetPosition", &b.ChannelSetPosition, false},
  };
  const std::string missing = BindEntryPoints(b.library.get(), points, std::size(points));
  // A library that cannot serve the back end leaves the music silent; the game goes on.
  if (!missing.empty()) {
    ShowLibraryError(missing + " function not found in bass.dll");
    return nullptr;
  }
  if (b.SetGlobalVolumes == nullptr && b.SetVolume == nullptr) {
    ShowLibraryError("Neither BASS_SetGlobalVolumes or BASS_SetVolume found in bass.dll");
    return nullptr;
  }
  // "BASS_Init" and "BASS_MusicLoad" take the call form of the interface they belong to.
  b.newerInterface = b.SetConfig != nullptr;
  if (b.newerInterface) {
    b.Init = reinterpret_cast<bass::InitFn>(init);
    b.MusicLoad = reinterpret_cast<bass::MusicLoadFn>(musicLoad);
  } else {
    b.InitOld = reinterpret_cast<bass::InitOldFn>(init);
    b.MusicLoadOld = reinterpret_cast<bass::MusicLoadOldFn>(musicLoad);
  }
  return instance;
}

}  // namespace

BASS_INSTANCE* AcquireBassInstance() { return SharedHolder<BASS_INSTANCE>().Acquire(MakeBassInstance); }

void ReleaseBassInstance() { SharedHolder<BASS_INSTANCE>().Release(); }

}  // namespace Frost
