// Offering a saved game: the continue dialog, or a new game.
#include "game/logic/saved_game_offer.h"

#include "game/data/game_state.h"
#include "game/data/saved_game.h"
#include "game/interface/menus.h"
#include "game/interface/player_dialogs.h"
#include "game/logic/game_flow.h"

void OfferSavedGame() {
  if (!ReadSavedGameIntoSpare()) {
    StartNewGame();
    // The spare block holds the new game, not the refused file.
    SpareGame = Game;
    return;
  }
  CurrentMenuPage = nullptr;
  ShowContinueGameDialog(Game.GameMode, SpareGame);
}
