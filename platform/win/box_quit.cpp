// The watch that closes a shown message box on a quit signal, by ending the process that shows it.
#include "platform/win/box_quit.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <string>

namespace win::detail {
namespace {

// How often the box's children are looked for again after the quit: the box may start its process
// only after the signal came.
constexpr int kRetryMs = 10;

}  // namespace

std::vector<pid_t> ChildProcessesOfThread(pid_t thread) {
  std::vector<pid_t> children;
  std::ifstream list("/proc/self/task/" + std::to_string(thread) + "/children");
  pid_t pid = 0;
  while (list >> pid) children.push_back(pid);
  return children;
}

BoxQuitWatch::BoxQuitWatch() {
  const int quitFd = QuitSignalFd();
  if (quitFd < 0) return;
  thread_ = gettid();
  before_ = ChildProcessesOfThread(thread_);
  if (pipe2(done_, O_CLOEXEC) != 0) {
    done_[0] = done_[1] = -1;
    return;
  }
  watcher_ = std::thread([this, quitFd] { Watch(quitFd); });
}

BoxQuitWatch::~BoxQuitWatch() {
  if (watcher_.joinable()) {
    const ssize_t written = write(done_[1], "d", 1);
    static_cast<void>(written);
    watcher_.join();
  }
  for (const int fd : done_) {
    if (fd >= 0) close(fd);
  }
}

void BoxQuitWatch::Watch(int quitFd) {
  pollfd waits[2] = {{done_[0], POLLIN, 0}, {quitFd, POLLIN, 0}};
  int ready = 0;
  do {
    ready = poll(waits, 2, -1);
  } while (ready < 0 && errno == EINTR);
  if (ready < 0 || waits[0].revents != 0 || (waits[1].revents & POLLIN) == 0) return;
  for (;;) {
    EndNewChildren();
    pollfd done{done_[0], POLLIN, 0};
    if (poll(&done, 1, kRetryMs) > 0) return;
  }
}

void BoxQuitWatch::EndNewChildren() const {
  for (const pid_t child : ChildProcessesOfThread(thread_)) {
    if (std::find(before_.begin(), before_.end(), child) != before_.end()) continue;
    // SIGKILL: a fork of this process has this process's quit handler, which does not end it. A
    // child that leads a process group of its own (a box process) goes with its group: the fork it
    // shows the box from is in it.
    kill(-child, SIGKILL);
    kill(child, SIGKILL);
  }
}

}  // namespace win::detail
