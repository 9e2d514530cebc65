// Saving and reloading the score file with the current name cut to the name field's length.
#pragma once

// Unbinds the name field, cuts the current name (PlayerNameBuffer) to 12 characters, clears the
// profile's two reserved words at offset 72, saves the score file and, when the save is on disk,
// loads it back. A failed save leaves the live state as it is rather than reloading an older file
// (or the defaults) over it.
void ReloadScoreFileState();
