// Counted calls and the planned results.
#include "platform/ddraw/failure_plan.h"

namespace dd {

// `nth` counts from the calls already made: after 3 calls of an operation, nth 1 plans call 4. A
// persistent rule also covers the calls after that.
void FailurePlan::Fail(const std::string& operation, int nth, int32_t code, bool persistent) {
  std::lock_guard<std::mutex> lock(mutex_);
  rules_.push_back({operation, calls_[operation] + nth, code, persistent});
}

void FailurePlan::Clear() {
  std::lock_guard<std::mutex> lock(mutex_);
  rules_.clear();
  calls_.clear();
}

int32_t FailurePlan::Check(const std::string& operation) {
  std::lock_guard<std::mutex> lock(mutex_);
  const int call = ++calls_[operation];
  // Rules are tried in the order they were added, and the first that matches this call number
  // decides the code.
  for (const Rule& rule : rules_) {
    if (rule.operation != operation) continue;
    if (call == rule.callNumber || (rule.persistent && call > rule.callNumber)) return rule.code;
  }
  return 0;
}

int FailurePlan::Calls(const std::string& operation) const {
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = calls_.find(operation);
  return it == calls_.end() ? 0 : it->second;
}

}  // namespace dd
