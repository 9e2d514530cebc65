// The input as a plane file for the block generator, as the data tool runs it: the data set's
// generator tuning, two plain blocks and the special one. A damaged file must fail quickly.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>

#include "framework/util/game_alloc.h"
#include "framework/util/game_random.h"
#include "fuzz_support.h"
#include "game/data/cdata.h"
#include "game/data/game_state.h"
#include "game/data/level_list.h"
#include "game/logic/level_blocks.h"
#include "game/logic/plane_generator.h"
#include "game/logic/shape_table.h"
#include "game/logic/tuning.h"
#include "game/logic/tuning_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::EnterWorkFolder();
  // The initializer of a static local runs once per process, so the tables and tuning are set up
  // at the first input and kept for later ones.
  static const bool ready = [] {
    InitGameTables();
    RegisterTuningVariables();
    int32_t tuningSize = 0;
    unsigned char* tuning = ReadCdataFile(KIVRA_GENERATOR_TUNING, &tuningSize);
    if (tuning == nullptr) {
      std::fprintf(stderr, "cannot read %s\n", KIVRA_GENERATOR_TUNING);
      std::abort();
    }
    ApplyTuningText(reinterpret_cast<const char*>(tuning), tuningSize);
    GameFree(tuning);
    SetPlaneGeneratorHooks(PlaneGeneratorHooks{nullptr, nullptr});
    return true;
  }();
  (void)ready;
  fuzz::WriteInput("FUZZ.PLC", data, size);
  auto record = std::make_unique<LevelRecord>();
  LevelRecordDefaults(record.get());
  std::strcpy(record->planes[0].fileName, "FUZZ.PLC");
  // A successful read may still leave a width of 0, so the width is tested too before a plane is
  // built.
  if (ReadPlaneFile(record.get(), 0) != 1 || record->planes[0].width < 5) return 0;

  auto plane = std::make_unique<Plane>();
  InitPlane(*plane, record->planes[0]);
  // Set after InitPlane so that these values replace the ones taken from the plane file.
  plane->colourCount = 5;
  plane->height = 2 * GenerateLevelsH;
  plane->startHeight = plane->height;
  // Seeding from the input's length gives a replay of the same input the same seed.
  SetRandomSeed(static_cast<uint32_t>(size));
  GenerateLevelBlocks(*plane, "FUZZ.PLC");
  // Block files of this input would otherwise remain for the next one. FUZZ.PLC lacks the prefix
  // and stays until it is overwritten.
  for (const auto& entry : std::filesystem::directory_iterator(".")) {
    if (entry.path().filename().string().rfind("AFUZZ.", 0) == 0) std::filesystem::remove(entry.path());
  }
  return 0;
}
