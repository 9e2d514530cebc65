// The socket services of the HTTP transfer: an IPv4 TCP socket, non-blocking connect, waiting
// with a time-out, sending and receiving, closing, the host resolver, and Winsock's error codes.
// Named apart from the POSIX calls so that both can be used side by side.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/win/win_defs.h"

namespace win {

using SOCKET = int;
constexpr SOCKET INVALID_SOCKET = -1;
constexpr int SOCKET_ERROR = -1;

// Error codes of WSAGetLastError.
constexpr int WSAEINTR = 10004;
constexpr int WSAEINVAL = 10022;
constexpr int WSAEWOULDBLOCK = 10035;
constexpr int WSAENOTSOCK = 10038;
constexpr int WSAENETUNREACH = 10051;
constexpr int WSAECONNABORTED = 10053;
constexpr int WSAECONNRESET = 10054;
constexpr int WSAESHUTDOWN = 10058;
constexpr int WSAETIMEDOUT = 10060;
constexpr int WSAECONNREFUSED = 10061;
constexpr int WSAEHOSTUNREACH = 10065;
constexpr int WSAHOST_NOT_FOUND = 11001;

// Nothing to start or end here: both answer 0.
int WSAStartup(WORD version, void* data);
int WSACleanup();
// The calling thread's last socket error, as a Winsock code.
int WSAGetLastError();

// An IPv4 TCP stream socket (close-on-exec); INVALID_SOCKET when none can be made.
SOCKET CreateTcpSocket();
// Switches blocking off (or on); 0 or SOCKET_ERROR.
int SetSocketNonBlocking(SOCKET s, bool nonBlocking);

// The IPv4 address of host, in network byte order: a dotted address as it stands, otherwise
// through the resolver (getaddrinfo, IPv4 only) or the one set with SetHostResolver. False when
// not found.
bool ResolveHostIPv4(const std::string& host, uint32_t* address);
// Replaces the resolver for names that are not dotted addresses; null restores getaddrinfo.
void SetHostResolver(std::function<bool(const std::string& host, uint32_t* address)> resolver);

// Connects to address (network order) and port. 0 when connected; SOCKET_ERROR otherwise, with
// WSAGetLastError() WSAEWOULDBLOCK while a non-blocking connect is under way.
int ConnectSocket(SOCKET s, uint32_t address, uint16_t port);
// Waits at most timeoutMs until the socket can be read (read) or written (write). 1 when it can,
// 0 after the time-out, SOCKET_ERROR when the wait failed or the socket holds an error, a
// refused or failed connect among them (Winsock's exception set), with the error in
// WSAGetLastError().
int WaitSocket(SOCKET s, bool read, bool write, int timeoutMs);
// Sends up to length bytes; never raises a signal when the peer has gone. The count sent, or
// SOCKET_ERROR.
int SendSocket(SOCKET s, const char* data, int length);
// Receives up to length bytes: the count, 0 when the peer closed, or SOCKET_ERROR.
int RecvSocket(SOCKET s, char* data, int length);
int closesocket(SOCKET s);

}  // namespace win
