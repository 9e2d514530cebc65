// Test entry: every test runs headless.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/win/user_folders.h"

int main(int argc, char** argv) {
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  // Files the program writes go to the working directory, which each test chooses for itself.
  win::SetUserDataFolder(".");
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
