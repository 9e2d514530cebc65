// The dynamic-library seam of the song-library back ends: a library opened at run time and its
// entry points looked up by name.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

namespace Frost {

class SongLibrary {
 public:
  virtual ~SongLibrary() = default;
  // The entry point's address; null when the library lacks it.
  virtual void* Symbol(const char* name) = 0;
};

// Opens a library by file name; null when it does not load.
using SongLibraryOpener = std::function<std::unique_ptr<SongLibrary>(const std::string& fileName)>;

// Loads the file of that name in the program's own folder, by absolute path: never from the
// working directory or the library search path.
std::unique_ptr<SongLibrary> OpenLibraryBesideProgram(const std::string& fileName);

// The folder of the running program, with a trailing '/'; empty when unknown.
std::string ProgramFolder();

// Replaces the opener the back ends use (tests serve fakes); null restores the default.
void SetSongLibraryOpener(SongLibraryOpener opener);
std::unique_ptr<SongLibrary> OpenSongLibrary(const std::string& fileName);

// One entry point to look up: its exported name, the function pointer it fills, and whether the
// library is unusable without it.
struct EntryPoint {
  const char* name;
  void* target;  // address of a function pointer
  bool required;
};

// Fills every entry point that the library has (the others become null); returns the name of the
// first required one missing, or "" when every required one is there.
std::string BindEntryPoints(SongLibrary* library, const EntryPoint* points, size_t count);

// Tells the user why a song library cannot be used, in an error box captioned "Error".
void ShowLibraryError(const std::string& text);

// One process-wide, counted holder of a loaded library, shared by every user.
template <typename Holder>
class CountedHolder {
 public:
  // One user more; the first makes the holder with `make`. Null when it cannot be made, and then
  // the caller is not counted.
  Holder* Acquire(const std::function<std::unique_ptr<Holder>()>& make) {
    std::lock_guard<std::mutex> hold(lock_);
    if (holder_ == nullptr) holder_ = make();
    if (holder_ == nullptr) return nullptr;
    ++users_;
    return holder_.get();
  }
  // One user fewer; the last frees the holder and its library.
  void Release() {
    std::lock_guard<std::mutex> hold(lock_);
    if (holder_ == nullptr) return;
    if (--users_ <= 0) {
      holder_.reset();
      users_ = 0;
    }
  }

 private:
  std::mutex lock_;
  std::unique_ptr<Holder> holder_;
  int users_ = 0;
};

// The process's one counted holder of `Holder`.
template <typename Holder>
CountedHolder<Holder>& SharedHolder() {
  static CountedHolder<Holder> holder;
  return holder;
}

}  // namespace Frost
