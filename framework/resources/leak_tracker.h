// A table of live tracked allocations that can be written out as the leak report "mem_leaks.txt"
// and echoed to the debugger output, and the process-wide tracker. Nothing in this program tracks
// allocations or asks for the report; the tracker is kept for code that does.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "framework/util/critical_section.h"

namespace Frost {

inline constexpr const char* kLeakReportName = "mem_leaks.txt";

struct AllocationRecord {
  int32_t size;     // bytes
  char file[64];    // source file name, cut to fit and terminated
  int32_t line;
};

class LeakTracker {
 public:
  LeakTracker();
  // Writes the report when reportAtExit is set.
  ~LeakTracker();
  LeakTracker(const LeakTracker&) = delete;
  LeakTracker& operator=(const LeakTracker&) = delete;

  void AddAllocation(const void* address, int32_t size, const char* file, int32_t line);
  void RemoveAllocation(const void* address);
  // The report to "mem_leaks.txt" in the user's data folder and the debugger output; nothing while
  // the tracker is not active. False when the file could not be written.
  bool WriteLeakReport();
  // The report's text with the time as asctime gives it: what goes to the file.
  std::string ReportText(const std::string& timeText);

  bool reportAtExit = false;

 private:
  std::map<uintptr_t, AllocationRecord> table_;
  CriticalSection lock_;
  bool active_ = false;
};

// The process-wide tracker: made during static initialisation, destroyed at exit (writing the
// report then when reportAtExit is set). Code that tracks its allocations adds them here.
extern LeakTracker GlobalLeakTracker;

}  // namespace Frost
