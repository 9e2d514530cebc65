// The program's entry: hands the arguments to the window layer and runs the game. Started again by
// its own crash handler with the reporter's arguments, it is the crash reporter and nothing else;
// started by its window layer to show a message box, it shows that box and nothing else.
#include "framework/crash/crash_handler.h"
#include "framework/crash/crash_reporter.h"
#include "framework/resources/leak_tracker.h"
#include "game/presentation/program_start.h"
#include "platform/win/box_process.h"
#include "platform/win/module.h"
#include "platform/win/wayland_log.h"

namespace {
// Installed during static initialisation, so a fault at any point of the run writes a report.
Frost::CrashHandler crashHandler;
// Nothing in the program adds to the process-wide leak tracker; naming it here links it in, so that
// it lives from static initialisation to exit like the crash handler.
[[gnu::used]] Frost::LeakTracker* const leakTracker = &Frost::GlobalLeakTracker;
}  // namespace

int main(int argc, char** argv) {
  // Before any video start-up, the game's and the reporter's: stderr keeps to their own words.
  win::QuietWaylandProbe();
  win::ServeMessageBoxProcess(argc, argv);
  if (Frost::IsCrashReporterCall(argc, argv)) return Frost::RunCrashReporter(argc, argv);
  win::SetCommandLineArguments(argc, argv);
  return GameMain();
}
