// The application as the resource manager's host: its display device, sound manager and fonts.
#pragma once

#include "framework/resources/resource_manager.h"

namespace Frost {

class AppBase;

class AppResourceHost : public ResourceHost {
 public:
  explicit AppResourceHost(AppBase& app) : app_(app) {}

  // The DirectDraw device while the application's display is the DirectDraw one, else null.
  DDInterface* GetDisplayDevice() override;
  bool IsHardwareAccelerationOn() override;
  SoundManager* GetSoundManager() override;
  FontHost* GetFontHost() override;

 private:
  AppBase& app_;
};

}  // namespace Frost
