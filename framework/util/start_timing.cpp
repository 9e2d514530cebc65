// The start-up timing log, enabled by KIVRA_START_TIMING.
#include "framework/util/start_timing.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace {

struct TimingLog {
  std::mutex lock;
  std::string path;
  std::set<std::string> written;
  std::vector<std::string> atPresent;
};

// 0 not yet looked at, 1 off, 2 on.
std::atomic<int> state{0};

TimingLog& Log() {
  static TimingLog log;
  return log;
}

bool Enabled() {
  int now = state.load(std::memory_order_acquire);
  if (now != 0) return now == 2;
  const char* path = std::getenv("KIVRA_START_TIMING");
  TimingLog& log = Log();
  std::lock_guard<std::mutex> guard(log.lock);
  if (state.load() == 0) {
    if (path != nullptr && path[0] != '\0') log.path = path;
    state.store(log.path.empty() ? 1 : 2, std::memory_order_release);
  }
  return state.load() == 2;
}

// Appends the line; the log's lock is held.
void WriteLocked(TimingLog& log, const std::string& event) {
  if (!log.written.insert(event).second) return;
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  if (std::FILE* file = std::fopen(log.path.c_str(), "a")) {
    std::fprintf(file, "%s %lld.%09ld\n", event.c_str(), static_cast<long long>(now.tv_sec), now.tv_nsec);
    std::fclose(file);
  }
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
  if (log.written.count(event) == 0) log.atPresent.emplace_back(event);
}

void StartTimingPresented() {
  if (!Enabled()) return;
  TimingLog& log = Log();
  std::lock_guard<std::mutex> guard(log.lock);
  WriteLocked(log, "first_present");
  for (const std::string& event : log.atPresent) WriteLocked(log, event);
  log.atPresent.clear();
}
