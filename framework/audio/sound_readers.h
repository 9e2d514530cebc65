// Readers of sound files into static buffers of the device: RIFF WAVE (also the cached form with
// its "dep " chunk), Ogg Vorbis through Tremor, and Sun AU. Every size from a file is bounded by
// the bytes that remain and by the buffer limits before anything is allocated.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "platform/dsound/dsound.h"

namespace Frost {

// A filled buffer (owned by the receiver) and the byte size of its samples.
struct DecodedSound {
  dsound::DirectSoundBuffer* buffer = nullptr;
  uint32_t dataSize = 0;
};

// Each answers false on any failure and then leaves `out` empty. The file stays the caller's,
// except for the Ogg reader, which always closes it.
bool ReadWaveStream(dsound::DirectSound* device, std::FILE* file, DecodedSound* out);
bool ReadOggStream(dsound::DirectSound* device, std::FILE* file, DecodedSound* out);
bool ReadAuStream(dsound::DirectSound* device, std::FILE* file, DecodedSound* out);

// The 16-bit sample of an AU mu-law byte.
int16_t MuLawSample(unsigned char b);

// The file's last write as a FILETIME (100 ns units since 1601-01-01 UTC); 0 when it is not a file
// that can be read.
uint64_t GetFileWriteTime(const std::string& name);

}  // namespace Frost
