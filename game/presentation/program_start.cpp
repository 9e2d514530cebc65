// The program's start and the install folder from the registry store.
#include "game/presentation/program_start.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "framework/pack/pack_file.h"
#include "framework/util/game_random.h"
#include "framework/util/start_timing.h"
#include "game/logic/frame_step.h"
#include "game/presentation/game_app.h"
#include "platform/win/dialogs.h"
#include "platform/win/module.h"
#include "platform/win/registry.h"
#include "platform/win/session_end.h"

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

namespace {

std::string WorkingFolder() {
  char folder[4096];
  const win::DWORD length = win::GetCurrentDirectory(sizeof folder, folder);
  return length > 0 && length < sizeof folder ? std::string(folder, length) : std::string(".");
}

// Why the pack file in `folder` (the working directory) did not mount: absent, unreadable or damaged.
std::string PackProblem(const std::string& folder) {
  struct stat info;
  if (stat(kPackName, &info) != 0) return "  " + folder + ": not there";
  if (std::FILE* file = std::fopen(kPackName, "rb")) {
    std::fclose(file);
    return "  " + folder + ": " + kPackName + " is damaged (not a data set of this game, or cut short)";
  }
  return "  " + folder + ": " + kPackName + " cannot be read (" + std::strerror(errno) + ")";
}

// Mounts the pack from the working directory, else from the install folder (which becomes the
// working directory); each folder tried and what was wrong there goes into `problems`.
bool MountDataSet(std::vector<std::string>* problems) {
  if (MountPackFile(kPackName) != 0) return true;
  const std::string working = WorkingFolder();
  problems->push_back(PackProblem(working));
  std::string folder;
  if (!ReadInstallPath(&folder)) {
    problems->push_back("  the install folder: unknown");
    return false;
  }
  if (folder == working) return false;
  if (!win::SetCurrentDirectory(folder.c_str())) {
    problems->push_back("  " + folder + ": " + std::strerror(errno));
    return false;
  }
  if (MountPackFile(kPackName) != 0) return true;
  problems->push_back(PackProblem(folder));
  return false;
}

}  // namespace

int GameMain(const ProgramSeams& seams) {
  StartTimingMark("main");
  // From the first box on, a request to quit closes the box that is up.
  win::TreatQuitSignalsAsQuit();
  SeedRandomFromClock();
  std::vector<std::string> problems;
  const bool mounted = MountDataSet(&problems);
  StartTimingMark("mounted");
  if (!mounted) {
    // Without its data set the game cannot start: the player is told where it was looked for.
    std::string text = std::string("The game's data set ") + kPackName + " could not be loaded.\n\nFolders tried:\n";
    for (const std::string& line : problems) text += line + "\n";
    text += "\nReinstall the game, or start it from the folder that holds its data set.";
    win::MessageBox(nullptr, text.c_str(), "FATAL ERROR", win::MB_OK | win::MB_ICONERROR);
    return 1;
  }
  if (CanStartGame() == 0) return 0;
  Frost::GameApp* app = seams.newApp ? seams.newApp() : new Frost::GameApp();
  app->Init();
  app->Run();
  // A run that ended on a fatal error (its box told which) is no success to the caller either.
  const int exitCode = app->fatalErrorShown ? 1 : 0;
  delete app;
  return exitCode;
}
