// Saved games: the GameStateBlock written whole, one file per player slot and mode, and the spare
// block that a saved game is read into and checked in before it may replace the live state.
#pragma once

#include <cstdint>
#include <string>

#include "game/data/game_state.h"

// Receives a saved game while it is checked; holds a copy of the live block otherwise.
extern GameStateBlock SpareGame;

// The saved games' folder in the user's data folder.
constexpr const char* kSavedGameFolder = "data";

// "data/quest%d.sav" (Quest) or "data/arcade%d.sav" (Arcade) for the wrapped player slot.
std::string SavedGameName(int32_t mode, int32_t player);
// That name in the user's data folder.
std::string SavedGamePath(int32_t mode, int32_t player);

// Writes the live block (with its size, version and both CRC-32 values set) to the current
// player's file of the current mode, creating its folder when missing. The file is replaced
// whole: 1 when the new save is on disk, 0 when the previous one was left as it was; a failure is
// told to the player (TellFailedWrite).
int SaveGame();

// Moves the saved games of slot `player` (both modes; every slot for -1) aside (KeepAside), so
// that no other player is offered them. Returns what the player is told: "<subject> were kept
// aside as <files>.", and any that could not be moved; empty when there were none.
std::string KeepSavedGamesAside(int player, const std::string& subject);

// The tests a saved game must pass to be offered: size, both CRCs, version, a running game
// (playing screen, neither game over nor win screen), houses left, a score of at least 1.
bool CheckSavedGameBlock(const GameStateBlock& block);

// Structural checks of a block about to become the live state: every value that indexes a table
// or an array (mode, theme, level, map point, plane sizes, cell kinds, shapes, colours,
// oscillators, piece keys, flying bonuses, houses, decorations) within its range, names
// terminated, and the clock and timers finite.
bool ValidateGameStateBlock(const GameStateBlock& block);

// The reading half of offering a saved game: the live block is copied into the spare block and the
// current player's file of the current mode is read over it. True when the saved game passes
// CheckSavedGameBlock and ValidateGameStateBlock; otherwise the spare block is a copy of the live
// block again. A damaged file (short, wrong size, bad CRCs, another version, a value out of range:
// not a game that ended or was left before it scored) is told to the player and kept aside, so the
// next save cannot replace it; one that cannot be read is told. A caller that then copies the spare
// block over the live one must re-apply the tuning limits (ReapplyTuningLimits), since the saved
// tuning values bypass the registry.
bool ReadSavedGameIntoSpare();

// The continue dialog's texts for a saved game.
struct SavedGameOffer {
  char title[16];   // "~QUEST MODE~" or "~ARCADE MODE~"
  char line[64];    // "Level %d-%d    Score %s" (Quest) or "Level %d    Score %s" (Arcade)
};
void FormatSavedGameOffer(int32_t mode, const GameStateBlock& saved, SavedGameOffer* offer);
