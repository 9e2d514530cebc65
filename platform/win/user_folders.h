// Where the program keeps the files it writes: the user's data folder, $XDG_DATA_HOME/kivra, else
// ~/.local/share/kivra; settings in $XDG_CONFIG_HOME/kivra, else
// ~/.config/kivra. The home is $HOME, else the one the password database names for the user. The
// program's own folder (its data set, sounds and help) may be read-only; nothing is written there,
// nor into the working directory: without a home the folders are empty and nothing is kept.
#pragma once

#include <string>

namespace win {

// $HOME when it is an absolute path, else the home the password database names for the real user
// id (when absolute); empty without either.
std::string HomeFolder();

// The folder, without a trailing '/'; "." when SetUserDataFolder named the working directory;
// empty when there is none (no home and no $XDG_DATA_HOME).
std::string UserDataFolder();

// Makes `folder` the user's data folder in place of the environment's for the rest of the process
// ("." is the working directory at each use); an empty one gives the environment's back. Returns
// the folder set before. Only the tests, fuzz harnesses and benchmarks call it, to keep the files
// they write to themselves; the program takes its folder from the environment.
std::string SetUserDataFolder(const std::string& folder);

// `name` (a relative path such as "KIVRA.SCO" or "data/quest0.sav") inside the user's data folder;
// the name unchanged when the folder is the working directory; empty when there is no folder.
std::string UserDataPath(const std::string& name);

// The settings folder: $XDG_CONFIG_HOME/kivra, else ~/.config/kivra; empty without either.
std::string SettingsFolder();

// Creates the user's data folder and any missing folder above it, each 0700. True when it is a
// folder afterwards; false with errno ENOENT when there is no folder.
bool EnsureUserDataFolder();

// Creates every missing folder of `path` with `mode`. True when `path` is a folder afterwards;
// otherwise errno tells why (ENOTDIR where a file stands in the way).
bool MakeFolders(const std::string& path, unsigned mode);

// The folder that holds `path`: "." for a bare name, "/" for a name in the root.
std::string FolderOf(const std::string& path);

// MakeFolders of the folder that holds the file `path`, before the file is written there.
bool MakeFoldersFor(const std::string& path, unsigned mode);

}  // namespace win
