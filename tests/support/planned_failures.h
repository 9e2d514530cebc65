// The failure plan of the tests: installed on a display driver, it counts the calls of every
// operation and makes the n-th call of one return a chosen code.
#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "platform/ddraw/driver.h"
#include "platform/ddraw/failure_plan.h"

namespace dd {

class PlannedFailures final : public FailurePlan {
 public:
  // The nth call (1-based, counted from now) of `operation` returns `code`; with `persistent`
  // every later call does too.
  void Fail(const std::string& operation, int nth, int32_t code, bool persistent = false);
  // Every rule and every count is forgotten.
  void Clear();
  HRESULT Check(const char* operation) override;
  // Calls of `operation` counted since the plan was installed or cleared.
  int Calls(const std::string& operation) const;

 private:
  struct Rule {
    std::string operation;
    int callNumber;  // in the operation's count of calls
    int32_t code;
    bool persistent;
  };
  mutable std::mutex mutex_;
  std::map<std::string, int> calls_;
  std::vector<Rule> rules_;
};

// The plan of `driver`, installed on first use: calls are counted from then on.
PlannedFailures& Plan(Driver& driver);

}  // namespace dd
