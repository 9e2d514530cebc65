// The help screen: the HELP dialog over a small live avalanche on which the tutorial plays. The
// player's game is put aside whole while it is open and comes back byte for byte when it closes.
#pragma once

#include "game/data/game_state.h"

// The player's game while the help screen's tutorial runs on the live block.
extern GameStateBlock TutorialSnapshot;

// Puts the player's game aside (its points in flight paid first), opens HELP with the help-at-start
// check box from the profile and starts the tutorial. Nothing while the help screen is open already,
// so the snapshot always holds the player's game.
void OpenHelpScreen();
bool IsHelpScreenOpen();
// HELP's OK: the help-at-start flag from the check box, then LeaveHelpScreen.
void CloseHelpScreen();
// The tutorial's points in flight are paid into the tutorial's state, the snapshot comes back over
// the live block and HELP closes; nothing while it is not open.
void LeaveHelpScreen();
// Clears the tutorial plane's planes, sets the tutorial's state and rules, builds the plane and
// starts the script from its first step.
void StartTutorial();
