// A small tmpfs, mounted by a child process in a user and mount namespace of its own and reached
// through that child's root while it lives: a disk that really fills up, for the tests of what a
// full disk costs. path() is empty where the system allows no such mount.
#pragma once

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

class SmallDisk {
 public:
  SmallDisk(const std::filesystem::path& mountPoint, size_t bytes) {
    std::filesystem::create_directories(mountPoint);
    const std::string point = std::filesystem::absolute(mountPoint).string();
    const std::string uidMap = "0 " + std::to_string(getuid()) + " 1";
    const std::string gidMap = "0 " + std::to_string(getgid()) + " 1";
    const std::string options = "size=" + std::to_string(bytes);
    int ready[2];
    int hold[2];
    // Closed on exec, so no program started meanwhile keeps the child waiting.
    if (pipe2(ready, O_CLOEXEC) != 0) return;
    if (pipe2(hold, O_CLOEXEC) != 0) {
      close(ready[0]);
      close(ready[1]);
      return;
    }
    child_ = fork();
    if (child_ == 0) {
      close(ready[0]);
      close(hold[1]);
      const char ok = unshare(CLONE_NEWUSER | CLONE_NEWNS) == 0 && WriteProc("/proc/self/setgroups", "deny") &&
                      WriteProc("/proc/self/uid_map", uidMap) && WriteProc("/proc/self/gid_map", gidMap) &&
                      mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
                      mount("tmpfs", point.c_str(), "tmpfs", 0, options.c_str()) == 0;
      char byte = 0;
      if (write(ready[1], &ok, 1) == 1 && ok) {
        while (read(hold[0], &byte, 1) > 0) {
        }
      }
      _exit(0);
    }
    close(ready[1]);
    close(hold[0]);
    hold_ = hold[1];
    char ok = 0;
    if (child_ > 0 && read(ready[0], &ok, 1) == 1 && ok) path_ = "/proc/" + std::to_string(child_) + "/root" + point;
    close(ready[0]);
  }
  ~SmallDisk() {
    if (hold_ >= 0) close(hold_);
    if (child_ > 0) waitpid(child_, nullptr, 0);
  }
  SmallDisk(const SmallDisk&) = delete;
  SmallDisk& operator=(const SmallDisk&) = delete;

  const std::string& path() const { return path_; }

  // Fills what is left of the disk; true when it ended full (ENOSPC).
  bool Fill() const {
    std::FILE* file = std::fopen((path_ + "/filler").c_str(), "ab");
    if (file == nullptr) return false;
    const std::vector<char> chunk(4096, 'x');
    while (std::fwrite(chunk.data(), 1, chunk.size(), file) == chunk.size() && std::fflush(file) == 0) {
    }
    const bool full = errno == ENOSPC;
    std::fclose(file);
    return full;
  }
  void Free() const { std::filesystem::remove(path_ + "/filler"); }

 private:
  static bool WriteProc(const char* file, const std::string& text) {
    const int fd = open(file, O_WRONLY);
    if (fd < 0) return false;
    const bool written = write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    close(fd);
    return written;
  }

  pid_t child_ = -1;
  int hold_ = -1;
  std::string path_;
};
