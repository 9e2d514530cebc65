// The application object as the command handler's host: volumes, mode state, settings and quitting.
#include "game/presentation/app_command_host.h"

#include <gtest/gtest.h>

#include "framework/app/app_test_support.h"
#include "game/logic/commands.h"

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

}  // namespace
