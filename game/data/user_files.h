// The files the game writes for its players (the score file and the saved games) live in the
// user's data folder: keeping a refused file aside, and taking over the files that an earlier run
// left in the program's folder.
#pragma once

#include <string>
#include <vector>

// A file kept aside goes to the first free name of "<path>.bad", "<path>.bad2" ..
// "<path>.bad<kKeptAsideNames>".
constexpr int kKeptAsideNames = 100;

// Moves `path` to the first free name aside, never replacing a file there. True with `keptAs` set
// when it moved; false with errno ENOENT when there was no file, EEXIST when every name is taken,
// or the error of the move.
bool KeepAside(const std::string& path, std::string* keptAs);
// Why KeepAside failed with `error`, for the player.
std::string KeepAsideFailure(int error);

// In the user's data folder once the earlier files are taken over: they are never copied again,
// even after the score file has later been kept aside. Its text names the files copied, or says
// that nothing was (every earlier file had one of its name in the user's data folder already), and
// the files left as no player files.
constexpr const char* kTakenOverMarker = "taken-over-from-program-folder";

// Names (relative to a folder) of the files that keep the players: the score file, then the saved
// games of every slot and mode.
std::vector<std::string> PlayerFileNames();

// Copies the player files that an earlier run wrote into the working directory (the program's
// folder) into the user's data folder, where none of that name is yet, and leaves the originals
// where they are. Done once: the marker is written when there were earlier files and every copy
// succeeded; a failed copy is told (stderr and a box) and tried again at the next start. What is no
// player file (not a regular file, or larger than a score file or saved game can be) is left where
// it is, told, and named in the marker. Without earlier files no marker is written. Nothing happens when the user's data folder is the working
// directory.
void TakeOverEarlierFiles();
