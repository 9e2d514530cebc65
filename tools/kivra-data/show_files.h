// Prints what a saved game or a score file holds, for checks from scripts and by hand.
#pragma once

// One line per value ("score 1234"); 0 when the file was read whole, 1 when it cannot be.
int ShowSavedGame(const char* fileName);
int ShowScoreFile(const char* fileName);
