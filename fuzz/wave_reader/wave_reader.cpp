// Fuzz harness of the RIFF WAVE reader (cached form included): any bytes give a buffer or false.
#include "fuzz/wave_reader/sound_reader_harness.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return RunSoundReader(Frost::ReadWaveStream, data, size, false);
}
