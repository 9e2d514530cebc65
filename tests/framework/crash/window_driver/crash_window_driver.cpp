// Shows the crash windows as the reporter does, in real windows, for a script to drive with the
// mouse and keyboard under Xvfb; on stdout it says how the dialogue ended.
//
// Usage: crash_window_driver report|send-ok|send-hold. "report": no submit server, only "Close
// Now". "send-ok" and "send-hold": a submit server on 127.0.0.1 that answers 200 at once, or takes
// the request and never answers, so that the progress window stays until it is aborted. The report
// is the fixed long one of the window tests.
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "../crash_window_test_report.h"
#include "framework/crash/crash_report_state.h"
#include "framework/crash/crash_windows.h"

namespace {

// One connection on 127.0.0.1: the request read whole, then 200 OK, or nothing until stopped.
class ReportServer {
 public:
  explicit ReportServer(bool answer) : answer_(answer) {
    listener_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(listener_, 4) != 0) {
      std::perror("report server");
      std::exit(2);
    }
    socklen_t size = sizeof address;
    getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &size);
    port_ = ntohs(address.sin_port);
    thread_ = std::thread([this] { Serve(); });
  }
  ~ReportServer() {
    stop_ = true;
    thread_.join();
    close(listener_);
  }
  std::string address() const { return "127.0.0.1:" + std::to_string(port_); }
  std::string received() {
    std::lock_guard<std::mutex> guard(lock_);
    return received_;
  }

 private:
  // Waits for the descriptor while not stopped, at most two minutes (a person's pace).
  bool WaitFor(int fd) {
    const auto start = std::chrono::steady_clock::now();
    while (!stop_ && std::chrono::steady_clock::now() - start < std::chrono::minutes(2)) {
      pollfd entry{fd, POLLIN, 0};
      if (poll(&entry, 1, 20) > 0) return true;
    }
    return false;
  }
  void Serve() {
    if (!WaitFor(listener_)) return;
    const int client = accept(listener_, nullptr, nullptr);
    if (client < 0) return;
    std::string data;
    size_t wanted = std::string::npos;
    while (data.size() < wanted && WaitFor(client)) {
      char buffer[4096];
      const ssize_t n = recv(client, buffer, sizeof buffer, 0);
      if (n <= 0) break;
      data.append(buffer, static_cast<size_t>(n));
      const size_t end = data.find("\r\n\r\n");
      const size_t field = data.find("Content-Length: ");
      if (wanted == std::string::npos && end != std::string::npos && field < end) {
        wanted = end + 4 + std::strtoul(data.c_str() + field + 16, nullptr, 10);
      }
    }
    {
      std::lock_guard<std::mutex> guard(lock_);
      received_ = data;
    }
    if (answer_) {
      const char reply[] = "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok";
      if (send(client, reply, sizeof reply - 1, MSG_NOSIGNAL) < 0) std::perror("report server");
    } else {
      while (!stop_) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    close(client);
  }

  bool answer_;
  int listener_ = -1;
  uint16_t port_ = 0;
  std::atomic<bool> stop_{false};
  std::mutex lock_;
  std::string received_;
  std::thread thread_;
};

std::string Escaped(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '\r') {
      out += "\\r";
    } else if (c == '\n') {
      out += "\\n";
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "";
  if (mode != "report" && mode != "send-ok" && mode != "send-hold") {
    std::fprintf(stderr, "usage: %s report|send-ok|send-hold\n", argv[0]);
    return 2;
  }
  Frost::CrashReportState& state = Frost::GetCrashReportState();
  state.applicationExists = true;
  state.productName = "Kivra";
  state.productVersion = "1.0";
  std::unique_ptr<ReportServer> server;
  if (mode != "report") {
    server = std::make_unique<ReportServer>(mode == "send-ok");
    state.submitServer = server->address();
  }
  const auto start = std::chrono::steady_clock::now();
  Frost::ShowCrashWindow("Exception at 0002:00001234", LongTestReport());
  const long ms = static_cast<long>(
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count());
  std::printf("dialogue ended after %ld ms\n", ms);
  std::printf("user text: %s\n", Escaped(state.userText).c_str());
  if (server) {
    const std::string request = server->received();
    std::printf("request: %s\n", request.empty() ? "none" : "received");
    const std::string part = "name=\"usertext\"\r\n\r\n" + state.userText + "\r\n";
    if (!request.empty()) std::printf("request user text: %s\n", request.find(part) != std::string::npos ? "yes" : "no");
  }
  std::fflush(stdout);
  return 0;
}
