// Table-driven CRC-32.
#include "game/data/crc32.h"

#include <array>

#include "framework/util/char_classes.h"

namespace {

// Computes CRC-32 one byte at a time: MakeTable works out at compile time what eight single-bit
// steps do to each byte value, and Crc32 folds the input through that table.
constexpr std::array<uint32_t, 256> MakeTable() {
  std::array<uint32_t, 256> table{};
  for (uint32_t i = 0; i < 256; ++i) {
    uint32_t c = i;
    for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    table[i] = c;
  }
  return table;
}

constexpr std::array<uint32_t, 256> kTable = MakeTable();

}  // namespace

uint32_t Crc32(const void* bytes, size_t length, bool upperCase) {
  const unsigned char* p = static_cast<const unsigned char*>(bytes);
  uint32_t crc = 0xFFFFFFFFu;
  for (size_t i = 0; i < length; ++i) {
    unsigned char b = upperCase ? static_cast<unsigned char>(ToUpperAscii(p[i])) : p[i];
    // The cast keeps the low eight bits, so the index stays within the 256 entries.
    crc = kTable[static_cast<unsigned char>(crc ^ b)] ^ (crc >> 8);
  }
  return ~crc;
}
