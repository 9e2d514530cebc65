// The application object as the command handler's host. Header only, so that the presentation
// library needs no link to the application framework; the game's application installs one
// (SetCommandHost) for its run.
#pragma once

#include <string>

#include "framework/app/app_base.h"
#include "game/logic/command_host.h"
#include "platform/win/window.h"

// Passes each host call straight to one application object. The only logic added is a null check
// around the window calls and a fallback around the settings reads. Nothing is cached: volumes and
// display flags are read from the application at the moment of the call, so the application must
// outlive this object.
class AppCommandHost : public CommandHost {
 public:
  explicit AppCommandHost(Frost::AppBase& app) : app_(app) {}

  double GetMusicVolume() override { return app_.GetMusicVolume(); }
  double GetSfxVolume() override { return app_.GetSfxVolume(); }
  void SetMusicVolume(double volume) override { app_.SetMusicVolume(volume); }
  void SetSfxVolume(double volume) override { app_.SetSfxVolume(volume); }
  bool IsWindowed() override { return app_.windowedActual; }
  bool Is3D() override { return app_.IsHardwareAccelerationOn(); }
  bool IsHardwareAccelerationAvailable() override { return app_.IsHardwareAccelerationAvailable(); }
  void SetDisplayMode(bool windowed, bool use3D) override { app_.SetDisplayMode(windowed, use3D); }
  bool CustomCursorsEnabled() override { return app_.customCursors; }
  void SetCustomCursorsEnabled(bool on) override { app_.SetCustomCursorsEnabled(on); }
  void MinimizeMainWindow() override {
    if (app_.mainWindow != nullptr) win::ShowWindow(app_.mainWindow, win::SW_MINIMIZE);
  }
  void RestoreMainWindow() override {
    // A window that is not minimized is left alone; SW_RESTORE would otherwise also undo a
    // maximized window, and the call after it would pull the window to the front.
    if (app_.mainWindow == nullptr || !win::IsIconic(app_.mainWindow)) return;
    win::ShowWindow(app_.mainWindow, win::SW_RESTORE);
    win::SetForegroundWindow(app_.mainWindow);
  }
  void Shutdown() override { app_.Shutdown(); }
  std::string ReadStringSetting(const std::string& name, const std::string& fallback) override {
    std::string value;
    return app_.ReadRegistryString(name, &value) ? value : fallback;
  }
  uint32_t ReadIntegerSetting(const std::string& name, uint32_t fallback) override {
    // Only a failed read gives the fallback; a stored 0 is returned as 0. The value passes through
    // a signed int, so -1 comes back as 4294967295.
    int value = 0;
    return app_.ReadRegistryInteger(name, &value) ? static_cast<uint32_t>(value) : fallback;
  }

 private:
  Frost::AppBase& app_;
};
