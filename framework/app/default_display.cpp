// The display device this build gives the application: none until the DirectDraw display device
// is part of the build, so start-up ends with the display failure box.
#include "framework/app/app_base.h"

namespace Frost {

AppDisplay* NewDefaultAppDisplay(AppBase& app) {
  (void)app;
  return nullptr;
}

}  // namespace Frost
