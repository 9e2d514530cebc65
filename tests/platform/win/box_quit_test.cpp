// A quit signal while a message box is up ends the processes that show the box (a box runs in a
// child of the thread that asks for it, which waits for it, and in the process group that child
// leads), and only those.
#include "platform/win/box_quit.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <thread>

#include "platform/win/session_end.h"

namespace {

using namespace win;

// A child process that waits to be ended, standing in for a box's.
pid_t WaitingChild() {
  const pid_t pid = fork();
  if (pid == 0) {
    for (;;) pause();
  }
  return pid;
}

// The child's end as the box's thread waits for it; -1 when it still runs after 10 s.
int EndOf(pid_t child) {
  for (int i = 0; i < 1000; ++i) {
    int status = 0;
    if (waitpid(child, &status, WNOHANG) == child) return WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    usleep(10000);
  }
  return -1;
}

bool Runs(pid_t child) { return waitpid(child, nullptr, WNOHANG) == 0; }

// Whether a process that is not this one's child has ended (gone, or a zombie that its new parent
// has not reaped yet) within 10 s.
bool EndsWithin10s(pid_t pid) {
  for (int i = 0; i < 1000; ++i) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line)) return true;
    const size_t name = line.rfind(')');
    if (name != std::string::npos && name + 2 < line.size() && (line[name + 2] == 'Z' || line[name + 2] == 'X')) return true;
    usleep(10000);
  }
  return false;
}

void End(pid_t child) {
  kill(child, SIGKILL);
  waitpid(child, nullptr, 0);
}

TEST(BoxQuitWatchTest, QuitSignalEndsOnlyTheChildrenOfTheBoxOnItsThread) {
  struct sigaction before {};
  ASSERT_EQ(sigaction(SIGTERM, nullptr, &before), 0);
  signal(SIGTERM, SIG_DFL);
  TreatQuitSignalsAsQuit();

  // A box answered before any signal leaves its thread's children alone.
  pid_t answered = 0;
  {
    const detail::BoxQuitWatch watch;
    answered = WaitingChild();
    ASSERT_GT(answered, 0);
  }
  EXPECT_TRUE(Runs(answered));
  End(answered);

  // A box shown from another thread (the loading thread's): the signal ends the child it started
  // while up, not one that thread started before, nor one of the main thread's.
  const pid_t mainThreadChild = WaitingChild();
  ASSERT_GT(mainThreadChild, 0);
  pid_t older = 0;
  int boxEnd = 0;
  std::thread loading([&] {
    older = WaitingChild();
    const detail::BoxQuitWatch watch;
    const pid_t box = WaitingChild();
    if (box <= 0) return;
    raise(SIGTERM);
    boxEnd = EndOf(box);
    if (boxEnd < 0) End(box);
  });
  loading.join();
  EXPECT_EQ(boxEnd, SIGKILL);
  ASSERT_GT(older, 0);
  EXPECT_TRUE(Runs(older));
  EXPECT_TRUE(Runs(mainThreadChild));
  End(older);
  End(mainThreadChild);

  EXPECT_TRUE(QuitSignalled());
  EXPECT_TRUE(TakeQuitSignal());
  sigaction(SIGTERM, &before, nullptr);
}

// A box process leads a process group of its own and shows the box from a fork of its own: the
// signal ends that fork with it.
TEST(BoxGroupQuitWatchTest, QuitSignalEndsTheGroupThatTheBoxChildLeads) {
  // A quit signal is the process's for good: after one, a watch ends a new child at once, before
  // it has made its group. CTest runs the tests of each suite in a process of their own.
  if (QuitSignalled()) GTEST_SKIP() << "a quit signal came before, in another test of this process";
  struct sigaction before {};
  ASSERT_EQ(sigaction(SIGTERM, nullptr, &before), 0);
  signal(SIGTERM, SIG_DFL);
  TreatQuitSignalsAsQuit();
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  pid_t shower = 0;
  int boxEnd = 0;
  {
    const detail::BoxQuitWatch watch;
    const pid_t box = fork();
    if (box == 0) {
      setpgid(0, 0);
      const pid_t fork = WaitingChild();
      const ssize_t written = write(ends[1], &fork, sizeof fork);
      static_cast<void>(written);
      for (;;) pause();
    }
    ASSERT_GT(box, 0);
    close(ends[1]);
    ASSERT_EQ(read(ends[0], &shower, sizeof shower), static_cast<ssize_t>(sizeof shower));
    ASSERT_GT(shower, 0);
    raise(SIGTERM);
    boxEnd = EndOf(box);
    if (boxEnd < 0) End(box);
  }
  EXPECT_EQ(boxEnd, SIGKILL);
  EXPECT_TRUE(EndsWithin10s(shower));
  kill(shower, SIGKILL);
  close(ends[0]);
  EXPECT_TRUE(TakeQuitSignal());
  sigaction(SIGTERM, &before, nullptr);
}

}  // namespace
