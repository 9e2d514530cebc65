// Sun AU reader: ".snd" and five big-endian words (data offset, data size, encoding, rate,
// channels); 8-bit mu-law becomes 16-bit samples, 8-bit linear becomes the buffer's unsigned form.
#include <cstring>
#include <vector>

#include "framework/audio/sound_buffer_fill.h"
#include "framework/audio/sound_readers.h"

namespace Frost {
namespace {

// ReadAuStream checks the 24-byte header, has BufferFill prepare a buffer, converts the sound
// bytes into it and hands the result over through Finish. The data's place and size are checked
// against the file's length before memory is reserved for them. The output is cleared first, so a
// failure before Finish leaves it empty.
uint32_t BigU32(const uint8_t* p) {
  return (static_cast<uint32_t>(p[0]) << 24) | (static_cast<uint32_t>(p[1]) << 16) |
         (static_cast<uint32_t>(p[2]) << 8) | static_cast<uint32_t>(p[3]);
}

constexpr uint32_t kMuLaw = 1;
constexpr uint32_t kLinear8 = 2;

}  // namespace

// The 16-bit sample of a mu-law byte.
int16_t MuLawSample(unsigned char b) {
  // Setting the top bit lets both signs share one magnitude ladder, in which each lower group of
  // 16 codes doubles the step. 0xFF gives 0, 0x80 gives 31616 and 0x00 gives -31616.
  const int c = b | 0x80;
  int magnitude;
  if (c >= 0xF0) {
    magnitude = (0xFF - c) * 2;
  } else if (c >= 0xE0) {
    magnitude = (0xF7 - c) * 4;
  } else if (c >= 0xD0) {
    magnitude = (0xEB - c) * 8;
  } else if (c >= 0xC0) {
    magnitude = (0xDD - c) * 16;
  } else if (c >= 0xB0) {
    magnitude = (0xCE - c) * 32;
  } else if (c >= 0xA0) {
    magnitude = 12192 - 64 * c;
  } else if (c >= 0x90) {
    magnitude = 22368 - 128 * c;
  } else {
    // The sum is negative here and the mask wraps it into range: for 0x80, -57632 becomes 7904.
    magnitude = (-256 * c - 24864) & 0xFFFF;
  }
  const int value = (b >= 0x80 ? magnitude : -magnitude) * 4;
  return static_cast<int16_t>(static_cast<uint16_t>(value & 0xFFFF));
}

bool ReadAuStream(dsound::DirectSound* device, std::FILE* file, DecodedSound* out) {
  *out = DecodedSound{};
  uint8_t header[24];
  if (std::fread(header, 1, sizeof header, file) != sizeof header || std::memcmp(header, ".snd", 4) != 0) {
    return false;
  }
  const uint32_t offset = BigU32(header + 4);
  const uint32_t size = BigU32(header + 8);
  const uint32_t encoding = BigU32(header + 12);
  const uint32_t rate = BigU32(header + 16);
  const uint32_t channels = BigU32(header + 20);
  if (encoding != kMuLaw && encoding != kLinear8) return false;
  // The header is already read, so its length is added back. In 64 bits nothing wraps: a 1000-byte
  // file with offset 24 allows at most 976 data bytes.
  const int64_t fileSize = RemainingBytes(file) + static_cast<int64_t>(sizeof header);
  if (fileSize < static_cast<int64_t>(sizeof header) || offset > fileSize || size > fileSize - offset) return false;
  if (std::fseek(file, static_cast<long>(offset), SEEK_SET) != 0) return false;
  const uint32_t bits = encoding == kMuLaw ? 16 : 8;
  BufferFill fill;
  // The length is that of the converted sound: 1000 mu-law bytes need 2000.
  if (!fill.Begin(device, channels, rate, bits, static_cast<uint64_t>(size) * bits / 8)) return false;
  std::vector<unsigned char> bytes(size);
  if (std::fread(bytes.data(), 1, size, file) != size) return false;
  uint8_t* data = fill.Data();
  if (encoding == kLinear8) {
    // Flipping the top bit moves signed silence, 0x00, to unsigned silence, 0x80.
    for (uint32_t i = 0; i < size; ++i) data[i] = static_cast<uint8_t>(bytes[i] ^ 0x80);
  } else {
    for (uint32_t i = 0; i < size; ++i) {
      const auto sample = static_cast<uint16_t>(MuLawSample(bytes[i]));
      // Low byte first, whatever the byte order of the host.
      data[2 * i] = static_cast<uint8_t>(sample & 0xFF);
      data[2 * i + 1] = static_cast<uint8_t>(sample >> 8);
    }
  }
  return fill.Finish(out);
}

}  // namespace Frost
