// The program's entry: hands the arguments to the window layer and runs the game.
#include "game/presentation/program_start.h"
#include "platform/win/module.h"

int main(int argc, char** argv) {
  win::SetCommandLineArguments(argc, argv);
  return GameMain();
}
