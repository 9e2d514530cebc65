// Song libraries through dlopen, from the program's folder only.
#include "framework/audio/song_library.h"

#include <dlfcn.h>

#include <cstring>
#include <mutex>
#include <utility>

#include "platform/win/dialogs.h"
#include "platform/win/module.h"

namespace Frost {
namespace {

// Loads a shared library and looks up its symbols by name behind the SongLibrary interface.
// OpenSongLibrary uses the opener that was set, or else dlopen on a file beside the program;
// BindEntryPoints then fills the caller's function pointers from the result. Those pointers are
// valid only while the LoadedLibrary lives, because its destructor closes the handle.
class LoadedLibrary : public SongLibrary {
 public:
  explicit LoadedLibrary(void* handle) : handle_(handle) {}
  ~LoadedLibrary() override { dlclose(handle_); }
  LoadedLibrary(const LoadedLibrary&) = delete;
  LoadedLibrary& operator=(const LoadedLibrary&) = delete;

  void* Symbol(const char* name) override { return dlsym(handle_, name); }

 private:
  void* handle_;
};

std::mutex openerLock;
SongLibraryOpener& Opener() {
  static SongLibraryOpener opener;
  return opener;
}

}  // namespace

std::string ProgramFolder() {
  char path[4096];
  const win::DWORD length = win::GetModuleFileName(nullptr, path, sizeof path);
  // A length that fills the whole buffer means the path may be cut off, so the folder counts as
  // unknown.
  if (length == 0 || length >= sizeof path) return "";
  const std::string program(path, length);
  const size_t slash = program.rfind('/');
  // The slash is kept: "/opt/game/run" gives "/opt/game/", ready for a file name to be appended.
  return slash == std::string::npos ? "" : program.substr(0, slash + 1);
}

std::unique_ptr<SongLibrary> OpenLibraryBesideProgram(const std::string& fileName) {
  const std::string folder = ProgramFolder();
  // Only a plain file name, placed in an absolute folder.
  if (folder.empty() || folder[0] != '/' || fileName.empty() || fileName.find('/') != std::string::npos) {
    return nullptr;
  }
  // RTLD_NOW makes an unresolved function fail here instead of at its first call; RTLD_LOCAL keeps
  // the library's names from resolving symbols of libraries loaded later.
  void* handle = dlopen((folder + fileName).c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) return nullptr;
  return std::make_unique<LoadedLibrary>(handle);
}

std::string BindEntryPoints(SongLibrary* library, const EntryPoint* points, size_t count) {
  std::string missing;
  for (size_t i = 0; i < count; ++i) {
    void* symbol = library->Symbol(points[i].name);
    static_assert(sizeof symbol == sizeof(void (*)()), "entry points are stored as function pointers");
    // Null is copied as well, so an absent optional entry point can be tested by its pointer.
    std::memcpy(points[i].target, &symbol, sizeof symbol);
    if (symbol == nullptr && points[i].required && missing.empty()) missing = points[i].name;
  }
  return missing;
}

void ShowLibraryError(const std::string& text) {
  win::MessageBox(nullptr, text.c_str(), "Error", win::MB_OK | win::MB_ICONERROR);
}

void SetSongLibraryOpener(SongLibraryOpener opener) {
  std::lock_guard<std::mutex> hold(openerLock);
  Opener() = std::move(opener);
}

std::unique_ptr<SongLibrary> OpenSongLibrary(const std::string& fileName) {
  SongLibraryOpener opener;
  {
    std::lock_guard<std::mutex> hold(openerLock);
    // Copied under the lock but called after it is released, so an opener may itself call
    // SetSongLibraryOpener without deadlocking.
    opener = Opener();
  }
  return opener ? opener(fileName) : OpenLibraryBesideProgram(fileName);
}

}  // namespace Frost
