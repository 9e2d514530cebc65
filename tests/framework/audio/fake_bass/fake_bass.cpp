// A stand-in for back end A's song library, built as "bass.dll" beside the test program so the
// back end loads it through dlopen: every entry point answers success, handles count from 1.
#include <cstdint>

namespace {
uint32_t nextHandle = 1;
}  // namespace

extern "C" {
int32_t BASS_Init(int32_t, uint32_t, uint32_t, void*, const void*) { return 1; }
int32_t BASS_Free() { return 1; }
int32_t BASS_Stop() { return 1; }
int32_t BASS_Start() { return 1; }
int32_t BASS_SetVolume(uint32_t) { return 1; }
int32_t BASS_MusicSetAmplify(uint32_t, uint32_t) { return 1; }
uint32_t BASS_SetConfig(uint32_t, uint32_t value) { return value; }
int32_t BASS_ChannelStop(uint32_t) { return 1; }
int32_t BASS_ChannelPause(uint32_t) { return 1; }
int32_t BASS_ChannelResume(uint32_t) { return 1; }
int32_t BASS_ChannelSetAttributes(uint32_t, int32_t, int32_t, int32_t) { return 1; }
uint32_t BASS_ChannelIsActive(uint32_t) { return 1; }
uint32_t BASS_MusicLoad(int32_t, const void*, uint32_t, uint32_t, uint32_t, uint32_t) { return nextHandle++; }
int32_t BASS_MusicPlay(uint32_t) { return 1; }
int32_t BASS_MusicPlayEx(uint32_t, uint32_t, int32_t, int32_t) { return 1; }
int32_t BASS_MusicFree(uint32_t) { return 1; }
uint32_t BASS_StreamCreateFile(int32_t, const void*, uint32_t, uint32_t, uint32_t) { return nextHandle++; }
int32_t BASS_StreamFree(uint32_t) { return 1; }
int32_t BASS_StreamPlay(uint32_t, int32_t, uint32_t) { return 1; }
}
