// The flow fixture with a recording command host and shell opens recorded, for the command
// handler, help screen and tutorial tests.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "game/logic/command_host.h"
#include "game/logic/flow_fixture.h"
#include "platform/win/shell.h"

// Stands in for the application around the command handler: settings live in plain fields that a
// test presets and reads back, while display mode changes, window calls and shutdowns are recorded
// without touching a real window. CommandTest installs this host and a recording shell opener
// after the base set-up and removes both before the base tear-down.
class FakeCommandHost : public CommandHost {
 public:
  double GetMusicVolume() override { return music; }
  double GetSfxVolume() override { return sfx; }
  void SetMusicVolume(double volume) override { music = volume; }
  void SetSfxVolume(double volume) override { sfx = volume; }
  bool IsWindowed() override { return windowed; }
  bool Is3D() override { return is3D; }
  bool IsHardwareAccelerationAvailable() override { return available; }
  void SetDisplayMode(bool toWindowed, bool use3D) override {
    // Even a call that repeats the current mode is recorded, so an empty list proves that no call
    // was made.
    modes.push_back({toWindowed, use3D});
    windowed = toWindowed;
    is3D = use3D;
  }
  bool CustomCursorsEnabled() override { return cursors; }
  void SetCustomCursorsEnabled(bool on) override { cursors = on; }
  void MinimizeMainWindow() override { ++minimizes; }
  void RestoreMainWindow() override { ++restores; }
  void Shutdown() override { ++shutdowns; }
  std::string ReadStringSetting(const std::string& name, const std::string& fallback) override {
    auto it = strings.find(name);
    // The fallback serves only an absent name; a stored empty string is returned as it is.
    return it != strings.end() ? it->second : fallback;
  }
  uint32_t ReadIntegerSetting(const std::string& name, uint32_t fallback) override {
    auto it = integers.find(name);
    return it != integers.end() ? it->second : fallback;
  }

  // The two volumes differ, so swapped sliders would show: the options dialog reads them as 50 and
  // 40.
  double music = 0.5, sfx = 0.4;
  bool windowed = true, is3D = false, available = true, cursors = false;
  struct Mode {
    bool windowed, use3D;
  };
  std::vector<Mode> modes;  // every SetDisplayMode
  int minimizes = 0, restores = 0, shutdowns = 0;
  std::map<std::string, std::string> strings;
  std::map<std::string, uint32_t> integers;
};

class CommandTest : public FlowTest {
 protected:
  void SetUp() override {
    FlowTest::SetUp();
    SetCommandHost(&host_);
    // The opener captures this fixture and reports success for every URL.
    win::SetShellOpener([this](const std::string& url) { return opened_.push_back(url), true; });
  }
  void TearDown() override {
    // Both hooks point into this fixture, so they must be cleared before it is destroyed.
    win::SetShellOpener(nullptr);
    SetCommandHost(nullptr);
    FlowTest::TearDown();
  }

  // An Arcade game running past its level intro.
  void PlayArcade() {
    Game.GameMode = kModeArcade;
    StartArcadeGame();
    // A failed assertion leaves only this helper; the calling test runs on.
    ASSERT_TRUE(FramesUntil([] { return Game.LevelIntroTime == 0 && Game.LevelFadeTime <= 0.0f; }));
  }

  static int IndexOfControl(const DialogDefinition& dialog, int id) {
    for (int i = 0; i < kDialogControlCount; ++i) {
      // Empty slots are skipped, so a leftover command number in one can't match.
      if (dialog.controls[i].kind != kControlEmpty && dialog.controls[i].command == id) return i;
    }
    return -1;
  }
  static std::string Text(DialogDefinition& dialog, int id) {
    char text[kDialogTextSize];
    DialogGetText(&dialog, id, text);
    return text;
  }

  FakeCommandHost host_;
  std::vector<std::string> opened_;
};
