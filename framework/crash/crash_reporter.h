// The reporter process: the crash handler starts the program itself again with the reporter's
// arguments and hands it the capture of the crash through a pipe. Here, in a process of its own
// where nothing is interrupted, the report is built (exception, module and logical address, stack
// with readable names, registers, system, the application's lines), annotated from a linker map in
// the working directory, written to "crash.txt" in the user data folder, a running recording is
// saved, and only then, since they start the video system, which may fault, the report as it stood
// before the map is copied to the clipboard and the report window is shown (a fault there tells the
// report on stderr; where the crashed program faulted while starting video, neither is tried).
#pragma once

#include <string>

#include "framework/crash/crash_capture.h"

namespace Frost {

// Whether the arguments start the reporter: "--crash-reporter" and the pipe's descriptor.
bool IsCrashReporterCall(int argc, char** argv);
// Runs the reporter on the pipe the arguments name; returns the process's exit code.
int RunCrashReporter(int argc, char** argv);

// The report of a capture (recording: the recording's file bytes, null when none was taken whole).
void ReportCrash(const CrashCapture& capture, const std::string* recording);

// The report's text before the map annotation, and its window title "Exception at ssss:oooooooo".
std::string CrashReportText(const CrashCapture& capture, std::string* title);
// The stack lines of the frames: the unwinder's form (frame, instruction, symbol+displacement or
// section:offset and module, then the four stack words) or the frame-pointer form.
std::string StackLines(const CrashFrame* frames, int count, bool framePointerWalk);
// The system's name and version; with the application, the media library's versions as noted.
std::string SystemInfoText(bool applicationExists, const char* videoVersion, const char* audioVersion);
// Writes report and a line end to "crash.txt" in the user data folder, replacing it whole.
bool WriteCrashFile(const std::string& report);

// Replaces the clipboard the report goes to (null: the system's).
void SetCrashClipboard(void (*copy)(const std::string& text));

}  // namespace Frost
