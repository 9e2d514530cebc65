// Single instance: a second holder finds the mutex taken, its notify reaches the first one's
// windows as the registered message, and a notify with another payload is ignored.
#include <gtest/gtest.h>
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
#include "window_test_support.h"

namespace {

using namespace win;

// A mutex name of this test run alone, so that parallel test programs do not meet.
std::string UniqueName(const char* what) { return std::string("KivraTest") + what + std::to_string(getpid()); }

// Sends raw bytes to the mutex's socket, as a foreign or confused process would.
void SendRaw(const std::string& mutexName, const std::string& payload) {
  const std::string address = InstanceSocketAddress(mutexName.c_str());
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  std::memcpy(addr.sun_path, address.data(), address.size());
  int fd = socket(AF_UNIX, SOCK_DGRAM, 0);
  ASSERT_GE(fd, 0);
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

TEST_F(WindowTest, SecondProcessFindsTheMutexAndItsNotifyArrives) {
  const std::string name = UniqueName("Mutex");
  const UINT notify = RegisterWindowMessage("NotifyKivraTest");
  HWND main = Make("MainWindow");
  Drain();

  HANDLE first = CreateMutex(nullptr, 1, name.c_str());
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(GetLastError(), 0u);

  pid_t child = fork();
  if (child == 0) {
    // The second instance: only the mutex and the broadcast, as the start-up does.
    RegisterWindowMessage("NotifyKivraTest");
    HANDLE second = CreateMutex(nullptr, 1, name.c_str());
    const bool existed = second != nullptr && GetLastError() == static_cast<DWORD>(ERROR_ALREADY_EXISTS);
    PostMessage(HWND_BROADCAST, RegisterWindowMessage("NotifyKivraTest"), 0, 0);
    _exit(existed ? 0 : 1);
  }
  ASSERT_GT(child, 0);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the second process saw the mutex taken";
  EXPECT_EQ(WaitForMessages(main, notify, 50), std::vector<UINT>{notify});

  // Wrong payloads: another name, the name with a terminator, an unregistered name.
  SendRaw(name, "NotifyKivraTestX");
  SendRaw(name, std::string("NotifyKivraTest\0", 16));
  SendRaw(name, "notifykivratest");
  SendRaw(name, "");
  SendRaw(name, "NotifyKivraTest");  // the one good one comes last
  EXPECT_EQ(WaitForMessages(main, notify, 50), std::vector<UINT>{notify});

  // Closed, the mutex is free again.
  EXPECT_TRUE(CloseHandle(first));
  HANDLE again = CreateMutex(nullptr, 1, name.c_str());
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(GetLastError(), 0u);
  CloseHandle(again);
  EXPECT_EQ(CreateMutex(nullptr, 1, ""), nullptr);
}

TEST_F(WindowTest, SameProcessSecondHolderAlsoSeesTheMutexTaken) {
  const std::string name = UniqueName("Twice");
  HANDLE first = CreateMutex(nullptr, 1, name.c_str());
  ASSERT_NE(first, nullptr);
  HANDLE second = CreateMutex(nullptr, 1, name.c_str());
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
  CloseHandle(second);
  CloseHandle(first);
}

}  // namespace
