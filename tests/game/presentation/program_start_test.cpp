// The program's start: the install folder from the settings store, and a start without a pack file.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "framework/app/app_test_support.h"
#include "game/presentation/game_app.h"
#include "game/presentation/program_start.h"
#include "platform/win/registry.h"

namespace {

class ProgramStartTest : public AppTest {
 protected:
  void PutInstallPath(const std::string& bytes) {
    win::HKEY key{};
    ASSERT_EQ(win::RegCreateKeyEx(win::HKEY_LOCAL_MACHINE, "Software\\Orvane\\Kivra\\1.0", 0, nullptr, 0,
                                  win::KEY_WRITE, nullptr, &key, nullptr),
              win::ERROR_SUCCESS);
    win::RegSetValueEx(key, "Install Path", 0, win::REG_SZ, reinterpret_cast<const win::BYTE*>(bytes.data()),
                       static_cast<win::DWORD>(bytes.size()));
    win::RegCloseKey(key);
  }
};

TEST_F(ProgramStartTest, InstallPathEndsWithinTheStoredSizeAndIsShorterThan260Bytes) {
  std::string path;
  EXPECT_FALSE(ReadInstallPath(&path));  // no key
  PutInstallPath(std::string("/opt/kivra\0", 11));
  EXPECT_TRUE(ReadInstallPath(&path));
  EXPECT_EQ(path, "/opt/kivra");
  PutInstallPath("/srv/game");  // stored without its terminator
  EXPECT_TRUE(ReadInstallPath(&path));
  EXPECT_EQ(path, "/srv/game");
  PutInstallPath(std::string(259, 'a') + '\0');  // 260 bytes with the terminator: too long
  EXPECT_FALSE(ReadInstallPath(&path));
  EXPECT_EQ(path, "");
}

TEST_F(ProgramStartTest, WithoutAPackFileTheProgramEndsBeforeMakingItsApplication) {
  int made = 0;
  ProgramSeams seams;
  seams.newApp = [&made]() -> Frost::GameApp* {
    ++made;
    return nullptr;
  };
  EXPECT_EQ(GameMain(seams), 0);  // the working folder is empty, and no install folder is stored
  EXPECT_EQ(made, 0);
}

}  // namespace
