// Counted calls and the planned results.
#include "support/planned_failures.h"

#include <memory>

namespace dd {

// Keeps a call count per operation and a list of rules, which Check consults on every call under
// the same mutex. A rule stores an absolute call number: after 3 counted calls, nth = 1 hits the
// 4th.
void PlannedFailures::Fail(const std::string& operation, int nth, int32_t code, bool persistent) {
  std::lock_guard<std::mutex> lock(mutex_);
  rules_.push_back({operation, calls_[operation] + nth, code, persistent});
}

void PlannedFailures::Clear() {
  std::lock_guard<std::mutex> lock(mutex_);
  rules_.clear();
  calls_.clear();
}

HRESULT PlannedFailures::Check(const char* operation) {
  std::lock_guard<std::mutex> lock(mutex_);
  const int call = ++calls_[operation];
  // Rules are tried in the order they were added, and the first match decides.
  for (const Rule& rule : rules_) {
    if (rule.operation != operation) continue;
    if (call == rule.callNumber || (rule.persistent && call > rule.callNumber)) return rule.code;
  }
  return DD_OK;
}

int PlannedFailures::Calls(const std::string& operation) const {
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = calls_.find(operation);
  return it == calls_.end() ? 0 : it->second;
}

PlannedFailures& Plan(Driver& driver) {
  // An installed plan of another type fails the cast and is replaced.
  if (auto* installed = dynamic_cast<PlannedFailures*>(driver.InstalledPlan())) return *installed;
  auto plan = std::make_unique<PlannedFailures>();
  PlannedFailures& made = *plan;
  driver.InstallPlan(std::move(plan));
  return made;
}

}  // namespace dd
