// The program's entry: hands the arguments to the window layer and runs the game.
#include "framework/crash/crash_handler.h"
#include "game/presentation/program_start.h"
#include "platform/win/module.h"

namespace {
// Installed during static initialisation, so a fault at any point of the run writes a report.
Frost::CrashHandler crashHandler;
}  // namespace

int main(int argc, char** argv) {
  win::SetCommandLineArguments(argc, argv);
  return GameMain();
}
