// Sockets on the loopback address: non-blocking connect and wait, send and receive, a refused
// connect reported as an error of the wait, a peer gone without a signal, the resolver hook.
#include "platform/win/socket.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <string>

namespace {

using namespace win;

// A listening loopback socket on a free port; `Close` before listening makes a refusing port.
struct Listener {
  int fd = -1;
  uint16_t port = 0;
  explicit Listener(bool listening = true) {
    fd = ::socket(AF_INET, SOCK_STREAM, 0);
    // The zeroed port asks the system to pick a free one, which getsockname reads back below.
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    EXPECT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    socklen_t size = sizeof addr;
    getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &size);
    port = ntohs(addr.sin_port);
    if (listening) {
      EXPECT_EQ(listen(fd, 1), 0);
    } else {
      ::close(fd);
      // Keeps the destructor from closing the same number again, which may by then belong to
      // another descriptor.
      fd = -1;
    }
  }
  ~Listener() {
    if (fd >= 0) ::close(fd);
  }
};

uint32_t Loopback() {
  uint32_t address = 0;
  EXPECT_TRUE(ResolveHostIPv4("127.0.0.1", &address));
  return address;
}

// Connects without blocking and waits for the outcome like the transfer does.
int ConnectAndWait(SOCKET s, uint16_t port) {
  EXPECT_EQ(SetSocketNonBlocking(s, true), 0);
  // A loopback connect may finish at once, which counts as ready. Otherwise the result is 1 when
  // connected, SOCKET_ERROR when it failed and 0 when time ran out.
  if (ConnectSocket(s, Loopback(), port) == 0) return 1;
  EXPECT_EQ(WSAGetLastError(), WSAEWOULDBLOCK);
  // At most 50 waits of 100 ms, so about 5 seconds. The wait is for writing, which is how a
  // finished connect shows.
  for (int i = 0; i < 50; ++i) {
    const int ready = WaitSocket(s, false, true, 100);
    if (ready != 0) return ready;
  }
  return 0;
}

TEST(SocketTest, ConnectSendAndReceiveOnLoopback) {
  EXPECT_EQ(WSAStartup(0x0101, nullptr), 0);
  Listener server;
  SOCKET s = CreateTcpSocket();
  ASSERT_NE(s, INVALID_SOCKET);
  ASSERT_EQ(ConnectAndWait(s, server.port), 1);
  const int peer = accept(server.fd, nullptr, nullptr);
  ASSERT_GE(peer, 0);

  const std::string request = "GET / HTTP/1.1\r\nHost: x\r\n\r\n";
  EXPECT_EQ(SendSocket(s, request.data(), static_cast<int>(request.size())), static_cast<int>(request.size()));
  char got[256] = {};
  EXPECT_EQ(::recv(peer, got, sizeof got, 0), static_cast<ssize_t>(request.size()));
  EXPECT_EQ(std::string(got, request.size()), request);

  EXPECT_EQ(WaitSocket(s, true, false, 20), 0) << "nothing to read yet";
  ::send(peer, "HTTP/1.1 200 OK\r\n", 17, 0);
  EXPECT_EQ(WaitSocket(s, true, false, 1000), 1);
  char reply[256];
  EXPECT_EQ(RecvSocket(s, reply, sizeof reply), 17);
  char none[4];
  // ConnectAndWait left the socket non-blocking, so an empty read is an error here instead of a
  // hang. The 0 further down means the peer has closed.
  EXPECT_EQ(RecvSocket(s, none, sizeof none), SOCKET_ERROR);
  EXPECT_EQ(WSAGetLastError(), WSAEWOULDBLOCK);

  // The peer goes away: reading sees the end, sending fails without a signal.
  ::close(peer);
  // The end of the stream counts as readable, though no bytes are left.
  EXPECT_EQ(WaitSocket(s, true, false, 1000), 1);
  EXPECT_EQ(RecvSocket(s, reply, sizeof reply), 0);
  int result = 0;
  // The first sends may still succeed, because the system accepts the byte before the peer's reset
  // arrives; hence up to 20 tries.
  for (int i = 0; i < 20 && result != SOCKET_ERROR; ++i) result = SendSocket(s, "x", 1);
  EXPECT_EQ(result, SOCKET_ERROR);
  EXPECT_EQ(closesocket(s), 0);
  EXPECT_EQ(WSACleanup(), 0);
}

TEST(SocketTest, RefusedConnectIsAnErrorOfTheWait) {
  // The port was bound and closed again without listening, so a connect to it is refused.
  Listener refusing(false);
  SOCKET s = CreateTcpSocket();
  ASSERT_NE(s, INVALID_SOCKET);
  EXPECT_EQ(ConnectAndWait(s, refusing.port), SOCKET_ERROR);
  EXPECT_EQ(WSAGetLastError(), WSAECONNREFUSED);
  closesocket(s);
  // With a zero timeout, an idle socket would give 0; the closed one has to give an error.
  EXPECT_EQ(WaitSocket(s, true, true, 0), SOCKET_ERROR) << "a closed socket";
}

TEST(SocketTest, ResolverTakesDottedAddressesAndTheTestHook) {
  uint32_t address = 0;
  EXPECT_TRUE(ResolveHostIPv4("10.1.2.3", &address));
  EXPECT_EQ(ntohl(address), 0x0A010203u);
  SetHostResolver([](const std::string& host, uint32_t* out) {
    if (host != "crash.example") return false;
    *out = htonl(0x7F000001);
    return true;
  });
  EXPECT_TRUE(ResolveHostIPv4("crash.example", &address));
  EXPECT_EQ(ntohl(address), 0x7F000001u);
  EXPECT_FALSE(ResolveHostIPv4("nowhere.example", &address));
  EXPECT_EQ(WSAGetLastError(), WSAHOST_NOT_FOUND);
  // The hook answers false for this name, so success shows it was not asked.
  EXPECT_TRUE(ResolveHostIPv4("127.0.0.1", &address)) << "dotted addresses skip the hook";
  SetHostResolver(nullptr);
  EXPECT_FALSE(ResolveHostIPv4("", &address));
}

}  // namespace
