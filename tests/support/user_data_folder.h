// Points the user's data folder ($KIVRA_USER_DATA) elsewhere for one test; the test main's choice,
// the working directory, comes back afterwards.
#pragma once

#include <cstdlib>
#include <string>

class ScopedUserDataFolder {
 public:
  explicit ScopedUserDataFolder(const std::string& folder) { setenv("KIVRA_USER_DATA", folder.c_str(), 1); }
  ~ScopedUserDataFolder() { setenv("KIVRA_USER_DATA", ".", 1); }
  ScopedUserDataFolder(const ScopedUserDataFolder&) = delete;
  ScopedUserDataFolder& operator=(const ScopedUserDataFolder&) = delete;
};
