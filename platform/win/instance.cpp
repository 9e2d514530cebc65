// The single-instance mutex as a record lock on a lock file, and the notify channel over
// abstract Unix datagram sockets.
#include "platform/win/instance.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/win/last_error.h"
#include "platform/win/user_folders.h"
#include "platform/win/window.h"
#include "platform/win/window_internal.h"

namespace win {

struct KernelObject {
  std::string name;
  std::string lockPath;
  int lockFd = -1;       // the locked file while this handle holds the mutex
  pid_t owner = 0;       // the process that took the lock (a forked child has a copy of the record)
  int socketFd = -1;     // the bound notify socket of a holder (-1 when it could not be bound)
  bool existed = false;  // another holder had it when the handle was made
  pid_t holder = 0;      // that holder, when known
};

namespace {

// A registered message name is short; anything longer is not a notify.
constexpr size_t kMaxPayload = 256;
// Tries of taking the lock when its holder ends between the attempt and the look at it.
constexpr int kLockTries = 3;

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

// A mutex name as one file name: '/' cannot be part of one.
std::string FileNameOf(const char* name) {
  std::string file = name;
  std::replace(file.begin(), file.end(), '/', '_');
  return file;
}

flock WholeFile(short type) {
  flock lock{};
  lock.l_type = type;
  lock.l_whence = SEEK_SET;
  lock.l_start = 0;
  lock.l_len = 0;
  return lock;
}

enum class LockResult { kTaken, kHeld, kFailed };

// Takes the lock on `fd`; when another process holds it, *holder is its process id (0 when not
// known).
LockResult TakeLock(int fd, pid_t* holder) {
  *holder = 0;
  for (int attempt = 0; attempt < kLockTries; ++attempt) {
    flock lock = WholeFile(F_WRLCK);
    if (fcntl(fd, F_SETLK, &lock) == 0) return LockResult::kTaken;
    if (errno != EACCES && errno != EAGAIN) return LockResult::kFailed;
    flock probe = WholeFile(F_WRLCK);
    if (fcntl(fd, F_GETLK, &probe) != 0) return LockResult::kHeld;
    if (probe.l_type != F_UNLCK) {
      *holder = probe.l_pid;
      return LockResult::kHeld;
    }
    // The holder ended in between: try again.
  }
  return LockResult::kHeld;
}

// The notify socket of this process as the holder of `name`; -1 when it cannot be bound.
int BindNotifySocket(const char* name) {
  sockaddr_un addr;
  socklen_t length = 0;
  if (!MakeAddress(InstanceSocketAddress(name, static_cast<DWORD>(getpid())), &addr, &length)) return -1;
  int fd = socket(AF_UNIX, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  if (bind(fd, reinterpret_cast<const sockaddr*>(&addr), length) != 0) {
    close(fd);
    return -1;
  }
  int on = 1;
  setsockopt(fd, SOL_SOCKET, SO_PASSCRED, &on, sizeof on);
  return fd;
}

}  // namespace

std::string InstanceLockPath(const char* name) {
  if (name == nullptr || name[0] == 0) return std::string();
  // The runtime folder is the user's own (0700) by the base-directory rules; it is not made here.
  if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime != nullptr && runtime[0] == '/') {
    struct stat info;
    if (stat(runtime, &info) == 0 && S_ISDIR(info.st_mode)) {
      return std::string(runtime) + "/kivra-" + FileNameOf(name) + ".lock";
    }
  }
  const std::string settings = SettingsFolder();
  if (!MakeFolders(settings, 0700)) return std::string();
  return settings + "/" + FileNameOf(name) + ".lock";
}

std::string InstanceSocketAddress(const char* name, DWORD pid) {
  std::string address(1, '\0');
  address += "kivra.";
  address += std::to_string(getuid());
  address += '.';
  address += name == nullptr ? "" : name;
  address += '.';
  address += std::to_string(pid);
  return address;
}

HANDLE CreateMutex(void*, BOOL, const char* name) {
  if (name == nullptr || name[0] == 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto object = std::make_unique<KernelObject>();
  object->name = name;
  object->lockPath = InstanceLockPath(name);
  if (object->lockPath.empty()) {
    SetLastError(ERROR_PATH_NOT_FOUND);
    return nullptr;
  }
  std::lock_guard<std::mutex> guard(handlesLock);
  // Record locks belong to the process: a second lock of its own would be granted, and closing
  // either file would drop both. An earlier handle of this process answers instead.
  for (auto& h : handles) {
    if (h->lockFd >= 0 && h->owner == getpid() && h->lockPath == object->lockPath) {
      object->existed = true;
      object->holder = getpid();
      SetLastError(ERROR_ALREADY_EXISTS);
      handles.push_back(std::move(object));
      return handles.back().get();
    }
  }
  const int fd = open(object->lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) {
    SetLastError(ERROR_ACCESS_DENIED);
    return nullptr;
  }
  pid_t holder = 0;
  const LockResult result = TakeLock(fd, &holder);
  if (result == LockResult::kTaken) {
    object->lockFd = fd;
    object->owner = getpid();
    object->socketFd = BindNotifySocket(name);
    SetLastError(0);
  } else {
    close(fd);
    if (result == LockResult::kFailed) {
      SetLastError(ERROR_ACCESS_DENIED);
      return nullptr;
    }
    object->existed = true;
    object->holder = holder;
    SetLastError(ERROR_ALREADY_EXISTS);
  }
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
  if ((*it)->socketFd >= 0) close((*it)->socketFd);
  // The lock file stays: removing it could let a later start lock a file that another start
  // has just opened under the old name.
  if ((*it)->lockFd >= 0) close((*it)->lockFd);
  handles.erase(it);
  return 1;
}

DWORD GetMutexHolderProcessId(HANDLE handle) {
  std::lock_guard<std::mutex> guard(handlesLock);
  for (auto& h : handles) {
    if (h.get() == handle) return h->existed ? static_cast<DWORD>(h->holder) : 0;
  }
  return 0;
}

namespace detail {

bool NotifyRunningInstances(const char* messageName) {
  if (messageName == nullptr) return true;
  const size_t size = std::strlen(messageName);
  if (size == 0 || size > kMaxPayload) return true;
  std::vector<std::string> targets;
  bool reached = true;
  {
    std::lock_guard<std::mutex> guard(handlesLock);
    for (auto& h : handles) {
      if (!h->existed) continue;
      if (h->holder == 0) {
        reached = false;
      } else {
        targets.push_back(InstanceSocketAddress(h->name.c_str(), static_cast<DWORD>(h->holder)));
      }
    }
  }
  for (const std::string& address : targets) {
    sockaddr_un addr;
    socklen_t length = 0;
    int fd = -1;
    if (MakeAddress(address, &addr, &length)) fd = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0 || sendto(fd, messageName, size, MSG_NOSIGNAL, reinterpret_cast<const sockaddr*>(&addr), length) < 0) {
      reached = false;
    }
    if (fd >= 0) close(fd);
  }
  return reached;
}

void PollInstanceChannel() {
  std::vector<int> fds;
  {
    std::lock_guard<std::mutex> guard(handlesLock);
    for (auto& h : handles) {
      if (h->socketFd >= 0) fds.push_back(h->socketFd);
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
