// How the process ends with the session it runs in: when its connection to the X server is lost
// (the player logs out, the display server restarts) and when the terminal it was started from
// closes (SIGHUP).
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

// From now on SIGHUP is a request to quit, as SIGTERM and SIGINT are: the next pump of the window
// layer's events sends WM_CLOSE to every window (the game's orderly shutdown). A SIGHUP ignored
// when the process started (nohup) stays ignored.
void TreatHangUpAsQuit();
// Whether a SIGHUP came since the last call (taken once).
bool TakeHangUp();

}  // namespace win
