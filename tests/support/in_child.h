// Runs a test's body in a child process, for what must not touch the test process itself.
#pragma once

#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

// Runs `body` in a child process and gives its exit code (-1 when it did not exit).
template <typename Body>
int InChild(Body body) {
  const pid_t child = fork();
  if (child == 0) _exit(body());
  if (child < 0) return -1;
  int status = 0;
  if (waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}
