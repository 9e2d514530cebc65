// Sockets over BSD sockets, with errors reported as Winsock codes.
#include "platform/win/socket.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <mutex>

namespace win {
namespace {

// Each thread has its own value, and success doesn't reset it, so it is meaningful only right
// after a call on the same thread has failed.
thread_local int lastSocketError = 0;
std::mutex resolverLock;
std::function<bool(const std::string&, uint32_t*)> resolverOverride;

// Several errno values share one code: EINPROGRESS from a non-blocking connect and EAGAIN from an
// empty receive both become WSAEWOULDBLOCK. Values not listed, such as EIO, become WSAEINVAL.
int WsaFromErrno(int error) {
  switch (error) {
    case 0: return 0;
    case EINTR: return WSAEINTR;
    case EAGAIN:
#if EWOULDBLOCK != EAGAIN
    // Compiled only where the two constants differ, since equal case labels would not build.
    case EWOULDBLOCK:
#endif
    case EINPROGRESS:
    case EALREADY: return WSAEWOULDBLOCK;
    case EBADF:
    case ENOTSOCK: return WSAENOTSOCK;
    case ENETUNREACH: return WSAENETUNREACH;
    case ECONNABORTED: return WSAECONNABORTED;
    case ECONNRESET: return WSAECONNRESET;
    case EPIPE: return WSAESHUTDOWN;
    case ETIMEDOUT: return WSAETIMEDOUT;
    case ECONNREFUSED: return WSAECONNREFUSED;
    case EHOSTUNREACH: return WSAEHOSTUNREACH;
    default: return WSAEINVAL;
  }
}

// Returns SOCKET_ERROR so that a caller can record the error and leave in one statement.
int Fail(int error) {
  lastSocketError = WsaFromErrno(error);
  return SOCKET_ERROR;
}

}  // namespace

int WSAStartup(WORD, void*) { return 0; }

int WSACleanup() { return 0; }

int WSAGetLastError() { return lastSocketError; }

SOCKET CreateTcpSocket() {
  const int s = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, IPPROTO_TCP);
  if (s < 0) {
    Fail(errno);
    return INVALID_SOCKET;
  }
  return s;
}

int SetSocketNonBlocking(SOCKET s, bool nonBlocking) {
  // The current flags are read first so that only O_NONBLOCK changes.
  const int flags = fcntl(s, F_GETFL, 0);
  if (flags < 0) return Fail(errno);
  if (fcntl(s, F_SETFL, nonBlocking ? (flags | O_NONBLOCK) : (flags & ~O_NONBLOCK)) != 0) return Fail(errno);
  return 0;
}

bool ResolveHostIPv4(const std::string& host, uint32_t* address) {
  if (address == nullptr || host.empty()) return false;
  in_addr dotted{};
  // Dotted addresses are settled here, so they never reach an override or getaddrinfo.
  if (inet_pton(AF_INET, host.c_str(), &dotted) == 1) {
    *address = dotted.s_addr;
    return true;
  }
  std::function<bool(const std::string&, uint32_t*)> resolver;
  {
    // The override is copied under the lock and called outside it, so a slow lookup doesn't hold
    // up SetHostResolver.
    std::lock_guard<std::mutex> guard(resolverLock);
    resolver = resolverOverride;
  }
  if (resolver) {
    if (resolver(host, address)) return true;
    lastSocketError = WSAHOST_NOT_FOUND;
    return false;
  }
  addrinfo hints{};
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  if (getaddrinfo(host.c_str(), nullptr, &hints, &found) != 0 || found == nullptr) {
    lastSocketError = WSAHOST_NOT_FOUND;
    return false;
  }
  *address = reinterpret_cast<const sockaddr_in*>(found->ai_addr)->sin_addr.s_addr;
  freeaddrinfo(found);
  return true;
}

void SetHostResolver(std::function<bool(const std::string& host, uint32_t* address)> resolver) {
  std::lock_guard<std::mutex> guard(resolverLock);
  resolverOverride = std::move(resolver);
}

int ConnectSocket(SOCKET s, uint32_t address, uint16_t port) {
  sockaddr_in target{};
  target.sin_family = AF_INET;
  target.sin_addr.s_addr = address;
  // Only the port is swapped; the address is already in network order.
  target.sin_port = htons(port);
  if (::connect(s, reinterpret_cast<const sockaddr*>(&target), sizeof target) == 0) return 0;
  return Fail(errno);
}

int WaitSocket(SOCKET s, bool read, bool write, int timeoutMs) {
  pollfd entry{s, static_cast<short>((read ? POLLIN : 0) | (write ? POLLOUT : 0)), 0};
  // poll would take a negative time-out as waiting for ever, so it becomes 0, a check without
  // waiting.
  const int n = ::poll(&entry, 1, timeoutMs < 0 ? 0 : timeoutMs);
  if (n < 0) return Fail(errno);
  if (n == 0) return 0;
  if (entry.revents & POLLNVAL) return Fail(EBADF);
  // A failed connect shows as writable (or in error) with the reason in SO_ERROR.
  if (entry.revents & (POLLERR | POLLOUT)) {
    int error = 0;
    socklen_t size = sizeof error;
    // Reading SO_ERROR also clears it, so a later wait does not report the same error again.
    if (getsockopt(s, SOL_SOCKET, SO_ERROR, &error, &size) != 0) return Fail(errno);
    if (error != 0) return Fail(error);
    if (entry.revents & POLLERR) return Fail(EIO);
  }
  // A hang-up counts as readable, so that the caller goes on to receive what is left and then the
  // 0 of a closed peer.
  if (read && (entry.revents & (POLLIN | POLLHUP))) return 1;
  if (write && (entry.revents & POLLOUT)) return 1;
  // Reached when the caller waited only for writing and the peer hung up: reported as
  // WSAECONNRESET.
  if (entry.revents & POLLHUP) return Fail(ECONNRESET);
  return 0;
}

int SendSocket(SOCKET s, const char* data, int length) {
  if (length < 0 || (data == nullptr && length > 0)) return Fail(EINVAL);
  // The count may be less than length, in which case the caller has to send the rest itself.
  const ssize_t n = ::send(s, data, static_cast<size_t>(length), MSG_NOSIGNAL);
  if (n < 0) return Fail(errno);
  return static_cast<int>(n);
}

// A length of 0 can also give 0, which looks the same as a closed peer.
int RecvSocket(SOCKET s, char* data, int length) {
  if (length < 0 || (data == nullptr && length > 0)) return Fail(EINVAL);
  const ssize_t n = ::recv(s, data, static_cast<size_t>(length), 0);
  if (n < 0) return Fail(errno);
  return static_cast<int>(n);
}

int closesocket(SOCKET s) { return ::close(s) == 0 ? 0 : Fail(errno); }

}  // namespace win
