// Runs a piece of a test as a user id that the password database does not know (so that no home
// can be found for it), in a child process. Only root can; the test is skipped otherwise.
#pragma once

#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "support/scoped_env.h"
#include "support/user_data_folder.h"

constexpr int kNoUnknownUser = 77;

// Makes `folder` the unknown user's, then runs `body` in a child as that user and returns the
// child's exit code; kNoUnknownUser when not root or the database knows the id, -1 when the child
// did not end by itself.
template <typename Body>
int AsUnknownUser(const std::string& folder, Body body) {
  constexpr uid_t kUnknown = 54329;
  if (geteuid() != 0 || getpwuid(kUnknown) != nullptr) return kNoUnknownUser;
  if (chown(folder.c_str(), kUnknown, kUnknown) != 0) return -1;
  const pid_t child = fork();
  if (child == 0) {
    if (setresgid(kUnknown, kUnknown, kUnknown) != 0 || setresuid(kUnknown, kUnknown, kUnknown) != 0) _exit(100);
    _exit(body());
  }
  int status = 0;
  if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

// The variables that choose the user's folders, unset as in an empty start (env -i), and the
// folder the test main set put back to the environment's, for the life of the object.
struct NoFolderVariables {
  ScopedEnv home{"HOME", nullptr};
  ScopedEnv data{"XDG_DATA_HOME", nullptr};
  ScopedEnv config{"XDG_CONFIG_HOME", nullptr};
  ScopedUserDataFolder userData{""};
  ScopedEnv registry{"KIVRA_REGISTRY", nullptr};
};
