// Shared fixture of the dialog, name field and menu tests: a font with fixed advances, a record of
// the commands sent, and every dialog, page and the name field back at their start. The commands
// act, so the tests run in a temporary folder on the manual clock, with shell opens recorded.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "game/data/game_state.h"
#include "game/data/profile.h"
#include "game/interface/dialog_skin.h"
#include "game/interface/dialogs.h"
#include "game/interface/menus.h"
#include "game/interface/name_field.h"
#include "game/interface/command_road.h"
#include "platform/win/clock.h"
#include "platform/win/shell.h"
#include "support/recording_service_host.h"
#include "support/temp_dir.h"

class DialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::make_unique<TempWorkDir>();
    win::UseManualClock(true);
    win::SetShellOpener([this](const std::string& url) { return opened_.push_back(url), true; });
    ResetDialogs();
    ResetMenuPages();
    EndNameEntry();
    SetImageCelSizeSource(nullptr);
    // Every character is 8 pixels wide, except 'W' (20) and 'i' (3); every image has one cel.
    RecordingServiceHost& services = InstallRecordingServiceHost();
    services.advance = [](char c) { return c == 'W' ? 20 : c == 'i' ? 3 : 8; };
    services.otherCels = 1;
    ClearGameServiceRecord();
    std::memset(PlayerNameBuffer, 0, sizeof(PlayerNameBuffer));
    Game.GameOverTime = 0;
    Game.ClockNowMsRounded = 0;
    Game.GameMode = kModeQuest;
    sent_.clear();
    SetCommandListener([this](int id) {
      sent_.push_back(id);
      if (onCommand_) onCommand_(id);
    });
  }
  void TearDown() override {
    SetCommandListener(nullptr);
    InstallRecordingServiceHost(nullptr);
    ResetDialogs();
    ResetMenuPages();
    EndNameEntry();
    win::SetShellOpener(nullptr);
    win::UseManualClock(false);
    dir_.reset();
  }

  // Opens `dialog` alone and gives it the focus.
  static void OpenAlone(DialogDefinition& dialog) {
    dialog.open = 1;
    RecomputeDialogFocus();
  }
  // Screen point of a control of a dialog, offset from its top-left corner.
  static int ScreenX(const DialogDefinition& d, int index, int dx) { return d.x + d.controls[index].x + dx; }
  static int ScreenY(const DialogDefinition& d, int index, int dy) { return d.y + d.controls[index].y + dy; }
  static int IndexOf(const DialogDefinition& d, int command) {
    for (int i = 0; i < kDialogControlCount; ++i) {
      if (d.controls[i].kind != kControlEmpty && d.controls[i].command == command) return i;
    }
    return -1;
  }

  std::unique_ptr<TempWorkDir> dir_;
  std::vector<std::string> opened_;
  std::vector<int> sent_;
  std::function<void(int)> onCommand_;
};
