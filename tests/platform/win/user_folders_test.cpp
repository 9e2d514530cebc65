// Where the files the program writes go: the environment's folders, else the home that $HOME or
// the password database names, else nowhere (never the working directory).
#include "platform/win/user_folders.h"

#include <gtest/gtest.h>

#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>

#include "platform/win/registry.h"
#include "support/temp_dir.h"
#include "support/scoped_env.h"
#include "support/unknown_user.h"
#include "support/user_data_folder.h"

namespace {

using namespace win;

std::string PasswordHome() {
  const passwd* entry = getpwuid(getuid());
  return entry != nullptr && entry->pw_dir != nullptr ? entry->pw_dir : "";
}

TEST(UserFoldersTest, FoldersComeFromTheEnvironmentElseTheHome) {
  const std::string home = PasswordHome();
  if (home.empty() || home[0] != '/') GTEST_SKIP() << "the password database names no home for this user";
  struct Case {
    const char* home;
    const char* dataHome;
    const char* configHome;
    std::string data;
    std::string settings;
  } cases[] = {
      {"/h", nullptr, nullptr, "/h/.local/share/kivra", "/h/.config/kivra"},
      {"/h", "/d", "/c", "/d/kivra", "/c/kivra"},
      // Without $HOME, or with one that is no absolute path, the password database's home.
      {nullptr, nullptr, nullptr, home + "/.local/share/kivra", home + "/.config/kivra"},
      {"", nullptr, nullptr, home + "/.local/share/kivra", home + "/.config/kivra"},
      {"h", "d", nullptr, home + "/.local/share/kivra", home + "/.config/kivra"},
      {nullptr, "/d", nullptr, "/d/kivra", home + "/.config/kivra"},
  };
  for (const Case& c : cases) {
    NoFolderVariables none;
    // The variable through which the tests once chose the folder is nothing to the program.
    ScopedEnv oldWay("KIVRA_USER_DATA", "/u");
    none.home.Set(c.home);
    none.data.Set(c.dataHome);
    none.config.Set(c.configHome);
    const std::string what = std::string("HOME=") + (c.home ? c.home : "(unset)");
    EXPECT_EQ(UserDataFolder(), c.data) << what;
    EXPECT_EQ(UserDataPath("KIVRA.SCO"), c.data + "/KIVRA.SCO") << what;
    EXPECT_EQ(SettingsFolder(), c.settings) << what;
    EXPECT_EQ(RegistryFilePath(), c.settings + "/registry") << what;
  }
}

// The folder the tests, fuzz harnesses and benchmarks set stands in for the environment's until it
// is set back; "." keeps names as they are, in the working directory.
TEST(UserFoldersTest, ASetFolderStandsInForTheEnvironments) {
  NoFolderVariables none;
  none.data.Set("/d");
  {
    ScopedUserDataFolder set("/t/");
    EXPECT_EQ(UserDataFolder(), "/t");
    EXPECT_EQ(UserDataPath("data/quest0.sav"), "/t/data/quest0.sav");
    {
      ScopedUserDataFolder here(".");
      EXPECT_EQ(UserDataPath("KIVRA.SCO"), "KIVRA.SCO");
    }
    EXPECT_EQ(UserDataFolder(), "/t");
  }
  EXPECT_EQ(UserDataFolder(), "/d/kivra");
}

// With no home anywhere nothing has a folder: no path is made, no folder created and no setting
// saved, and nothing lands in the working directory; a folder the environment names still serves.
TEST(UserFoldersTest, WithoutAnyHomeNothingIsWrittenAnywhere) {
  TempWorkDir work;
  NoFolderVariables none;
  const int code = AsUnknownUser(work.path().string(), [] {
    if (!UserDataFolder().empty() || !UserDataPath("KIVRA.SCO").empty() || !SettingsFolder().empty() ||
        !RegistryFilePath().empty()) {
      return 1;
    }
    errno = 0;
    if (EnsureUserDataFolder() || errno != ENOENT) return 2;
    HKEY key{};
    if (RegCreateKeyEx(HKEY_LOCAL_MACHINE, "SOFTWARE\\Orvane\\Kivra", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                       nullptr) == ERROR_SUCCESS) {
      return 3;
    }
    setenv("XDG_DATA_HOME", "/d", 1);
    if (UserDataFolder() != "/d/kivra" || !SettingsFolder().empty()) return 4;
    return 0;
  });
  if (code == kNoUnknownUser) GTEST_SKIP() << "only root can run a process as a user the password database lacks";
  EXPECT_EQ(code, 0);
  EXPECT_TRUE(std::filesystem::is_empty(work.path()));
}

}  // namespace
