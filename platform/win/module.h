// The process: the program's path, the working directory, the command line, the built-in
// libraries the program looks for, and the debugger output.
#pragma once

#include <functional>
#include <string>

#include "platform/win/win_defs.h"

namespace win {

// The program itself (module null or the handle GetModuleHandle(null) gave).
HMODULE GetModuleHandle(const char* name);
// The full path of the program into buffer (size bytes, terminated). Returns the path's length;
// when it does not fit, the buffer holds as much as fits (terminated), the result is size and
// GetLastError() is ERROR_INSUFFICIENT_BUFFER. 0 for another module or when the path is unknown.
DWORD GetModuleFileName(HMODULE module, char* buffer, DWORD size);

// The working directory into buffer; returns its length, or the size needed (terminator
// included) when the buffer is too small; 0 on failure.
DWORD GetCurrentDirectory(DWORD size, char* buffer);
BOOL SetCurrentDirectory(const char* path);

// The command line as one text: the program and its arguments separated by blanks, an argument
// holding a blank or a tab (or empty) in double quotes, double quotes inside arguments dropped.
// Made from the process's arguments unless the program entry gave them.
const char* GetCommandLine();
void SetCommandLineArguments(int argc, const char* const* argv);

// The display, sound and version services are built in: "ddraw.dll", "dsound.dll",
// "version.dll" and "user32.dll" (any case) give a handle, any other name null.
HMODULE LoadLibrary(const char* name);
BOOL FreeLibrary(HMODULE module);

// Ends the process at once with the exit code: output streams are flushed, no destructor and no
// exit handler runs.
[[noreturn]] void ExitProcess(UINT exitCode);

// The debugger output, the program's only log: written to stderr when KIVRA_DEBUG_OUTPUT is set,
// and handed to the hook when one is set (tests).
void OutputDebugString(const char* text);
void SetDebugOutputHook(std::function<void(const std::string& text)> hook);

}  // namespace win
