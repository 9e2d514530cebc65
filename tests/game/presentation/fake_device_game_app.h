// The game's application object on the display and sound fakes of the application tests, working
// in the test's current folder.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "framework/app/app_test_support.h"
#include "game/presentation/game_app.h"

class FakeDeviceGameApp : public Frost::GameApp {
 public:
  // `newDisplay` makes the display device; by default the application tests' fake.
  explicit FakeDeviceGameApp(std::function<Frost::AppDisplay*(Frost::AppBase&)> newDisplay = nullptr) {
    singleInstanceCheck = false;
    if (!newDisplay) newDisplay = [](Frost::AppBase& app) -> Frost::AppDisplay* { return new FakeDisplay(&app); };
    seams.newDisplay = std::move(newDisplay);
    seams.newSoundManager = [](win::HWND, bool) { return new FakeSoundManager(); };
    seams.exitProcess = [this](int code) { exitCodes.push_back(code); };
  }
  bool OverrideWorkingDirectory(const std::string&) override { return true; }

  std::vector<int> exitCodes;
};
