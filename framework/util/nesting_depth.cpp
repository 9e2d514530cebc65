// The process-wide nesting counter.
#include "framework/util/nesting_depth.h"

namespace {
int nestingDepth = 0;
}  // namespace

int ChangeNestingDepth(bool leaving) {
  if (!leaving) {
    ++nestingDepth;
  } else if (nestingDepth > 0) {
    // A surplus leave at 0 is dropped, so the next enter still returns 1.
    --nestingDepth;
  }
  return nestingDepth;
}
