// The crash reporter's filter: the one CrashHandler installs the unhandled-fault filter. A fault
// silences the application, gathers the report's facts in the signal handler with async-signal-
// safe work alone and hands them to a fresh process of the program itself (crash_reporter.h),
// which builds the report, annotates it from a linker map, writes "crash.txt", copies the report
// as it stood before the map to the clipboard and shows the report window. The crashed process then ends by its signal, so its
// window and sound vanish and the report window stands alone.
#pragma once

#include <cstddef>
#include <cstdint>

#include "framework/crash/crash_capture.h"
#include "platform/win/fault_hook.h"

namespace Frost {

class CrashReportHost;

class CrashHandler {
 public:
  // Installs the filter, keeping the one installed before, and sets up the unwinder; the
  // destructor puts the previous filter back.
  CrashHandler();
  ~CrashHandler();
  CrashHandler(const CrashHandler&) = delete;
  CrashHandler& operator=(const CrashHandler&) = delete;

  static win::LONG TopLevelFilter(win::EXCEPTION_POINTERS* pointers);
  // Gathers the facts and hands them and a running recording to the reporter process.
  static void BuildAndShowReport(win::EXCEPTION_POINTERS* pointers);

 private:
  win::LPTOP_LEVEL_EXCEPTION_FILTER previous_;
};

// In the reporter process: a fault there ends it at once, with no report of its own.
void MarkCrashReporterProcess();
// In the reporter process: should it fault from now on, the length bytes of text (kept alive by
// the caller; null: none) go to stderr in place of the words "Fault while reporting a fault;
// ending.".
void KeepReportForReporterFault(const char* text, size_t length);

// Everything below is async-signal-safe.

// The facts of the report: exception, thread, registers, module and logical address, stack, and
// the application's part when there is a host.
void CaptureCrash(const win::EXCEPTION_POINTERS& pointers, CrashReportHost* host, CrashCapture* out);

// The module that holds address: its path (cut to room), the 1-based index of its loadable
// segment and the offset in it. False (empty name, 0, 0) when no module holds it.
bool LocateModuleSection(uintptr_t address, char* moduleName, size_t room, unsigned* section, unsigned* offset);

// Reads a 64-bit word of the stack; false when the address cannot be read.
using StackReader = bool (*)(void* context, uintptr_t address, uint64_t* value);
// The frame-pointer chain from (pc, frame) into frames, staying inside [stackLow, stackHigh) and at
// most room frames; returns how many.
int CollectFramePointers(uint64_t pc, uint64_t frame, uintptr_t stackLow, uintptr_t stackHigh, StackReader read,
                         void* readContext, CrashFrame* frames, int room);

}  // namespace Frost
