// How the process ends with the session it runs in: when its connection to the X server is lost
// (the player logs out, the display server restarts) and when it is asked to quit by a signal.
#pragma once

namespace win {

// The exit status of a process whose display connection was lost.
constexpr int kDisplayLostExitCode = 1;

// From now on a lost connection to the X server (any of the process's connections) ends the
// process at once with kDisplayLostExitCode: `who` and the display's name are told on stderr, then
// `save` (null: nothing) runs on the thread that found the connection gone (the main thread: only
// it talks to the display), then the process ends without running destructors or exit handlers,
// which would wait on the dead connection for ever. While `save` runs no box reaches the display:
// every message box goes to stderr with its default answer. `save` must not touch a window.
// Where the program is built without the X library this does nothing. Main thread; a later call
// replaces the earlier one's `who` and `save`.
void EndProcessOnDisplayLoss(const char* who, void (*save)());

// From now on SIGTERM, SIGINT and SIGHUP are requests to quit (the session ends, the terminal
// closes): the next pump of the window layer's events sends WM_CLOSE to every window (the game's
// orderly shutdown). A message box up at the time closes with its default answer, and a box asked
// for later takes that answer without showing, its text on stderr. A signal ignored when the
// process started (nohup, a background job's SIGINT) stays ignored.
void TreatQuitSignalsAsQuit();
// Whether a quit signal came since the last call (taken once).
bool TakeQuitSignal();
// Whether a quit signal ever came.
bool QuitSignalled();

}  // namespace win
