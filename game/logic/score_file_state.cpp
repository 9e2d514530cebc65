// Saving and reloading the score file.
#include "game/logic/score_file_state.h"

#include <cstring>

#include "game/data/profile.h"
#include "game/data/score_file.h"
#include "game/interface/name_field.h"

static_assert(kNameFieldMaxLength < kNameSize);

void ReloadScoreFileState() {
  EndNameEntry();
  std::memset(PlayerNameBuffer + kNameFieldMaxLength, 0, kNameSize - kNameFieldMaxLength);
  Profile.reserved72[0] = 0;
  Profile.reserved72[1] = 0;
  // Reloading after a failed save would put an older file, or the defaults, over the live state.
  if (SaveScoreFile() == 1) LoadScoreFile();
}
