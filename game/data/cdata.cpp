// Reading and writing "CDATA" containers.
#include "game/data/cdata.h"

#include <bit>
#include <cstdint>
#include <cstring>

#include "framework/pack/pack_file.h"
#include "framework/util/game_alloc.h"
#include "game/data/crc32.h"
#include "platform/win/atomic_file.h"

// Converts between a container on disk and its plain body in memory. Reading checks size, tag and
// format, then the CRC of the stored bytes, and only then runs the key stream; writing scrambles
// first and takes the CRC afterwards. Both directions share ApplyCdataKeyStream, whose output
// depends on nothing but byte position, format id and key word.
static_assert(std::endian::native == std::endian::little, "the container header is read as stored");

namespace {

constexpr char kCdataTag[8] = {'C', 'D', 'A', 'T', 'A', 0, 0, 0};

// Basic stream: the key word's bytes in turn, mixed with a byte that steps through all 256 values
// and shifts its phase every 256 bytes.
void BasicStream(unsigned char* bytes, size_t length, uint32_t key) {
  for (size_t i = 0; i < length; ++i) {
    // Lowest byte first: key 0x11223344 gives 0x44, 0x33, 0x22, 0x11, then repeats.
    const auto keyByte = static_cast<unsigned char>(key >> (8 * (i & 3)));
    // 157 is odd, so its multiples modulo 256 reach every byte value: i = 0, 1, 2 give 91, 248,
    // 149. At i = 256 the first term is back at 0 and the second adds 61, giving 152.
    const auto runByte = static_cast<unsigned char>(i * 157u + (i >> 8) * 61u + 91u);
    bytes[i] ^= static_cast<unsigned char>(keyByte ^ runByte);
  }
}

// Extended stream: a linear congruential sequence seeded by the key word, mixed with the position.
void ExtendedStream(unsigned char* bytes, size_t length, uint32_t key) {
  uint32_t state = key ^ 0x9E3779B9u;
  for (size_t i = 0; i < length; ++i) {
    // Unsigned overflow is the modulus here. The top byte is used because the low bits of such a
    // sequence repeat after short periods.
    state = state * 1664525u + 1013904223u;
    bytes[i] ^= static_cast<unsigned char>((state >> 24) ^ static_cast<unsigned char>(i));
  }
}

}  // namespace

// The stream starts at position 0 on each call, so a body must be passed whole; two halves in
// separate calls would come out differently.
void ApplyCdataKeyStream(unsigned char* bytes, size_t length, int32_t formatId, int32_t keyWord) {
  if (bytes == nullptr) return;
  const auto key = static_cast<uint32_t>(keyWord);
  if (formatId == kCdataFormatBasic) {
    BasicStream(bytes, length, key);
  } else if (formatId == kCdataFormatExtended) {
    ExtendedStream(bytes, length, key);
  }
}

unsigned char* ReadCdataFile(const char* name, int32_t* outSize) {
  if (outSize != nullptr) *outSize = 0;
  PackFileHandle handle;
  if (!PackOpen(name, "rb", &handle)) return nullptr;

  unsigned char* body = nullptr;
  size_t bodySize = 0;
  bool ok = false;
  const int64_t fileSize = PackFileSize(&handle);
  CdataHeader header{};
  // The size test comes first, so bodySize is at least 1 and fits the int32_t result: a 20-byte
  // file is refused, a 21-byte one has a one-byte body.
  if (fileSize > kCdataHeaderSize && fileSize - kCdataHeaderSize <= INT32_MAX &&
      PackRead(&header, sizeof header, 1, &handle) == 1 &&
      std::memcmp(header.tag, kCdataTag, 6) == 0 &&
      (header.formatId == kCdataFormatBasic || header.formatId == kCdataFormatExtended)) {
    bodySize = static_cast<size_t>(fileSize - kCdataHeaderSize);
    body = static_cast<unsigned char*>(GameAlloc(bodySize));
    ok = body != nullptr && PackRead(body, 1, bodySize, &handle) == bodySize;
  }
  PackClose(&handle);

  // Must run before the key stream, since the CRC covers the scrambled bytes.
  if (ok && Crc32(body, bodySize) != header.crc) ok = false;
  if (!ok) {
    GameFree(body);
    return nullptr;
  }
  ApplyCdataKeyStream(body, bodySize, header.formatId, header.keyWord);
  if (outSize != nullptr) *outSize = static_cast<int32_t>(bodySize);
  return body;
}

bool WriteCdataFile(const char* sourceName, const char* targetName, int32_t keyWord, bool extendedFormat) {
  if (targetName == nullptr || targetName[0] == '\0') return false;
  int32_t size = 0;
  unsigned char* body = ReadWholeFile(sourceName, &size);
  if (body == nullptr) return false;
  // A container must hold at least one body byte to be readable.
  if (size <= 0) {
    GameFree(body);
    return false;
  }

  CdataHeader header{};
  std::memcpy(header.tag, kCdataTag, sizeof header.tag);
  header.formatId = extendedFormat ? kCdataFormatExtended : kCdataFormatBasic;
  header.keyWord = keyWord;
  ApplyCdataKeyStream(body, static_cast<size_t>(size), header.formatId, keyWord);
  header.crc = Crc32(body, static_cast<size_t>(size));

  // Replaced through a temporary file, so a failed write keeps the old container.
  const size_t fileSize = sizeof header + static_cast<size_t>(size);
  auto* file = static_cast<unsigned char*>(GameAlloc(fileSize));
  bool ok = false;
  if (file != nullptr) {
    std::memcpy(file, &header, sizeof header);
    std::memcpy(file + sizeof header, body, static_cast<size_t>(size));
    ok = win::WriteFileAtomically(targetName, file, fileSize);
  }
  GameFree(file);
  GameFree(body);
  return ok;
}
