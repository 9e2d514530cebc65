// The input as a tuning text, applied to the registered tuning variables, and read once more as the
// data set's tuning file (as a plain file, and as a container holding it).
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_support.h"
#include "game/data/cdata.h"
#include "game/data/data_set_names.h"
#include "game/logic/shape_table.h"
#include "game/logic/tuning.h"
#include "game/logic/tuning_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::EnterWorkFolder();
  static const bool registered = [] {
    InitGameTables();
    RegisterTuningVariables();
    SetDataSetNames(nullptr, nullptr, "FUZZ.DAC", "FUZZ.TXT");
    return true;
  }();
  (void)registered;
  ApplyTuningText(reinterpret_cast<const char*>(data), static_cast<int>(size));
  fuzz::WriteInput("FUZZ.TXT", data, size);
  LoadTuningFile();
  if (size > 0 && WriteCdataFile("FUZZ.TXT", "FUZZ.DAC", kCdataKeyTuningFile, (data[0] & 1) != 0)) {
    LoadTuningFile();
    std::remove("FUZZ.DAC");
  }
  return 0;
}
