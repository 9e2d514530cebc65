// Points the user's data folder elsewhere for one test (an empty folder: the environment's); the
// test main's choice, the working directory, comes back afterwards.
#pragma once

#include <string>

#include "platform/win/user_folders.h"

class ScopedUserDataFolder {
 public:
  explicit ScopedUserDataFolder(const std::string& folder) : earlier_(win::SetUserDataFolder(folder)) {}
  ~ScopedUserDataFolder() { win::SetUserDataFolder(earlier_); }
  ScopedUserDataFolder(const ScopedUserDataFolder&) = delete;
  ScopedUserDataFolder& operator=(const ScopedUserDataFolder&) = delete;

 private:
  std::string earlier_;
};
