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

// Runs the program; always 0, as the program's exit code.
int GameMain(const ProgramSeams& seams = ProgramSeams());
