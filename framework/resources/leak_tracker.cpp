// The leak table and its report.
#include "framework/resources/leak_tracker.h"

#include <cstdio>
#include <cstring>
#include <ctime>

#include "framework/util/string_utils.h"
#include "platform/win/atomic_file.h"
#include "platform/win/module.h"
#include "platform/win/user_folders.h"

namespace Frost {

// Keeps a locked table of live allocations keyed by address and turns what remains into a text
// report. Callers add on allocation and remove on release; the report is written on request, or by
// the destructor when reportAtExit is set.
LeakTracker GlobalLeakTracker;

LeakTracker::LeakTracker() { active_ = true; }

LeakTracker::~LeakTracker() {
  // Must precede clearing active_ and the table, since WriteLeakReport does nothing while
  // inactive.
  if (reportAtExit) WriteLeakReport();
  active_ = false;
  CriticalSectionGuard guard(lock_);
  table_.clear();
}

void LeakTracker::AddAllocation(const void* address, int32_t size, const char* file, int32_t line) {
  AllocationRecord record{};
  record.size = size;
  std::snprintf(record.file, sizeof record.file, "%s", file != nullptr ? file : "");
  record.line = line;
  CriticalSectionGuard guard(lock_);
  // Adding an address again replaces its earlier record.
  table_[reinterpret_cast<uintptr_t>(address)] = record;
}

void LeakTracker::RemoveAllocation(const void* address) {
  CriticalSectionGuard guard(lock_);
  table_.erase(reinterpret_cast<uintptr_t>(address));
}

// WriteLeakReport calls this with lock_ held, so the lock must allow the same thread to enter
// twice. Lines come in address order.
std::string LeakTracker::ReportText(const std::string& timeText) {
  CriticalSectionGuard guard(lock_);
  std::string text = "Memory Leak Report for " + timeText + "\n";
  long long total = 0;
  for (const auto& entry : table_) {
    const AllocationRecord& record = entry.second;
    text += FormatString("%s(%d) : Leak %d byte%s\n", record.file, record.line, record.size, record.size > 1 ? "s" : "");
    total += record.size;
  }
  text += "-----------------------------------------------------------\n";
  text += FormatString("Total Unfreed: %lld bytes\n\n", total);
  return text;
}

bool LeakTracker::WriteLeakReport() {
  if (!active_) return false;
  // Held until the end, so other threads can't change the table while the report is made.
  CriticalSectionGuard guard(lock_);
  const std::string path = win::UserDataPath(kLeakReportName);
  if (!win::EnsureUserDataFolder()) return false;
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char when[64];
  // asctime's form, which ends with its own line feed.
  std::strftime(when, sizeof when, "%a %b %e %H:%M:%S %Y\n", &local);
  const std::string text = ReportText(when);
  // Replaced whole, like every file the program writes; nothing is written when that fails.
  if (!win::WriteFileAtomically(path.c_str(), text.data(), text.size())) return false;
  win::OutputDebugString(("\n" + text).c_str());
  return true;
}

}  // namespace Frost
