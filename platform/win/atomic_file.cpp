// Temporary file, fsync, rename, fsync of the folder.
#include "platform/win/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>

#include "platform/win/user_folders.h"

namespace win {
namespace {

bool WriteAll(int fd, const unsigned char* bytes, size_t size) {
  while (size > 0) {
    ssize_t written = write(fd, bytes, size);
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (written == 0) {
      errno = EIO;
      return false;
    }
    bytes += written;
    size -= static_cast<size_t>(written);
  }
  return true;
}

// Makes the rename itself durable. Some file systems refuse fsync on a folder; the data is
// already on disk then, so that is not counted as a failure.
void SyncFolder(const std::string& folder) {
  int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  fsync(fd);
  close(fd);
}

}  // namespace

bool WriteFileAtomically(const char* path, const void* data, size_t size) {
  if (path == nullptr || path[0] == '\0' || (data == nullptr && size > 0)) {
    errno = EINVAL;
    return false;
  }
  const std::string target(path);
  const std::string temporary = target + ".tmp";

  // A temporary file left by an interrupted save is removed, never opened: it may be cut short, and
  // if it is a link, writing through it would change the file it points to.
  if (unlink(temporary.c_str()) != 0 && errno != ENOENT) return false;
  int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (fd < 0) return false;
  bool ok = WriteAll(fd, static_cast<const unsigned char*>(data), size);
  if (ok && fsync(fd) != 0) ok = false;
  if (close(fd) != 0) ok = false;
  if (ok && std::rename(temporary.c_str(), target.c_str()) != 0) ok = false;
  if (!ok) {
    // The caller tells the step's error, not the clean-up's.
    const int error = errno;
    unlink(temporary.c_str());
    errno = error;
    return false;
  }
  SyncFolder(FolderOf(target));
  return true;
}

bool EnsureFolder(const char* path) {
  if (path == nullptr || path[0] == '\0') return false;
  if (mkdir(path, 0777) == 0) return true;
  if (errno != EEXIST) return false;
  struct stat info;
  return stat(path, &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace win
