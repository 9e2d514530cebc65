// The input as the Quest level list; its plane files are missing, so only the list's own keywords
// and the records' defaults count. Run in both modes' order: Quest, then the same text as Arcade.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "fuzz_support.h"
#include "game/data/data_set_names.h"
#include "game/data/game_state.h"
#include "game/data/level_list.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::EnterWorkFolder();
  SetDataSetNames("FUZZ.SCC", "FUZZ.SCC", nullptr, nullptr);
  fuzz::WriteInput("FUZZ.SCC", data, size);
  for (int32_t mode : {kModeQuest, kModeArcade}) {
    Game.GameMode = mode;
    LoadLevelList();
    if (LevelCount < 0 || LevelCount > kLevelListMaxStored) std::abort();
    for (int i = 0; i < LevelCount; ++i) {
      for (const PlaneDescription& plane : LevelTable[i].planes) {
        if (plane.width != 0 && (plane.width < 5 || plane.width > 15)) std::abort();
      }
    }
  }
  ClearLevelCount();
  return 0;
}
