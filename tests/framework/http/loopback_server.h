// A scripted HTTP server on 127.0.0.1 for one connection: it reads the request (headers and a
// Content-Length body), writes its pieces with delays, then closes or holds the connection open
// until it is destroyed. Every wait is bounded.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class LoopbackHttpServer {
 public:
  struct Piece {
    std::string bytes;
    int delayMs = 0;  // before the piece is written
    bool afterRelease = false;  // written only once Release() has been called
  };
  enum class End { kClose, kHoldOpen };

  // limitMs bounds each wait for the client: a guard against a client that never comes, far beyond
  // what a loaded machine or a person at a window needs.
  explicit LoopbackHttpServer(std::vector<Piece> pieces, End end = End::kClose, bool readRequest = true,
                              int limitMs = 120000)
      : pieces_(std::move(pieces)), end_(end), readRequest_(readRequest), limitMs_(limitMs) {
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(listener_, 1) != 0) {
      std::abort();
    }
    socklen_t size = sizeof address;
    getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &size);
    port_ = ntohs(address.sin_port);
    thread_ = std::thread([this] { Serve(); });
  }
  ~LoopbackHttpServer() {
    stop_ = true;
    thread_.join();
    ::close(listener_);
  }

  // Lets the pieces that wait for it be written.
  void Release() { released_ = true; }
  uint16_t port() const { return port_; }
  std::string address() const { return "127.0.0.1:" + std::to_string(port_); }
  // What the client sent, once the connection has been served.
  std::string received() {
    std::lock_guard<std::mutex> guard(lock_);
    return received_;
  }

 private:
  bool WaitFor(int fd, short events) {
    const auto start = std::chrono::steady_clock::now();
    while (!stop_) {
      pollfd entry{fd, events, 0};
      if (poll(&entry, 1, 20) > 0) return true;
      if (std::chrono::steady_clock::now() - start > std::chrono::milliseconds(limitMs_)) return false;
    }
    return false;
  }

  void Serve() {
    if (!WaitFor(listener_, POLLIN)) return;
    const int client = accept(listener_, nullptr, nullptr);
    if (client < 0) return;
    if (readRequest_) ReadRequest(client);
    for (const Piece& piece : pieces_) {
      while (piece.afterRelease && !released_ && !stop_) std::this_thread::sleep_for(std::chrono::milliseconds(1));
      if (piece.delayMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(piece.delayMs));
      if (send(client, piece.bytes.data(), piece.bytes.size(), MSG_NOSIGNAL) < 0) break;
    }
    if (end_ == End::kHoldOpen) {
      while (!stop_) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ::close(client);
  }

  void ReadRequest(int client) {
    std::string data;
    size_t wanted = std::string::npos;
    while (data.size() < wanted && data.size() < (1u << 20)) {
      if (!WaitFor(client, POLLIN)) break;
      char buffer[4096];
      const ssize_t n = recv(client, buffer, sizeof buffer, 0);
      if (n <= 0) break;
      data.append(buffer, static_cast<size_t>(n));
      const size_t end = data.find("\r\n\r\n");
      if (wanted == std::string::npos && end != std::string::npos) {
        size_t length = 0;
        const size_t field = data.find("Content-Length: ");
        if (field != std::string::npos && field < end) length = std::strtoul(data.c_str() + field + 16, nullptr, 10);
        wanted = end + 4 + length;
      }
    }
    std::lock_guard<std::mutex> guard(lock_);
    received_ = data;
  }

  std::vector<Piece> pieces_;
  End end_;
  bool readRequest_;
  int limitMs_;
  int listener_ = -1;
  uint16_t port_ = 0;
  std::atomic<bool> stop_{false};
  std::atomic<bool> released_{false};
  std::mutex lock_;
  std::string received_;
  std::thread thread_;
};
