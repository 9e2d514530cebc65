// The application object as the command handler's host: volumes, mode state, settings, quitting and
// the window around a shell open.
#include "game/presentation/app_command_host.h"

#include <gtest/gtest.h>

#include <fstream>
#include <vector>

#include "framework/app/app_test_support.h"
#include "game/logic/commands.h"
#include "platform/win/shell.h"

namespace {

class AppCommandHostTest : public AppTest {};

TEST_F(AppCommandHostTest, AnswersFromTheApplicationAndItsSettings) {
  TestApp app;
  AppCommandHost host(app);
  host.SetMusicVolume(0.3);
  host.SetSfxVolume(0.6);
  EXPECT_DOUBLE_EQ(app.musicVolume, 0.3);
  EXPECT_DOUBLE_EQ(host.GetSfxVolume(), 0.6);
  app.windowedActual = false;
  EXPECT_FALSE(host.IsWindowed());
  EXPECT_FALSE(host.IsHardwareAccelerationAvailable());  // no display, no 3D test
  host.SetCustomCursorsEnabled(true);
  EXPECT_TRUE(app.customCursors);
  EXPECT_TRUE(host.CustomCursorsEnabled());

  // The web addresses and the key constant are settings; absent ones give the defaults.
  EXPECT_EQ(host.ReadStringSetting(kHomePageSetting, kHomePageDefault), kHomePageDefault);
  EXPECT_EQ(host.ReadIntegerSetting(kScoreKeySetting, 0), 0u);
  ASSERT_TRUE(app.WriteRegistryString(kHomePageSetting, "https://own.example/"));
  ASSERT_TRUE(app.WriteRegistryInteger(kScoreKeySetting, 1234));
  EXPECT_EQ(host.ReadStringSetting(kHomePageSetting, kHomePageDefault), "https://own.example/");
  EXPECT_EQ(host.ReadIntegerSetting(kScoreKeySetting, 0), 1234u);

  host.Shutdown();
  EXPECT_TRUE(app.shutDown);
}

// MORE HELP in full screen minimises the window while the desktop opens the help file; when the
// desktop cannot, the window is given back before the box that tells why.
TEST_F(AppCommandHostTest, FailedHelpOpeningGivesTheFullScreenWindowBack) {
  TestApp app;
  app.Init();
  ASSERT_TRUE(app.initialized);
  app.windowedActual = false;
  AppCommandHost host(app);
  SetCommandHost(&host);
  std::ofstream(kHelpFileName) << "help";
  bool opens = true;
  bool minimisedWhileOpening = false;
  win::SetShellOpener([&](const std::string&) {
    minimisedWhileOpening = win::IsIconic(app.mainWindow);
    return opens;
  });
  std::vector<bool> minimisedUnderBox;
  win::SetMessageBoxHandler([&](const std::string&, const std::string&, win::UINT) {
    minimisedUnderBox.push_back(win::IsIconic(app.mainWindow));
    return win::IDOK;
  });

  OnCommand(1412, 0);
  EXPECT_TRUE(minimisedWhileOpening);
  EXPECT_TRUE(win::IsIconic(app.mainWindow));  // the viewer has the desktop
  EXPECT_TRUE(minimisedUnderBox.empty());

  win::ShowWindow(app.mainWindow, win::SW_RESTORE);
  opens = false;
  OnCommand(1412, 0);
  EXPECT_TRUE(minimisedWhileOpening);
  EXPECT_FALSE(win::IsIconic(app.mainWindow));
  EXPECT_EQ(minimisedUnderBox, std::vector<bool>{false});

  win::SetShellOpener(nullptr);
  SetCommandHost(nullptr);
}

}  // namespace
