// The seam for fault injection in the stand-in devices: a plan that a test installs on a driver
// decides the result of each counted call (the n-th call of an operation returns a chosen code),
// so that every failure path of the display and 3D code can be tested. The game installs none,
// and then a checkpoint costs one test of a null pointer.
#pragma once

#include "platform/ddraw/dd_defs.h"

namespace dd {

class FailurePlan {
 public:
  virtual ~FailurePlan() = default;
  // Counts one call of `operation` (the method's name, e.g. "Lock", "QueryInterface Surface");
  // the code planned for this call, else DD_OK. Called from any thread.
  virtual HRESULT Check(const char* operation) = 0;
};

}  // namespace dd
