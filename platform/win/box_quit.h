// A message box that a quit signal (session_end.h) closes. Not for use outside platform/win.
#pragma once

#include <sys/types.h>

#include <thread>
#include <vector>

namespace win::detail {

// The read end of a pipe that the first quit signal makes readable, for poll; -1 before
// TreatQuitSignalsAsQuit.
int QuitSignalFd();

// The child processes of one thread of this process (Linux's per-thread list), in no order.
std::vector<pid_t> ChildProcessesOfThread(pid_t thread);

// Closes the box that the making thread shows next when a quit signal comes while it is up. A box
// is shown from a child process of the thread that asks for it (a box process of this program,
// box_process.h, a fork of this process, a helper program under Wayland), which that thread waits
// for: a watch thread ends the children that the making thread starts from now on, each with the
// process group it leads if any, until the watch is destroyed; the box then fails, which the caller
// takes for the box's default answer. Children the thread had before are left alone. Without
// TreatQuitSignalsAsQuit it does nothing.
class BoxQuitWatch {
 public:
  BoxQuitWatch();
  ~BoxQuitWatch();
  BoxQuitWatch(const BoxQuitWatch&) = delete;
  BoxQuitWatch& operator=(const BoxQuitWatch&) = delete;

 private:
  void Watch(int quitFd);
  void EndNewChildren() const;

  pid_t thread_ = 0;
  std::vector<pid_t> before_;
  int done_[2] = {-1, -1};  // made readable when the box has returned
  std::thread watcher_;
};

}  // namespace win::detail
