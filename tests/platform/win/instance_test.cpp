// Single instance: a second holder finds the mutex taken and learns the holder, its notify reaches
// the first one's windows as the registered message, a notify with another payload or from another
// user is ignored, and a holder that ends frees the mutex even while a child it forked lives on.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/win/instance.h"
#include "platform/win/last_error.h"
#include "platform/win/window.h"
#include "support/in_child.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"
#include "window_test_support.h"

namespace {

using namespace win;

// A mutex name of this test run alone, so that parallel test programs do not meet.
std::string UniqueName(const char* what) { return std::string("KivraTest") + what + std::to_string(getpid()); }

// Sends raw bytes to the notify socket of the holder `pid`, as a foreign or confused process would.
void SendRaw(const std::string& mutexName, pid_t pid, const std::string& payload) {
  const std::string address = InstanceSocketAddress(mutexName.c_str(), static_cast<DWORD>(pid));
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  std::memcpy(addr.sun_path, address.data(), address.size());
  int fd = socket(AF_UNIX, SOCK_DGRAM, 0);
  if (fd < 0) return;
  sendto(fd, payload.data(), payload.size(), 0, reinterpret_cast<const sockaddr*>(&addr),
         static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + address.size()));
  close(fd);
}

std::vector<UINT> WaitForMessages(HWND window, UINT wanted, int attempts) {
  std::vector<UINT> got;
  for (int i = 0; i < attempts; ++i) {
    MSG msg;
    while (PeekMessage(&msg, window, 0, 0, PM_REMOVE)) {
      if (msg.message >= WM_REGISTERED_FIRST) got.push_back(msg.message);
    }
    if (!got.empty() && got.back() == wanted) break;
    usleep(10000);
  }
  return got;
}

// A second start in a child process: 0 when it found the mutex held by `holder` and its notify
// was sent.
int SecondStart(const std::string& name, pid_t holder) {
  return InChild([&] {
    const UINT notify = RegisterWindowMessage("NotifyKivraTest");
    HANDLE second = CreateMutex(nullptr, 1, name.c_str());
    if (second == nullptr || GetLastError() != static_cast<DWORD>(ERROR_ALREADY_EXISTS)) return 1;
    if (GetMutexHolderProcessId(second) != static_cast<DWORD>(holder)) return 2;
    return PostMessage(HWND_BROADCAST, notify, 0, 0) != 0 ? 0 : 3;
  });
}

// The lock files go to a folder of the test's own.
class InstanceTest : public WindowTest {
 protected:
  TempWorkDir dir_;
  ScopedEnv runtime_{"XDG_RUNTIME_DIR", dir_.path().string()};
};

TEST_F(InstanceTest, SecondProcessFindsTheMutexAndItsNotifyArrives) {
  const std::string name = UniqueName("Mutex");
  const UINT notify = RegisterWindowMessage("NotifyKivraTest");
  HWND main = Make("MainWindow");
  Drain();

  HANDLE first = CreateMutex(nullptr, 1, name.c_str());
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(GetLastError(), 0u);
  EXPECT_EQ(GetMutexHolderProcessId(first), 0u);
  EXPECT_EQ(InstanceLockPath(name.c_str()), (dir_.path() / ("kivra-" + name + ".lock")).string());

  EXPECT_EQ(SecondStart(name, getpid()), 0) << "the second process saw the mutex taken by this one";
  EXPECT_EQ(WaitForMessages(main, notify, 50), std::vector<UINT>{notify});

  // Wrong payloads: another name, the name with a terminator, an unregistered name; the right
  // one from another user.
  SendRaw(name, getpid(), "NotifyKivraTestX");
  SendRaw(name, getpid(), std::string("NotifyKivraTest\0", 16));
  SendRaw(name, getpid(), "notifykivratest");
  SendRaw(name, getpid(), "");
  if (getuid() == 0) {
    EXPECT_EQ(InChild([&] {
                if (setuid(65534) != 0) return 1;
                SendRaw(name, getppid(), "NotifyKivraTest");
                return 0;
              }),
              0);
  }
  SendRaw(name, getpid(), "NotifyKivraTest");  // the one good one comes last
  EXPECT_EQ(WaitForMessages(main, notify, 50), std::vector<UINT>{notify});

  // Closed, the mutex is free again.
  EXPECT_TRUE(CloseHandle(first));
  HANDLE again = CreateMutex(nullptr, 1, name.c_str());
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(GetLastError(), 0u);
  CloseHandle(again);
  EXPECT_EQ(CreateMutex(nullptr, 1, ""), nullptr);
}

// The holder forks a child that lives on (as a message box's helper process does) and is then
// killed: the mutex is free for the next start, and a notify reaches that new holder.
TEST_F(InstanceTest, HolderKilledWhileItsForkedChildLivesLeavesTheMutexFree) {
  const std::string name = UniqueName("Orphan");
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  const pid_t holder = fork();
  if (holder == 0) {
    close(ready[0]);
    HANDLE mutex = CreateMutex(nullptr, 1, name.c_str());
    pid_t child = -1;
    if (mutex != nullptr && GetLastError() == 0) {
      child = fork();
      if (child == 0) {
        alarm(60);  // never outlives a broken test for long
        for (;;) pause();
      }
    }
    const pid_t report = child;
    (void)!write(ready[1], &report, sizeof report);
    for (;;) pause();
  }
  ASSERT_GT(holder, 0);
  close(ready[1]);
  pid_t child = -1;
  ASSERT_EQ(read(ready[0], &child, sizeof child), static_cast<ssize_t>(sizeof child));
  close(ready[0]);
  kill(holder, SIGKILL);
  int status = 0;
  ASSERT_EQ(waitpid(holder, &status, 0), holder);
  ASSERT_GT(child, 0) << "the holder took the mutex and forked";
  ASSERT_EQ(kill(child, 0), 0) << "the forked child lives on";

  const UINT notify = RegisterWindowMessage("NotifyKivraTest");
  HWND main = Make("MainWindow");
  Drain();
  HANDLE next = CreateMutex(nullptr, 1, name.c_str());
  ASSERT_NE(next, nullptr);
  EXPECT_EQ(GetLastError(), 0u) << "the next start takes the mutex";
  EXPECT_EQ(SecondStart(name, getpid()), 0);
  EXPECT_EQ(WaitForMessages(main, notify, 50), std::vector<UINT>{notify});
  CloseHandle(next);
  kill(child, SIGKILL);
}

TEST_F(InstanceTest, SameProcessSecondHolderAlsoSeesTheMutexTaken) {
  const std::string name = UniqueName("Twice");
  HANDLE first = CreateMutex(nullptr, 1, name.c_str());
  ASSERT_NE(first, nullptr);
  HANDLE second = CreateMutex(nullptr, 1, name.c_str());
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
  EXPECT_EQ(GetMutexHolderProcessId(second), static_cast<DWORD>(getpid()));
  // Closing the second leaves the first holding it.
  CloseHandle(second);
  EXPECT_EQ(SecondStart(name, getpid()), 0) << "still held by this process";
  CloseHandle(first);
}

}  // namespace
