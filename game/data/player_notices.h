// What the player must be told about the files that keep their players, scores and games: each
// notice goes to stderr at once and waits for the main thread, which shows it in a message box
// (the score file loads on the loading thread, where no box may be shown).
#pragma once

#include <string>
#include <vector>

// The caption of the boxes that show the notices.
constexpr const char* kPlayerNoticeCaption = "Kivra";

// Writes `text` to stderr and queues it for a box. Any thread.
void TellPlayer(const std::string& text);

// The queued notices, oldest first; the queue is empty afterwards. Any thread.
std::vector<std::string> TakePlayerNotices();

// Shows each queued notice in a box of its own with no owner window: for the end of the run, once
// the application's window is gone (the run's boxes go through the application). Main thread.
void ShowPlayerNoticesWithoutWindow();

// A file the game could not write: told in a box once until a write of the same file succeeds
// again (NoteFileWritten), so a folder that refuses every save does not bring a box at each one;
// every failure goes to stderr. `error` is the errno of the failure; `consequence` says what the player loses.
void TellFailedWrite(const std::string& path, int error, const std::string& what, const std::string& consequence);
void NoteFileWritten(const std::string& path);

// `path` as the player should see it: absolute, without "." components.
std::string ShownPath(const std::string& path);

// Tells the player (stderr and a box, once a run: called at the start) what this run cannot keep
// because there is no folder for it: no home ($HOME unset and none in the password database) and
// no $XDG_DATA_HOME for the players, scores and saved games, or no $XDG_CONFIG_HOME for the
// settings. True when the player files have no folder: nothing is written for them, and their
// failed saves are not told again.
bool TellWhatCannotBeKept();
