// Fuzz harness of the Sun AU reader: any bytes give a buffer or false.
#include "fuzz/wave_reader/sound_reader_harness.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return RunSoundReader(Frost::ReadAuStream, data, size, false);
}
