// The start-up timing log: when the environment variable KIVRA_START_TIMING names a file, the
// program appends one line "<event> <seconds since the epoch>" for each start-up event (the clock
// is the system's real-time clock, so a script that notes the time it started the program can
// subtract). Without the variable a call only checks the path read once. Safe from any thread; a log
// that cannot be written is told once on stderr.
#pragma once

// Writes the event now; an event already written is not written again.
void StartTimingMark(const char* event);
// Writes the event when the next frame is presented (the present calls StartTimingPresented):
// "title" then means the title picture reached the screen, not only its drawing.
void StartTimingMarkAtPresent(const char* event);
// Called after each present: writes "first_present" once and every event waiting for a present.
void StartTimingPresented();
bool StartTimingEnabled();
