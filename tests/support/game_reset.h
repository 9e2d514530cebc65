// Puts every piece of process-wide game state back to its start: the block, score file, the notices
// for the player, dialogs and the name field, menus, commands, tutorial and tips, presentation
// stand-ins, the service record (recorded unless an application's own services are installed),
// pools, oscillators, bonuses, shape table and tuning registry.
#pragma once

#include <cstdint>
#include <cstring>

#include "framework/util/game_random.h"
#include "game/data/game_state.h"
#include "game/data/player_notices.h"
#include "game/data/profile.h"
#include "game/data/score_file.h"
#include "game/interface/dialogs.h"
#include "game/interface/menus.h"
#include "game/interface/name_field.h"
#include "game/interface/presentation_hooks.h"
#include "game/interface/sprites.h"
#include "game/interface/tips.h"
#include "game/logic/bonuses.h"
#include "game/logic/commands.h"
#include "game/logic/flying_texts.h"
#include "game/logic/oscillators.h"
#include "game/logic/shape_table.h"
#include "game/logic/tuning.h"
#include "game/logic/tutorial_script.h"
#include "support/fake_app_hooks.h"
#include "support/recording_service_host.h"

// The main window of a run without one: a sent command goes straight to the command handler.
inline void SendToCommandHandler(int id) { OnCommand(static_cast<unsigned>(id), 0); }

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
  SetCommandSender(&SendToCommandHandler);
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
