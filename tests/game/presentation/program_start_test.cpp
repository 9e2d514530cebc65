// The program's start: the install folder from the settings store, and a start without a pack file.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "framework/app/app_test_support.h"
#include "game/presentation/game_app.h"
#include "game/presentation/program_start.h"
#include "platform/win/module.h"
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
  // Nothing stored: the installer's value, the program's own folder.
  char program[4096];
  const win::DWORD length = win::GetModuleFileName(nullptr, program, sizeof program);
  ASSERT_GT(length, 0u);
  const std::string programPath(program, length);
  EXPECT_TRUE(ReadInstallPath(&path));
  EXPECT_EQ(path, programPath.substr(0, programPath.find_last_of('/')));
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
  // The working folder is empty, and so is the install folder stored.
  const std::string empty = std::filesystem::current_path().string() + "/empty";
  std::filesystem::create_directory(empty);
  PutInstallPath(empty);
  EXPECT_EQ(GameMain(seams), 1);
  EXPECT_EQ(made, 0);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].caption, "FATAL ERROR");
  EXPECT_NE(boxes[0].text.find("The game's data set KIVRA.DAT could not be loaded."), std::string::npos);
  EXPECT_NE(boxes[0].text.find(empty + ": not there"), std::string::npos) << boxes[0].text;
}

}  // namespace
