// The crash reporter: the one CrashHandler installs the unhandled-fault filter; a fault builds the
// report (exception, module and logical address, stack, registers, system, the application's
// lines), copies it to the clipboard, annotates it from a linker map in the working directory,
// writes "crash.txt" and shows the report window. The fault hook then ends the process by the
// signal.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/win/fault_hook.h"

namespace Frost {

class CrashHandler {
 public:
  // Installs the filter, keeping the one installed before; the destructor puts it back.
  CrashHandler();
  ~CrashHandler();
  CrashHandler(const CrashHandler&) = delete;
  CrashHandler& operator=(const CrashHandler&) = delete;

  static win::LONG TopLevelFilter(win::EXCEPTION_POINTERS* pointers);
  static void BuildAndShowReport(win::EXCEPTION_POINTERS* pointers);

 private:
  win::LPTOP_LEVEL_EXCEPTION_FILTER previous_;
};

// The module that holds address: its path, the 1-based index of its loadable segment and the
// offset in it. False (empty name, 0, 0) when no module holds it.
bool LocateModuleSection(uintptr_t address, std::string* moduleName, unsigned* section, unsigned* offset);

// The stack from the unwinder, starting at the frame of startPc (the faulting instruction, or the
// return address that raised the exception; every frame when none matches): one line per frame
// with the frame address, the instruction, the symbol and displacement (or section:offset and
// module), then its first four stack words. Empty when nothing could be unwound.
std::string WalkStack(const win::CONTEXT& context, uintptr_t startPc);

// Reads a 64-bit word of the stack; false when the address cannot be read.
using StackReader = std::function<bool(uintptr_t address, uint64_t* value)>;
// The frame-pointer chain from (pc, frame), staying inside [stackLow, stackHigh) and at most 64
// frames.
std::string WalkFramePointers(uint64_t pc, uint64_t frame, uintptr_t stackLow, uintptr_t stackHigh,
                              const StackReader& read);

// The system's name and version, the media library's version and its drivers.
std::string SystemInfoText();

// Writes report and a line end to "crash.txt" in the working directory, replacing it whole.
bool WriteCrashFile(const std::string& report);

}  // namespace Frost
