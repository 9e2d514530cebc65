// Offering the current player's saved game of the current mode when a game is started.
#pragma once

// Reads the current player's saved game of the current mode into the spare block. A good one
// (whole, both CRCs, version, a running game with a score, and every structural value in range)
// opens the continue dialog with its level and score and no menu page; anything else starts a new
// game at once, with the spare block holding a copy of the live one.
void OfferSavedGame();
