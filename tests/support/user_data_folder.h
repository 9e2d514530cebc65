// Points the user's data folder ($KIVRA_USER_DATA) elsewhere for one test; the test main's choice,
// the working directory, comes back afterwards.
#pragma once

#include <string>

#include "support/scoped_env.h"

class ScopedUserDataFolder {
 public:
  explicit ScopedUserDataFolder(const std::string& folder) : folder_("KIVRA_USER_DATA", folder) {}

 private:
  ScopedEnv folder_;
};
