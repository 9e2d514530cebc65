// The holder of back end B's library: every entry point is required.
#include "framework/audio/fmod_instance.h"

#include <iterator>

namespace Frost {
namespace {

// Loads the song library and binds its functions into one holder, which the two functions at the
// end share among all users by counting. Creation is all or nothing: a missing library or function
// shows an error and yields null, so whoever gets a holder may call any pointer in it unchecked.
// Each successful acquire needs one release.
std::unique_ptr<FMOD_INSTANCE> MakeFmodInstance() {
  auto instance = std::make_unique<FMOD_INSTANCE>();
  instance->library = OpenSongLibrary("fmod.dll");
  // Without the library (or an entry point) the music stays silent; the game goes on.
  if (instance->library == nullptr) {
    ShowLibraryError("Can't find fmod.dll.");
    return nullptr;
  }
  FMOD_INSTANCE& f = *instance;
  // The names carry the stdcall suffix, the argument bytes on 32-bit: Sample_Alloc takes seven
  // arguments of 4 bytes, hence @28. Name and target must agree, since the compiler cannot check a
  // function's signature against its exported name.
  const EntryPoint points[] = {
      {"_FSOUND_SetBufferSize@4", &f.SetBufferSize, true},
      {"_FSOUND_SetHWND@4", &f.SetHWND, true},
      {"_FSOUND_Init@12", &f.Init, true},
      {"_FSOUND_Close@0", &f.Close, true},
      {"_FSOUND_Sample_Load@16", &f.Sample_Load, true},
      {"_FSOUND_Sample_Alloc@28", &f.Sample_Alloc, true},
      {"_FSOUND_Sample_Free@4", &f.Sample_Free, true},
      {"_FSOUND_Sample_Lock@28", &f.Sample_Lock, true},
      {"_FSOUND_Sample_Unlock@20", &f.Sample_Unlock, true},
      {"_FSOUND_Sample_SetLoopPoints@12", &f.Sample_SetLoopPoints, true},
      {"_FSOUND_Sample_GetLength@4", &f.Sample_GetLength, true},
      {"_FSOUND_Sample_GetDefaults@20", &f.Sample_GetDefaults, true},
      {"_FSOUND_Sample_GetMode@4", &f.Sample_GetMode, true},
      {"_FSOUND_PlaySound@8", &f.PlaySound, true},
      {"_FSOUND_StopSound@4", &f.StopSound, true},
      {"_FSOUND_SetVolume@8", &f.SetVolume, true},
      {"_FSOUND_SetPaused@8", &f.SetPaused, true},
      {"_FSOUND_SetLoopMode@8", &f.SetLoopMode, true},
      {"_FSOUND_IsPlaying@4", &f.IsPlaying, true},
      {"_FSOUND_Stream_OpenFile@12", &f.Stream_OpenFile, true},
      {"_FSOUND_Stream_Close@4", &f.Stream_Close, true},
      {"_FSOUND_Stream_Play@8", &f.Stream_Play, true},
      {"_FMUSIC_LoadSong@4", &f.Music_LoadSong, true},
      {"_FMUSIC_PlaySong@4", &f.Music_PlaySong, true},
      {"_FMUSIC_StopSong@4", &f.Music_StopSong, true},
      {"_FMUSIC_SetLooping@8", &f.Music_SetLooping, true},
      {"_FMUSIC_SetOrder@8", &f.Music_SetOrder, true},
      {"_FMUSIC_SetPaused@8", &f.Music_SetPaused, true},
      {"_FMUSIC_SetMasterVolume@8", &f.Music_SetMasterVolume, true},
      {"_FMUSIC_IsPlaying@4", &f.Music_IsPlaying, true},
  };
  const std::string missing = BindEntryPoints(f.library.get(), points, std::size(points));
  if (!missing.empty()) {
    ShowLibraryError("\"" + missing + "\" function not found in fmod.dll");
    // Leaving here destroys the half-filled holder together with its library, so no bound pointer
    // outlives it.
    return nullptr;
  }
  return instance;
}

}  // namespace

// MakeFmodInstance is passed as the maker, to be run when a holder has to be created. Callers must
// be ready for null.
FMOD_INSTANCE* AcquireFmodInstance() { return SharedHolder<FMOD_INSTANCE>().Acquire(MakeFmodInstance); }

void ReleaseFmodInstance() { SharedHolder<FMOD_INSTANCE>().Release(); }

}  // namespace Frost
