// What the command handler asks of the application: volumes, the display mode, custom cursors,
// minimising for a shell open and restoring after a failed one, quitting and the program's settings. The game's application installs
// an AppCommandHost (app_command_host.h) for its run; a test installs its own.
#pragma once

#include <cstdint>
#include <string>

class CommandHost {
 public:
  virtual ~CommandHost() = default;
  virtual double GetMusicVolume() = 0;
  virtual double GetSfxVolume() = 0;
  virtual void SetMusicVolume(double volume) = 0;
  virtual void SetSfxVolume(double volume) = 0;
  virtual bool IsWindowed() = 0;
  virtual bool Is3D() = 0;
  virtual bool IsHardwareAccelerationAvailable() = 0;
  virtual void SetDisplayMode(bool windowed, bool use3D) = 0;
  virtual bool CustomCursorsEnabled() = 0;
  virtual void SetCustomCursorsEnabled(bool on) = 0;
  // Minimises the main window.
  virtual void MinimizeMainWindow() = 0;
  // Gives back the main window when it is minimised, in front.
  virtual void RestoreMainWindow() = 0;
  virtual void Shutdown() = 0;
  // A text setting of the program; `fallback` when it is not set.
  virtual std::string ReadStringSetting(const std::string& name, const std::string& fallback) = 0;
  // A number setting of the program; `fallback` when it is not set.
  virtual uint32_t ReadIntegerSetting(const std::string& name, uint32_t fallback) = 0;
};

// Installs the host that the command handler uses (null removes it).
void SetCommandHost(CommandHost* host);
// The installed host, or null: then the commands that need one leave the application alone.
CommandHost* GetCommandHost();
