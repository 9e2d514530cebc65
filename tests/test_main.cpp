// Test entry: every test runs headless, and keeps its files away from the user's own.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/win/user_folders.h"

int main(int argc, char** argv) {
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  // Files the program writes go to the working directory, which each test chooses for itself.
  win::SetUserDataFolder(".");
  // Settings (the registry file, the instance's files) go to a folder of this process's own, not
  // to the user's: a test that leaves none of its own would otherwise write the user's settings,
  // and read what an earlier run left there.
  // A death test's child, started again from the program, keeps the folder its parent made.
  bool deathTestChild = false;
  for (int i = 1; i < argc; ++i) {
    if (std::string_view(argv[i]).starts_with("--gtest_internal_run_death_test")) deathTestChild = true;
  }
  std::string settings;
  if (!deathTestChild) {
    settings = (std::filesystem::temp_directory_path() / "kivra-test-settings-XXXXXX").string();
    if (mkdtemp(settings.data()) == nullptr) {
      std::perror("kivra tests: no settings folder of their own");
      return 1;
    }
    setenv("XDG_CONFIG_HOME", settings.c_str(), 1);
    unsetenv("KIVRA_REGISTRY");
  }
  ::testing::InitGoogleTest(&argc, argv);
  const int result = RUN_ALL_TESTS();
  std::error_code ignored;
  if (!settings.empty()) std::filesystem::remove_all(settings, ignored);
  return result;
}
