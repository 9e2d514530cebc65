// Puts every piece of process-wide game state back to its start: the block, score file, the notices
// for the player, dialogs and the name field, menus, commands, tutorial and tips, presentation
// stand-ins, the service record (recorded unless an application's own services are installed),
// pools, oscillators, bonuses, shape table and tuning registry.
#pragma once

#include <cstdint>
#include <cstring>

#include "game/data/game_state.h"
#include "game/data/game_utils.h"
#include "game/data/player_notices.h"
#include "game/data/profile.h"
#include "game/data/score_file.h"
#include "game/logic/bonuses.h"
#include "game/logic/oscillators.h"
#include "game/logic/shape_table.h"
#include "game/logic/tuning.h"
#include "game/presentation/commands.h"
#include "game/presentation/dialogs.h"
#include "game/presentation/flying_texts.h"
#include "game/presentation/menus.h"
#include "game/presentation/name_field.h"
#include "game/presentation/presentation_hooks.h"
#include "support/fake_app_hooks.h"
#include "game/presentation/sprites.h"
#include "game/presentation/tips.h"
#include "game/presentation/tutorial_script.h"
#include "support/recording_service_host.h"

// Afterwards the random seed is `seed` and the current player is named `player`; the tuning
// registry is empty until the game data is initialised.
inline void ResetWholeGame(uint32_t seed, const char* player) {
  std::memset(&Game, 0, sizeof(Game));
  ResetScoreFile();
  TakePlayerNotices();
  ResetDialogs();
  // Unbound, as at program start: a field left bound shows the name yellow with a caret.
  NameEntryField = NameEntryFieldState{};
  EndNameEntry();
  ResetMenuPages();
  ResetPresentationHooks();
  ResetCommandState();
  ResetTutorialState();
  TipIndex = 0;
  RecordGameServices();
  ClearSprites();
  ClearFlyingTexts();
  ClearOscillators();
  ClearActiveBonuses();
  InitGameTables();
  ClearTuningRegistry();
  SetRandomSeed(seed);
  Profile.helpAtStart = 0;
  CopyName(PlayerNameBuffer, player);
  CopyName(Profile.playerNames[0], player);
}
