// The start-up timing log, enabled by KIVRA_START_TIMING.
#include "framework/util/start_timing.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace {

// The lock guards the other three fields. An event name enters written once and stays there, while
// atPresent holds names only until the next present.
struct TimingLog {
  std::mutex lock;
  std::set<std::string> written;
  std::vector<std::string> atPresent;
  bool toldUnwritable = false;
};

// The log's file from the environment, read once; empty when the log is off.
const std::string& LogPath() {
  // The static's initialiser runs once even when several threads arrive together; later changes to
  // the environment have no effect.
  static const std::string path = [] {
    const char* value = std::getenv("KIVRA_START_TIMING");
    return std::string(value != nullptr ? value : "");
  }();
  return path;
}

bool Enabled() { return !LogPath().empty(); }

TimingLog& Log() {
  static TimingLog log;
  return log;
}

// Appends the line; the log's lock is held.
void WriteLocked(TimingLog& log, const std::string& event) {
  // The name is recorded before the file is opened, so an event whose write fails is not tried
  // again.
  if (!log.written.insert(event).second) return;
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  // Opening and closing for each event hands its line to the system at once, so it survives a
  // later crash.
  std::FILE* file = std::fopen(LogPath().c_str(), "a");
  if (file == nullptr) {
    if (!log.toldUnwritable) std::fprintf(stderr, "kivra: the start-up timing log %s cannot be written\n", LogPath().c_str());
    log.toldUnwritable = true;
    return;
  }
  // Nanoseconds are padded to nine digits: 5 s and 1200 ns give 5.000001200.
  std::fprintf(file, "%s %lld.%09ld\n", event.c_str(), static_cast<long long>(now.tv_sec), now.tv_nsec);
  std::fclose(file);
}

}  // namespace

bool StartTimingEnabled() { return Enabled(); }

void StartTimingMark(const char* event) {
  if (!Enabled()) return;
  TimingLog& log = Log();
  std::lock_guard<std::mutex> guard(log.lock);
  WriteLocked(log, event);
}

void StartTimingMarkAtPresent(const char* event) {
  if (!Enabled()) return;
  TimingLog& log = Log();
  std::lock_guard<std::mutex> guard(log.lock);
  // A name queued twice is harmless, because WriteLocked drops the second.
  if (log.written.count(event) == 0) log.atPresent.emplace_back(event);
}

void StartTimingPresented() {
  if (!Enabled()) return;
  TimingLog& log = Log();
  std::lock_guard<std::mutex> guard(log.lock);
  // On later presents the written set turns this into a no-op.
  WriteLocked(log, "first_present");
  for (const std::string& event : log.atPresent) WriteLocked(log, event);
  log.atPresent.clear();
}
