// Mounts the input as an archive and reads every entry through the handle operations: sizes,
// chunked reads, seeks from each origin, the seek-and-stream call, whole-file reads and lookups.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "framework/pack/pack_file.h"
#include "framework/util/game_alloc.h"
#include "fuzz_support.h"

namespace {

void ReadEntry(const char* name) {
  PackFileHandle handle;
  if (!PackOpen(name, "rb", &handle)) return;
  const int64_t size = PackFileSize(&handle);
  if (size < 0) std::abort();
  unsigned char chunk[61];
  // Elements are one byte, so each return value is a byte count and a zero ends the loop. The sum
  // may fall short of the reported size but must not exceed it.
  int64_t total = 0;
  while (const size_t n = PackRead(chunk, 1, sizeof chunk, &handle)) total += static_cast<int64_t>(n);
  if (total > size) std::abort();
  PackSeek(&handle, size / 2, 0);
  // Three elements of 4 bytes ask for 12 bytes, which fit in the 61-byte chunk.
  PackRead(chunk, 4, 3, &handle);
  PackSeek(&handle, -5, 2);
  PackSeek(&handle, 7, 1);
  PackTell(&handle);
  if (std::FILE* stream = PackSeekFile(&handle, 0, 0)) std::fgetc(stream);
  PackClose(&handle);

  int32_t wholeSize = -1;
  unsigned char* whole = ReadWholeFile(name, &wholeSize);
  // A null result is accepted; otherwise the whole read must report the same size as the handle
  // did.
  if (whole != nullptr && wholeSize != size) std::abort();
  GameFree(whole);
  FileExists(name);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::EnterWorkFolder();
  fuzz::WriteInput("fuzz.dat", data, size);
  if (MountPackFile("fuzz.dat")) {
    const PackMountSlot* slot = PackMountSlotAt(0);
    // Names are copied before an entry is opened, at most 64 of them, to bound the work per input.
    std::vector<std::string> names;
    for (int32_t i = 0; i < slot->entryCount && i < 64; ++i) names.emplace_back(slot->directory[i].name);
    for (const std::string& name : names) ReadEntry(name.c_str());
    UnmountPackFile("fuzz.dat");
  }
  return 0;
}
