// "CDATA" containers: a 20-byte header and a text body scrambled by a key stream and guarded by a
// CRC-32 of the stored (scrambled) body. The game reads them; the data tool writes them.
#pragma once

#include <cstddef>
#include <cstdint>

// The two key-stream variants, chosen by the header's format id.
constexpr int32_t kCdataFormatBasic = 1;
constexpr int32_t kCdataFormatExtended = 0x10001;

// Key words of the game's data files. Readers take the key word from the header; these are what
// the data tool writes with, so any value works as long as it stays fixed.
constexpr int32_t kCdataKeyTuningFile = 0x3A6F19C5;
constexpr int32_t kCdataKeyLevelList = 0x5E21B7D3;
constexpr int32_t kCdataKeyPlaneFile = 0x17C4E2A9;

constexpr int32_t kCdataHeaderSize = 20;

struct CdataHeader {
  char tag[8];          // "CDATA", zero-padded
  int32_t formatId;     // kCdataFormatBasic or kCdataFormatExtended
  int32_t keyWord;
  uint32_t crc;         // Crc32 (plain) of the body as stored
};
static_assert(sizeof(CdataHeader) == kCdataHeaderSize);
static_assert(offsetof(CdataHeader, formatId) == 8 && offsetof(CdataHeader, keyWord) == 12);
static_assert(offsetof(CdataHeader, crc) == 16);

// XORs every byte with the key stream of the given variant (the operation is its own inverse).
// An unknown format id leaves the bytes unchanged.
void ApplyCdataKeyStream(unsigned char* bytes, size_t length, int32_t formatId, int32_t keyWord);

// Opens the name through the file layer and returns the unscrambled body in a new GameAlloc
// buffer (released with GameFree) with its size; no terminating zero is added. Null when the
// file is missing, not longer than the header, has a wrong tag or format id, is cut short, or
// its body does not match the stored CRC-32.
unsigned char* ReadCdataFile(const char* name, int32_t* outSize);

// Tool: reads the source whole through the file layer, scrambles it with the key word (format
// kCdataFormatExtended when `extendedFormat` is set, else kCdataFormatBasic) and writes header and
// body to the target on disk (replaced through a temporary file). True when written.
bool WriteCdataFile(const char* sourceName, const char* targetName, int32_t keyWord, bool extendedFormat);
