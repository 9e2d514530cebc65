// The single-instance mutex and notify channel over abstract Unix datagram sockets.
#include "platform/win/instance.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/win/last_error.h"
#include "platform/win/window.h"
#include "platform/win/window_internal.h"

namespace win {

struct KernelObject {
  std::string address;
  int fd = -1;            // the bound socket while this handle holds the mutex
  bool existed = false;  // another holder had it when the handle was made
};

namespace {

// A registered message name is short; anything longer is not a notify.
constexpr size_t kMaxPayload = 256;

std::mutex handlesLock;
std::vector<std::unique_ptr<KernelObject>> handles;

bool MakeAddress(const std::string& address, sockaddr_un* out, socklen_t* length) {
  if (address.size() > sizeof(out->sun_path)) return false;
  std::memset(out, 0, sizeof(*out));
  out->sun_family = AF_UNIX;
  std::memcpy(out->sun_path, address.data(), address.size());
  *length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + address.size());
  return true;
}

}  // namespace

std::string InstanceSocketAddress(const char* name) {
  std::string address(1, '\0');
  address += "kivra.";
  address += std::to_string(getuid());
  address += '.';
  address += name == nullptr ? "" : name;
  return address;
}

HANDLE CreateMutex(void*, BOOL, const char* name) {
  if (name == nullptr || name[0] == 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto object = std::make_unique<KernelObject>();
  object->address = InstanceSocketAddress(name);
  sockaddr_un addr;
  socklen_t length = 0;
  if (!MakeAddress(object->address, &addr, &length)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  int fd = socket(AF_UNIX, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  if (bind(fd, reinterpret_cast<const sockaddr*>(&addr), length) == 0) {
    int on = 1;
    setsockopt(fd, SOL_SOCKET, SO_PASSCRED, &on, sizeof on);
    object->fd = fd;
    SetLastError(0);
  } else {
    const int error = errno;
    close(fd);
    if (error != EADDRINUSE) {
      SetLastError(ERROR_ACCESS_DENIED);
      return nullptr;
    }
    object->existed = true;
    SetLastError(ERROR_ALREADY_EXISTS);
  }
  std::lock_guard<std::mutex> guard(handlesLock);
  handles.push_back(std::move(object));
  return handles.back().get();
}

BOOL CloseHandle(HANDLE handle) {
  std::lock_guard<std::mutex> guard(handlesLock);
  auto it = std::find_if(handles.begin(), handles.end(), [&](const std::unique_ptr<KernelObject>& h) { return h.get() == handle; });
  if (it == handles.end()) {
    SetLastError(ERROR_INVALID_HANDLE);
    return 0;
  }
  if ((*it)->fd >= 0) close((*it)->fd);
  handles.erase(it);
  return 1;
}

namespace detail {

void NotifyRunningInstances(const char* messageName) {
  if (messageName == nullptr) return;
  const size_t size = std::strlen(messageName);
  if (size == 0 || size > kMaxPayload) return;
  std::vector<std::string> targets;
  {
    std::lock_guard<std::mutex> guard(handlesLock);
    for (auto& h : handles) {
      if (h->existed) targets.push_back(h->address);
    }
  }
  for (const std::string& address : targets) {
    sockaddr_un addr;
    socklen_t length = 0;
    if (!MakeAddress(address, &addr, &length)) continue;
    int fd = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0) continue;
    sendto(fd, messageName, size, MSG_NOSIGNAL, reinterpret_cast<const sockaddr*>(&addr), length);
    close(fd);
  }
}

void PollInstanceChannel() {
  std::vector<int> fds;
  {
    std::lock_guard<std::mutex> guard(handlesLock);
    for (auto& h : handles) {
      if (h->fd >= 0) fds.push_back(h->fd);
    }
  }
  for (int fd : fds) {
    for (;;) {
      char payload[kMaxPayload + 1];
      alignas(cmsghdr) char control[CMSG_SPACE(sizeof(ucred))];
      iovec io{payload, sizeof payload};
      msghdr message{};
      message.msg_iov = &io;
      message.msg_iovlen = 1;
      message.msg_control = control;
      message.msg_controllen = sizeof control;
      const ssize_t n = recvmsg(fd, &message, MSG_DONTWAIT);
      if (n < 0) break;
      if ((message.msg_flags & (MSG_TRUNC | MSG_CTRUNC)) != 0 || n == 0 || static_cast<size_t>(n) > kMaxPayload) continue;
      bool sameUser = false;
      for (cmsghdr* c = CMSG_FIRSTHDR(&message); c != nullptr; c = CMSG_NXTHDR(&message, c)) {
        if (c->cmsg_level == SOL_SOCKET && c->cmsg_type == SCM_CREDENTIALS && c->cmsg_len >= CMSG_LEN(sizeof(ucred))) {
          ucred credentials;
          std::memcpy(&credentials, CMSG_DATA(c), sizeof credentials);
          sameUser = credentials.uid == getuid();
        }
      }
      if (!sameUser) continue;
      const UINT id = RegisteredMessageExactly(std::string(payload, static_cast<size_t>(n)));
      if (id == 0) continue;
      for (Window* w : LiveWindows()) {
        if (w->sdlWindow != nullptr) Enqueue(w, id, 0, 0);
      }
    }
  }
}

}  // namespace detail
}  // namespace win
