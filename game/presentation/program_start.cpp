// The program's start and the install folder from the registry store.
#include "game/presentation/program_start.h"

#include <cstring>

#include "game/data/game_utils.h"
#include "game/data/pack_file.h"
#include "game/logic/frame_step.h"
#include "game/presentation/game_app.h"
#include "platform/win/module.h"
#include "platform/win/registry.h"

namespace {
constexpr const char* kPackName = "KIVRA.DAT";
constexpr const char* kInstallKey = "Software\\Orvane\\Kivra\\1.0";
constexpr win::DWORD kQueryBufferSize = 1024;
constexpr win::DWORD kMaxPathBytes = 260;
}  // namespace

bool ReadInstallPath(std::string* out) {
  out->clear();
  win::HKEY key{};
  if (win::RegOpenKeyEx(win::HKEY_LOCAL_MACHINE, kInstallKey, 0, win::KEY_READ, &key) != win::ERROR_SUCCESS) {
    return false;
  }
  char buffer[kQueryBufferSize] = {};
  win::DWORD size = sizeof(buffer);
  win::DWORD type = 0;
  const win::LONG result =
      win::RegQueryValueEx(key, "Install Path", nullptr, &type, reinterpret_cast<win::BYTE*>(buffer), &size);
  win::RegCloseKey(key);
  if (result != win::ERROR_SUCCESS || size >= kMaxPathBytes) return false;
  // The stored value need not end in a terminator: the path ends within the returned size.
  out->assign(buffer, strnlen(buffer, size));
  return !out->empty();
}

int GameMain(const ProgramSeams& seams) {
  SeedRandomFromClock();
  if (MountPackFile(kPackName) == 0) {
    std::string folder;
    if (!ReadInstallPath(&folder)) return 0;
    win::SetCurrentDirectory(folder.c_str());
    if (MountPackFile(kPackName) == 0) return 0;
  }
  if (CanStartGame() == 0) return 0;
  Frost::GameApp* app = seams.newApp ? seams.newApp() : new Frost::GameApp();
  app->Init();
  app->Run();
  delete app;
  return 0;
}
