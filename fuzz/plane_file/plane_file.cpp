// The input as a plane file, read into plane 0 of a level record over the list's settings, and the
// plane that the record describes set up from it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "fuzz_support.h"
#include "game/data/level_list.h"
#include "game/logic/level_blocks.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::EnterWorkFolder();
  fuzz::WriteInput("FUZZ.PLC", data, size);
  LevelRecord record;
  LevelRecordDefaults(&record);
  std::strcpy(record.planes[0].fileName, "FUZZ.PLX");
  if (ReadPlaneFile(&record, 0) != 1) std::abort();
  const PlaneDescription& d = record.planes[0];
  if (d.width != 0 && (d.width < 5 || d.width > 15)) std::abort();
  if (d.specialRow < 0 || d.specialRow > 511 || d.specialKind < -1 || d.specialKind > 100) std::abort();
  auto plane = std::make_unique<Plane>();
  InitPlane(*plane, d);
  SetInitialScroll(*plane, d);
  return 0;
}
