// The input as a level block: read into a plane directly, then stacked (as the special block and
// every plain block of a plane file) into a plane the way a level builds.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "fuzz_support.h"
#include "game/data/game_state.h"
#include "game/data/level_list.h"
#include "game/logic/level_blocks.h"
#include "game/logic/shape_table.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::EnterWorkFolder();
  static const bool tables = [] {
    InitGameTables();
    return true;
  }();
  (void)tables;
  fuzz::WriteInput("AFUZZ.P00", data, size);
  fuzz::WriteInput("AFUZZ.E00", data, size);
  const bool newColours = size > 0 && (data[size - 1] & 1) != 0;

  static PlaneDescription description;
  LevelRecord record;
  LevelRecordDefaults(&record);
  description = record.planes[0];
  std::strcpy(description.fileName, "FUZZ.PLC");
  description.width = 15;
  description.height = 60;
  description.colourCount = 5;
  for (int c = 0; c < 5; ++c) description.colourWeights[c] = 1;

  auto plane = std::make_unique<Plane>();
  InitPlane(*plane, description);
  if (ReadLevelBlock("AFUZZ.P00", *plane, newColours) == 1) CountPlanePieces(*plane);

  plane = std::make_unique<Plane>();
  InitPlane(*plane, description);
  if (BuildPlaneFromBlocks(description, *plane, newColours) == 1) {
    if (CountPlanePieces(*plane) < 0) std::abort();
    SetInitialScroll(*plane, description);
  }
  return 0;
}
