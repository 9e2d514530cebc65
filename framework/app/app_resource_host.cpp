/*
 * Answers the resource manager from the application's current state at each call, so a replaced
 * display or sound manager is seen at once; the application itself serves as font host.
 */
#include "framework/app/app_resource_host.h"

#include "framework/app/app_base.h"
#include "framework/app/dd_app_display.h"

namespace Frost {

DDInterface* AppResourceHost::GetDisplayDevice() {
  auto* display = dynamic_cast<DDAppDisplay*>(app_.display);
  return display != nullptr ? &display->Device() : nullptr;
}

bool AppResourceHost::IsHardwareAccelerationOn() { return app_.IsHardwareAccelerationOn(); }

SoundManager* AppResourceHost::GetSoundManager() { return app_.soundManager; }

FontHost* AppResourceHost::GetFontHost() { return &app_; }

}  // namespace Frost
