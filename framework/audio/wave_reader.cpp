// RIFF WAVE reader: chunks follow back to back (no pad byte); "fmt " sets the format, "dep " checks
// the source of a cached file, "data" holds the samples, anything else is skipped.
#include <cstring>

#include "framework/audio/sound_buffer_fill.h"
#include "framework/audio/sound_readers.h"

namespace Frost {
namespace {

uint16_t U16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t U32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
         (static_cast<uint32_t>(p[3]) << 24);
}
uint64_t U64(const uint8_t* p) { return static_cast<uint64_t>(U32(p)) | (static_cast<uint64_t>(U32(p + 4)) << 32); }

bool ReadExactly(std::FILE* file, void* into, size_t bytes) { return std::fread(into, 1, bytes, file) == bytes; }

// The format so far; a file without "fmt " before "data" plays as 16-bit mono at 22,050 Hz.
struct WaveFormat {
  uint32_t channels = 1;
  uint32_t rate = 22050;
  uint32_t bits = 16;
};

// A "fmt " body: PCM only, and only formats a buffer can hold (the byte rate and block alignment
// of the file are not used; they follow from the rest).
bool ReadFormat(std::FILE* file, uint32_t size, WaveFormat* format) {
  uint8_t body[16];
  if (size < sizeof body || !ReadExactly(file, body, sizeof body)) return false;
  if (U16(body) != dsound::WAVE_FORMAT_PCM) return false;
  format->channels = U16(body + 2);
  format->rate = U32(body + 4);
  format->bits = U16(body + 14);
  return (format->channels == 1 || format->channels == 2) && (format->bits == 8 || format->bits == 16) &&
         format->rate >= dsound::DSBFREQUENCY_MIN && format->rate <= dsound::DSBFREQUENCY_MAX;
}

// A "dep " body: the source file's name and last-write time; true when the source is unchanged.
bool SourceUnchanged(std::FILE* file) {
  uint8_t lengthBytes[2];
  if (!ReadExactly(file, lengthBytes, 2)) return false;
  const size_t length = U16(lengthBytes) > 255 ? 255 : U16(lengthBytes);
  char name[256];
  uint8_t time[8];
  if (!ReadExactly(file, name, length) || !ReadExactly(file, time, 8)) return false;
  return U64(time) == GetFileWriteTime(std::string(name, length));
}

bool ReadData(dsound::DirectSound* device, std::FILE* file, uint32_t size, const WaveFormat& format,
              DecodedSound* out) {
  const int64_t remaining = RemainingBytes(file);
  if (remaining < 0 || size > remaining) return false;
  BufferFill fill;
  if (!fill.Begin(device, format.channels, format.rate, format.bits, size)) return false;
  if (!ReadExactly(file, fill.Data(), size)) return false;
  return fill.Finish(out);
}

}  // namespace

bool ReadWaveStream(dsound::DirectSound* device, std::FILE* file, DecodedSound* out) {
  *out = DecodedSound{};
  uint8_t header[12];
  if (!ReadExactly(file, header, sizeof header) || std::memcmp(header, "RIFF", 4) != 0 ||
      std::memcmp(header + 8, "WAVE", 4) != 0) {
    return false;
  }
  WaveFormat format;
  for (;;) {
    uint8_t chunk[8];
    if (!ReadExactly(file, chunk, sizeof chunk)) return false;  // the end, and no "data" chunk
    const long bodyStart = std::ftell(file);
    const uint32_t size = U32(chunk + 4);
    if (std::memcmp(chunk, "fmt ", 4) == 0) {
      if (!ReadFormat(file, size, &format)) return false;
    } else if (std::memcmp(chunk, "dep ", 4) == 0) {
      if (!SourceUnchanged(file)) return false;
    } else if (std::memcmp(chunk, "data", 4) == 0) {
      return ReadData(device, file, size, format, out);
    }
    if (bodyStart < 0 || std::fseek(file, bodyStart + static_cast<long>(size), SEEK_SET) != 0) return false;
  }
}

}  // namespace Frost
