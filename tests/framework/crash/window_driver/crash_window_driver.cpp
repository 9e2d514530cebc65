// Shows the crash windows as the reporter does, in real windows, for a script to drive with the
// mouse and keyboard under Xvfb; on stdout it says how the dialogue ended.
//
// Usage: crash_window_driver report|send-ok|send-hold. "report": no submit server, only "Close
// Now". "send-ok" and "send-hold": a submit server on 127.0.0.1 that answers 200 at once, or takes
// the request and never answers, so that the progress window stays until it is aborted. The report
// is the fixed long one of the window tests.
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>

#include "../crash_window_test_report.h"
#include "framework/crash/crash_report_state.h"
#include "framework/crash/crash_windows.h"
#include "framework/http/loopback_server.h"

namespace {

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
  // The request is read whole, then 200 OK, or nothing until the dialogue ends; every wait is
  // bounded by two minutes, a person's pace.
  std::unique_ptr<LoopbackHttpServer> server;
  if (mode == "send-ok") {
    server = std::make_unique<LoopbackHttpServer>(
        std::vector<LoopbackHttpServer::Piece>{{"HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok", 0}},
        LoopbackHttpServer::End::kClose);
  } else if (mode == "send-hold") {
    server = std::make_unique<LoopbackHttpServer>(std::vector<LoopbackHttpServer::Piece>{},
                                                  LoopbackHttpServer::End::kHoldOpen);
  }
  if (server) {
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
