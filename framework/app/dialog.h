// The base of the dialogs that the application's dialog registry holds: a widget with a result
// that stays -1 while it is open, and whether it is modal.
#pragma once

#include <cstdint>

#include "framework/widgets/widget.h"

namespace Frost {

class Dialog : public Widget {
 public:
  // Widgets below a modal dialog get no mouse input while it is open.
  virtual bool IsModal() { return false; }

  // -1 while open; closing an open dialog makes it 0.
  int32_t result = -1;
};

}  // namespace Frost
