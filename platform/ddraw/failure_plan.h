// Fault injection for the stand-in devices: the n-th call of a named operation returns a chosen
// result code, so that every failure path of the display, 3D and sound code can be tested.
#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace dd {

class FailurePlan {
 public:
  // The nth call (1-based, counted from now) of `operation` returns `code`; with `persistent`
  // every later call does too.
  void Fail(const std::string& operation, int nth, int32_t code, bool persistent = false);
  // Every rule and every count is forgotten.
  void Clear();
  // Counts one call of `operation`; the code planned for it, else 0.
  int32_t Check(const std::string& operation);
  // Calls of `operation` counted since the plan was made or cleared.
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

}  // namespace dd
