// Filling and opening the player and high-score dialogs, and the continue dialog's texts.
#pragma once

#include <cstdint>

#include "game/data/game_state.h"

constexpr uint32_t kDialogHighlightColour = 0xFFFFFF00u;  // opaque yellow

// SELECT PLAYER with the eight names, the current one highlighted.
void ShowSelectPlayerDialog();
// DELETE PLAYER over SELECT PLAYER, naming the current player.
void ShowDeletePlayerDialog();
// NEW PLAYER (or RENAME PLAYER when `rename` is nonzero) with the name field bound to the name.
void ShowPlayerNameDialog(int rename);
// HIGH SCORES with both tables; `row` of the current mode's table highlighted (none outside 0..9).
void ShowHighScoreDialog(int row);
// The continue dialog's title and line for saved game `saved` of mode `mode`, then it opens.
void ShowContinueGameDialog(int32_t mode, const GameStateBlock& saved);
