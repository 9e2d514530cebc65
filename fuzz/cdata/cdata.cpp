// Reads the input as a data container, twice: as it stands, and with its CRC-32 made to match, so
// that the reader's later steps see the mutated bodies too. The tokenizer then reads it as text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "framework/util/game_alloc.h"
#include "fuzz_support.h"
#include "game/data/cdata.h"
#include "game/data/crc32.h"
#include "game/data/tokenizer.h"

namespace {

void ReadContainer(const std::string& bytes) {
  fuzz::WriteInput("fuzz.cdc", reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
  int32_t size = -1;
  unsigned char* body = ReadCdataFile("fuzz.cdc", &size);
  if (body != nullptr && (size <= 0 || static_cast<size_t>(size) + kCdataHeaderSize != bytes.size())) std::abort();
  GameFree(body);
  LineTokenizer tokenizer;
  if (TokenizerOpen(&tokenizer, "fuzz.cdc")) {
    while (TokenizerReadLine(&tokenizer, true)) TokenizerSplit(&tokenizer);
  }
  TokenizerClose(&tokenizer);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::EnterWorkFolder();
  std::string bytes(fuzz::Bytes(data, size));
  ReadContainer(bytes);
  if (bytes.size() > static_cast<size_t>(kCdataHeaderSize)) {
    const uint32_t crc = Crc32(reinterpret_cast<const unsigned char*>(bytes.data()) + kCdataHeaderSize,
                               bytes.size() - kCdataHeaderSize);
    std::memcpy(bytes.data() + 16, &crc, sizeof crc);
    ReadContainer(bytes);
  }
  return 0;
}
