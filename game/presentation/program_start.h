// The program's start: seed, mount the pack file (in the working directory, else in the install
// folder from the registry store), the start check, then one GameApp: Init, Run, delete.
#pragma once

#include <functional>

namespace Frost {
class GameApp;
}

// What a test replaces: the application made for the run (the real GameApp by default).
struct ProgramSeams {
  std::function<Frost::GameApp*()> newApp;
};

// Runs the program: its exit code, 1 when the data set could not be mounted (the player is told
// which folders were tried), else 0.
int GameMain(const ProgramSeams& seams = ProgramSeams());
